// Docking on real top-level windows: the procedure chain of the main window,
// snapping inside the system's move loop and by its messages, the group
// following the main window, and closed windows leaving the group.
#include "tests/win/real_input.h"
#include "toolkit/win32/win_api.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "docking/dock_geometry.h"
#include "docking/docking.h"
#include "player/app.h"
#include "player/row_colour.h"
#include "toolkit/form.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

using real_input::MouseAt;

std::wstring Wide(const std::string& gbk) {
  int n = MultiByteToWideChar(936, 0, gbk.data(), int(gbk.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(936, 0, gbk.data(), int(gbk.size()), &w[0], n);
  return w;
}

std::string S(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}
RECT R(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

// A main window with a playlist, loaded through the toolkit as the program
// loads its own.
const tk::FormDesc& MainForm() {
  static const tk::FormDesc form = [] {
    tk::ControlDesc list{"超级列表框1", tk::Kind::ListView};
    list.x = 5;
    list.y = 5;
    list.width = 180;
    list.height = 100;
    list.columns = {"歌曲编号", "歌曲名称"};
    list.columnWidths = {60, 100};
    return tk::FormDesc{1, "MainWindow", "Orvik音乐播放器", 200, 150, 0, nullptr, 0, {list}};
  }();
  return form;
}

void Key(WORD key) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = key;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

// Polls `done` until it holds or `ms` pass; whether it held.
template <class Done>
bool WaitUntil(Done done, DWORD ms = 30000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    Sleep(5);
  }
  return true;
}

// Whether `thread` runs the system's move or size loop.
bool InMoveLoop(DWORD thread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  return GetGUIThreadInfo(thread, &info) && ((info.flags & GUI_INMOVESIZE) || info.hwndMoveSize);
}

// Runs `user` on a helper thread while this thread runs `loop` (which enters
// the system's move loop and returns once `user` is done and the loop has
// ended).  Should the loop outlive `user` (an input lost), Escape and a
// button release end it, and the place the test checks tells.
void AsUser(const std::function<void()>& user,
            const std::function<void(const std::atomic<bool>&)>& loop) {
  std::atomic<bool> userDone{false}, finished{false};
  std::thread helper([&] {
    user();
    userDone = true;
    if (WaitUntil([&] { return finished.load(); })) return;
    while (!finished) {
      Key(VK_ESCAPE);
      INPUT up = {};
      up.type = INPUT_MOUSE;
      up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
      SendInput(1, &up, sizeof(INPUT));
      Sleep(50);
    }
  });
  loop(userDone);
  finished = true;
  helper.join();
}

class DockWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"DockTestWindow";
    RegisterClassExW(&wc);
    ui = std::make_unique<tk::Win32Toolkit>();
    app = std::make_unique<player::App>(*ui, sys, win);
    player::SetCurrentApp(app.get());
    docking::InitDockingDefaults(*app);
    Settle();
  }
  // The pointer in a known place away from every test window, and no input
  // of an earlier test left in this thread's queue.
  void Settle() {
    SetCursorPos(2, GetSystemMetrics(SM_CYSCREEN) - 3);
    WaitUntil(
        [&] {
          MSG msg;
          while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
          POINT p;
          return GetCursorPos(&p) && p.x == 2 && HIWORD(GetQueueStatus(QS_INPUT)) == 0;
        },
        5000);
  }
  // Where the docking leaves a window whose left the move proposes at
  // `left`, near a main window whose right is at `mainRight`.
  int Snapped(int left, int mainRight) {
    return left - mainRight <= app->dock.dockSnapDistance && left >= mainRight ? mainRight : left;
  }
  void TearDown() override {
    docking::UnhookDockWindows(*app);
    Settle();
    for (HWND h : made)
      if (IsWindow(h)) DestroyWindow(h);
    player::SetCurrentApp(nullptr);
    app.reset();
    ui.reset();
  }

  // A plain top-level window at `r` (screen pixels, frame included).
  HWND Make(const char* title, RECT r) {
    HWND h = CreateWindowExW(
        0, L"DockTestWindow", Wide(title).c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left, r.top,
        r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    made.push_back(h);
    return h;
  }
  // Registers the windows in order (the first is the main window) and hooks.
  void Join(const std::vector<HWND>& windows) {
    docking::UnhookDockWindows(*app);
    for (HWND h : windows) ASSERT_EQ(docking::RegisterDockWindow(*app, h), 1);
    ASSERT_EQ(docking::HookDockWindows(*app, 1, 0), 1);
  }
  RECT RectOf(HWND h) {
    RECT r = {};
    GetWindowRect(h, &r);
    return r;
  }
  void Place(HWND h, int left, int top) {
    RECT r = RectOf(h);
    MoveWindow(h, left, top, r.right - r.left, r.bottom - r.top, TRUE);
  }
  // The messages of a caption drag, in the order the move loop sends them,
  // with the pointer following: the window ends where WM_MOVING left it.
  RECT DragTo(HWND h, int left, int top) {
    RECT r = RectOf(h);
    const int gx = 40, gy = 10;
    SetCursorPos(r.left + gx, r.top + gy);
    SendMessageW(h, WM_ENTERSIZEMOVE, 0, 0);
    SetCursorPos(left + gx, top + gy);
    RECT p = {left, top, left + r.right - r.left, top + r.bottom - r.top};
    SendMessageW(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&p));
    SetWindowPos(h, nullptr, p.left, p.top, p.right - p.left, p.bottom - p.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(h, WM_EXITSIZEMOVE, 0, 0);
    return RectOf(h);
  }
  // The real move loop needs the caption on screen at (x, y): Wine leaves
  // frames to the window manager unless told to draw them itself.
  bool CaptionAt(HWND h, int x, int y) {
    Pump(100);
    return SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCAPTION &&
           WindowFromPoint(POINT{x, y}) == h;
  }
  void Pump(int ms) {
    const DWORD end = GetTickCount() + DWORD(ms);
    while (GetTickCount() < end) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(10);
    }
  }

  tk::Win32Platform sys;
  tk::Win32NativeWindows win;
  std::unique_ptr<tk::Win32Toolkit> ui;
  std::unique_ptr<player::App> app;
  std::vector<HWND> made;
};

