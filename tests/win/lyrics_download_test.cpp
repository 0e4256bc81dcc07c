// The lyrics download window on the real Win32 layer: its controls, the
// focus in the title box, Enter in the boxes searching, and a double click
// on a result downloading it (the service answers from a table here; the
// HTTP client itself is tested on its own).
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "lyrics/lyrics_window.h"
#include "lyrics/lyrics_download_window.h"
#include "lyrics/lyrics_service.h"
#include "lyrics/lyrics_window_commands.h"
#include "player/about_window.h"
#include "player/app.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/startup.h"
#include "player_fixture.h"
#include "slow_http_server.h"
#include "toolkit/text_codec.h"

namespace {

using tk::Prop;

const char kHost[] = "lrc.test";

// A run directory of its own, no other instance in the way, and HTTP
// answered from a table.
class TablePlatform : public wintest::RunDirectoryPlatform {
 public:
  using RunDirectoryPlatform::RunDirectoryPlatform;
  tk::HttpAnswer HttpGet(const std::string& url) override {
    ++requests;
    tk::HttpAnswer answer;
    auto it = answers.find(url);
    if (it == answers.end()) return answer;
    answer.failure = tk::HttpFailure::kNone;
    answer.status = 200;
    answer.body = it->second;
    return answer;
  }
  std::map<std::string, std::string> answers;
  int requests = 0;
};

using wintest::NewRunDirectory;

// Closes any message box of this process that shows up, so that an
// unexpected one fails the test instead of hanging it.
class BoxCloser {
 public:
  BoxCloser()
      : thread_([this] {
          while (!stop_) {
            if (HWND box = FindWindowW(L"#32770", nullptr)) {
              DWORD pid = 0;
              GetWindowThreadProcessId(box, &pid);
              if (pid == GetCurrentProcessId()) {
                ++closed;
                PostMessageW(box, WM_COMMAND, IDOK, 0);
              }
            }
            Sleep(100);
          }
        }) {}
  ~BoxCloser() {
    stop_ = true;
    thread_.join();
  }
  std::atomic<int> closed{0};

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Player : wintest::PlayerOnWindows<tk::Win32Toolkit, TablePlatform> {
  explicit Player(const std::string& dir) : PlayerOnWindows(dir) {
    Start();
    app.player.lyricsFolder = dir + "\\lrc\\";
    player::WriteSetting(app, "歌词设置", "服务器", kHost);
  }
  HWND Hwnd(const char* name = nullptr) {
    return PlayerOnWindows::Hwnd(name ? lyrics::LyricsDownloadControl(name)
                                      : tk::ControlRef{player::kLyricsDownloadWindow, 0});
  }
  std::string Text(const char* name) { return tk::Narrow(PlayerOnWindows::Text(Hwnd(name))); }
  void Type(const char* box, const char* text) {
    SetWindowTextW(Hwnd(box), tk::Wide(text).c_str());
  }
  int Rows() { return int(SendMessageW(Hwnd("超级列表框1"), LVM_GETITEMCOUNT, 0, 0)); }
};

const char kAnswer[] =
    u8"<result><lrc id=\"12\" artist=\"歌手\" title=\"歌名\"></lrc>"
    u8"<lrc id=\"7\" artist=\"其他\" title=\"第二首\"></lrc></result>";

TEST(LyricsDownloadWin32, ControlsPlacedAndTitleBoxFocused) {
  Player p(NewRunDirectory("歌词下载测试"));
  lyrics::LoadLyricsDownloadWindow(p.app);
  ASSERT_TRUE(p.ui.IsLoaded(player::kLyricsDownloadWindow));
  p.Pump(150);
  HWND w = p.Hwnd();
  EXPECT_TRUE(IsWindowVisible(w));
  // Its default place, moved in as far as the 1024-pixel screen needs.
  RECT r;
  GetWindowRect(w, &r);
  RECT area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  EXPECT_EQ(r.left, std::min<LONG>(757, area.right - (r.right - r.left)));
  EXPECT_EQ(r.top, 50);
  EXPECT_LE(r.right, area.right);
  EXPECT_EQ(p.Text(nullptr), "歌词搜索及下载。。。。");
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 254);
  EXPECT_EQ(GetFocus(), p.Hwnd("编辑框2"));
  for (const char* name : {"搜索按钮", "下载按钮", "取消按钮"}) {
    EXPECT_TRUE(IsWindowVisible(p.Hwnd(name))) << name;
  }
  EXPECT_EQ(p.Text("搜索按钮"), "开始搜索");
  EXPECT_EQ(p.Text("透明标签1"), "另存为：");
  HWND list = p.Hwnd("超级列表框1");
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 60);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0), 192);
  EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0), 1);
  // The box of the downloaded text lies beyond the window's client area.
  RECT client, hidden;
  GetClientRect(w, &client);
  GetWindowRect(p.Hwnd("编辑框3"), &hidden);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&hidden), 2);
  EXPECT_GE(hidden.left, client.right);
  EXPECT_TRUE(GetWindowLongPtrW(p.Hwnd("编辑框3"), GWL_STYLE) & ES_MULTILINE);
}

