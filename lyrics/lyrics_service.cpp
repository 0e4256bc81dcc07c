/*
 * Builds and runs the two requests of the lyrics service: a search, whose answer is split into
 * records that each yield a download address, and a download fetch, whose body is checked and
 * turned into GBK lyrics text and file bytes. Search text goes through StripSearchPunctuation,
 * ConvertAnsiToUtf16 and FormatBytesAsHex to become query digits, and LyricsSearchAddress fills
 * them into the template. Every request is built from the host that LyricsServiceHost reads from
 * the settings, and each request passes IsServiceAddress in HttpGetChecked before it is sent.
 * FailureOfAnswer maps transport failures and non-2xx statuses to LyricsServiceFailure, and only
 * then is the body inspected.
 */
#include "lyrics/lyrics_service.h"

#include <algorithm>
#include <optional>

#include "lyrics/lrc.h"
#include "lyrics/script_text.h"
#include "toolkit/text_codec.h"
#include "player/app.h"
#include "player/settings_ini.h"
#include "player/text_number.h"
#include "toolkit/gbk.h"
#include "toolkit/toolkit.h"

namespace lyrics {

// In this order: ASCII signs, the euro sign (the single byte 0x80), Chinese
// punctuation, the mathematical signs twice, symbols, Roman numerals,
// numbers with a full stop, parenthesised ideographs, circled and
// parenthesised numbers, and the box-drawing characters U+2500 to U+254B.
const char searchPunctuation[] =
    "`~!@#$%^&*()-_=+,<.>/?;:\"[{]}\\|"
    "€"
    "。，、；：？！…—·ˉ¨‘’“”々～‖∶＂＇｀｜〃〔〕〈〉《》「」『』．〖〗【】（）［］｛｝"
    "≈≡≠＝≤≥＜＞≮≯∷±＋－×÷／∫∮∝∞∧∨∑∏∪∩∈∵∴⊥∥∠⌒⊙≌∽√"
    "≈≡≠＝≤≥＜＞≮≯∷±＋－×÷／∫∮∝∞∧∨∑∏∪∩∈∵∴⊥∥∠⌒⊙≌∽√"
    "§№☆★○●◎◇◆□℃‰■△▲※→←↑↓〓¤°＃＆＠＼︿＿￣―♂♀"
    "ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩⅪⅫ⒈⒉⒊⒋⒌⒍⒎⒏⒐⒑⒒⒓⒔⒕⒖⒗⒘⒙⒚⒛"
    "㈠㈡㈢㈣㈤㈥㈦㈧㈨㈩①②③④⑤⑥⑦⑧⑨⑩⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽⑾⑿⒀⒁⒂⒃⒄⒅⒆⒇"
    "─━│┃┄┅┆┇┈┉┊┋┌┍┎┏┐┑┒┓└┕┖┗┘┙┚┛├┝┞┟┠┡┢┣┤┥"
    "┦┧┨┩┪┫┬┭┮┯┰┱┲┳┴┵┶┷┸┹┺┻┼┽┾┿╀╁╂╃╄╅╆╇╈╉╊╋";
// Compilation fails if the literal's bytes in the execution character set are not exactly 638
// (plus the terminator), so a source or execution encoding other than GBK is caught at build time.
static_assert(sizeof searchPunctuation == kSearchPunctuationBytes + 1,
              "searchPunctuation is 638 bytes");

namespace {

// "{0}" and "{1}" are placeholders that LyricsSearchAddress replaces with the artist and title
// digits.
const char kSearchPath[] = "/dll/lyricsvr.dll?sh?Artist={0}&Title={1}&Flags=2";
const char kDownloadPath[] = "/dll/lyricsvr.dll?dl?Id=";

bool IsAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsHexText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsHexDigit(uint8_t(c)); });
}

