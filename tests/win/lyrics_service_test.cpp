// The lyrics service client on Windows: the real "ScriptControl" behind
// ScriptTextHelper, and WinHTTP against a small HTTP server of the test on
// 127.0.0.1 (no other network is used).
#include "toolkit/win32/win_api.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lyrics/lyrics_service.h"
#include "lyrics/script_text.h"
#include "player/app.h"
#include "slow_http_server.h"
#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

using lyrics::ScriptHost;
using lyrics::ScriptTextHelper;
using lyrics::ScriptValue;

// --- ScriptControl -------------------------------------------------------------

// COM on this thread for as long as it lives (declare it before the hosts).
struct Apartment {
  Apartment() : entered(tk::EnterScriptApartment()) {}
  ~Apartment() {
    if (entered) tk::LeaveScriptApartment();
  }
  bool entered;
};

std::shared_ptr<ScriptHost> ScriptControl() {
  return tk::CreateScriptControlHost(lyrics::kScriptTextCode);
}

// Wine's JScript has no String.prototype.localeCompare (E_NOTIMPL), so "排序"
// fails there; Windows has it.
bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool ScriptControlAvailable() {
  Apartment apartment;
  return ScriptControl() != nullptr;
}

TEST(LyricsServiceScriptControl, IsAvailable) {
  // Wine ships msscript.ocx and jscript.dll; so does 32-bit Windows.
  EXPECT_TRUE(ScriptControlAvailable());
}

TEST(LyricsServiceScriptControl, AgreesWithTheInMemoryEngine) {
  Apartment apartment;
  std::shared_ptr<ScriptHost> com = ScriptControl();
  if (!com) GTEST_SKIP() << "ScriptControl cannot be created here";
  std::unique_ptr<ScriptHost> memory = lyrics::MakeMemoryScriptHost();
  auto T = [](const char* s) { return ScriptValue::Text(s); };
  auto N = [](int n) { return ScriptValue::Number(n); };
  struct Call {
    const char* function;
    std::vector<ScriptValue> args;
  } calls[] = {
      {"取字符串长度", {T("歌词")}},
      {"取字符串长度", {T("")}},
      {"取字符串中间", {T("abcdef"), N(2), N(3)}},
      {"取字符串中间", {T("abc"), N(3), N(5)}},
      {"取字符串中间", {T("abc"), N(0), N(2)}},
      {"取字符串中间", {T("abc"), N(-3), N(2)}},
      {"取字符串中间", {T("abc"), N(2), N(-1)}},
      {"取字符串中间", {T("歌词a"), N(2), N(2)}},
      {"取字符串左边", {T("abc"), N(2)}},
      {"取字符串左边", {T("abc"), N(-1)}},
      {"取字符串左边", {T("abc"), N(9)}},
      {"取字符串右边", {T("abc"), N(2)}},
      {"取字符串右边", {T("abc"), N(0)}},
      {"取字符串右边", {T("abc"), N(5)}},
      {"取字符串右边", {T("abc"), N(-1)}},
      {"寻找字符串", {T("abcabc"), T("c"), N(4)}},
      {"寻找字符串", {T("abcabc"), T("c"), N(-5)}},
      {"寻找字符串", {T("abcabc"), T("c"), N(9)}},
      {"寻找字符串", {T("abc"), T(""), N(2)}},
      {"寻找字符串", {T("歌词歌词"), T("词"), N(3)}},
      {"倒找字符串", {T("abcabc"), T("c")}},
      {"倒找字符串", {T("abc"), T("x")}},
      {"倒找字符串", {T("abc"), T("")}},
      {"排序", {T("b,a,c"), T(",")}},
      {"排序", {T("B,a,c"), T(",")}},
      {"排序", {T(""), T(",")}},
  };
  for (const Call& c : calls) {
    std::optional<ScriptValue> want = memory->Run(c.function, c.args);
    std::optional<ScriptValue> got = com->Run(c.function, c.args);
    std::string what = c.function;
    for (const ScriptValue& a : c.args)
      what += " " + (a.isText ? a.text : std::to_string(int(a.number)));
    if (!got && UnderWine() && std::string(c.function) == "排序") continue;
    ASSERT_TRUE(want && got) << what;
    EXPECT_EQ(got->isText, want->isText) << what;
    EXPECT_EQ(got->text, want->text) << what;
    EXPECT_EQ(got->number, want->number) << what;
  }
}