TEST_F(DockWindows, MainWindowChainIsDockingThenRowColouringThenToolkit) {
  ui->LoadWindow(MainForm(), [](const tk::Event&) -> int64_t { return 0; });
  const tk::ControlRef mainRef{1, 0}, list = tk::Find(MainForm(), "超级列表框1");
  HWND main = static_cast<HWND>(ui->Handle(mainRef));
  ASSERT_TRUE(main);
  const WNDPROC toolkitProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(main, GWLP_WNDPROC));
  MoveWindow(main, 100, 100, 200, 150, TRUE);

  // Start-up: the playlist registers its playing row, then docking joins.
  player::RegisterListRowColour(*app, mainRef, list, -1, 255, 15527148);
  Join({main, Make("歌词", R(600, 100, 700, 250))});

  // After a play the row colouring registers again and may put its
  // procedure in front; the list timer puts docking back.
  player::UnregisterListRowColours(*app, list);
  player::RegisterListRowColour(*app, mainRef, list, 0, 255, 15527148);
  SetWindowLongPtrW(main, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(&player::RowColourWindowProcEntry));
  for (int tick = 0; tick < 5; ++tick) docking::RehookDockWindow(*app, 1);

  EXPECT_EQ(GetWindowLongPtrW(main, GWLP_WNDPROC),
            reinterpret_cast<LONG_PTR>(&docking::DockWindowProcEntry));
  EXPECT_EQ(app->dock.dockOldProcs[0], &player::RowColourWindowProcEntry);
  ASSERT_FALSE(app->player.rowColour.rowColourOldProcs.empty());
  EXPECT_EQ(reinterpret_cast<void*>(app->player.rowColour.rowColourOldProcs[0]),
            reinterpret_cast<void*>(toolkitProc));

  // Each link works: docking snaps a proposed rectangle, the row colouring
  // answers the list's custom draw, the toolkit answers the rest.
  RECT p = R(390, 100, 590, 250);  // 10 px from the lyrics window's left
  SendMessageW(main, WM_MOVING, 0, reinterpret_cast<LPARAM>(&p));
  EXPECT_EQ(p.right, 600);
  NMLVCUSTOMDRAW cd = {};
  cd.nmcd.hdr.hwndFrom = static_cast<HWND>(ui->Handle(list));
  cd.nmcd.hdr.code = NM_CUSTOMDRAW;
  cd.nmcd.dwDrawStage = CDDS_PREPAINT;
  EXPECT_EQ(SendMessageW(main, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&cd)), CDRF_NOTIFYITEMDRAW);
  const int length = int(SendMessageW(main, WM_GETTEXTLENGTH, 0, 0));
  EXPECT_EQ(length, int(Wide("Orvik音乐播放器").size()));
  ui->DestroyWindow(1);
}

