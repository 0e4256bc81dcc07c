// The docking module over window messages: registration, hooks and the
// procedure chain, adjacency and the group, snapping driven as the system's
// move and size loop drives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docking/dock_geometry.h"
#include "docking/docking.h"
#include "player/app.h"
#include "tests/native/dock_fake_windows.h"
#include "toolkit/headless/headless.h"

namespace docking {
namespace {

using testing::BaseCount;
using testing::BaseLog;
using testing::BaseProc;
using testing::DockFakeWindows;

tk::Rect R(int left, int top, int right, int bottom) { return tk::Rect{left, top, right, bottom}; }
std::string S(const tk::Rect& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

// A procedure installed over others, passing on only to the window's first
// procedure, the way the playlist row colouring does.
std::vector<std::string>& RowTrace() {
  static std::vector<std::string> trace;
  return trace;
}
intptr_t TK_STDCALL RowProc(tk::NativeHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
  RowTrace().push_back("row");
  return BaseProc(w, m, wp, lp);
}

class DockGlue : public ::testing::Test {
 protected:
  tk::headless::HeadlessPlatform sys;
  tk::headless::HeadlessToolkit ui{sys};
  DockFakeWindows win;
  player::App app{ui, sys, win};
  DockState& s = app.dock;

  void SetUp() override {
    BaseLog().clear();
    RowTrace().clear();
    player::SetCurrentApp(&app);
    InitDockingDefaults(app);
  }
  void TearDown() override { player::SetCurrentApp(nullptr); }

  // Registers one window per rectangle (the first is the main window) and
  // installs the hooks as the program does.
  std::vector<tk::NativeHandle> Open(const std::vector<tk::Rect>& rects, int workArea = 0) {
    std::vector<tk::NativeHandle> hs;
    for (const tk::Rect& r : rects) {
      hs.push_back(win.Add(r));
      EXPECT_EQ(RegisterDockWindow(app, hs.back()), 1);
    }
    EXPECT_EQ(HookDockWindows(app, 1, workArea), 1);
    return hs;
  }
  // A programmatic move; the window's WM_MOVE runs inside.
  void Place(tk::NativeHandle h, int left, int top) {
    tk::Rect r = win.RectOf(h);
    win.MoveWindow(h, left, top, r.right - r.left, r.bottom - r.top, true);
  }
  // The user drags the window by its caption until the pointer would put it
  // at (left, top); the loop then moves it where WM_MOVING left the rectangle.
  tk::Rect Drag(tk::NativeHandle h, int left, int top) {
    const int gx = 30, gy = 8;  // where the caption is held
    tk::Rect r = win.RectOf(h);
    ui.mouseX = r.left + gx;
    ui.mouseY = r.top + gy;
    win.SendMessage(h, kWmNcLButtonDown, kHtCaption, 0);
    win.SendMessage(h, kWmEnterSizeMove, 0, 0);
    ui.mouseX = left + gx;
    ui.mouseY = top + gy;
    DockMsgRect p{left, top, left + r.right - r.left, top + r.bottom - r.top};
    win.SendMessage(h, kWmMoving, 0, reinterpret_cast<intptr_t>(&p));
    win.MoveWindow(h, p.left, p.top, p.right - p.left, p.bottom - p.top, true);
    win.SendMessage(h, kWmExitSizeMove, 0, 0);
    return win.RectOf(h);
  }
  // Starts again from an empty registry, for the next case of a table.
  void Reset() {
    UnhookDockWindows(app);
    DockState fresh;
    fresh.dockSnapDistance = 20;
    app.dock = fresh;
  }
  // The pointer passes over the window's frame after a drag.
  void Hover(tk::NativeHandle h) { win.SendMessage(h, kWmNcMouseMove, kHtCaption, 0); }
};

TEST_F(DockGlue, RegistrationRefusals) {
  tk::NativeHandle main = win.Add(R(100, 100, 300, 200));
  EXPECT_EQ(RegisterDockWindow(app, main), 1);
  EXPECT_EQ(RegisterDockWindow(app, main), 0) << "a live window registered twice";
  EXPECT_EQ(HookDockWindows(app, 1, 0), 1);
  EXPECT_EQ(RegisterDockWindow(app, win.Add(R(0, 0, 10, 10))), 0) << "while hooked";
  EXPECT_EQ(UnhookDockWindows(app), 1);
  EXPECT_EQ(RegisterDockWindow(app, win.Add(R(0, 0, 10, 10)), 50, 60), 1);
  for (int i = 3; i <= 9; ++i) EXPECT_EQ(RegisterDockWindow(app, win.Add(R(0, 0, 10, 10))), 1);
  EXPECT_EQ(RegisterDockWindow(app, win.Add(R(0, 0, 10, 10))), 0) << "the tenth";
  EXPECT_EQ(s.dockWindows.size(), 9u);
  EXPECT_EQ(s.dockLimits.size(), 9u);
  EXPECT_EQ(s.dockLimits[1].minWidth, 50);
  EXPECT_EQ(s.dockLimits[1].minHeight, 60);
  EXPECT_EQ(s.dockLimits[1].maxWidth, -1);
  EXPECT_EQ(HookDockWindows(app), 1);  // the nine registered windows hook again
  for (tk::NativeHandle h : s.dockWindows) EXPECT_EQ(win.GetWindowProc(h), &DockWindowProcEntry);
}

TEST_F(DockGlue, HookAndUnhookAnswerOnceAndRestoreTheProcedures) {
  EXPECT_EQ(HookDockWindows(app), 0) << "nothing registered";
  tk::NativeHandle a = win.Add(R(0, 0, 100, 100)), b = win.Add(R(200, 0, 300, 100));
  RegisterDockWindow(app, a);
  RegisterDockWindow(app, b);
  EXPECT_EQ(UnhookDockWindows(app), 0);
  EXPECT_EQ(HookDockWindows(app), 1);
  EXPECT_EQ(HookDockWindows(app), 0);
  EXPECT_EQ(s.dockGroupMove, 1);
  EXPECT_EQ(s.dockSnapToWorkArea, 1);
  EXPECT_EQ(s.dockHorizontalEdges.size(), 6u);
  EXPECT_EQ(s.dockVerticalEdges.size(), 6u);
  EXPECT_EQ(s.dockVerticalEdges[3].pos, 300);  // window 2's right
  EXPECT_EQ(win.GetWindowProc(a), &DockWindowProcEntry);
  EXPECT_EQ(s.dockOldProcs[1], &BaseProc);

  EXPECT_EQ(UnhookDockWindows(app), 1);
  EXPECT_EQ(UnhookDockWindows(app), 0);
  EXPECT_EQ(win.GetWindowProc(a), &BaseProc);
  EXPECT_EQ(win.GetWindowProc(b), &BaseProc);
  EXPECT_EQ(s.dockOldProcs[0], nullptr);

  EXPECT_EQ(HookDockWindows(app, 1, 0), 1);
  EXPECT_EQ(s.dockHorizontalEdges.size(), 4u);
  EXPECT_EQ(s.dockSnapToWorkArea, 0);
}

TEST_F(DockGlue, RehookPutsDockingBackAheadOfRowColouring) {
  tk::NativeHandle main = win.Add(R(100, 100, 300, 200));
  win.SetWindowProc(main, &RowProc);  // row colouring subclassed the main window first
  RegisterDockWindow(app, main);
  HookDockWindows(app, 1, 0);
  EXPECT_EQ(s.dockOldProcs[0], &RowProc);

  win.SetWindowProc(main, &RowProc);  // installs itself in front again after a play
  for (int tick = 0; tick < 3; ++tick) RehookDockWindow(app, 1);
  EXPECT_EQ(win.GetWindowProc(main), &DockWindowProcEntry);
  EXPECT_EQ(s.dockOldProcs[0], &RowProc);
  EXPECT_EQ(win.SendMessage(main, 0x0400, 0, 0), 7);
  EXPECT_EQ(RowTrace(), std::vector<std::string>{"row"});
  EXPECT_EQ(BaseCount(main, 0x0400), 1);

  // Anything else installed over the docking procedure is dropped.
  win.SetWindowProc(main, &BaseProc);
  RehookDockWindow(app, 0);
  EXPECT_EQ(win.GetWindowProc(main), &DockWindowProcEntry);
  EXPECT_EQ(s.dockOldProcs[0], &RowProc);

  RehookDockWindow(app, 2);  // beyond N: nothing
  UnhookDockWindows(app);
  RehookDockWindow(app, 1);  // not installed: nothing
  EXPECT_EQ(win.GetWindowProc(main), &RowProc);
}

TEST_F(DockGlue, UnknownWindowsGoToTheDefaultProcedure) {
  tk::NativeHandle stray = win.Add(R(0, 0, 10, 10));
  const int before = win.defaultCalls;
  EXPECT_EQ(DockWindowProcEntry(stray, 0x0401, 0, 0), 0);
  EXPECT_EQ(win.defaultCalls, before + 1);
  EXPECT_EQ(win.lastDefaultMessage, 0x0401u);

  // A stale reference to the docking procedure after the unhook (kept by a
  // procedure installed over it) reaches neither a null nor a freed one.
  std::vector<tk::NativeHandle> h = Open({R(100, 100, 300, 200)});
  UnhookDockWindows(app);
  DockWindowProcEntry(h[0], 0x0402, 0, 0);
  EXPECT_EQ(win.lastDefaultMessage, 0x0402u);
}

TEST_F(DockGlue, AdjacencyAndGroupOffsetsFromMoves) {
  struct Case {
    const char* name;
    int left, top;
    bool docked;
  } cases[] = {
      {"flush right", 300, 130, true}, {"one pixel gap", 301, 130, false},
      {"corner only", 300, 200, true}, {"flush below", 150, 200, true},
      {"apart", 500, 500, false},
  };
  for (const Case& c : cases) {
    Reset();
    std::vector<tk::NativeHandle> h = Open({R(100, 100, 300, 200), R(700, 700, 800, 800)});
    Place(h[1], c.left, c.top);
    EXPECT_EQ(s.dockNeighbours[0], c.docked ? "2" : "") << c.name;
    EXPECT_EQ(s.dockNeighbours[1], c.docked ? "1" : "") << c.name;
    EXPECT_EQ(s.dockGroupOffsets[1].docked, c.docked ? 1 : 0) << c.name;
    if (c.docked) {
      EXPECT_EQ(s.dockGroupOffsets[1].dx, c.left - 100) << c.name;
      EXPECT_EQ(s.dockGroupOffsets[1].dy, c.top - 100) << c.name;
    }
  }
}

TEST_F(DockGlue, ChainsJoinTheGroupAndBreakWhenTheMiddleCloses) {
  std::vector<tk::NativeHandle> h =
      Open({R(100, 100, 300, 200), R(700, 700, 800, 800), R(900, 700, 950, 800)});
  Place(h[1], 300, 100);  // against the main window
  Place(h[2], 400, 150);  // against window 2 only
  EXPECT_EQ(s.dockGroupOffsets[2].docked, 1);
  EXPECT_EQ(s.dockGroupOffsets[2].dx, 300);
  EXPECT_EQ(s.dockGroupOffsets[2].dy, 50);

  win.Destroy(h[1]);
  EXPECT_EQ(s.dockEnabled[1], 0);
  EXPECT_EQ(s.dockGroupOffsets[1].docked, 0);
  EXPECT_EQ(s.dockGroupOffsets[2].docked, 0);
  EXPECT_EQ(s.dockNeighbours[0], "");
  EXPECT_EQ(BaseCount(h[1], 0x0082), 1) << "its last message still reached its own procedure";
}

TEST_F(DockGlue, MainWindowMovesItsGroup) {
  std::vector<tk::NativeHandle> h =
      Open({R(100, 100, 300, 200), R(700, 700, 800, 800), R(900, 100, 1000, 200)});
  Place(h[1], 300, 120);  // docked: its adjacency pass runs
  Place(h[2], 600, 100);  // apart
  const int movesOfUndocked = win.At(h[2]).moves;

  Place(h[0], 110, 100);
  EXPECT_EQ(S(win.RectOf(h[1])), S(R(310, 120, 410, 220)));
  EXPECT_EQ(S(win.RectOf(h[2])), S(R(600, 100, 700, 200)));
  EXPECT_EQ(win.At(h[2]).moves, movesOfUndocked);

  Place(h[0], -32000, -32000);  // minimised: nobody follows
  EXPECT_EQ(S(win.RectOf(h[1])), S(R(310, 120, 410, 220)));
  Place(h[0], 50, 60);  // restored
  EXPECT_EQ(S(win.RectOf(h[1])), S(R(250, 80, 350, 180)));
}

TEST_F(DockGlue, ClosedWindowIsNotMovedWithTheGroup) {
  std::vector<tk::NativeHandle> h = Open({R(100, 100, 300, 200), R(700, 700, 800, 800)});
  Place(h[1], 300, 100);
  // A caption press on the main window freezes the adjacency passes, so
  // only the destruction itself can take the window out of the group.
  ui.mouseX = 130;
  ui.mouseY = 108;
  win.SendMessage(h[0], kWmNcLButtonDown, kHtCaption, 0);
  ASSERT_EQ(s.dockGroupDragging, 1);
  win.Destroy(h[1]);
  EXPECT_EQ(s.dockGroupOffsets[1].docked, 0);

  win.Revive(h[1], R(300, 100, 400, 200));  // a new window under the same handle value
  const int moves = win.At(h[1]).moves;
  Place(h[0], 110, 100);
  EXPECT_EQ(win.At(h[1]).moves, moves);
  EXPECT_EQ(S(win.RectOf(h[1])), S(R(300, 100, 400, 200)));
  Hover(h[0]);
  EXPECT_EQ(s.dockNeighbours[0], "");

  // That new window registers under the closed window's index and docks
  // normally.
  UnhookDockWindows(app);
  EXPECT_EQ(RegisterDockWindow(app, h[1]), 1);
  EXPECT_EQ(s.dockWindows.size(), 2u);
  HookDockWindows(app, 1, 0);
  Place(h[1], 310, 100);
  EXPECT_EQ(s.dockNeighbours[1], "1");
  EXPECT_EQ(s.dockGroupOffsets[1].docked, 1);
  EXPECT_EQ(win.SendMessage(h[1], 0x0400, 0, 0), 7);
}

TEST_F(DockGlue, ClosedWindowsIndexesAreReusedSoReopenedWindowsStillDock) {
  struct Case {
    const char* name;
    int keptOpen;  // windows that stay open all along, away from the main window
    int together;  // windows opened (and then closed) together
  } cases[] = {
      {"the lyrics window alone", 0, 1},
      {"the lyrics window while the settings window stays open", 1, 1},
      {"lyrics, settings and download windows", 0, 3},
      {"one free index left", 7, 1},
  };
  for (const Case& c : cases) {
    Reset();
    std::vector<tk::Rect> rects = {R(100, 100, 300, 200)};
    for (int k = 0; k < c.keptOpen; ++k) rects.push_back(R(600 + 40 * k, 600, 630 + 40 * k, 630));
    const std::vector<tk::NativeHandle> kept = Open(rects);
    for (int opening = 1; opening <= 20; ++opening) {
      const std::string at = std::string(c.name) + ", opening " + std::to_string(opening);
      std::vector<tk::NativeHandle> opened;
      UnhookDockWindows(app);
      for (int k = 0; k < c.together; ++k) {
        opened.push_back(win.Add(R(700, 100 + 40 * k, 800, 140 + 40 * k)));
        ASSERT_EQ(RegisterDockWindow(app, opened.back()), 1) << at;
      }
      ASSERT_EQ(HookDockWindows(app, 1, 0), 1) << at;
      ASSERT_LE(s.dockWindows.size(), size_t(kMaxDockWindows)) << at;
      EXPECT_EQ(s.dockWindows.size(), size_t(1 + c.keptOpen + c.together)) << at;
      EXPECT_EQ(s.dockWindows[0], kept[0]) << at << ": window 1 stays the main window";
      // Flush against the main window's right, one under the other: they
      // join its group and move with it.
      for (int k = 0; k < c.together; ++k) Place(opened[k], 300, 100 + 40 * k);
      Place(kept[0], 100 + opening, 100);
      for (int k = 0; k < c.together; ++k)
        EXPECT_EQ(S(win.RectOf(opened[k])),
                  S(R(300 + opening, 100 + 40 * k, 400 + opening, 140 + 40 * k)))
            << at;
      for (size_t k = 1; k < kept.size(); ++k)
        EXPECT_EQ(win.RectOf(kept[k]).top, 600) << at << ": not docked, not moved";
      Place(kept[0], 100, 100);
      for (tk::NativeHandle h : opened) win.Destroy(h);
    }
  }
}

TEST_F(DockGlue, EveryMoveStartsFromTheWindowsCurrentEdges) {
  // The main window moves its docked window away from where it was; the
  // pointer then goes straight to that window without crossing the main
  // window's frame.
  struct Case {
    const char* name;
    bool dragged;  // by the user; else by the program (as resetting the windows does)
  } cases[] = {{"main window dragged", true}, {"main window moved by the program", false}};
  for (const Case& c : cases) {
    Reset();
    std::vector<tk::NativeHandle> h = Open({R(100, 100, 300, 200), R(700, 700, 800, 800)});
    Place(h[1], 300, 100);
    ASSERT_EQ(s.dockGroupOffsets[1].docked, 1) << c.name;
    if (c.dragged)
      Drag(h[0], 450, 100);
    else
      Place(h[0], 450, 100);
    ASSERT_EQ(S(win.RectOf(h[1])), S(R(650, 100, 750, 200))) << c.name;

    // Ten pixels right of where the main window's right edge was: nothing
    // is in reach of the window there now.
    EXPECT_EQ(S(Drag(h[1], 310, 150)), S(R(310, 150, 410, 250))) << c.name;
    EXPECT_EQ(s.dockGroupOffsets[1].docked, 0) << c.name << ": pulled out of the group";
    Drag(h[0], 460, 100);
    EXPECT_EQ(S(win.RectOf(h[1])), S(R(310, 150, 410, 250))) << c.name << ": left behind";
    // And it snaps to where the main window is now.
    EXPECT_EQ(S(Drag(h[1], 670, 150)), S(R(660, 150, 760, 250))) << c.name;
    EXPECT_EQ(s.dockGroupOffsets[1].docked, 1) << c.name;
  }
}

TEST_F(DockGlue, DraggedWindowEndsFlush) {
  std::vector<tk::NativeHandle> h = Open({R(100, 100, 300, 200), R(600, 400, 650, 440)});
  EXPECT_EQ(S(Drag(h[1], 315, 130)), S(R(300, 130, 350, 170)));
  EXPECT_EQ(S(Drag(h[1], 330, 300)), S(R(330, 300, 380, 340)));  // nothing in reach
  EXPECT_EQ(S(Drag(h[1], 200, 218)), S(R(200, 200, 250, 240)));  // onto the bottom edge
  EXPECT_EQ(S(Drag(h[1], 240, 218)), S(R(250, 200, 300, 240)));  // and into its corner
  EXPECT_EQ(s.dockGroupOffsets[1].docked, 1);
}

TEST_F(DockGlue, GrabOffsetBelongsToTheMoveUnderWay) {
  std::vector<tk::NativeHandle> h = Open({R(100, 100, 300, 200), R(600, 400, 650, 440)});
  // A caption press on the main window leaves its grab offset behind.
  ui.mouseX = 250;
  ui.mouseY = 105;
  win.SendMessage(h[0], kWmNcLButtonDown, kHtCaption, 0);
  Hover(h[0]);
  // Window 2 is then moved from the keyboard: no press, the pointer sits
  // on its caption and moves with it.
  win.SendMessage(h[1], kWmEnterSizeMove, 0, 0);
  for (int step = 1; step <= 2; ++step) {
    ui.mouseX = 625 + 8 * step;
    ui.mouseY = 410;
    DockMsgRect p{600 + 8 * step, 400, 650 + 8 * step, 440};
    win.SendMessage(h[1], kWmMoving, 0, reinterpret_cast<intptr_t>(&p));
    EXPECT_EQ(p.left, 600 + 8 * step);
    EXPECT_EQ(p.top, 400);
  }
}

TEST_F(DockGlue, SizingSnapsTheBorderTheSystemNames) {
  std::vector<tk::NativeHandle> h = Open({R(100, 100, 300, 200), R(310, 120, 360, 160)});
  win.SendMessage(h[1], kWmNcLButtonDown, 11 /* HTRIGHT */, 0);
  DockMsgRect p{318, 120, 360, 160};
  win.SendMessage(h[1], kWmSizing, 1 /* WMSZ_LEFT */, reinterpret_cast<intptr_t>(&p));
  EXPECT_EQ(p.left, 300);
  EXPECT_EQ(p.right, 360);

  DockMsgRect q{150, 20, 250, 88};  // above the main window
  win.SendMessage(h[1], kWmSizing, 6 /* WMSZ_BOTTOM */, reinterpret_cast<intptr_t>(&q));
  EXPECT_EQ(S(R(q.left, q.top, q.right, q.bottom)), S(R(150, 20, 250, 100)));
}

TEST_F(DockGlue, GroupSnapsAsAWhole) {
  std::vector<tk::NativeHandle> h =
      Open({R(100, 100, 300, 200), R(700, 700, 800, 800), R(512, 100, 600, 200)});
  Place(h[1], 300, 100);
  ASSERT_EQ(s.dockGroupOffsets[1].docked, 1);
  // The pointer would put the main window at left 200, its docked window's
  // right 12 px short of window 3.
  EXPECT_EQ(S(Drag(h[0], 200, 100)), S(R(212, 100, 412, 200)));
  EXPECT_EQ(S(win.RectOf(h[1])), S(R(412, 100, 512, 200)));
  Hover(h[0]);
  EXPECT_EQ(s.dockNeighbours[1], "13");
  EXPECT_EQ(s.dockGroupOffsets[2].docked, 1);
}

TEST_F(DockGlue, AdjacencyFrozenWhileTheMainWindowIsPressed) {
  std::vector<tk::NativeHandle> h =
      Open({R(100, 100, 300, 200), R(700, 700, 800, 800), R(800, 800, 850, 850)});
  Place(h[1], 300, 100);
  ui.mouseX = 130;
  ui.mouseY = 108;
  win.SendMessage(h[0], kWmNcLButtonDown, kHtCaption, 0);
  Place(h[2], 350, 200);  // now touching window 2
  EXPECT_EQ(s.dockNeighbours[1], "1");
  EXPECT_EQ(s.dockNeighbours[2], "");
  Hover(h[0]);
  EXPECT_EQ(s.dockGroupDragging, 0);
  EXPECT_EQ(s.dockNeighbours[1], "13");
  EXPECT_EQ(s.dockNeighbours[2], "2");
  EXPECT_EQ(s.dockGroupOffsets[2].docked, 1);
}

TEST_F(DockGlue, WorkAreaFromTheTaskbar) {
  ui.screenWidth = 1024;
  ui.screenHeight = 768;
  tk::NativeHandle taskbar = win.Add(R(0, 738, 1024, 768), "Shell_TrayWnd");
  std::vector<tk::NativeHandle> h = Open({R(100, 100, 300, 200)}, 1);
  ASSERT_EQ(s.dockHorizontalEdges.size(), 4u);
  EXPECT_EQ(s.dockHorizontalEdges[3].pos, 738);
  EXPECT_EQ(S(Drag(h[0], 400, 625)), S(R(400, 638, 600, 738)));

  win.SetRect(taskbar, R(0, 0, 1024, 30));  // moved to the top
  win.SendMessage(h[0], kWmNcLButtonDown, 15 /* HTBOTTOM */, 0);
  EXPECT_EQ(s.dockHorizontalEdges[2].pos, 30);
  EXPECT_EQ(s.dockHorizontalEdges[3].pos, 768);

  UnhookDockWindows(app);
  HookDockWindows(app, 1, 0);
  EXPECT_EQ(S(Drag(h[0], 400, 655)), S(R(400, 655, 600, 755)));  // the area no longer attracts
}

TEST_F(DockGlue, MetricsAndProgrammaticMoves) {
  std::vector<tk::NativeHandle> h = Open({R(100, 100, 300, 200), R(400, 50, 450, 90)});
  const int want[] = {0, 400, 450, 50, 90, 50, 40, 0};
  for (int selector = 0; selector <= 7; ++selector)
    EXPECT_EQ(GetDockWindowMetric(app, 2, selector), want[selector]) << selector;
  EXPECT_EQ(GetDockWindowMetric(app, 3, 1), 0);

  MoveDockWindow(app, 2, 500, std::nullopt, 60);
  EXPECT_EQ(S(win.RectOf(h[1])), S(R(500, 60, 550, 100)));
  MoveDockWindow(app, 2, std::nullopt, 580);
  EXPECT_EQ(S(win.RectOf(h[1])), S(R(500, 60, 580, 100)));
  EXPECT_EQ(s.dockMovingWindow, 0);

  SetDockWindowEnabled(app, 3, 0);  // outside 1..N
  SetDockWindowEnabled(app, 0, 0);
  EXPECT_EQ(s.dockEnabled, (std::vector<int32_t>{1, 1}));

  win.Destroy(h[1]);
  const int moves = win.At(h[1]).moves;
  MoveDockWindow(app, 2, 0, std::nullopt, 0);
  EXPECT_EQ(win.At(h[1]).moves, moves);
  EXPECT_EQ(GetDockWindowMetric(app, 2, 1), 0);
}

}  // namespace
}  // namespace docking