TEST(LyricsServiceScriptControl, HelperOperations) {
  if (!ScriptControlAvailable()) GTEST_SKIP() << "ScriptControl cannot be created here";
  ScriptTextHelper h;
  EXPECT_EQ(h.Length("歌词"), 2);
  EXPECT_EQ(h.Length(""), 0);
  EXPECT_EQ(h.Mid("abcdef", 2, 3), "bcd");
  EXPECT_EQ(h.Mid("abc", 3, 5), "c");
  EXPECT_EQ(h.CharAt("abc"), "a");
  EXPECT_EQ(h.CharAt("abc", 3), "c");
  EXPECT_EQ(h.Left("abc", 2), "ab");
  EXPECT_EQ(h.Right("abc", 2), "bc");
  EXPECT_EQ(h.Right("abc", 0), "");
  EXPECT_EQ(h.ReplaceRange("abcdef", 2, 3, "XY"), "aXYef");
  EXPECT_EQ(h.ReplaceRange("abc", 0, 1, "X"), "Xbc");
  EXPECT_EQ(h.ReplaceRange("abc", 5, 1, "X"), "abc");
  EXPECT_EQ(h.ReplaceRange("", 1, 1, "X"), "");
  EXPECT_EQ(h.ReplaceSubtext("a,b,c", ","), "abc");
  EXPECT_EQ(h.ReplaceSubtext("a,b,c", ",", "", std::nullopt, 1), "ab,c");
  EXPECT_EQ(h.ReplaceSubtext("a,b,c", ",", "", 3), "a,bc");
  EXPECT_EQ(h.ReplaceSubtext("a,b,c", ""), "a,b,c");
  EXPECT_EQ(h.Find("abcabc", "c"), 3);
  EXPECT_EQ(h.Find("abcabc", "c", 4), 6);
  EXPECT_EQ(h.Find("abc", "x"), -1);
  EXPECT_EQ(h.Find("ABC", "b", std::nullopt, true), 2);
  EXPECT_EQ(h.Find("ABC", "b"), -1);
  EXPECT_EQ(h.FindLast("abcabc", "c"), 6);
  EXPECT_EQ(h.FindLast("abcabc", "c", 1), 3);
  if (!UnderWine()) {
    EXPECT_EQ(h.Sort("b,a,c", ","), "a,b,c");
  }
  std::unique_ptr<ScriptTextHelper> clone = h.Clone();
  h.Destroy();
  EXPECT_EQ(clone->Length("歌词"), 2);  // the clone keeps the host alive
}

TEST(LyricsServiceScriptControl, StripSearchPunctuation) {
  EXPECT_EQ(lyrics::StripSearchPunctuation("歌手 (Live)"), "歌手Live");
  EXPECT_EQ(lyrics::StripSearchPunctuation("【歌】€…┼ A-B"), "歌AB");
  // Without a script host (Length 0) only the spaces go.
  ScriptTextHelper empty(nullptr);
  EXPECT_EQ(empty.Length(lyrics::searchPunctuation), 0);
}

// --- WinHTTP against a server on 127.0.0.1 ---------------------------------------

// Answers each connection with the body for its request path: "?sh?" gets
// the search answer, "?dl?" the lyrics, anything else a 404 page.
class LocalHttpServer {
 public:
  LocalHttpServer(std::string searchAnswer, std::string lyricsBody)
      : server_([search = std::move(searchAnswer),
                 lyrics = std::move(lyricsBody)](const std::string& path) {
          using wintest::RawHttpServer;
          if (path.find("?sh?") != std::string::npos)
            return RawHttpServer::Answer("200 OK", search);
          if (path.find("?dl?") != std::string::npos)
            return RawHttpServer::Answer("200 OK", lyrics);
          return RawHttpServer::Answer("404 Not Found", "not found");
        }) {}

  std::string Host() const { return server_.Host(); }
  std::vector<std::string> Paths() { return server_.Paths(); }

 private:
  wintest::RawHttpServer server_;
};

// The Win32 platform with its run directory in a folder of the test.
class TempRunPlatform : public tk::Win32Platform {
 public:
  TempRunPlatform() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    dir_ =
        tk::Narrow(std::wstring(temp) + L"orvik_service_" + std::to_wstring(GetCurrentProcessId()));
    CreateDirectoryW(tk::Wide(dir_).c_str(), nullptr);
  }
  ~TempRunPlatform() override {
    DeleteFileW(tk::Wide(dir_ + "\\设置.INI").c_str());
    RemoveDirectoryW(tk::Wide(dir_).c_str());
  }
  std::string RunDirectory() override { return dir_; }

 private:
  std::string dir_;
};

