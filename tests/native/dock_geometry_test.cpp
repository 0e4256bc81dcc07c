// Docking geometry over plain rectangles: work area, touching, neighbour
// texts, the group walk, and move and size snapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docking/dock_geometry.h"

namespace docking {
namespace {

// Rectangles compare as text, which also reads well in a failure.
std::string S(const tk::Rect& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + "}";
}

tk::Rect R(int left, int top, int right, int bottom) { return tk::Rect{left, top, right, bottom}; }

// A module state holding `rects` as windows 1..N, all enabled, with fresh
// edge slots (plus the work area when given).
DockState Tables(const std::vector<tk::Rect>& rects, const tk::Rect* workArea = nullptr) {
  DockState s;
  const int n = static_cast<int>(rects.size());
  for (int i = 0; i < n; ++i) {
    s.dockWindows.push_back(reinterpret_cast<tk::NativeHandle>(uintptr_t(0x100 + i)));
    s.dockEnabled.push_back(1);
  }
  s.dockNeighbours.assign(n, "");
  s.dockGroupOffsets.assign(n, DockGroupOffset{});
  size_t slots = 2 * n + (workArea ? 2 : 0);
  s.dockHorizontalEdges.assign(slots, DockEdge{});
  s.dockVerticalEdges.assign(slots, DockEdge{});
  for (int i = 0; i < n; ++i)
    WriteEdgeSlots(s.dockHorizontalEdges, s.dockVerticalEdges, i + 1, rects[i]);
  if (workArea) WriteEdgeSlots(s.dockHorizontalEdges, s.dockVerticalEdges, n + 1, *workArea);
  return s;
}

DockSnapTargets TargetsOf(const DockState& s, int self, int distance = 20) {
  DockSnapTargets t;
  t.horizontal = &s.dockHorizontalEdges;
  t.vertical = &s.dockVerticalEdges;
  t.windowCount = static_cast<int>(s.dockWindows.size());
  t.self = self;
  t.distance = distance;
  t.isTarget.assign(t.windowCount, 1);
  return t;
}

TEST(DockWorkArea, TaskbarSidesOn800x600) {
  struct Case {
    const char* name;
    tk::Rect taskbar, area;
  } cases[] = {
      {"bottom", R(0, 570, 800, 600), R(0, 0, 800, 570)},
      {"top", R(0, 0, 800, 30), R(0, 30, 800, 600)},
      {"left", R(0, 0, 60, 600), R(60, 0, 800, 600)},
      {"right", R(740, 0, 800, 600), R(0, 0, 740, 600)},
      {"none", R(0, 0, 0, 0), R(0, 0, 800, 600)},
      {"square at the origin", R(0, 0, 100, 100), R(0, 0, 800, 600)},
      {"bottom, hanging off the left", R(-2, 568, 802, 602), R(0, 0, 800, 568)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(S(WorkAreaFromTaskbar(c.taskbar, 800, 600)), S(c.area)) << c.name;
}

TEST(DockEdges, SlotsOfWindowsAndWorkArea) {
  tk::Rect area = R(0, 0, 800, 570);
  DockState s = Tables({R(10, 20, 110, 220), R(300, 40, 350, 90)}, &area);
  ASSERT_EQ(s.dockHorizontalEdges.size(), 6u);
  auto same = [](const DockEdge& e, int pos, int from, int to) {
    return e.pos == pos && e.from == from && e.to == to;
  };
  EXPECT_TRUE(same(s.dockHorizontalEdges[2], 40, 300, 350));  // slot 3: window 2's top
  EXPECT_TRUE(same(s.dockVerticalEdges[3], 350, 40, 90));     // slot 4: window 2's right
  EXPECT_TRUE(same(s.dockHorizontalEdges[5], 570, 0, 800));   // slot 6: area bottom
  EXPECT_TRUE(same(s.dockVerticalEdges[4], 0, 0, 570));       // slot 5: area left
  // A slot pair beyond the lists is not written.
  WriteEdgeSlots(s.dockHorizontalEdges, s.dockVerticalEdges, 4, R(1, 2, 3, 4));
  EXPECT_EQ(s.dockHorizontalEdges.size(), 6u);
}

// Window 1 at {100,100,300,200}; window 2 placed against it.
TEST(DockAdjacency, TouchingRule) {
  struct Case {
    const char* name;
    tk::Rect second;
    bool touches;
  } cases[] = {
      {"flush right, overlapping", R(300, 150, 400, 250), true},
      {"one pixel gap", R(301, 150, 400, 250), false},
      {"corner point only", R(300, 200, 400, 300), true},
      {"below, spans meeting at one x", R(300, 200, 350, 260), true},
      {"flush right, one pixel below the corner", R(300, 201, 400, 300), false},
      {"side by side, equal tops", R(300, 100, 400, 200), true},
      {"aligned tops, apart", R(320, 100, 400, 200), false},
      {"overlapping inside", R(150, 120, 250, 180), false},
  };
  for (const Case& c : cases) {
    DockState s = Tables({R(100, 100, 300, 200), c.second});
    ApplyDockAdjacency(s, 2, &c.second);
    EXPECT_EQ(s.dockNeighbours[1], c.touches ? "1" : "") << c.name;
    EXPECT_EQ(s.dockNeighbours[0], c.touches ? "2" : "") << c.name;
  }
}

TEST(DockAdjacency, WorkAreaEdgesAndDisabledWindowsNeverTouch) {
  tk::Rect area = R(0, 0, 800, 570);
  tk::Rect w = R(700, 470, 800, 570);  // in the area's corner
  DockState s = Tables({R(100, 100, 300, 200), w}, &area);
  ApplyDockAdjacency(s, 2, &w);
  EXPECT_EQ(s.dockNeighbours[1], "");

  tk::Rect flush = R(300, 150, 400, 250);
  DockState d = Tables({R(100, 100, 300, 200), flush});
  d.dockEnabled[0] = 0;
  ApplyDockAdjacency(d, 2, &flush);
  EXPECT_EQ(d.dockNeighbours[1], "");
  d.dockEnabled[0] = 1;
  ApplyDockAdjacency(d, 2, nullptr);  // a rectangle that could not be read
  EXPECT_EQ(d.dockNeighbours[1], "");
}

// The texts after a sequence of passes, each run by the window that moved:
// another window's pass appends, the window's own pass sorts.
TEST(DockAdjacency, NeighbourTextsFollowMoves) {
  DockState s = Tables({R(100, 100, 300, 200), R(600, 600, 650, 650), R(900, 900, 950, 950)});
  struct Step {
    int window;
    tk::Rect to;
    std::vector<std::string> texts;
  } steps[] = {
      {3, R(100, 200, 200, 260), {"3", "", "1"}},    // below window 1
      {2, R(300, 100, 400, 200), {"32", "1", "1"}},  // right of window 1, not touching 3
      {1, R(100, 100, 300, 200), {"23", "1", "1"}},
      {2, R(500, 100, 600, 200), {"3", "", "1"}},  // away again
      {3, R(400, 400, 450, 450), {"", "", ""}},
  };
  for (const Step& st : steps) {
    WriteEdgeSlots(s.dockHorizontalEdges, s.dockVerticalEdges, st.window, st.to);
    ApplyDockAdjacency(s, st.window, &st.to);
    EXPECT_EQ(s.dockNeighbours, st.texts) << "after window " << st.window << " moved";
  }
}

TEST(DockGroup, ConnectedThroughChainsOfEnabledWindows) {
  DockState s = Tables({R(0, 0, 1, 1), R(0, 0, 1, 1), R(0, 0, 1, 1), R(0, 0, 1, 1)});
  s.dockNeighbours = {"2", "13", "24", "3"};
  std::vector<char> reached(4, 0);
  CollectConnectedWindows(s, 1, reached);
  EXPECT_EQ(reached, (std::vector<char>{0, 1, 1, 1}));

  s.dockEnabled[2] = 0;  // the middle of the chain is destroyed
  reached.assign(4, 0);
  CollectConnectedWindows(s, 1, reached);
  EXPECT_EQ(reached, (std::vector<char>{0, 1, 0, 0}));

  s.dockNeighbours = {"", "3", "2", ""};  // 2 and 3 touch, neither touches 1
  s.dockEnabled[2] = 1;
  reached.assign(4, 0);
  CollectConnectedWindows(s, 1, reached);
  EXPECT_EQ(reached, (std::vector<char>(4, 0)));

  s.dockNeighbours = {"9x2", "", "", ""};  // bad digits are ignored
  reached.assign(4, 0);
  CollectConnectedWindows(s, 1, reached);
  EXPECT_EQ(reached, (std::vector<char>{0, 1, 0, 0}));
}

// The moving window is 50 x 40 and is the last window of the tables; the
// rectangle given is where the pointer puts it.
TEST(DockSnapMoving, Table) {
  const tk::Rect a = R(100, 100, 300, 200);
  struct Case {
    const char* name;
    std::vector<tk::Rect> others;
    int left, top;
    int wantLeft, wantTop;
  } cases[] = {
      {"edge at 10 px", {a}, 310, 130, 300, 130},
      {"edge at exactly 20 px", {a}, 320, 130, 300, 130},
      {"edge at 21 px", {a}, 321, 130, 321, 130},
      {"own right onto a left edge", {R(400, 100, 500, 200)}, 345, 130, 350, 130},
      {"near miss filtered, its corner still snaps", {a}, 315, 150, 300, 160},
      {"corner beats both nearer-kept edges",
       {a, R(365, 230, 500, 400), R(320, 255, 400, 300)},
       305,
       205,
       300,
       200},
      {"edges win when the corner is not closer on both axes",
       {a, R(360, 230, 500, 400), R(320, 255, 400, 300)},
       305,
       205,
       310,
       215},
      {"filter drops the nearest edge, the next one wins",
       {a, R(363, 150, 450, 400), R(250, 253, 335, 400)},
       310,
       205,
       313,
       213},
      {"equal distances: lower slot wins", {a, R(100, 260, 300, 360)}, 150, 210, 150, 200},
      {"equal distances, other order", {R(100, 260, 300, 360), a}, 150, 210, 150, 220},
      {"nothing near", {a}, 500, 500, 500, 500},
  };
  for (const Case& c : cases) {
    std::vector<tk::Rect> all = c.others;
    all.push_back(R(0, 0, 50, 40));  // its own slots are never targets
    DockState s = Tables(all);
    tk::Rect r = R(c.left, c.top, c.left + 50, c.top + 40);
    SnapMovingRect(r, TargetsOf(s, static_cast<int>(all.size())), {});
    EXPECT_EQ(S(r), S(R(c.wantLeft, c.wantTop, c.wantLeft + 50, c.wantTop + 40))) << c.name;
  }
}

TEST(DockSnapMoving, OwnTopBeforeOwnBottomOnOneLine) {
  // A 20-high window straddling a line: top and bottom both 10 px away.
  DockState s = Tables({R(0, 100, 600, 300), R(0, 0, 50, 20)});
  tk::Rect r = R(250, 90, 300, 110);  // far from the vertical edges
  SnapMovingRect(r, TargetsOf(s, 2), {});
  EXPECT_EQ(S(r), S(R(250, 100, 300, 120)));
}

TEST(DockSnapMoving, WorkAreaEdgesAttractBothSides) {
  tk::Rect area = R(0, 0, 800, 570);
  DockState s = Tables({R(0, 0, 50, 40)}, &area);
  struct Case {
    int left, top, wantLeft, wantTop;
  } cases[] = {
      {12, 300, 0, 300},     // left onto the area's left
      {400, 545, 400, 530},  // bottom onto the area's bottom
      {400, 585, 400, 570},  // top onto the area's bottom (below the area)
      {-15, -12, 0, 0},      // corner
  };
  for (const Case& c : cases) {
    tk::Rect r = R(c.left, c.top, c.left + 50, c.top + 40);
    SnapMovingRect(r, TargetsOf(s, 1), {});
    EXPECT_EQ(S(r), S(R(c.wantLeft, c.wantTop, c.wantLeft + 50, c.wantTop + 40)))
        << c.left << "," << c.top;
  }
}

TEST(DockSnapMoving, DockedWindowsSnapForTheMainWindow) {
  // Main 100 x 100, window 2 docked on its right (dx 100), 50 x 100; window
  // 3 a target 12 px right of window 2's right edge.
  DockState s = Tables({R(0, 0, 100, 100), R(100, 0, 150, 100), R(262, 0, 400, 300)});
  DockSnapTargets t = TargetsOf(s, 1);
  t.isTarget[1] = 0;  // docked: not a target of its own group
  std::vector<DockFollower> followers = {{2, 100, 0, 50, 100}};
  tk::Rect r = R(100, 100, 200, 200);
  SnapMovingRect(r, t, followers);
  EXPECT_EQ(S(r), S(R(112, 100, 212, 200)));

  // Without the follower nothing is within reach.
  r = R(100, 100, 200, 200);
  SnapMovingRect(r, t, {});
  EXPECT_EQ(S(r), S(R(100, 100, 200, 200)));
}

TEST(DockSnapSizing, FromEachBorder) {
  // Targets: A left of the window, B right of it, C above, D below.
  const std::vector<tk::Rect> targets = {R(100, 100, 300, 200), R(400, 100, 500, 200),
                                         R(330, 50, 450, 105), R(300, 205, 400, 300)};
  struct Case {
    const char* name;
    int hitTest;
    tk::Rect proposed, want;
  } cases[] = {
      {"left", 10, R(318, 120, 360, 160), R(300, 120, 360, 160)},
      {"right", 11, R(310, 120, 390, 160), R(310, 120, 400, 160)},
      {"top", 12, R(310, 115, 360, 160), R(310, 105, 360, 160)},
      {"bottom", 15, R(310, 120, 360, 190), R(310, 120, 360, 205)},
      {"bottom right: corner when the bottom edge misses", 17, R(310, 120, 390, 190),
       R(310, 120, 400, 205)},
      {"right border ignores the far left side", 11, R(318, 120, 370, 160), R(318, 120, 370, 160)},
  };
  for (const Case& c : cases) {
    std::vector<tk::Rect> all = targets;
    all.push_back(c.proposed);
    DockState s = Tables(all);
    DockFixedSides fixed;
    ASSERT_TRUE(FixedSidesFromHitTest(c.hitTest, &fixed));
    tk::Rect r = c.proposed;
    SnapSizingRect(r, TargetsOf(s, 5), fixed, DockSizeLimits{});
    EXPECT_EQ(S(r), S(c.want)) << c.name;
  }
}

TEST(DockSnapSizing, LimitsWinOverSnapping) {
  DockState s = Tables({R(100, 100, 300, 200), R(0, 0, 1, 1)});
  DockFixedSides left;
  ASSERT_TRUE(FixedSidesFromHitTest(10, &left));
  DockSizeLimits limits{-1, -1, 40, -1};  // at most 40 wide
  tk::Rect r = R(305, 120, 360, 160);
  SnapSizingRect(r, TargetsOf(s, 2), left, limits);
  EXPECT_EQ(S(r), S(R(320, 120, 360, 160)));

  DockSizeLimits tall{-1, 60, -1, -1};  // at least 60 high, dragging the bottom
  DockFixedSides bottom;
  ASSERT_TRUE(FixedSidesFromHitTest(15, &bottom));
  r = R(400, 120, 450, 150);
  SnapSizingRect(r, TargetsOf(s, 2), bottom, tall);
  EXPECT_EQ(S(r), S(R(400, 120, 450, 180)));
}

TEST(DockSnapSizing, BorderCodes) {
  DockFixedSides f;
  EXPECT_FALSE(FixedSidesFromHitTest(2, &f));
  EXPECT_FALSE(FixedSidesFromHitTest(18, &f));
  EXPECT_FALSE(FixedSidesFromSizingEdge(0, &f));
  EXPECT_FALSE(FixedSidesFromSizingEdge(9, &f));
  // WMSZ_TOPRIGHT (5) drags the top and the right.
  ASSERT_TRUE(FixedSidesFromSizingEdge(5, &f));
  EXPECT_TRUE(f.left && !f.top && !f.right && f.bottom);
  ASSERT_TRUE(FixedSidesFromHitTest(16, &f));  // HTBOTTOMLEFT
  EXPECT_TRUE(!f.left && f.top && f.right && !f.bottom);
}

}  // namespace
}  // namespace docking
