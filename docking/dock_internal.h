// Helpers shared by the docking module's files (inline; FollowMainWindow is
// in dock_group.cpp).
#pragma once

#include "player/app.h"

namespace docking {

inline int DockCount(const DockState& s) { return static_cast<int>(s.dockWindows.size()); }

inline bool DockEnabled(const DockState& s, int i) {
  return i >= 1 && i <= static_cast<int>(s.dockEnabled.size()) && s.dockEnabled[i - 1] != 0;
}

// The current rectangle of enabled window i; false (and nothing read) for
// any other index or when the platform cannot give it.
inline bool ReadDockRect(player::App& app, int i, tk::Rect* r) {
  return DockEnabled(app.dock, i) && i <= DockCount(app.dock) &&
         app.win.GetWindowRect(app.dock.dockWindows[i - 1], r);
}

// Window 1 drags its group.
inline bool DockGroupMode(const DockState& s, int i) { return i == 1 && s.dockGroupMove != 0; }

// WM_MOVE of window 1 in group mode: the docked windows keep their offsets.
void FollowMainWindow(player::App& app);

}  // namespace docking
