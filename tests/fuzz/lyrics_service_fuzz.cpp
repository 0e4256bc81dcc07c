// libFuzzer target: the lyrics service's answers and addresses.  The input
// gives a host setting, an address and the body of a search answer.
// Properties: the configured host is empty or plain, and the addresses
// made on it keep it as their authority; every download address of an
// answer is the configured prefix, an escaped id and "&Code=" with a
// number; no request ever leaves the configured host; the text helpers
// cut only what they find; a body taken as lyrics gives GBK text that is
// not blank and holds no zero byte, and a markup document or a zero byte
// outside UTF-16 is never taken.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lyrics/lrc.h"
#include "lyrics/lyrics_service.h"
#include "toolkit/text_codec.h"
#include "player/settings_ini.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/native/test_app.h"

namespace {

// The authority of an http:// address: up to the first "/", "?", "#" or "\".
std::string AuthorityOf(const std::string& address) {
  if (address.compare(0, 7, "http://") != 0) return "\x01(no http)";
  const size_t end = address.find_first_of("/?#\\", 7);
  return address.substr(7, end == std::string::npos ? std::string::npos : end - 7);
}

bool IsPlainHostChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
         c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
}

// What may follow the download prefix: an id of unreserved bytes and %XX,
// then "&Code=" and a signed decimal number.
bool IsEscapedIdAndCode(const std::string& rest) {
  const size_t code = rest.rfind("&Code=");
  if (code == std::string::npos) return false;
  for (size_t i = 0; i < code; ++i) {
    const char c = rest[i];
    const bool unreserved = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                            (c >= 'a' && c <= 'z') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) continue;
    if (c != '%' || i + 2 >= code || !std::isxdigit(uint8_t(rest[i + 1])) ||
        !std::isxdigit(uint8_t(rest[i + 2])))
      return false;
    i += 2;
  }
  std::string number = rest.substr(code + 6);
  if (!number.empty() && number[0] == '-') number.erase(0, 1);
  if (number.empty() || number.size() > 10) return false;
  for (char c : number)
    if (c < '0' || c > '9') return false;
  return true;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// Whether a text is plainly a markup document (its first character starts
// a tag, or it holds an html, head or body tag).
bool LooksLikeMarkup(const std::string& text) {
  if (text.size() >= 2 && text[0] == '<' &&
      (text[1] == '!' || text[1] == '?' || text[1] == '/' || IsAsciiLetter(text[1])))
    return true;
  const std::string lower = Lower(text);
  return lower.find("<html") != std::string::npos || lower.find("<head") != std::string::npos ||
         lower.find("<body") != std::string::npos;
}

