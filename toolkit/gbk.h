// GBK (code page 936) text as bytes: where its characters begin and end.
// (Converting it to and from UTF-16 and UTF-8 is toolkit/text_codec.h.)
//
// Every text of the program is GBK bytes.  A double-byte character is a
// lead byte 0x81..0xFE followed by a trail byte 0x40..0xFE other than 0x7F;
// every other byte stands alone.  The trail range holds "\", "[", "]", "|"
// and the ASCII letters, so a search for an ASCII byte must step over whole
// characters instead of looking at bytes.
//
// Two readings of a malformed text, each where it belongs:
// - CharLength reads as the system's converter does: a lead byte takes the
//   byte after it whatever that is (a lone lead byte at the very end is one
//   byte).  Paths, cuts and searches follow it, so that they agree with
//   what the system makes of the same bytes.
// - ValidCharLength counts a pair only when the trail byte is one; a lead
//   byte before anything else stands alone.  Checks of outside text (lyrics,
//   names made into file names) follow it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tk::gbk {

constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
constexpr bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Bytes of the character at text[i] as the converter reads it (1 or 2;
// i < text.size()).
size_t CharLength(std::string_view text, size_t i);
// Bytes of the character at text[i]: 2 for a lead byte with a trail byte
// after it, else 1.
size_t ValidCharLength(std::string_view text, size_t i);
// text[i] and text[i + 1] make one well-formed double-byte character.
inline bool IsDoubleByteAt(std::string_view text, size_t i) {
  return ValidCharLength(text, i) == 2;
}

// The start of the character after the one at text[i] (CharLength).
inline size_t NextChar(std::string_view text, size_t i) { return i + CharLength(text, i); }

// The length of the longest prefix of at most `maxBytes` bytes that does not
// end inside a character (CharLength).
size_t CutLength(std::string_view text, size_t maxBytes);
// That prefix itself.
inline std::string Cut(std::string_view text, size_t maxBytes) {
  return std::string(text.substr(0, CutLength(text, maxBytes)));
}

// The first position at or after `from` (a character start) of the ASCII
// byte `c` standing as a character of its own, not as the second byte of a
// double-byte character; npos when there is none (CharLength).
size_t FindAscii(std::string_view text, char c, size_t from = 0);
// The last such position; npos when there is none.
size_t FindLastAscii(std::string_view text, char c);

// The whole text is well-formed: single bytes up to 0x80 (the euro sign),
// and double-byte characters of a lead and a trail byte.
bool IsValid(std::string_view text);

}  // namespace tk::gbk
