// Docking geometry: work area, edge tables, adjacency and snapping as plain
// functions over rectangles and the module's tables.  Nothing here talks to
// windows.
#pragma once

#include <cstdint>
#include <vector>

#include "docking/dock_state.h"
#include "toolkit/platform.h"

namespace docking {

// Window messages the docking procedure reacts to (the platform's values).
constexpr uint32_t kWmDestroy = 0x0002;
constexpr uint32_t kWmMove = 0x0003;
constexpr uint32_t kWmSize = 0x0005;
constexpr uint32_t kWmNcMouseMove = 0x00A0;
constexpr uint32_t kWmNcLButtonDown = 0x00A1;
constexpr uint32_t kWmSizing = 0x0214;
constexpr uint32_t kWmMoving = 0x0216;
constexpr uint32_t kWmEnterSizeMove = 0x0231;
constexpr uint32_t kWmExitSizeMove = 0x0232;
constexpr int kHtCaption = 2;  // hit-test codes 10..17 are the borders
constexpr int kMinimisedPos = -32000;

// The rectangle that lParam of WM_MOVING and WM_SIZING points to.
struct DockMsgRect {
  int32_t left, top, right, bottom;
};

// The screen minus the taskbar: the taskbar's side is told by where its
// rectangle lies.  A taskbar of {0,0,0,0} (none) leaves the whole screen.
tk::Rect WorkAreaFromTaskbar(const tk::Rect& taskbar, int screenWidth, int screenHeight);

// Writes `r` into slots 2p-1 and 2p of both edge lists (slots that do not
// exist are left alone).
void WriteEdgeSlots(std::vector<DockEdge>& horizontal, std::vector<DockEdge>& vertical, int p,
                    const tk::Rect& r);

// True when `e` (horizontal when `horizontal`) lies exactly on one of r's
// edge lines of the same direction and the spans overlap or meet.
bool EdgeTouchesRect(const tk::Rect& r, const DockEdge& e, bool horizontal);

// The adjacency pass of window a against the other enabled windows' edge
// slots: rewrites a's neighbour text and adds or removes a's digit in the
// others'.  r is a's current rectangle; null (or a disabled a) touches
// nobody.  The group is not recomputed here.
void ApplyDockAdjacency(DockState& s, int a, const tk::Rect* r);

// Marks (reached[b - 1] = 1) the enabled windows reachable from a through
// the neighbour texts, depth first in text order; window 1 is never marked.
void CollectConnectedWindows(const DockState& s, int a, std::vector<char>& reached);

// --- snapping -------------------------------------------------------------------

// One possible snap on one axis.  edge.pos is the value the snap gives the
// window's coordinate (moving: the new top or left; sizing: the new value of
// the dragged side); from / to is the target edge's span.
struct DockSnapCandidate {
  DockEdge edge;
  int32_t line = 0;      // the target edge's own pos
  int32_t distance = 0;  // measured edge to line, 0..D
  int32_t source = 0;    // index of the window whose edge was measured
};

// A snap of both axes onto the meeting point of two target edges.
struct DockSnapCorner {
  int32_t x = 0, y = 0;
  int64_t distanceSquared = 0;
  int32_t distanceX = 0, distanceY = 0;
};

// What a snapping window is attracted by.
struct DockSnapTargets {
  const std::vector<DockEdge>* horizontal = nullptr;
  const std::vector<DockEdge>* vertical = nullptr;
  int windowCount = 0;         // N; slots above 2N are the work area
  int self = 0;                // index of the snapping window (the source of its candidates)
  std::vector<char> isTarget;  // per window (0-based): its edges attract
  int distance = 0;            // D
};

// A docked window that the main window drags along (group mode).
struct DockFollower {
  int32_t index = 0;
  int32_t dx = 0, dy = 0;         // offset from the dragged window's left / top
  int32_t width = 0, height = 0;  // its current size
};

// Sides of a window that a border drag does not move.
struct DockFixedSides {
  bool left = false, top = false, right = false, bottom = false;
};
// The sides a border hit-test code (10..17) or a WM_SIZING edge code (1..8)
// drags; false for any other code.
bool FixedSidesFromHitTest(int hitTest, DockFixedSides* sides);
bool FixedSidesFromSizingEdge(int edge, DockFixedSides* sides);

// Moving: `rect` is the window where the pointer puts it; on return it is
// snapped onto the nearest targets, its size kept.
void SnapMovingRect(tk::Rect& rect, const DockSnapTargets& targets,
                    const std::vector<DockFollower>& followers);

// Sizing: `rect` is the proposed rectangle; on return the dragged sides are
// clamped to the limits and snapped.
void SnapSizingRect(tk::Rect& rect, const DockSnapTargets& targets, const DockFixedSides& fixed,
                    const DockSizeLimits& limits);

}  // namespace docking
