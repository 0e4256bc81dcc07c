// Run-wide state of the docking module (owned by docking/).
//
// Window i (1-based) of the module is element i - 1 of every per-window
// list; edge slot k (1-based) is element k - 1 of the edge lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/platform.h"

namespace docking {

// Size limits given at registration; -1 means no limit.
struct DockSizeLimits {
  int32_t minWidth = -1, minHeight = -1, maxWidth = -1, maxHeight = -1;
};

// Membership of the main window's group, as of the last adjacency pass.
struct DockGroupOffset {
  int32_t docked = 0;      // 1: connected to window 1 through touching windows
  int32_t dx = 0, dy = 0;  // left and top minus window 1's left and top
};

// A horizontal edge is {y, x1, x2}, a vertical one {x, y1, y2}, in screen
// pixels exactly as the window rectangle gives them.
struct DockEdge {
  int32_t pos = 0, from = 0, to = 0;
};

// At most nine windows: a neighbour text stores one digit per window.
constexpr int kMaxDockWindows = 9;

struct DockState {
  // --- registry and hooks ----------------------------------------------------
  std::vector<tk::NativeHandle> dockWindows;  // a gone window's slot is reused
  std::vector<DockSizeLimits> dockLimits;
  std::vector<tk::WindowProc> dockOldProcs;  // procedure each install replaced
  std::vector<int32_t> dockEnabled;          // 0 once the window is destroyed
  std::vector<std::string> dockNeighbours;   // digits of the touching windows
  std::vector<DockGroupOffset> dockGroupOffsets;
  // Slots 2i-1 / 2i: window i's top / bottom (horizontal list) and left /
  // right (vertical list); slots 2N+1 / 2N+2: the work area, when snapping
  // to it is on.
  std::vector<DockEdge> dockHorizontalEdges;
  std::vector<DockEdge> dockVerticalEdges;

  int32_t dockGroupMove = 0;       // the main window drags its group
  int32_t dockSnapToWorkArea = 0;  // the edge lists carry the work area
  int32_t dockSnapDistance = 0;    // pixels
  int32_t dockHooksInstalled = 0;
  int32_t dockGroupDragging = 0;  // adjacency frozen while window 1 is dragged
  int32_t dockMovingWindow = 0;   // adjacency frozen while MoveDockWindow runs

  // --- drag state of snapping (one set for all windows) ----------------------
  int32_t dockGrabX = 0;  // pointer minus the window's left at the move start
  int32_t dockGrabY = 0;
  int32_t dockLeftFixed = 0, dockTopFixed = 0, dockRightFixed = 0, dockBottomFixed = 0;
  int32_t dockGrabWindow = 0;   // index the grab offsets were taken for (0: none)
  int32_t dockGrabPending = 0;  // a move loop began: take the grab at its first step
};

}  // namespace docking