// "http://" + plain host + a path of printable ASCII without blanks.
bool IsServiceAddress(const std::string& address) {
  const std::string scheme = "http://";
  // compare(0, n, ...) on a string shorter than the scheme compares only what is there and gives
  // non-zero, so short input is refused without an out-of-range read.
  if (address.compare(0, scheme.size(), scheme) != 0) return false;
  const size_t slash = address.find('/', scheme.size());
  if (slash == std::string::npos) return false;
  if (!IsPlainServiceHost(address.substr(scheme.size(), slash - scheme.size()))) return false;
  return std::all_of(address.begin() + long(slash), address.end(),
                     [](char c) { return uint8_t(c) > 0x20 && uint8_t(c) < 0x7F; });
}

// The GET of an address of the configured service; any other address is
// not asked (kBadAddress).
tk::HttpAnswer HttpGetChecked(player::App& app, const std::string& address) {
  if (!IsServiceAddress(address)) {
    tk::HttpAnswer refused;
    refused.failure = tk::HttpFailure::kBadAddress;
    return refused;
  }
  // Only addresses that passed IsServiceAddress reach the platform client; refused ones come back
  // with kBadAddress and are never sent.
  return app.sys.HttpGet(address);
}

// Why an answer gave nothing to use, in the service's terms; kNone for a
// success whose body is to be looked at.
LyricsServiceFailure FailureOfAnswer(const tk::HttpAnswer& answer) {
  using tk::HttpFailure;
  switch (answer.failure) {
    case HttpFailure::kNone:
      break;
    case HttpFailure::kBadAddress:
      return LyricsServiceFailure::kNotSent;
    case HttpFailure::kNoConnection:
    case HttpFailure::kNotHttp:
      return LyricsServiceFailure::kNoAnswer;
    case HttpFailure::kNoLength:
      return LyricsServiceFailure::kNoLength;
    case HttpFailure::kBadLength:
      return LyricsServiceFailure::kBadLength;
    case HttpFailure::kCut:
      return LyricsServiceFailure::kCut;
    case HttpFailure::kTooLarge:
      return LyricsServiceFailure::kTooLarge;
    case HttpFailure::kRedirectAway:
      return LyricsServiceFailure::kRedirected;
    case HttpFailure::kRedirectLoop:
      return LyricsServiceFailure::kRedirectLoop;
  }
  // An error answer is no "nothing found": whatever its body holds, the
  // user is to learn that the service failed.  A redirect that was not
  // followed, yet leads to no other server, is such an answer too.
  if (answer.status < 200 || answer.status > 299) return LyricsServiceFailure::kErrorStatus;
  return LyricsServiceFailure::kNone;
}

