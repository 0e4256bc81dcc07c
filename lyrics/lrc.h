// LRC lyrics: reading, decoding, parsing and ordering.  Pure functions; the
// caller decides where the result is installed.
//
// Texts are GBK bytes.  The scanners step over GBK double-byte characters,
// so a character whose second byte happens to be "[", "]" or "\" is never
// cut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lyrics {

// Parsed lyrics: lyric line texts[k] shows from times[k] (ms, ascending) on.
struct LrcLines {
  std::vector<int32_t> times;
  std::vector<std::string> texts;
};

// One time tag of a parse: its time and the 1-based number of its line.
struct LyricEntry {
  int32_t timeMs;
  int32_t lineNumber;
};

// Decodes bytes in the named charset into GBK text.  Only "UTF-8" (the
// default; letter case ignored) is known: a leading byte-order mark is
// dropped.  Any other charset gives "".
std::string DecodeLrcBytes(std::string_view bytes, std::string_view charset = "UTF-8");

// The text of an LRC file's bytes: UTF-8 with a byte-order mark (the file
// starts with EF BB) is decoded; a file starting with "[" is decoded as
// UTF-8 when it is well-formed UTF-8 as a whole with at least one character
// beyond ASCII, and is GBK as it stands otherwise; anything else is not
// taken as lyrics and gives "".
std::string LrcTextOfFile(std::string_view bytes);

// ParseLrcText (LrcTextOfFile (bytes), out), without copying GBK bytes.
int ParseLrcFileBytes(std::string_view bytes, LrcLines* out);

// Replaces *out by the entries of the text.  Lines end at CR, LF or a "["
// (a "[" directly after "]" only chains tags: "[00:10][00:50]Chorus").
// Gives 1 when at least one line holds a "]", else 0.
int ParseLrcText(std::string_view text, LrcLines* out);

// The time of one tag (without its brackets) in ms, truncated toward zero.
// "a:b" is a minutes and b seconds; "mm:ss:xx" (digits only) reads xx as
// hundredths; any other tag is seconds.  Each number is the decimal number
// its text starts with (sign, digits, point and digits; what follows is
// ignored): "00:12,34" is 12000, "00:05.5x" 5500, "1:02:03.45" 1000.
// Empty when a number the time needs is missing (metadata such as
// "ti:Title" or "offset:500", "1:", "") and for times beyond 32 bits.
std::optional<int32_t> ParseLrcTimeTag(std::string_view tag);

// Orders the entries by time and appends them to *out, each with its line
// text (lineTexts[lineNumber - 1]).  Entries of equal time come out in the
// order of the player's classic exchange sort (for i < j, exchange when
// entry j is strictly earlier than entry i): A 5000, B 3000, C 5000,
// D 3000 give B, D, C, A.  Runs in O(n log n).
void SortLrcEntries(const std::vector<LyricEntry>& entries,
                    const std::vector<std::string>& lineTexts, LrcLines* out);

// GBK-aware path helpers: the part after the last "\", and the path with the
// extension of its file name (after the last ".") replaced by `extension`
// (".lrc"), or `extension` appended when the name has none.
std::string_view FileNameOf(std::string_view path);
std::string ReplaceExtension(std::string_view path, std::string_view extension);

}  // namespace lyrics
