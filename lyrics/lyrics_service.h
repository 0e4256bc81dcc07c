// The lyrics service client: search texts, the search request and its
// answer, download addresses with their verification code, and the fetch of
// one lyrics text.  Everything runs on the GUI thread.  While a request
// waits (at most tk::Platform::kHttpDeadlineMs) the thread goes on handling
// window events, so other handlers, a close of the window among them, may
// run in the middle of a search or a fetch.
//
// Texts are GBK bytes held in std::string; byte strings (UTF-16LE, UTF-8,
// HTTP bodies) are std::string as well.  Positions and counts are 1-based
// and count bytes unless a routine says otherwise.
//
// HTTP goes through tk::Platform::HttpGet (WinHTTP on Windows, a table of
// canned answers in the headless layer), so everything here runs natively.
//
// The service's host is the setting "\设置.INI" [歌词设置] "服务器": a plain
// host name or address, optionally with ":" and a port ("lrc.example:8080").
// It is empty by default; while it is empty or not a plain host[:port] no
// request is made, and a search reports that the service cannot be reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace player {
struct App;
}
namespace tk {
class Toolkit;
}

namespace lyrics {

// --- configuration -----------------------------------------------------------

// True for a plain host[:port]: letters, digits, ".", "-", "_" (or an IPv6
// address in brackets), then optionally ":" and 1 to 5 digits.  Anything
// with "/", "?", "#", "@", blanks or control characters is refused.
bool IsPlainServiceHost(const std::string& host);

// `lyricsServiceHost`: the setting, blanks around it removed; "" when it is
// missing or not a plain host[:port].
std::string LyricsServiceHost(player::App& app);

// `lyricsSearchTemplate` and `lyricsDownloadPrefix` for a host:
// "http://" + host + "/dll/lyricsvr.dll?sh?Artist={0}&Title={1}&Flags=2" and
// "http://" + host + "/dll/lyricsvr.dll?dl?Id=".
std::string LyricsSearchTemplate(const std::string& host);
std::string LyricsDownloadPrefix(const std::string& host);

// `searchPunctuation`: the 335 characters (297 different ones) removed from
// search texts, one GBK text of 638 bytes.
extern const char searchPunctuation[];
inline constexpr size_t kSearchPunctuationBytes = 638;

// --- routines ------------------------------------------------------------------

// The text without spaces and without any character of searchPunctuation
// (each removed only where it stands as a whole character).
std::string StripSearchPunctuation(const std::string& text);

// UTF-16LE code units of a GBK text followed by 00 00; "" for "".
std::string ConvertAnsiToUtf16(const std::string& text);

// Upper-case hex digits of bytes[start .. start + count - 1] (1-based; start
// below 1 = 1; count below 1 or past the end = to the end).  Lets the GUI
// process pending events after every byte but the last.
std::string FormatBytesAsHex(tk::Toolkit& ui, const std::string& bytes, int start = 0,
                             int count = 0);

// The two upper-case hex digits of one byte, high half first.
std::string FormatByteAsHex(uint8_t byte);

// The body of a whole success answer to an HTTP GET of `address`
// (tk::RunHttpGet), or "" when no such answer came, the address is no
// http:// address of a plain host, or the client is not available.
std::string HttpGetBytes(player::App& app, const std::string& address);

// Bytes decoded in the named charset into GBK text ("UTF-8", letter case
// ignored, is the one the service uses; a byte-order mark is dropped).  ""
// for empty bytes and for charsets not known.
std::string DecodeResponseBytes(const std::string& bytes, const std::string& charset);

// Appends to *records every piece of `text` that follows an open marker, up
// to the first close marker, the next open marker or the end of the text.
// Empty pieces (an open marker directly followed by another one, or at the
// very end) give no record.  An empty open marker gives none at all; an
// empty close marker cuts nothing.
void SplitResultRecords(const std::string& text, const std::string& openMarker,
                        const std::string& closeMarker, std::vector<std::string>* records);

// The bytes between the first start marker (searched from byte `from`, 1 when
// below 1) and the first end marker after it; "" when either is missing.
// foundLength / foundStart (optional outputs) give the length and 1-based
// position of what lies between.  maximumLength >= 0 cuts the result to
// that many bytes, or refuses it ("") when refuseLonger is true and it is
// longer.  Letter case counts.
std::string ExtractTextBetween(const std::string& text, const std::string& startMarker,
                               const std::string& endMarker, int from = 0,
                               int* foundLength = nullptr, int maximumLength = -1,
                               int* foundStart = nullptr, bool refuseLonger = false);

// The UTF-8 form of a GBK text (no terminating zero in the string).
std::string ConvertGbkToUtf8(const std::string& text);

// Code pages known to the two conversions below: 0 (the program's code
// page, GBK), 936 (GBK) and 65001 (UTF-8); others give "".
inline constexpr int kCodePageSystem = 0;
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageUtf8 = 65001;

// Text in `codePage` -> UTF-16LE code units, followed by 00 00; "" for "".
std::string ConvertTextToUtf16(const std::string& text, int codePage = kCodePageUtf8);
// UTF-16LE code units (an odd last byte is ignored) -> text in `codePage`,
// up to the first zero code unit.
std::string ConvertUtf16ToText(const std::string& bytes, int codePage = kCodePageSystem);

// The verification code of a download address, from the record's id (the
// low 32 bits of its numeric value) and the UTF-8 form of artist followed by
// title (the first `length` bytes of `bytes`, at most all of them).
int32_t ComputeDownloadCode(uint32_t id, const std::string& bytes, size_t length);

// --- the search exchange and the download fetch -----------------------------

// One result of a search.
struct LyricsSearchResult {
  std::string artist;
  std::string title;
  std::string downloadAddress;
};

// Query digits of one search text (artist or title):
// FormatBytesAsHex (ConvertAnsiToUtf16 (StripSearchPunctuation (text)))
// without the digits of the terminating zero.  "AB" gives "41004200".
// Processes pending GUI events while it works, so other handlers may run in
// the middle: read the window's boxes again afterwards, not before.
std::string MakeSearchDigits(player::App& app, const std::string& text);

// Why a request to the service gave nothing to use.
enum class LyricsServiceFailure {
  kNone,
  kNotSent,       // no host set, or not one of its addresses
  kNoAnswer,      // unreachable, no answer at all, or none before the deadline
  kNoLength,      // the answer did not say how long it is, so a cut one looks whole
  kBadLength,     // the answer named its length twice over, or not as a number
  kCut,           // the answer ended before the length it named
  kTooLarge,      // the answer is larger than any the service sends (tk::kHttpBodyLimit)
  kRedirected,    // a redirect to another server (3xx), not followed
  kRedirectLoop,  // redirects within the server, more than tk::kMaxRedirects in a row
  kErrorStatus,   // an answer whose status is not 2xx (an error page, a redirect that
                  // leads nowhere)
  kNotAnswer,     // a search: a 2xx answer that is a web page, not a result list
  kWebPage,       // a download: a 2xx answer declared a web page (text/html)
  kNotLyrics,     // a download: a 2xx answer whose body is no lyrics text
  kNoTimeTags,    // a download: lyrics text without any timed line with words
};
// The download's name for the same reasons.
using LyricsFetchFailure = LyricsServiceFailure;

// The rest of a search: the request with the two query digit texts, the
// decoded answer ("amp;" deleted, letter case ignored), its "<lrc" records
// and their download addresses, in the answer's order.  *reached (optional)
// is false when no request could be made or no answer came (no host set,
// no client, no network).  An answer that did not come whole (see
// tk::RunHttpGet), one with an error status, a redirect to another server
// or a web page (an HTML document) gives no results, whatever its body
// holds: *failure (optional) says which, *status (optional) gives the
// answer's status code.  A service that answers without results gives
// an empty list, *reached true and kNone.
std::vector<LyricsSearchResult> SearchLyricsService(player::App& app, const std::string& artistHex,
                                                    const std::string& titleHex,
                                                    bool* reached = nullptr,
                                                    LyricsServiceFailure* failure = nullptr,
                                                    int* status = nullptr);

// The search address of the two query digit texts on `host` (each
// placeholder replaced once).
std::string LyricsSearchAddress(const std::string& host, const std::string& artistHex,
                                const std::string& titleHex);

// The download address of one record: lyricsDownloadPrefix + id + "&Code=" +
// the signed decimal code.  Bytes of the id outside letters, digits and
// "-._~" are written as %XX, so an answer cannot change the request.
std::string LyricsDownloadAddress(const std::string& host, const std::string& id,
                                  const std::string& artist, const std::string& title);

// The download fetch: the lyrics text (GBK) behind a download address, ""
// when the fetch fails or the address is not one of the configured
// service's download addresses.  An answer that did not come whole, an
// error answer, a redirect to another server, an answer declared a web
// page, a body that is no lyrics text and a text without any timed line
// with words ("[mm:ss.xx]words") fail too, so that none of them ever takes
// the place of lyrics.  *failure and *status (optional) tell why and the
// answer's status code; *fileBytes (optional) gets the bytes to save
// (LyricsFileBytesOfBody), "" on a failure.
std::string FetchLyricsText(player::App& app, const std::string& downloadAddress,
                            LyricsFetchFailure* failure = nullptr, int* status = nullptr,
                            std::string* fileBytes = nullptr);

// The bytes of the lyrics file for a downloaded body whose text (GBK) is
// `text`: that GBK text when it holds every character of the body and the
// lyrics reader (LrcTextOfFile) reads it back as the same text; otherwise
// the body's characters as UTF-8 after a byte-order mark, which the reader
// takes as UTF-8 whatever follows, so that no character the service sent
// is lost in the saving.
std::string LyricsFileBytesOfBody(const std::string& body, const std::string& text);

// The GBK text of a downloaded body, or nothing when the body is no lyrics
// text.  Lyrics text may start with anything (a byte-order mark, metadata,
// untimed lines), so it is recognised by what it is not:
// - empty or only blanks;
// - binary: a zero byte (outside UTF-16 with its byte-order mark) or a
//   control character other than tab, line feed, vertical tab, form feed
//   and carriage return;
// - neither valid UTF-8 nor valid GBK;
// - a markup document: its first character "<" followed by "!", "?", "/"
//   or a letter ("<?xml", "<!DOCTYPE", "<html>"; "<00:01.00>" word times
//   are no markup), or "<html", "<head", "<body" anywhere (letter case
//   ignored).
// UTF-16 with a byte-order mark and UTF-8 (with or without one) are
// converted; anything else that is valid GBK stays as it is.
std::optional<std::string> LyricsTextOfBody(const std::string& body);

}  // namespace lyrics
