// Starting a song across a long run of missing files on the real main
// window: the walk lets the window answer while it runs, and its end shows
// the selection where the walk left it.
#include "tests/win/real_input.h"
#include "toolkit/win32/win_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "player/app.h"
#include "player/main_window.h"
#include "player/playback.h"
#include "player/song_list.h"
#include "player_fixture.h"

namespace wintest {
namespace {

using real_input::Key;
using real_input::MouseAt;

// The real platform on a clock of its own: each file looked for takes one
// millisecond, so the walk's slices fall at the same entries on any
// machine, however loaded.
class SlowDrivePlatform : public RunDirectoryPlatform {
 public:
  using RunDirectoryPlatform::RunDirectoryPlatform;
  bool FileExists(const std::string& path) override {
    ++looked;
    ++clockMs;
    return RunDirectoryPlatform::FileExists(path);
  }
  int64_t TickCountMs() override { return clockMs; }
  int looked = 0;
  int64_t clockMs = 1000;
};

// A window of the test's own on the player's thread: a message posted to it
// is handled only when the thread's messages are dispatched.
struct Witness {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP) {
      auto* self = reinterpret_cast<Witness*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      if (self && self->onMessage) self->onMessage();
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  Witness() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OrvikWalkWitness";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           wc.hInstance, nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, LONG_PTR(this));
  }
  ~Witness() { DestroyWindow(hwnd); }
  HWND hwnd;
  std::function<void()> onMessage;
};

TEST(LongWalk, TheWindowAnswersWhileAWalkOverMissingFilesRuns) {
  const std::string dir = NewRunDirectory("orvik_walk_");
  PlayerOnWindows<tk::Win32Toolkit, SlowDrivePlatform> p(dir, false);
  ASSERT_TRUE(p.Start());
  const int entries = 3000;
  for (int i = 0; i < entries; ++i)
    player::AddSongToPlaylist(p.app, "c:\\不在这里\\第" + std::to_string(i) + "首.mp3");
  p.ui.ProcessPendingEvents();
  const tk::ControlRef list = player::MainControl("超级列表框1");
  HWND listWindow = p.Hwnd(list);

  Witness witness;
  int lookedWhenAnswered = -1;
  int rowWhenAnswered = -2;
  witness.onMessage = [&] {
    lookedWhenAnswered = p.sys.looked;
    rowWhenAnswered = int(p.ui.GetInt(list, tk::Prop::CurrentRow));
  };
  ASSERT_TRUE(PostMessageW(witness.hwnd, WM_APP, 0, 0));
  p.sys.looked = 0;
  player::PlaySongAt(p.app, 1);

  // Answered early in the walk, with the selection shown as far as it went.
  EXPECT_EQ(p.sys.looked, entries);
  EXPECT_GT(lookedWhenAnswered, 0);
  EXPECT_LT(lookedWhenAnswered, 100);
  EXPECT_EQ(rowWhenAnswered, lookedWhenAnswered - 1);
  // The end: one row down per missing entry from where the selection stood
  // (none), so the last row; the control shows the same.
  EXPECT_EQ(p.ui.GetInt(list, tk::Prop::CurrentRow), entries - 1);
  EXPECT_EQ(SendMessageW(listWindow, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), entries - 1);
  EXPECT_EQ(SendMessageW(listWindow, LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(p.app.player.currentSongIndex, 0);
  p.Close();
  for (const char* name : {"\\播放器默认列表.ini", "\\设置.INI"})
    DeleteFileW(tk::Wide(dir + name).c_str());
  RemoveDirectoryW(tk::Wide(dir).c_str());
}

TEST(LongWalk, ASongStartedWhileAWalkRunsEndsThatWalk) {
  const std::string dir = NewRunDirectory("orvik_walk_");
  PlayerOnWindows<tk::Win32Toolkit, SlowDrivePlatform> p(dir, false);
  ASSERT_TRUE(p.Start());
  const int entries = 3000;
  for (int i = 0; i < entries; ++i)
    player::AddSongToPlaylist(p.app, "c:\\不在这里\\第" + std::to_string(i) + "首.mp3");
  p.ui.ProcessPendingEvents();

  // The user asks for entry 2990 while the walk from entry 1 runs: that
  // walk ends where it yielded, the newer one walks the last 11 entries and
  // moves the selection on from where the first one left it.
  Witness witness;
  int lookedBefore = 0;
  witness.onMessage = [&] {
    lookedBefore = p.sys.looked;
    player::PlaySongAt(p.app, entries - 10);
  };
  ASSERT_TRUE(PostMessageW(witness.hwnd, WM_APP, 0, 0));
  p.sys.looked = 0;
  player::PlaySongAt(p.app, 1);
  EXPECT_GT(lookedBefore, 0);
  EXPECT_EQ(p.sys.looked, lookedBefore + 11);
  EXPECT_EQ(p.ui.GetInt(player::MainControl("超级列表框1"), tk::Prop::CurrentRow),
            lookedBefore - 1 + 11);
  p.Close();
  for (const char* name : {"\\播放器默认列表.ini", "\\设置.INI"})
    DeleteFileW(tk::Wide(dir + name).c_str());
  RemoveDirectoryW(tk::Wide(dir).c_str());
}

// The user clicks a row while the walk runs (a real click, taken in one of
// the walk's pauses), then presses Delete: the walk ended at the click, and
// the row clicked is the one that goes, not one the walk moved on to.
TEST(LongWalk, ARowClickedDuringAWalkIsTheOneDeleteRemoves) {
  const std::string dir = NewRunDirectory("orvik_walk_");
  PlayerOnWindows<tk::Win32Toolkit, SlowDrivePlatform> p(dir, false);
  ASSERT_TRUE(p.Start());
  const int entries = 3000;
  auto song = [](int i) { return "c:\\不在这里\\第" + std::to_string(i) + "首.mp3"; };
  for (int i = 0; i < entries; ++i) player::AddSongToPlaylist(p.app, song(i));
  const tk::ControlRef list = player::MainControl("超级列表框1");
  HWND listWindow = p.Hwnd(list);
  HWND main = p.Main();
  SetWindowPos(main, HWND_TOPMOST, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(main);
  p.ui.ProcessPendingEvents();

  Witness witness;
  int chosen = -1;
  bool clicked = false;
  witness.onMessage = [&] {
    // A row on screen that the walk does not stand on.
    const int top = int(SendMessageW(listWindow, LVM_GETTOPINDEX, 0, 0));
    const int walkRow = int(p.ui.GetInt(list, tk::Prop::CurrentRow));
    chosen = top + 1 == walkRow ? top + 2 : top + 1;
    RECT r = {};
    r.left = LVIR_LABEL;
    SendMessageW(listWindow, LVM_GETITEMRECT, WPARAM(chosen), LPARAM(&r));
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(listWindow, &at);
    MouseAt(at.x, at.y, 0);
    p.PumpUntil(
        [&] {
          POINT now;
          return GetCursorPos(&now) && now.x == at.x && now.y == at.y;
        },
        5000);
    MouseAt(at.x, at.y, MOUSEEVENTF_LEFTDOWN);
    MouseAt(at.x, at.y, MOUSEEVENTF_LEFTUP);
    // Taken in this pause, the button's release too.
    clicked = p.PumpUntil(
        [&] {
          return SendMessageW(listWindow, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) == chosen &&
                 HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) == 0 &&
                 !(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
        },
        5000);
  };
  ASSERT_TRUE(PostMessageW(witness.hwnd, WM_APP, 0, 0));
  p.sys.looked = 0;
  player::PlaySongAt(p.app, 1);
  ASSERT_TRUE(clicked) << "the click did not reach the list";
  EXPECT_LT(p.sys.looked, entries) << "the walk went on after the click";
  EXPECT_EQ(p.ui.GetInt(list, tk::Prop::CurrentRow), chosen);

  Key(VK_DELETE, false);
  Key(VK_DELETE, true);
  ASSERT_TRUE(
      p.PumpUntil([&] { return p.app.player.songPaths.size() == size_t(entries - 1); }, 5000))
      << "Delete did not remove an entry";
  EXPECT_EQ(std::find(p.app.player.songPaths.begin(), p.app.player.songPaths.end(), song(chosen)),
            p.app.player.songPaths.end());
  EXPECT_EQ(p.app.player.songPaths[size_t(chosen)], song(chosen + 1));
  p.Close();
  for (const char* name : {"\\播放器默认列表.ini", "\\设置.INI"})
    DeleteFileW(tk::Wide(dir + name).c_str());
  RemoveDirectoryW(tk::Wide(dir).c_str());
}

}  // namespace
}  // namespace wintest