class LyricsServiceWinHttp : public ::testing::Test {
 protected:
  // The body of the GET of `url`; *ok: it came as a whole answer, *status
  // its status.
  std::string Get(const std::string& url, bool* ok, int* status) {
    const tk::HttpAnswer answer = sys.HttpGet(url);
    *ok = answer.ok();
    *status = answer.status;
    return answer.body;
  }
  void UseHost(const std::string& host) {
    ASSERT_TRUE(
        sys.WriteFile(sys.RunDirectory() + "\\设置.INI", "[歌词设置]\r\n服务器=" + host + "\r\n"));
  }
  TempRunPlatform sys;
  tk::Win32Toolkit ui;
  tk::Win32NativeWindows win;
  player::App app{ui, sys, win};
};

TEST_F(LyricsServiceWinHttp, SearchAndDownloadOverHttp) {
  const std::string answer =
      u8"\uFEFF<?xml version=\"1.0\" encoding=\"UTF-8\"?><result>"
      u8"<lrc id=\"12\" artist=\"X\" title=\"Y\"></lrc>"
      u8"<lrc id=\"345\" artist=\"歌手&amp;乐队\" title=\"歌名\"></lrc></result>";
  const std::string lyricsBody = u8"\uFEFF[00:01.00]第一行\r\n[00:02.00]第二行\r\n";
  LocalHttpServer server(answer, lyricsBody);
  UseHost(server.Host());

  const std::string artistHex = lyrics::MakeSearchDigits(app, "A-B");
  const std::string titleHex = lyrics::MakeSearchDigits(app, "歌 曲");
  bool reached = false;
  const std::vector<lyrics::LyricsSearchResult> results =
      lyrics::SearchLyricsService(app, artistHex, titleHex, &reached);
  EXPECT_TRUE(reached);
  ASSERT_EQ(server.Paths().size(), 1u);
  EXPECT_EQ(server.Paths()[0], "/dll/lyricsvr.dll?sh?Artist=41004200&Title=4C6BF266&Flags=2");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].artist, "X");
  EXPECT_EQ(results[0].title, "Y");
  const std::string prefix = "http://" + server.Host() + "/dll/lyricsvr.dll?dl?Id=";
  EXPECT_EQ(results[0].downloadAddress, prefix + "12&Code=-1588342663");
  EXPECT_EQ(results[1].artist, "歌手&乐队");
  EXPECT_EQ(results[1].title, "歌名");

  EXPECT_EQ(lyrics::FetchLyricsText(app, results[1].downloadAddress),
            "[00:01.00]第一行\r\n[00:02.00]第二行\r\n");
  ASSERT_EQ(server.Paths().size(), 2u);
  EXPECT_EQ("http://" + server.Host() + server.Paths()[1], results[1].downloadAddress);
}