bool IsTextControl(uint8_t b) {
  return (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r') || b == 0x7F;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// A web page (an error page, a login page of a network): the service's
// own answers are plain XML without these.
bool IsWebPage(const std::string& text) {
  const std::string lower = AsciiLower(text);
  for (const char* tag : {"<html", "<head", "<body", "<!doctype html"})
    if (lower.find(tag) != std::string::npos) return true;
  return false;
}

// An HTML or XML document (an error page, a login page of a network)
// rather than lyrics.
bool IsMarkupDocument(const std::string& text) {
  // Leading blanks are skipped, so " \n<html>" is still seen as markup. The check on first + 1
  // makes sure a character follows the "<"; a lone trailing "<" falls through to IsWebPage.
  const size_t first = std::find_if_not(text.begin(), text.end(), IsBlank) - text.begin();
  if (first + 1 < text.size() && text[first] == '<') {
    const uint8_t next = uint8_t(text[first + 1]);
    // A "<" followed by a digit, as in the word time "<00:01.00>", matches none of these cases and
    // is not taken as markup.
    if (next == '!' || next == '?' || next == '/' || IsAsciiLetter(next)) return true;
  }
  return IsWebPage(text);
}

// Lyrics shown in time hold at least one timed line with words; a text
// without one (plain words, metadata alone, a bare "[00:00.00]") would
// replace lyrics with nothing to show.
bool HoldsTimedWords(const std::string& text) {
  LrcLines lines;
  ParseLrcText(text, &lines);
  // A text passes when any parsed timed line has a non-blank character; a text of only
  // "[00:00.00]" lines with empty words fails.
  return std::any_of(lines.texts.begin(), lines.texts.end(), [](const std::string& words) {
    return !std::all_of(words.begin(), words.end(), IsBlank);
  });
}

// A declared web page: never lyrics, whatever its body holds.
bool IsDeclaredWebPage(const std::string& contentType) {
  return contentType == "text/html" || contentType == "application/xhtml+xml";
}

// The lyrics text of a body as UTF-16 units when it came in a Unicode form
// (UTF-16 with its mark, UTF-8), else nothing: GBK bytes, or no text.
std::optional<std::u16string> UnicodeLyricsOfBody(const std::string& body) {
  // A body with a UTF-16 byte-order mark is decoded first, so its zero bytes are not mistaken for
  // binary content by the test below.
  if (std::optional<std::u16string> units = tk::Utf16OfMarkedBytes(body)) return units;
  if (body.find('\0') != std::string::npos) return std::nullopt;
  std::string_view bytes(body);
  // A UTF-8 byte-order mark is dropped before conversion, so it does not turn into a U+FEFF unit
  // in the text.
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    bytes.remove_prefix(3);
    return tk::Utf8ToUtf16(bytes);
  }
  if (tk::IsWellFormedUtf8(bytes)) return tk::Utf8ToUtf16(bytes);
  return std::nullopt;
}

// Writes little-endian units, low byte first: u'A' becomes 41 00. The two extra reserved bytes
// leave room for the 00 00 terminator that callers append.
std::string UnitsToBytes(const std::u16string& units) {
  std::string out;
  out.reserve(units.size() * 2 + 2);
  for (char16_t u : units) {
    out.push_back(char(u & 0xFF));
    out.push_back(char(u >> 8));
  }
  return out;
}

// Letters, digits and "-._~" stay; every other byte becomes %XX.
std::string EscapeQueryValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    const uint8_t b = uint8_t(c);
    if (IsAsciiAlnum(b) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      // For example, a space becomes "%20" and "&" becomes "%26", so an id cannot add query
      // parameters.
      out += FormatByteAsHex(b);
    }
  }
  return out;
}

}  // namespace

// --- configuration -----------------------------------------------------------

bool IsPlainServiceHost(const std::string& host) {
  size_t i = 0;
  const size_t n = host.size();
  // A bracketed host needs at least two characters between the brackets (close >= 3). "[::1]"
  // passes and "[:]" is refused. Scanning then goes on from after "]".
  if (n > 0 && host[0] == '[') {  // an IPv6 address
    const size_t close = host.find(']');
    if (close == std::string::npos || close < 3) return false;
    for (size_t k = 1; k < close; ++k)
      if (!IsHexDigit(uint8_t(host[k])) && host[k] != ':' && host[k] != '.') return false;
    i = close + 1;
  } else {
    while (i < n &&
           (IsAsciiAlnum(uint8_t(host[i])) || host[i] == '.' || host[i] == '-' || host[i] == '_'))
      ++i;
    // An empty host, or one that starts with a character outside the allowed set, is refused here.
    if (i == 0) return false;
  }
  if (i == n) return true;
  if (host[i] != ':') return false;
  const std::string port = host.substr(i + 1);
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // The length limit of five digits keeps stol within range. Port 0 and 65536 to 99999 are
  // refused.
  const long value = std::stol(port);
  return value >= 1 && value <= 65535;
}

std::string LyricsServiceHost(player::App& app) {
  std::string host = player::ReadSetting(app, player::kLyricsSection, player::kServiceHostKey, "");
  const size_t first = host.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // Trims spaces and tabs at both ends, so " lrc.example:80 " becomes "lrc.example:80". A setting
  // made only of blanks has already returned "" above.
  host = host.substr(first, host.find_last_not_of(" \t") - first + 1);
  return IsPlainServiceHost(host) ? host : std::string();
}

std::string LyricsSearchTemplate(const std::string& host) { return "http://" + host + kSearchPath; }

std::string LyricsDownloadPrefix(const std::string& host) {
  return "http://" + host + kDownloadPath;
}

// --- routines ------------------------------------------------------------------

