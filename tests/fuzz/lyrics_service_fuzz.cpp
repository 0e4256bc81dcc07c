// libFuzzer target: the lyrics service's answers and addresses.  The input
// gives a host setting, an address and the body of a search answer.
// Properties: the configured host is empty or plain, and the addresses
// made on it keep it as their authority; every download address of an
// answer is the configured prefix, an escaped id and "&Code=" with a
// number; no request ever leaves the configured host; the text helpers
// cut only what they find.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lyrics/lyrics_service.h"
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
    const bool unreserved = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string hostSetting = in.ConsumeRandomLengthString(40);
  const std::string address = in.ConsumeRandomLengthString(120);
  const std::string answer = in.ConsumeRemainingBytesAsString();

  // Any setting: the host is "" or plain, and stays the authority.
  {
    TestApp t;
    player::WriteSetting(t.app, lyrics::kServiceHostSection, lyrics::kServiceHostKey, hostSetting);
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
  player::WriteSetting(t.app, lyrics::kServiceHostSection, lyrics::kServiceHostKey, host);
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
  if (answer.c_str()[0] != '\0') FUZZ_CHECK(units.size() >= 2 && units.compare(units.size() - 2, 2, std::string(2, '\0')) == 0);
  const std::string text = lyrics::ConvertUtf16ToText(answer, lyrics::kCodePageSystem);
  FUZZ_CHECK(text.find('\0') == std::string::npos);
  (void)lyrics::DecodeResponseBytes(answer, "UTF-8");
  return 0;
}