TEST_F(LyricsServiceWinHttp, ErrorAnswersAndDeadPorts) {
  std::string deadHost;
  {
    LocalHttpServer server("", "");
    UseHost(server.Host());
    bool ok = false;
    int status = 0;
    // An error answer comes with its status; its body is nobody's use.
    EXPECT_EQ(Get("http://" + server.Host() + "/other", &ok, &status), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(status, 404);
    EXPECT_EQ(Get("http://" + server.Host() + "/dll/lyricsvr.dll?sh?A=1", &ok, &status), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(status, 200);
    // A reached service without records: no results.
    bool reached = false;
    EXPECT_TRUE(lyrics::SearchLyricsService(app, "41", "42", &reached).empty());
    EXPECT_TRUE(reached);
    deadHost = server.Host();
  }
  // The server is gone: the request fails, without a message.
  bool reached = true;
  EXPECT_TRUE(lyrics::SearchLyricsService(app, "41", "42", &reached).empty());
  EXPECT_FALSE(reached);
  bool ok = true;
  int status = -1;
  EXPECT_EQ(Get("http://" + deadHost + "/x", &ok, &status), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Get("http://127.0.0.1:1/a b", &ok, &status), "");  // blanks are refused
  EXPECT_FALSE(ok);
}

// A server that holds its answer back gets no more than the deadline: the
// request fails while the server has not yet sent all of its answer, which
// WinHTTP's own time-outs (each per operation) would have waited for.
TEST_F(LyricsServiceWinHttp, RequestsEndAtTheirDeadline) {
  const std::string body = "[00:01.00]" + std::string(30, 'x');  // 40 bytes
  struct Case {
    const char* what;
    wintest::SlowHttpServer::Mode mode;
    int ms;
  } cases[] = {
      {"silent for 15 s, then the whole answer", wintest::SlowHttpServer::kSilent, 15000},
      {"one byte of the body every 500 ms", wintest::SlowHttpServer::kTrickle, 500},
  };
  sys.httpDeadlineMs = 2000;
  for (const Case& c : cases) {
    wintest::SlowHttpServer server(c.mode, c.ms, body);
    bool ok = true;
    int status = -1;
    EXPECT_EQ(Get("http://" + server.Host() + "/dll/lyricsvr.dll?dl?Id=1&Code=2", &ok, &status), "")
        << c.what;
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_TRUE(server.Requested()) << c.what;
    EXPECT_FALSE(server.Complete()) << c.what << ": " << server.BodyBytesSent() << " bytes sent";
  }
  // Within the deadline the same server is waited for.
  sys.httpDeadlineMs = tk::Platform::kHttpDeadlineMs;
  wintest::SlowHttpServer server(wintest::SlowHttpServer::kTrickle, 10, body);
  bool ok = false;
  int status = 0;
  EXPECT_EQ(Get("http://" + server.Host() + "/x", &ok, &status), body);
  EXPECT_TRUE(ok);
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(server.Complete());
}

// Answers that cannot be trusted never come back as a whole answer, and say
// why: a body shorter than its announced length, one without any length
// that ends where the server closes (a cut one looks just the same), two
// lengths that disagree, a length that is no number, a chunked body (which
// the client's HTTP/1.0 request does not allow, and which could have been
// cut before its last chunk), junk.  A download of such an answer fails, so
// it cannot replace lyrics; neither can a whole answer declared a web page.
TEST_F(LyricsServiceWinHttp, CutBodiesAndJunkAreNoAnswer) {
  using Fetch = lyrics::LyricsFetchFailure;
  using tk::HttpFailure;
  const std::string lyricsUtf8 = u8"[00:01.00]第一行\r\n[00:02.00]第二行\r\n";
  const std::string cut = lyricsUtf8.substr(0, 14);  // ends inside a character
  const std::string page = u8"[00:00.00]Error: 没有找到";
  struct Case {
    const char* what;
    std::string bytes;
    HttpFailure failure;
    Fetch fetch;
  } cases[] = {
      {"a body shorter than its Content-Length",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(lyricsUtf8.size()) +
           "\r\nConnection: close\r\n\r\n" + cut,
       HttpFailure::kCut, Fetch::kCut},
      {"headers only, then the connection ends",
       "HTTP/1.1 200 OK\r\nContent-Length: 40\r\nConnection: close\r\n\r\n", HttpFailure::kCut,
       Fetch::kCut},
      {"no Content-Length, ended by the close", "HTTP/1.0 200 OK\r\n\r\n" + cut,
       HttpFailure::kNoLength, Fetch::kNoLength},
      {"two Content-Length that disagree",
       "HTTP/1.0 200 OK\r\nContent-Length: 40\r\nContent-Length: 12\r\n\r\n" + lyricsUtf8,
       HttpFailure::kBadLength, Fetch::kBadLength},
      {"a Content-Length with letters",
       "HTTP/1.0 200 OK\r\nContent-Length: 40abc\r\n\r\n" + lyricsUtf8, HttpFailure::kBadLength,
       Fetch::kBadLength},
      {"a chunked body without its last chunk",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
           wintest::FormatChunk(cut),
       HttpFailure::kNoLength, Fetch::kNoLength},
      {"a chunked body with its last chunk",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
           wintest::FormatChunk(cut) + wintest::FormatChunk(lyricsUtf8.substr(cut.size())) +
           "0\r\n\r\n",
       HttpFailure::kNoLength, Fetch::kNoLength},
      {"a whole answer declared a web page",
       wintest::RawHttpServer::Answer("200 OK", page, "Content-Type: text/html; charset=UTF-8\r\n"),
       HttpFailure::kNone, Fetch::kWebPage},
  };
  for (const Case& c : cases) {
    wintest::RawHttpServer server([&](const std::string&) { return c.bytes; });
    UseHost(server.Host());
    const std::string address = "http://" + server.Host() + "/dll/lyricsvr.dll?dl?Id=1&Code=2";
    const tk::HttpAnswer answer = sys.HttpGet(address);
    EXPECT_EQ(int(answer.failure), int(c.failure)) << c.what;
    EXPECT_EQ(answer.status, 200) << c.what;
    if (c.failure == HttpFailure::kNone) {
      EXPECT_EQ(answer.contentType, "text/html") << c.what;
      EXPECT_EQ(answer.body, page) << c.what;
    } else {
      EXPECT_EQ(answer.body, "") << c.what;
    }
    lyrics::LyricsFetchFailure failure = Fetch::kNone;
    EXPECT_EQ(lyrics::FetchLyricsText(app, address, &failure), "") << c.what;
    EXPECT_EQ(int(failure), int(c.fetch)) << c.what;
  }
  {
    wintest::RawHttpServer server(
        [&](const std::string&) { return "\x01\x02 this is no HTTP at all \xFF\xFE\r\n\r\n"; });
    UseHost(server.Host());
    const std::string address = "http://" + server.Host() + "/dll/lyricsvr.dll?dl?Id=1&Code=2";
    EXPECT_FALSE(sys.HttpGet(address).ok());
    lyrics::LyricsFetchFailure failure = Fetch::kNone;
    EXPECT_EQ(lyrics::FetchLyricsText(app, address, &failure), "");
    EXPECT_EQ(int(failure), int(Fetch::kNoAnswer));
  }
  // The same body whole, with its length (once, or twice alike), is an
  // answer; the request is one of HTTP/1.0.
  for (const std::string& whole :
       {wintest::RawHttpServer::Answer("200 OK", lyricsUtf8),
        "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(lyricsUtf8.size()) +
            "\r\nContent-Length: " + std::to_string(lyricsUtf8.size()) + "\r\n\r\n" + lyricsUtf8}) {
    wintest::RawHttpServer server([&](const std::string&) { return whole; });
    bool ok = false;
    int status = 0;
    EXPECT_EQ(Get("http://" + server.Host() + "/x", &ok, &status), lyricsUtf8);
    EXPECT_TRUE(ok);
    EXPECT_EQ(status, 200);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].substr(0, server.Requests()[0].find("\r\n")), "GET /x HTTP/1.0");
  }
}