std::string StripSearchPunctuation(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out.push_back(c);
  ScriptTextHelper helper;
  // Length and Mid count characters rather than bytes, so each GBK double-byte sign is removed as
  // a whole. Duplicate entries in the table only repeat a replacement that has already been done.
  const int n = helper.Length(searchPunctuation);
  for (int i = 1; i <= n; ++i) {
    const std::string c = helper.Mid(searchPunctuation, i, 1);
    out = helper.ReplaceSubtext(out, c, "", std::nullopt, std::nullopt, false);
  }
  helper.Destroy();
  return out;
}

std::string ConvertAnsiToUtf16(const std::string& text) {
  if (text.empty()) return {};
  // The two zero bytes terminate the units; MakeSearchDigits later removes their four hex digits.
  return UnitsToBytes(tk::GbkToUtf16(text)) + std::string(2, '\0');
}

std::string FormatBytesAsHex(tk::Toolkit& ui, const std::string& bytes, int start, int count) {
  const int64_t n = int64_t(bytes.size());
  if (n == 0) return {};
  const int64_t first = start < 1 ? 1 : start;
  // For "ABC" with start 2 and count 5, first = 2 and last = min(6, 3) = 3, which gives "4243". A
  // count of 0 runs to the end.
  const int64_t last = (count < 1 || first + count - 1 > n) ? n : first + count - 1;
  if (first > n) return {};
  // A single byte returns at once, without letting the GUI process events.
  if (last == first) return FormatByteAsHex(uint8_t(bytes[size_t(first - 1)]));
  std::string out;
  out.reserve(size_t(last - first + 1) * 2);
  for (int64_t i = first; i < last; ++i) {
    out += FormatByteAsHex(uint8_t(bytes[size_t(i - 1)]));
    // Pending events are processed between bytes, so other handlers can run during a long
    // conversion; the last byte is written after the loop without this call.
    ui.ProcessPendingEvents();
  }
  out += FormatByteAsHex(uint8_t(bytes[size_t(last - 1)]));
  return out;
}

std::string FormatByteAsHex(uint8_t byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::string HttpGetBytes(player::App& app, const std::string& address) {
  return HttpGetChecked(app, address).body;
}

std::string DecodeResponseBytes(const std::string& bytes, const std::string& charset) {
  if (bytes.empty()) return {};
  // Empty bytes return "" without reaching the decoder.
  return DecodeLrcBytes(bytes, charset);
}

void SplitResultRecords(const std::string& text, const std::string& openMarker,
                        const std::string& closeMarker, std::vector<std::string>* records) {
  // An empty marker would be found at every position and the loop would never advance, so it gives
  // no records.
  if (openMarker.empty()) return;
  size_t at = text.find(openMarker);
  while (at != std::string::npos) {
    const size_t from = at + openMarker.size();
    const size_t next = text.find(openMarker, from);
    const size_t end = next == std::string::npos ? text.size() : next;
    // For "<lrc a></lrc><lrc b></lrc>" with the markers "<lrc" and "></lrc>", the pieces are " a"
    // and " b". Each piece ends at the next open marker even when no close marker appears.
    std::string piece = text.substr(from, end - from);
    if (!closeMarker.empty()) {
      const size_t close = piece.find(closeMarker);
      if (close != std::string::npos) piece.resize(close);
    }
    if (!piece.empty()) records->push_back(std::move(piece));
    at = next;
  }
}

std::string ExtractTextBetween(const std::string& text, const std::string& startMarker,
                               const std::string& endMarker, int from, int* foundLength,
                               int maximumLength, int* foundStart, bool refuseLonger) {
  const size_t origin = from < 1 ? 0 : size_t(from - 1);
  // `from` is 1-based; a start beyond the end of the text gives "".
  if (origin > text.size()) return {};
  const size_t p0 = text.find(startMarker, origin);
  if (p0 == std::string::npos) return {};
  const size_t p = p0 + startMarker.size();
  // foundStart is set as soon as the start marker is found, even when no end marker follows and ""
  // is returned.
  if (foundStart) *foundStart = int(p + 1);
  const size_t q = text.find(endMarker, p);
  if (q == std::string::npos) return {};
  const size_t length = q - p;
  if (foundLength) *foundLength = int(length);
  if (maximumLength >= 0 && refuseLonger && length > size_t(maximumLength)) return {};
  std::string r = text.substr(p, length);
  if (maximumLength >= 0 && r.size() > size_t(maximumLength)) r.resize(size_t(maximumLength));
  return r;
}

std::string ConvertGbkToUtf8(const std::string& text) {
  // The 00 00 that ConvertTextToUtf16 appends stops ConvertUtf16ToText, so no zero byte reaches
  // the UTF-8 result.
  return ConvertUtf16ToText(ConvertTextToUtf16(text, kCodePageGbk), kCodePageUtf8);
}

std::string ConvertTextToUtf16(const std::string& text, int codePage) {
  // Like a conversion of a zero-terminated text: up to the first zero byte.
  const std::string_view body(text.c_str());
  if (body.empty()) return {};
  std::u16string units;
  if (codePage == kCodePageSystem || codePage == kCodePageGbk)
    units = tk::GbkToUtf16(body);
  else if (codePage == kCodePageUtf8)
    units = tk::Utf8ToUtf16(body);
  else
    return {};
  return UnitsToBytes(units) + std::string(2, '\0');
}

std::string ConvertUtf16ToText(const std::string& bytes, int codePage) {
  std::u16string units;
  // The test i + 1 < size skips an odd last byte. Units are read little-endian, and reading stops
  // at the first zero unit.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t u = char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
    if (u == 0) break;
    units.push_back(u);
  }
  if (codePage == kCodePageSystem || codePage == kCodePageGbk) return tk::Utf16ToGbk(units);
  if (codePage == kCodePageUtf8) return tk::Utf16ToUtf8(units);
  return {};
}

