// Registration, installing and removing the docking procedure, the edge
// tables and the small services the rest of the module builds on.
#include <algorithm>

#include "docking/dock_geometry.h"
#include "docking/dock_internal.h"
#include "docking/docking.h"

namespace docking {

namespace {

// The lowest index above 1 whose window is gone (also one that went away
// while it was not hooked, so its destruction went unseen), so that none of
// its messages can still come looking for its saved procedure; 0 when there
// is none.  A new window that got a destroyed one's handle value takes its
// index too.
int FreeDockIndex(player::App& app, tk::NativeHandle window) {
  const DockState& s = app.dock;
  for (int i = 2; i <= DockCount(s); ++i) {
    const tk::NativeHandle old = s.dockWindows[i - 1];
    if (!app.win.IsWindow(old) || (old == window && !DockEnabled(s, i))) return i;
  }
  return 0;
}

}  // namespace

void InitDockingDefaults(player::App& app) { SetDockSnapDistance(app, 20); }

void SetDockSnapDistance(player::App& app, int distance) { app.dock.dockSnapDistance = distance; }

int RegisterDockWindow(player::App& app, tk::NativeHandle window, int minWidth, int minHeight,
                       int maxWidth, int maxHeight) {
  DockState& s = app.dock;
  if (s.dockHooksInstalled) return 0;
  // A window registered twice would be hooked twice, and its second saved
  // procedure would be the docking procedure itself.  A destroyed window's
  // handle value may be reused by a new window, which registers normally.
  for (int i = 1; i <= DockCount(s); ++i)
    if (s.dockWindows[i - 1] == window && DockEnabled(s, i)) return 0;
  const DockSizeLimits limits{minWidth, minHeight, maxWidth, maxHeight};
  // The secondary windows open and close all through a run: a closed
  // window's index goes to the next window that opens, or nine openings
  // would use up the indexes and docking would stop.  Window 1 stays the
  // main window.
  const int reused = FreeDockIndex(app, window);
  if (reused) {
    s.dockWindows[reused - 1] = window;
    s.dockLimits[reused - 1] = limits;
    s.dockEnabled[reused - 1] = 1;
    return 1;
  }
  if (DockCount(s) >= kMaxDockWindows) return 0;
  s.dockWindows.push_back(window);
  s.dockLimits.push_back(limits);
  s.dockEnabled.push_back(1);
  return 1;
}

int HookDockWindows(player::App& app, int groupMove, int snapToWorkArea) {
  DockState& s = app.dock;
  if (s.dockWindows.empty() || s.dockHooksInstalled) return 0;
  const int n = DockCount(s);
  s.dockGroupMove = groupMove;
  s.dockSnapToWorkArea = snapToWorkArea;
  s.dockNeighbours.assign(n, std::string());
  s.dockGroupOffsets.assign(n, DockGroupOffset{});
  const size_t slots = static_cast<size_t>(2 * n + (snapToWorkArea ? 2 : 0));
  s.dockHorizontalEdges.assign(slots, DockEdge{});
  s.dockVerticalEdges.assign(slots, DockEdge{});
  s.dockOldProcs.assign(n, nullptr);
  s.dockEnabled.resize(n, 1);
  // A window that went away unseen (not hooked when it died) counts as
  // destroyed: its handle is not touched again.
  for (int i = 1; i <= n; ++i)
    if (DockEnabled(s, i) && !app.win.IsWindow(s.dockWindows[i - 1])) s.dockEnabled[i - 1] = 0;
  RefreshDockEdges(app, 0);
  if (snapToWorkArea) RefreshWorkAreaEdges(app);
  for (int i = 1; i <= n; ++i) {
    if (!DockEnabled(s, i)) continue;
    tk::WindowProc previous = app.win.SetWindowProc(s.dockWindows[i - 1], &DockWindowProcEntry);
    s.dockOldProcs[i - 1] = previous == &DockWindowProcEntry ? nullptr : previous;
  }
  s.dockHooksInstalled = 1;
  return 1;
}

int UnhookDockWindows(player::App& app) {
  DockState& s = app.dock;
  if (!s.dockHooksInstalled) return 0;
  for (int i = 1; i <= DockCount(s); ++i) {
    // A null saved value means the install failed there: nothing to put back.
    if (DockEnabled(s, i) && s.dockOldProcs[i - 1])
      app.win.SetWindowProc(s.dockWindows[i - 1], s.dockOldProcs[i - 1]);
  }
  std::fill(s.dockOldProcs.begin(), s.dockOldProcs.end(), nullptr);
  s.dockHooksInstalled = 0;
  return 1;
}

void RehookDockWindow(player::App& app, int index) {
  DockState& s = app.dock;
  const int n = DockCount(s);
  if (!s.dockHooksInstalled || index < 0 || index > n) return;
  for (int i = 1; i <= n; ++i) {
    if ((index != 0 && index != i) || !DockEnabled(s, i)) continue;
    tk::WindowProc saved = s.dockOldProcs[i - 1];
    if (!saved) continue;  // never installed there; putting back null would kill the window
    tk::NativeHandle w = s.dockWindows[i - 1];
    // Drop whatever was installed over the docking procedure, then put the
    // docking procedure in front of the saved one again.
    app.win.SetWindowProc(w, saved);
    tk::WindowProc previous = app.win.SetWindowProc(w, &DockWindowProcEntry);
    if (previous && previous != &DockWindowProcEntry) s.dockOldProcs[i - 1] = previous;
  }
}

void RefreshDockEdges(player::App& app, int index) {
  DockState& s = app.dock;
  for (int i = 1; i <= DockCount(s); ++i) {
    if (index != 0 && index != i) continue;
    tk::Rect r;
    if (ReadDockRect(app, i, &r)) WriteEdgeSlots(s.dockHorizontalEdges, s.dockVerticalEdges, i, r);
  }
}

void RefreshWorkAreaEdges(player::App& app) {
  DockState& s = app.dock;
  if (!s.dockSnapToWorkArea) return;
  tk::Rect taskbar;
  tk::NativeHandle tray = app.win.FindWindow("Shell_TrayWnd");
  if (!tray || !app.win.GetWindowRect(tray, &taskbar)) taskbar = tk::Rect{};
  WriteEdgeSlots(s.dockHorizontalEdges, s.dockVerticalEdges, DockCount(s) + 1,
                 WorkAreaFromTaskbar(taskbar, app.ui.ScreenWidth(), app.ui.ScreenHeight()));
}

void SetDockWindowEnabled(player::App& app, int index, int flag) {
  DockState& s = app.dock;
  const int n = DockCount(s);
  if (index < 1 || index > n) return;
  s.dockEnabled[index - 1] = flag;
  // A destroyed window leaves the group at once, also while the adjacency
  // passes below are frozen by a drag.
  if (!flag && index <= static_cast<int>(s.dockGroupOffsets.size()))
    s.dockGroupOffsets[index - 1].docked = 0;
  for (int i = 1; i <= n; ++i) UpdateDockAdjacency(app, i);
}

int GetDockWindowMetric(player::App& app, int index, int selector) {
  tk::Rect r;
  if (selector < 1 || selector > 6 || !ReadDockRect(app, index, &r)) return 0;
  switch (selector) {
    case 1:
      return r.left;
    case 2:
      return r.right;
    case 3:
      return r.top;
    case 4:
      return r.bottom;
    case 5:
      return r.right - r.left;
    default:
      return r.bottom - r.top;
  }
}

void MoveDockWindow(player::App& app, int index, std::optional<int> left, std::optional<int> right,
                    std::optional<int> top, std::optional<int> bottom) {
  DockState& s = app.dock;
  tk::Rect r;
  if (!ReadDockRect(app, index, &r)) return;
  int width = r.right - r.left, height = r.bottom - r.top;
  if (left) r.left = *left;
  if (right) width = *right - r.left;
  if (top) r.top = *top;
  if (bottom) height = *bottom - r.top;
  // The window's own WM_MOVE / WM_SIZE arrive inside MoveWindow; the flag
  // keeps their adjacency passes from seeing half-moved groups.  Restored,
  // not cleared, so a nested move does not end the outer one's freeze.
  const int32_t outer = s.dockMovingWindow;
  s.dockMovingWindow = 1;
  app.win.MoveWindow(s.dockWindows[index - 1], r.left, r.top, std::max(width, 0),
                     std::max(height, 0), true);
  s.dockMovingWindow = outer;
}

}  // namespace docking