TEST_F(DockWindows, DraggedWindowEndsFlush) {
  HWND main = Make("Orvik音乐播放器", R(100, 100, 400, 300));
  HWND lyrics = Make("歌词", R(600, 100, 760, 300));
  Join({main, lyrics});
  EXPECT_EQ(S(DragTo(lyrics, 415, 130)), S(R(400, 130, 560, 330)));
  EXPECT_EQ(S(DragTo(lyrics, 421, 160)), S(R(421, 160, 581, 360)));  // 21 px: no pull
  EXPECT_EQ(S(DragTo(lyrics, 300, 281)), S(R(300, 300, 460, 500)));  // onto the bottom edge
}

TEST_F(DockWindows, KeyboardMoveThroughTheSystemLoopEndsFlush) {
  HWND main = Make("Orvik音乐播放器", R(100, 100, 400, 300));
  // One arrow step (8 px) from here brings the left within the snap
  // distance of the main window's right.
  constexpr int kLeft = 424;
  HWND lyrics = Make("歌词", R(kLeft, 140, kLeft + 160, 340));
  Join({main, lyrics});
  const int y = 140 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  if (!CaptionAt(lyrics, kLeft + 80, y))
    GTEST_SKIP() << "no caption on screen (frames left to a window manager)";
  SetForegroundWindow(lyrics);
  const DWORD thread = GetCurrentThreadId();
  // The loop takes an arrow key's step from where the pointer was when the
  // key was queued: keys wait for the loop (which first puts the pointer on
  // the caption) and for the step of the key before, and the step is the
  // one the pointer made, not an assumed one.  (Under Wine a second step in
  // one move does not always bring the window along, so the window starts
  // one step from the pull.)  Steps go on until the window is flush; Enter
  // ends the move.
  std::vector<std::string> trail;  // proposed left -> window left, per key
  bool lost = false;
  AsUser(
      [&] {
        if (!WaitUntil([&] { return InMoveLoop(thread); })) {
          lost = true;
          return;
        }
        POINT start;
        GetCursorPos(&start);
        for (int keys = 0; keys < 12 && RectOf(lyrics).left != 400; ++keys) {
          POINT before;
          GetCursorPos(&before);
          Key(VK_LEFT);
          // The loop answers the key by setting the pointer one step on, and
          // moves the window when that pointer move comes back to it.
          POINT set = before;
          WaitUntil([&] { return GetCursorPos(&set) && set.x != before.x; });
          const int proposed = kLeft - (start.x - set.x);
          if (!WaitUntil([&] {
                return set.x != before.x && RectOf(lyrics).left == Snapped(proposed, 400);
              })) {
            POINT p;
            GetCursorPos(&p);
            trail.push_back("lost: pointer " + std::to_string(p.x) + " from " +
                            std::to_string(before.x) + ", window " +
                            std::to_string(RectOf(lyrics).left));
            lost = true;
            break;
          }
          trail.push_back(std::to_string(proposed) + "->" + std::to_string(RectOf(lyrics).left));
        }
        Key(VK_RETURN);
      },
      [&](const std::atomic<bool>& userDone) {
        SendMessageW(lyrics, WM_SYSCOMMAND, SC_MOVE, 0);
        WaitUntil([&] { return userDone.load(); });
      });
  std::string steps;
  for (const std::string& t : trail) steps += t + " ";
  EXPECT_FALSE(lost) << steps;
  EXPECT_GE(trail.size(), 1u) << steps;
  EXPECT_EQ(S(RectOf(lyrics)), S(R(400, 140, 560, 340))) << steps;
  EXPECT_EQ(app->dock.dockGroupOffsets[1].docked, 1);
}