int32_t ComputeDownloadCode(uint32_t id, const std::string& bytes, size_t length) {
  const size_t n = std::min(length, bytes.size());
  // The second word: the id's bytes rearranged, a complemented byte standing
  // in for a zero one.
  const uint32_t byte1 = (id >> 8) & 0xFF;
  // The bytes of id are rearranged into word, with a zero byte replaced by its complement. For id
  // = 1: byte 2 is zero, so 0xFF is used; then 0x01 is added, then byte 1 (0x00), then 0xFE for
  // the zero top byte. The result is 0x01FF00FE.
  uint32_t word = (id & 0x00FF0000u) == 0 ? (~byte1 & 0xFF) : ((id >> 16) & 0xFF);
  word |= (id & 0xFF) << 8;
  word <<= 8;
  word |= byte1;
  word <<= 8;
  word |= (id & 0xFF000000u) == 0 ? (~id & 0xFF) : (id >> 24);

  // Each byte is sign-extended, so a byte 0xE4 adds 0xFFFFFFE4 to the sums. All arithmetic is in
  // uint32_t and wraps modulo 2^32 without overflow.
  auto signedByte = [&](size_t i) { return uint32_t(int32_t(int8_t(uint8_t(bytes[i])))); };
  uint32_t backward = 0;
  // The backward sum runs from the last byte to the first and shifts by 4 or 5 depending on
  // whether the index is even or odd. The forward sum below shifts by 3 or 4.
  for (size_t i = n; i-- > 0;) backward = backward + signedByte(i) + (backward << (i % 2 + 4));
  uint32_t forward = 0;
  for (size_t i = 0; i < n; ++i) forward = forward + signedByte(i) + (forward << (i % 2 + 3));

  uint32_t code = backward ^ word;
  code += forward | id;
  code *= forward | word;
  code *= backward ^ id;
  // Reinterprets the 32-bit result as signed without an implementation-defined conversion. For
  // code = 0xFFFFFFFF, ~code is 0, which gives -1.
  return code > 0x7FFFFFFFu ? -int32_t(~code) - 1 : int32_t(code);
}

// --- the search exchange and the download fetch -----------------------------