TEST(LyricsDownloadWin32, EnterSearchesAndDoubleClickDownloads) {
  const std::string dir = NewRunDirectory("歌词下载测试");
  Player p(dir);
  lyrics::LoadLyricsDownloadWindow(p.app);
  p.Pump(100);
  p.sys.answers[lyrics::LyricsSearchAddress(kHost, lyrics::MakeSearchDigits(p.app, "歌手"),
                                            lyrics::MakeSearchDigits(p.app, "歌名"))] = kAnswer;
  p.sys.answers[lyrics::LyricsDownloadAddress(kHost, "7", "其他", "第二首")] =
      u8"[00:01.00]第一行\r\n[00:02.00]第二行\r\n";
  p.sys.answers[lyrics::LyricsDownloadAddress(kHost, "12", "歌手", "歌名")] = u8"[00:01.00]错的";
  BoxCloser boxes;
  p.Type("编辑框1", "歌手");
  p.Type("编辑框2", "歌名");

  for (const char* box : {"编辑框1", "编辑框2"}) {
    SendMessageW(p.Hwnd("超级列表框1"), LVM_DELETEALLITEMS, 0, 0);
    p.ui.DeleteAllRows(lyrics::LyricsDownloadControl("超级列表框1"));
    const int before = p.sys.requests;
    PostMessageW(p.Hwnd(box), WM_KEYDOWN, VK_RETURN, 1);
    p.Pump(200);
    EXPECT_EQ(p.sys.requests - before, 1) << box;
    EXPECT_EQ(p.Rows(), 2) << box;
  }
  p.Type("编辑框4", "下载的");

  // A double click on the second row downloads it and closes the window.
  HWND list = p.Hwnd("超级列表框1");
  RECT item = {};
  item.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)));
  const LPARAM at = MAKELPARAM(item.left + 20, (item.top + item.bottom) / 2);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
  PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
  for (int k = 0; k < 100 && p.ui.IsLoaded(player::kLyricsDownloadWindow); ++k) p.Pump(20);
  EXPECT_FALSE(p.ui.IsLoaded(player::kLyricsDownloadWindow));
  std::string bytes;
  ASSERT_TRUE(p.sys.ReadFile(dir + "\\lrc\\下载的.lrc", &bytes));
  EXPECT_EQ(bytes, "[00:01.00]第一行\r\n[00:02.00]第二行\r\n");
  EXPECT_EQ(boxes.closed, 0);
}

// The real WinHTTP client; `answered` runs when a request has returned.
class HttpPlatform : public wintest::RunDirectoryPlatform {
 public:
  using RunDirectoryPlatform::RunDirectoryPlatform;
  tk::HttpAnswer HttpGet(const std::string& url) override {
    tk::HttpAnswer answer = RunDirectoryPlatform::HttpGet(url);
    if (answered) answered();
    return answer;
  }
  std::function<void()> answered;
};