// A redirect is followed only within the server the request went to: one to
// another port on the same machine is the answer itself (its 3xx status),
// and the other server is never asked.
TEST_F(LyricsServiceWinHttp, RedirectsToAnotherServerAreNotFollowed) {
  const std::string lyricsUtf8 = u8"[00:01.00]别的服务器的歌词\r\n";
  wintest::RawHttpServer other(
      [&](const std::string&) { return wintest::RawHttpServer::Answer("200 OK", lyricsUtf8); });
  const std::string otherAddress = "http://" + other.Host() + "/dll/lyricsvr.dll?dl?Id=1&Code=2";
  wintest::RawHttpServer service([&](const std::string& path) {
    if (path == "/moved") return wintest::RawHttpServer::Answer("200 OK", lyricsUtf8);
    if (path == "/loop" || path.find("Id=3&") != std::string::npos)
      return wintest::RawHttpServer::Answer("307 Temporary Redirect", "", "Location: /loop\r\n");
    if (path.find("Id=1&") != std::string::npos)
      return wintest::RawHttpServer::Answer("302 Found", "", "Location: " + otherAddress + "\r\n");
    return wintest::RawHttpServer::Answer("301 Moved Permanently", "", "Location: /moved\r\n");
  });
  UseHost(service.Host());
  const std::string prefix = "http://" + service.Host() + "/dll/lyricsvr.dll?dl?Id=";

  const tk::HttpAnswer answer = sys.HttpGet(prefix + "1&Code=2");
  EXPECT_EQ(int(answer.failure), int(tk::HttpFailure::kRedirectAway));
  EXPECT_EQ(answer.status, 302);
  int status = 0;
  lyrics::LyricsFetchFailure failure = lyrics::LyricsFetchFailure::kNone;
  EXPECT_EQ(lyrics::FetchLyricsText(app, prefix + "1&Code=2", &failure, &status), "");
  EXPECT_EQ(failure, lyrics::LyricsFetchFailure::kRedirected);
  EXPECT_EQ(status, 302);
  EXPECT_TRUE(other.Paths().empty());

  // Within the same server the redirect is followed.
  EXPECT_EQ(lyrics::FetchLyricsText(app, prefix + "2&Code=2", &failure, &status),
            "[00:01.00]别的服务器的歌词\r\n");
  EXPECT_EQ(failure, lyrics::LyricsFetchFailure::kNone);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(service.Paths().back(), "/moved");
  EXPECT_TRUE(other.Paths().empty());

  // A loop within the server ends after the allowed hops and is told as
  // one, not as another server.
  const size_t before = service.Paths().size();
  EXPECT_EQ(lyrics::FetchLyricsText(app, prefix + "3&Code=2", &failure, &status), "");
  EXPECT_EQ(failure, lyrics::LyricsFetchFailure::kRedirectLoop);
  EXPECT_EQ(status, 307);
  EXPECT_EQ(service.Paths().size() - before, size_t(tk::kMaxRedirects) + 1);
}

}  // namespace