std::string MakeSearchDigits(player::App& app, const std::string& text) {
  std::string hex = FormatBytesAsHex(app.ui, ConvertAnsiToUtf16(StripSearchPunctuation(text)));
  // "AB" gives "410042000000"; dropping the last four digits leaves "41004200". An empty or fully
  // stripped text gives "".
  hex.resize(hex.size() >= 4 ? hex.size() - 4 : 0);  // the terminating zero
  return hex;
}

std::string LyricsSearchAddress(const std::string& host, const std::string& artistHex,
                                const std::string& titleHex) {
  std::string address = LyricsSearchTemplate(host);
  const size_t a = address.find("{0}");
  address.replace(a, 3, artistHex);
  // The search for "{1}" starts after the inserted artist digits.
  const size_t t = address.find("{1}", a + artistHex.size());
  address.replace(t, 3, titleHex);
  return address;
}

std::string LyricsDownloadAddress(const std::string& host, const std::string& id,
                                  const std::string& artist, const std::string& title) {
  // Artist and title are converted to UTF-8 separately and then joined, and their concatenation is
  // the input of the code.
  const std::string codeInput = ConvertGbkToUtf8(artist) + ConvertGbkToUtf8(title);
  // The id's numeric value is cut to its low 32 bits through uint64_t, so a larger value wraps
  // instead of overflowing the conversion.
  const uint32_t idNumber = uint32_t(uint64_t(player::TruncatedValue(id)));
  const int32_t code = ComputeDownloadCode(idNumber, codeInput, codeInput.size());
  // Only the id is escaped; the code is a decimal number and may carry a leading "-".
  return LyricsDownloadPrefix(host) + EscapeQueryValue(id) + "&Code=" + std::to_string(code);
}

std::vector<LyricsSearchResult> SearchLyricsService(player::App& app, const std::string& artistHex,
                                                    const std::string& titleHex, bool* reached,
                                                    LyricsServiceFailure* failure, int* status) {
  if (reached) *reached = false;
  if (status) *status = 0;
  auto fail = [&](LyricsServiceFailure why) {
    if (failure) *failure = why;
    return std::vector<LyricsSearchResult>();
  };
  const std::string host = LyricsServiceHost(app);
  // Only hex digits may enter the query, so artist or title text cannot alter the address. Empty
  // digit texts are accepted.
  if (host.empty() || !IsHexText(artistHex) || !IsHexText(titleHex))
    return fail(LyricsServiceFailure::kNotSent);
  const tk::HttpAnswer answer = HttpGetChecked(app, LyricsSearchAddress(host, artistHex, titleHex));
  // reached and status are set before the failure check, so an error answer still reports that the
  // service answered and with which status.
  if (reached) *reached = answer.status != 0;
  if (status) *status = answer.status;
  if (const LyricsServiceFailure why = FailureOfAnswer(answer); why != LyricsServiceFailure::kNone)
    return fail(why);
  // "&amp;" becomes "&"; no other reference is decoded.
  const std::string text =
      ReplaceGbkText(DecodeResponseBytes(answer.body, "UTF-8"), "amp;", "", -1, false);
  if (IsWebPage(text)) return fail(LyricsServiceFailure::kNotAnswer);
  // kNone is set before parsing, so an answer without any "<lrc" record gives an empty list with
  // kNone.
  if (failure) *failure = LyricsServiceFailure::kNone;
  std::vector<std::string> records;
  SplitResultRecords(text, "<lrc", "></lrc>", &records);
  std::vector<LyricsSearchResult> results;
  results.reserve(records.size());
  for (const std::string& record : records) {
    LyricsSearchResult row;
    const std::string id = ExtractTextBetween(record, "id=\"", "\"");
    row.artist = ExtractTextBetween(record, "artist=\"", "\"");
    row.title = ExtractTextBetween(record, "title=\"", "\"");
    // A record without an id="..." attribute still gets an address, built from an empty id.
    row.downloadAddress = LyricsDownloadAddress(host, id, row.artist, row.title);
    results.push_back(std::move(row));
  }
  return results;
}