struct HttpPlayer : wintest::PlayerOnWindows<tk::Win32Toolkit, HttpPlatform> {
  HttpPlayer(const std::string& dir, const std::string& host) : PlayerOnWindows(dir) {
    Start();
    app.player.lyricsFolder = dir + "\\lrc\\";
    player::WriteSetting(app, "歌词设置", "服务器", host);
    lyrics::LoadLyricsDownloadWindow(app);
  }
  HWND Window() { return Hwnd(tk::ControlRef{player::kLyricsDownloadWindow, 0}); }
};

// While a search waits for a server that does not answer, the program goes
// on handling its messages: the download window closes at once, long before
// the answer.  (Without that, the close waits until the request returns.)
TEST(LyricsDownloadWin32, ClosesWhileASearchWaits) {
  HWND window = nullptr;
  // The server posts the close once the request is under way, and answers
  // only when the window is gone (or after 30 s).
  wintest::SlowHttpServer server(wintest::SlowHttpServer::kSilent, 30000, kAnswer,
                                 [&] { PostMessageW(window, WM_CLOSE, 0, 0); });
  HttpPlayer p(NewRunDirectory("歌词下载测试"), server.Host());
  ASSERT_TRUE(p.ui.IsLoaded(player::kLyricsDownloadWindow));
  window = p.Window();
  std::thread stopper([&] {
    for (int k = 0; k < 3000 && IsWindow(window); ++k) Sleep(10);
    server.Stop();
  });
  bool closedBeforeTheAnswer = false;
  p.sys.answered = [&] { closedBeforeTheAnswer = !IsWindow(window); };
  BoxCloser boxes;
  SetWindowTextW(p.Hwnd(lyrics::LyricsDownloadControl("编辑框2")), L"歌名");
  lyrics::LyricsDownloadWindowSearchButtonClicked(p.app);
  stopper.join();
  EXPECT_TRUE(server.Requested());
  EXPECT_TRUE(closedBeforeTheAnswer);
  EXPECT_FALSE(p.ui.IsLoaded(player::kLyricsDownloadWindow));
  EXPECT_EQ(boxes.closed, 0);  // a search of a closed window says nothing
}

// A download answered with an error page (status 500) writes nothing: the
// old lyrics file stays, nothing is bound, and a message says so.
TEST(LyricsDownloadWin32, ErrorAnswerKeepsTheOldFile) {
  const char page[] = "<!DOCTYPE html><html><body><h1>500 Internal Server Error</h1></body></html>";
  wintest::SlowHttpServer server(wintest::SlowHttpServer::kSilent, 0, page, nullptr,
                                 "500 Internal Server Error");
  const std::string dir = NewRunDirectory("歌词下载测试");
  HttpPlayer p(dir, server.Host());
  ASSERT_TRUE(p.sys.CreateDirectories(dir + "\\lrc"));
  const std::string path = dir + "\\lrc\\歌手-歌名.lrc";
  ASSERT_TRUE(p.sys.WriteFile(path, "[00:01.00]旧的"));
  const tk::ControlRef list = lyrics::LyricsDownloadControl("超级列表框1");
  const int row = p.ui.AppendRow(list);
  p.ui.SetCellText(list, row, 2,
                   lyrics::LyricsDownloadAddress(server.Host(), "12", "歌手", "歌名"));
  SetWindowTextW(p.Hwnd(lyrics::LyricsDownloadControl("编辑框4")), L"歌手-歌名");
  BoxCloser boxes;
  lyrics::DownloadSelectedLyrics(p.app);
  EXPECT_TRUE(server.Complete());
  EXPECT_GE(boxes.closed, 1);  // the message (it may be closed twice before it goes)
  std::string bytes;
  ASSERT_TRUE(p.sys.ReadFile(path, &bytes));
  EXPECT_EQ(bytes, "[00:01.00]旧的");
  EXPECT_TRUE(p.ui.IsLoaded(player::kLyricsDownloadWindow));
}

}  // namespace