TEST_F(DockWindows, CaptionDragThroughTheSystemLoopEndsFlush) {
  HWND main = Make("Orvik音乐播放器", R(100, 100, 400, 300));
  HWND lyrics = Make("歌词", R(600, 140, 760, 340));
  Join({main, lyrics});
  const int y = 140 + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  if (!CaptionAt(lyrics, 660, y))
    GTEST_SKIP() << "no caption on screen (frames left to a window manager)";
  const DWORD thread = GetCurrentThreadId();
  // Each move waits until the window followed it (the grip is 60 px from
  // the window's left); the last leaves the left 15 px from the main
  // window's right.
  std::string lostAt;
  AsUser(
      [&] {
        MouseAt(660, y);
        MouseAt(660, y, MOUSEEVENTF_LEFTDOWN);
        if (!WaitUntil([&] { return InMoveLoop(thread); })) {
          lostAt = "press";
        } else {
          for (int x = 640; x >= 475 && lostAt.empty(); x -= x > 480 ? 20 : 5) {
            // Under Wine a pointer event still on its way from the X server
            // can put the pointer back where it was; a move that did not
            // arrive is made again (the same place again changes nothing
            // where it did).  The window must follow the pointer wherever
            // the pointer stands.
            MouseAt(x, y);
            DWORD sent = GetTickCount();
            if (!WaitUntil([&] {
                  POINT at;
                  if (GetCursorPos(&at) && at.x != x && GetTickCount() - sent > 500) {
                    MouseAt(x, y);
                    sent = GetTickCount();
                  }
                  return RectOf(lyrics).left == Snapped(x - 60, 400);
                }))
              lostAt = std::to_string(x) + " left at " + std::to_string(RectOf(lyrics).left);
          }
        }
        MouseAt(475, y, MOUSEEVENTF_LEFTUP);
      },
      [&](const std::atomic<bool>& userDone) {
        WaitUntil([&] {
          MSG msg;
          while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
          }
          return userDone && !InMoveLoop(thread);
        });
      });
  EXPECT_EQ(lostAt, "");
  EXPECT_EQ(S(RectOf(lyrics)), S(R(400, 140, 560, 340)));
}

TEST_F(DockWindows, MainWindowMovesItsDockedWindows) {
  HWND main = Make("Orvik音乐播放器", R(100, 100, 400, 300));
  HWND lyrics = Make("歌词", R(600, 100, 760, 300));
  HWND apart = Make("设置", R(100, 500, 300, 650));
  Join({main, lyrics, apart});
  Place(lyrics, 400, 130);  // flush against the main window's right
  ASSERT_EQ(app->dock.dockGroupOffsets[1].docked, 1);

  Place(main, 110, 100);
  EXPECT_EQ(S(RectOf(lyrics)), S(R(410, 130, 570, 330)));
  EXPECT_EQ(S(RectOf(apart)), S(R(100, 500, 300, 650)));
}