std::string FetchLyricsText(player::App& app, const std::string& downloadAddress,
                            LyricsFetchFailure* failure, int* status, std::string* fileBytes) {
  if (status) *status = 0;
  // fileBytes is cleared first, so it stays "" on every failure return.
  if (fileBytes) fileBytes->clear();
  auto fail = [&](LyricsFetchFailure why) {
    if (failure) *failure = why;
    return std::string();
  };
  const std::string host = LyricsServiceHost(app);
  if (host.empty()) return fail(LyricsFetchFailure::kNotSent);
  const std::string prefix = LyricsDownloadPrefix(host);
  // The address must start with this host's download prefix and also pass the general address
  // check. A result address from another host, or one that was changed, is not fetched.
  if (downloadAddress.compare(0, prefix.size(), prefix) != 0 || !IsServiceAddress(downloadAddress))
    return fail(LyricsFetchFailure::kNotSent);
  const tk::HttpAnswer answer = HttpGetChecked(app, downloadAddress);
  if (status) *status = answer.status;
  if (const LyricsFetchFailure why = FailureOfAnswer(answer); why != LyricsFetchFailure::kNone)
    return fail(why);
  // The declared content type is checked before the body, so an HTML page is refused even when its
  // body would read as lyrics.
  if (IsDeclaredWebPage(answer.contentType)) return fail(LyricsFetchFailure::kWebPage);
  std::optional<std::string> text = LyricsTextOfBody(answer.body);
  if (!text) return fail(LyricsFetchFailure::kNotLyrics);
  if (!HoldsTimedWords(*text)) return fail(LyricsFetchFailure::kNoTimeTags);
  if (fileBytes) *fileBytes = LyricsFileBytesOfBody(answer.body, *text);
  if (failure) *failure = LyricsFetchFailure::kNone;
  return std::move(*text);
}

std::string LyricsFileBytesOfBody(const std::string& body, const std::string& text) {
  // GBK as the lyrics files of the program are, when that form holds every
  // character and reads back as the same text.
  std::string gbk = text;
  if (const std::optional<std::u16string> units = UnicodeLyricsOfBody(body)) {
    // When the body came in a Unicode form, its units are re-encoded as GBK. A character with no
    // GBK form clears gbk, which forces the UTF-8 path below.
    if (!tk::Utf16AsGbk(*units, &gbk)) gbk.clear();
  }
  // The GBK form is kept only if the lyrics reader gives back exactly the same text; an empty gbk
  // always goes to UTF-8.
  if (!gbk.empty() && LrcTextOfFile(gbk) == gbk) return gbk;
  const std::optional<std::u16string> units = UnicodeLyricsOfBody(body);
  // A body in GBK has no Unicode units, so `text` is converted from GBK instead.
  return "\xEF\xBB\xBF" + tk::Utf16ToUtf8(units ? *units : tk::GbkToUtf16(text));
}

std::optional<std::string> LyricsTextOfBody(const std::string& body) {
  std::string text;
  if (const std::optional<std::u16string> units = tk::Utf16OfMarkedBytes(body)) {
    // A zero unit inside UTF-16 text counts as binary, just as a zero byte does for the other
    // forms.
    if (units->find(u'\0') != std::u16string::npos) return std::nullopt;
    text = tk::Utf16ToGbk(*units);
  } else {
    if (body.find('\0') != std::string::npos) return std::nullopt;
    const bool marked = body.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (marked || tk::IsWellFormedUtf8(body))
      text = DecodeResponseBytes(body, "UTF-8");
    else if (tk::gbk::IsValid(body))
      text = body;  // a service or a file in the system code page
    else
      return std::nullopt;
  }
  // Blank, control and markup checks run on the decoded GBK text, whichever form the body came in.
  if (std::all_of(text.begin(), text.end(), IsBlank)) return std::nullopt;
  if (std::any_of(text.begin(), text.end(), [](char c) { return IsTextControl(uint8_t(c)); }))
    return std::nullopt;
  if (IsMarkupDocument(text)) return std::nullopt;
  return text;
}

}  // namespace lyrics
