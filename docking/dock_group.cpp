// Which windows touch which, the main window's group, and moving the group
// along with the main window.
#include <algorithm>
#include <random>

#include "docking/dock_geometry.h"
#include "docking/dock_internal.h"
#include "docking/docking.h"

namespace docking {

void UpdateDockAdjacency(player::App& app, int index) {
  DockState& s = app.dock;
  if (s.dockGroupDragging || s.dockMovingWindow) return;
  tk::Rect r;
  // Only a's own rectangle is read fresh; the others come from the edge
  // slots.  A rectangle that cannot be read touches nobody.
  const bool have = ReadDockRect(app, index, &r);
  ApplyDockAdjacency(s, index, have ? &r : nullptr);
  UpdateDockGroupOffsets(app);
}

void UpdateDockGroupOffsets(player::App& app) {
  DockState& s = app.dock;
  const int n = DockCount(s);
  if (static_cast<int>(s.dockGroupOffsets.size()) < n) return;
  std::vector<char> reached(n, 0);
  CollectConnectedWindows(s, 1, reached);
  tk::Rect main;
  const bool haveMain = ReadDockRect(app, 1, &main);
  for (int i = 2; i <= n; ++i) {
    DockGroupOffset& g = s.dockGroupOffsets[i - 1];
    tk::Rect r;
    if (reached[i - 1] && haveMain && ReadDockRect(app, i, &r))
      g = {1, r.left - main.left, r.top - main.top};
    else
      g.docked = 0;  // dx, dy keep their last values
  }
}

void FollowMainWindow(player::App& app) {
  DockState& s = app.dock;
  tk::Rect m;
  if (!ReadDockRect(app, 1, &m) || m.left == tk::kMinimisedPos || m.top == tk::kMinimisedPos)
    return;
  // The main window's own edges follow it at once, so that a window moved
  // next snaps to where the main window is, not to where it was.
  RefreshDockEdges(app, 1);
  const int n = std::min(DockCount(s), static_cast<int>(s.dockGroupOffsets.size()));
  // Either order, drawn afresh each time.
  const bool descending = std::uniform_int_distribution<int>(0, 1)(app.random) == 1;
  for (int step = 0; step < n - 1; ++step) {
    const int j = descending ? n - step : 2 + step;
    const DockGroupOffset g = s.dockGroupOffsets[j - 1];
    if (g.docked && DockEnabled(s, j))
      MoveDockWindow(app, j, m.left + g.dx, std::nullopt, m.top + g.dy);
  }
}

void BeginMainWindowDrag(player::App& app) {
  DockState& s = app.dock;
  if (!s.dockNeighbours.empty() && !s.dockNeighbours[0].empty()) s.dockGroupDragging = 1;
  RefreshWorkAreaEdges(app);
}

void EndMainWindowDrag(player::App& app) {
  DockState& s = app.dock;
  s.dockGroupDragging = 0;
  RefreshDockEdges(app, 0);
  for (int i = 1; i <= DockCount(s); ++i) UpdateDockAdjacency(app, i);
}

}  // namespace docking