TEST_F(DockWindows, ClosedWindowLeavesTheGroup) {
  HWND main = Make("Orvik音乐播放器", R(100, 100, 400, 300));
  HWND lyrics = Make("歌词", R(600, 100, 760, 300));
  HWND settings = Make("设置", R(600, 400, 800, 500));
  Join({main, lyrics, settings});
  Place(lyrics, 400, 100);
  Place(settings, 100, 300);  // flush below the main window
  ASSERT_EQ(app->dock.dockGroupOffsets[1].docked, 1);
  ASSERT_EQ(app->dock.dockGroupOffsets[2].docked, 1);

  DestroyWindow(lyrics);
  EXPECT_EQ(app->dock.dockEnabled[1], 0);
  EXPECT_EQ(app->dock.dockGroupOffsets[1].docked, 0);
  EXPECT_EQ(app->dock.dockNeighbours[0], "3");

  // A window of the same size reopened where the closed one was stays put;
  // the docked settings window still follows.
  HWND reopened = Make("歌词", R(400, 100, 560, 300));
  Place(main, 90, 100);
  EXPECT_EQ(S(RectOf(reopened)), S(R(400, 100, 560, 300)));
  EXPECT_EQ(S(RectOf(settings)), S(R(90, 300, 290, 400)));

  // It joins again under the closed window's index and docks normally.
  Join({reopened});
  EXPECT_EQ(app->dock.dockWindows.size(), 3u);
  EXPECT_EQ(app->dock.dockWindows[1], reopened);
  Place(reopened, 390, 100);
  EXPECT_EQ(app->dock.dockNeighbours[1], "1");
  Place(main, 100, 100);
  EXPECT_EQ(S(RectOf(reopened)), S(R(400, 100, 560, 300)));
}

TEST_F(DockWindows, WindowsOpenedAndClosedTwentyTimesStillDock) {
  HWND main = Make("Orvik音乐播放器", R(100, 100, 400, 300));
  HWND settings = Make("设置", R(100, 500, 300, 650));  // open all along, apart
  Join({main, settings});
  for (int opening = 1; opening <= 20; ++opening) {
    HWND lyrics = Make("歌词", R(600, 100, 760, 300));
    Join({lyrics});
    ASSERT_LE(app->dock.dockWindows.size(), 3u) << opening;
    Place(lyrics, 400, 130);
    Place(main, 100 + opening, 100);
    EXPECT_EQ(S(RectOf(lyrics)), S(R(400 + opening, 130, 560 + opening, 330))) << opening;
    EXPECT_EQ(S(RectOf(settings)), S(R(100, 500, 300, 650))) << opening;
    Place(main, 100, 100);
    DestroyWindow(lyrics);
  }
}

TEST_F(DockWindows, MoveAfterAGroupMoveSnapsToTheMainWindowsNewEdges) {
  HWND main = Make("Orvik音乐播放器", R(100, 100, 400, 300));
  HWND lyrics = Make("歌词", R(600, 100, 760, 300));
  Join({main, lyrics});
  Place(lyrics, 400, 100);
  ASSERT_EQ(app->dock.dockGroupOffsets[1].docked, 1);
  EXPECT_EQ(S(DragTo(main, 300, 100)), S(R(300, 100, 600, 300)));
  ASSERT_EQ(S(RectOf(lyrics)), S(R(600, 100, 760, 300)));
  // Ten pixels under where the main window's bottom edge ran: out of reach
  // of where it runs now.
  EXPECT_EQ(S(DragTo(lyrics, 100, 310)), S(R(100, 310, 260, 510)));
  EXPECT_EQ(app->dock.dockGroupOffsets[1].docked, 0);
  EXPECT_EQ(S(DragTo(lyrics, 610, 150)), S(R(600, 150, 760, 350)));
  EXPECT_EQ(app->dock.dockGroupOffsets[1].docked, 1);
}

// Leaves the two windows on screen for DOCK_SHOW_MS milliseconds so that
// they can be looked at.
TEST_F(DockWindows, LyricsWindowSnappedToTheMainWindowsRight) {
  HWND main = Make("Orvik音乐播放器", R(150, 150, 450, 400));
  HWND lyrics = Make("歌词", R(700, 200, 900, 450));
  Join({main, lyrics});
  EXPECT_EQ(S(DragTo(lyrics, 466, 162)), S(R(450, 150, 650, 400)));
  const char* show = std::getenv("DOCK_SHOW_MS");
  Pump(show ? std::atoi(show) : 50);
}

}  // namespace
