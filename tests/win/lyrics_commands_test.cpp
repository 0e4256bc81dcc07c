// The lyrics window's commands on the real Win32 layer: the always-on-top
// switch and the menu "选项" popping up under the right button, with an
// item chosen from it by keyboard.
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "lyrics/lyrics_window.h"
#include "player/app.h"
#include "player/main_window.h"
#include "player_fixture.h"

namespace {

using tk::Prop;

// The player started as the program does, in a run directory of its own,
// with its lyrics window open.
struct Player : wintest::PlayerOnWindows<> {
  Player() : PlayerOnWindows(wintest::NewRunDirectory("歌词命令")) {
    Start();
    Click("歌词按钮");
  }
  HWND Lyrics(const char* name = nullptr) {
    return Hwnd(name ? lyrics::LyricsControl(name) : tk::ControlRef{player::kLyricsWindow, 0});
  }
  RECT Rect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  }
};

bool Topmost(HWND h) { return (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

TEST(LyricsCommandsWin32, TopmostLabelSwitchesTheWindowsTopmostStyle) {
  Player p;
  ASSERT_TRUE(p.ui.IsLoaded(player::kLyricsWindow));
  HWND label = p.Lyrics("置顶");
  EXPECT_FALSE(Topmost(p.Lyrics()));
  SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(Topmost(p.Lyrics()));
  EXPECT_EQ(p.ui.GetText(lyrics::LyricsControl("置顶"), Prop::Caption), "已置顶");
  wchar_t shown[16] = {};
  GetWindowTextW(label, shown, 16);
  EXPECT_EQ(std::wstring(shown), L"已置顶");
  SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(Topmost(p.Lyrics()));
  EXPECT_EQ(p.ui.GetText(lyrics::LyricsControl("置顶"), Prop::Caption), "未置顶");
}

// Watches for the pop-up menu of this process, reads its items and sends it
// `keys`; presses Escape on the GUI thread if no menu comes up in time.
class MenuDriver {
 public:
  MenuDriver(std::vector<WPARAM> keys) : keys_(std::move(keys)), gui_(GetCurrentThreadId()) {
    thread_ = std::thread([this] { Run(); });
  }
  ~MenuDriver() { thread_.join(); }
  std::vector<std::wstring> items;  // "-" for a separator
  std::atomic<bool> found{false};

 private:
  void Run() {
    HWND menu = nullptr;
    for (int i = 0; i < 500 && !menu; ++i) {
      HWND h = FindWindowW(L"#32768", nullptr);
      if (h && IsWindowVisible(h) && GetWindowThreadProcessId(h, nullptr) == gui_)
        menu = h;
      else
        Sleep(10);
    }
    if (!menu) {
      PostThreadMessageW(gui_, WM_KEYDOWN, VK_ESCAPE, 0);
      return;
    }
    HMENU handle = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
    for (int i = 0, n = GetMenuItemCount(handle); i < n; ++i) {
      wchar_t text[64] = {};
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_FTYPE;
      GetMenuItemInfoW(handle, UINT(i), TRUE, &info);
      if (info.fType & MFT_SEPARATOR) {
        items.push_back(L"-");
      } else {
        GetMenuStringW(handle, UINT(i), text, 64, MF_BYPOSITION);
        items.push_back(text);
      }
    }
    found = true;
    for (WPARAM key : keys_) {
      PostMessageW(menu, WM_KEYDOWN, key, 0);
      PostMessageW(menu, WM_KEYUP, key, 0);
      Sleep(30);
    }
  }
  std::vector<WPARAM> keys_;
  DWORD gui_;
  std::thread thread_;
};

TEST(LyricsCommandsWin32, RightButtonPopsUpTheOptionsMenuAndItsItemRuns) {
  Player p;
  ASSERT_TRUE(p.ui.IsLoaded(player::kLyricsWindow));
  HWND main = HWND(p.ui.Handle(player::MainWindowRef()));
  SetWindowPos(main, nullptr, 220, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetWindowPos(p.Lyrics(), nullptr, 560, 260, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  p.Pump(100);
  {
    // On the window itself; Escape closes the menu without a command.
    MenuDriver driver({VK_ESCAPE});
    SendMessageW(p.Lyrics(), WM_RBUTTONUP, 0, MAKELPARAM(150, 60));
    p.Pump(200);
    EXPECT_TRUE(driver.found) << "no pop-up menu appeared";
  }
  EXPECT_EQ(p.Rect(main).left, 220);
  {
    // On the current line; "重置窗口" is the fifth item (the separator is skipped).
    MenuDriver driver({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    SendMessageW(p.Lyrics("透明标签6"), WM_RBUTTONUP, 0, MAKELPARAM(20, 10));
    p.Pump(300);
    ASSERT_TRUE(driver.found) << "no pop-up menu appeared";
    EXPECT_EQ(driver.items,
              (std::vector<std::wstring>{L"歌词下载", L"浏览歌词", L"歌词定位", L"-", L"软件设置",
                                         L"重置窗口", L"-", L"关于/帮助", L"-", L"退出程序"}));
  }
  p.Pump(200);
  EXPECT_EQ(p.Rect(main).left, 100);
  EXPECT_EQ(p.Rect(main).top, 50);
  EXPECT_EQ(p.Rect(p.Lyrics()).left, 408);
  EXPECT_EQ(p.Rect(p.Lyrics()).top, 50);
}

}  // namespace