// A downloaded body taken as lyrics, or refused.
void CheckLyricsBody(const std::string& body) {
  const std::optional<std::string> text = lyrics::LyricsTextOfBody(body);
  const std::optional<std::string> again = lyrics::LyricsTextOfBody(body);
  FUZZ_CHECK(text.has_value() == again.has_value() && (!text || *text == *again));
  const bool utf16 = body.compare(0, 2, "\xFF\xFE") == 0 || body.compare(0, 2, "\xFE\xFF") == 0;
  if (!utf16 && body.find('\0') != std::string::npos) FUZZ_CHECK(!text);
  if (!text) return;
  FUZZ_CHECK(!text->empty());
  FUZZ_CHECK(text->find('\0') == std::string::npos);
  FUZZ_CHECK(text->find_first_not_of(" \t\r\n\v\f") != std::string::npos);
  FUZZ_CHECK(!LooksLikeMarkup(*text));
  // what is taken is whole GBK characters (0x80 alone is the euro sign)
  // and no control character but the blanks
  for (size_t i = 0; i < text->size(); ++i) {
    const unsigned char c = static_cast<unsigned char>((*text)[i]);
    FUZZ_CHECK(c >= 0x20 || (c >= '\t' && c <= '\r'));
    FUZZ_CHECK(c != 0x7F);
    if (c <= 0x80) continue;
    FUZZ_CHECK(fuzz::IsGbkPair(*text, i));
    ++i;
  }
  // a body in the system code page that is no UTF-8 stays as it was
  if (!utf16 && body.compare(0, 3, "\xEF\xBB\xBF") != 0 && !tk::IsMultiByteUtf8(body))
    FUZZ_CHECK(*text == body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string hostSetting = in.ConsumeRandomLengthString(40);
  const std::string address = in.ConsumeRandomLengthString(120);
  const std::string answer = in.ConsumeRemainingBytesAsString();

  // Any setting: the host is "" or plain, and stays the authority.
  {
    TestApp t;
    player::WriteSetting(t.app, player::kLyricsSection, player::kServiceHostKey, hostSetting);
    const std::string host = lyrics::LyricsServiceHost(t.app);
    if (!host.empty()) {
      FUZZ_CHECK(lyrics::IsPlainServiceHost(host));
      for (char c : host) FUZZ_CHECK(IsPlainHostChar(c));
      FUZZ_CHECK(AuthorityOf(lyrics::LyricsSearchTemplate(host)) == host);
      FUZZ_CHECK(AuthorityOf(lyrics::LyricsDownloadPrefix(host)) == host);
      FUZZ_CHECK(AuthorityOf(lyrics::LyricsSearchAddress(host, "41", "42")) == host);
    }
    (void)lyrics::FetchLyricsText(t.app, address);
    for (const std::string& request : t.sys.httpRequests) {
      FUZZ_CHECK(!host.empty());
      FUZZ_CHECK(AuthorityOf(request) == host);
    }
  }

  // A configured service answers a search with the input's bytes.
  TestApp t;
  const std::string host = "lrc.test:8080";
  player::WriteSetting(t.app, player::kLyricsSection, player::kServiceHostKey, host);
  const std::string search = lyrics::LyricsSearchAddress(host, "41004200", "4C6BF266");
  t.sys.AddHttpAnswer(search, answer);
  bool reached = false;
  const std::vector<lyrics::LyricsSearchResult> results =
      lyrics::SearchLyricsService(t.app, "41004200", "4C6BF266", &reached);
  FUZZ_CHECK(reached);
  FUZZ_CHECK(t.sys.httpRequests.size() == 1 && t.sys.httpRequests[0] == search);
  const std::string prefix = lyrics::LyricsDownloadPrefix(host);
  for (size_t k = 0; k < results.size(); ++k) {
    const std::string& a = results[k].downloadAddress;
    FUZZ_CHECK(a.compare(0, prefix.size(), prefix) == 0);
    FUZZ_CHECK(IsEscapedIdAndCode(a.substr(prefix.size())));
    if (k < 3) (void)lyrics::FetchLyricsText(t.app, a);
  }
  (void)lyrics::FetchLyricsText(t.app, address);
  for (const std::string& request : t.sys.httpRequests) FUZZ_CHECK(AuthorityOf(request) == host);

  // The text helpers on the answer.
  std::vector<std::string> records;
  lyrics::SplitResultRecords(answer, "<lrc", "></lrc>", &records);
  for (const std::string& r : records) {
    FUZZ_CHECK(!r.empty());
    FUZZ_CHECK(r.find("<lrc") == std::string::npos);
    FUZZ_CHECK(r.find("></lrc>") == std::string::npos);
    FUZZ_CHECK(answer.find(r) != std::string::npos);
  }
  const std::string startMarker = address.substr(0, address.size() / 2);
  const std::string endMarker = address.substr(address.size() / 2);
  int length = -7, start = -7;
  const int from = address.empty() ? 0 : int(int8_t(address[0]));
  const std::string between =
      lyrics::ExtractTextBetween(answer, startMarker, endMarker, from, &length, -1, &start);
  if (!between.empty()) {
    FUZZ_CHECK(start >= 1 && size_t(start) - 1 + between.size() <= answer.size());
    FUZZ_CHECK(answer.compare(size_t(start) - 1, between.size(), between) == 0);
    FUZZ_CHECK(length == int(between.size()));
  }
  const std::string units = lyrics::ConvertTextToUtf16(answer, lyrics::kCodePageUtf8);
  FUZZ_CHECK(units.size() % 2 == 0);
  // a zero byte ends the text
  if (answer.c_str()[0] != '\0')
    FUZZ_CHECK(units.size() >= 2 && units.compare(units.size() - 2, 2, std::string(2, '\0')) == 0);
  const std::string text = lyrics::ConvertUtf16ToText(answer, lyrics::kCodePageSystem);
  FUZZ_CHECK(text.find('\0') == std::string::npos);
  (void)lyrics::DecodeResponseBytes(answer, "UTF-8");

  CheckLyricsBody(answer);

  // The answer as a download, with a status the input picks: text only
  // from a success whose lyrics text holds a timed line with words, and
  // then exactly the body's lyrics text.
  {
    const int statuses[] = {200, 204, 299, 300, 304, 404, 500, 199, 100, 0};
    const int status = statuses[(address.empty() ? 0 : uint8_t(address.back())) % 10];
    const std::string download = lyrics::LyricsDownloadAddress(host, "7", "A", "T");
    t.sys.AddHttpAnswer(download, answer, status);
    lyrics::LyricsFetchFailure failure = lyrics::LyricsFetchFailure::kNone;
    int got = -1;
    const std::string fetched = lyrics::FetchLyricsText(t.app, download, &failure, &got);
    FUZZ_CHECK(got == status);
    const std::optional<std::string> body = lyrics::LyricsTextOfBody(answer);
    lyrics::LrcLines timed;
    if (body) lyrics::ParseLrcText(*body, &timed);
    // Words in time: a timed line that is not blank.
    bool words = false;
    for (const std::string& text : timed.texts)
      words = words || text.find_first_not_of(" \t\r\n\v\f") != std::string::npos;
    // 204 "no content" carries no body, whatever was sent after its head.
    if (status >= 200 && status <= 299 && status != 204 && body && words) {
      FUZZ_CHECK(failure == lyrics::LyricsFetchFailure::kNone);
      FUZZ_CHECK(fetched == *body);
    } else {
      FUZZ_CHECK(fetched.empty());
      FUZZ_CHECK(failure != lyrics::LyricsFetchFailure::kNone);
    }
  }
  return 0;
}
