// The docking module: up to nine registered top-level windows snap to each
// other's edges (and to the screen work area when that option is on), and
// the windows touching the main window (window 1) move with it.
//
// Window indexes are 1-based; window 1 is the main window for the whole
// run.  A closed window's index is given to the next window that registers,
// so windows can be opened and closed any number of times and still dock.
//
// One interface for the module's three files: dock_registry.cpp (registry,
// hooks, edges and the small services), dock_hooks.cpp (the window
// procedure) and dock_group.cpp (adjacency and the group).  The arithmetic
// they share, free of any window, is dock_geometry.h.
#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/platform.h"
#include "toolkit/toolkit.h"

namespace player {
struct App;
}

namespace docking {

// --- registry and hooks -------------------------------------------------------
void InitDockingDefaults(player::App& app);
void SetDockSnapDistance(player::App& app, int distance);
// Absent limits are -1.  Gives 1 when registered, 0 when refused (while the
// hooks are installed, when nine live windows are registered, or when the
// handle is already registered for a window that is still alive).  Takes
// the lowest index of a window that is gone, else a new one.
int RegisterDockWindow(player::App& app, tk::NativeHandle window, int minWidth = -1,
                       int minHeight = -1, int maxWidth = -1, int maxHeight = -1);
int HookDockWindows(player::App& app, int groupMove = 1, int snapToWorkArea = 1);
int UnhookDockWindows(player::App& app);
// Puts the docking procedure back at the head of the window's chain
// (0: every registered window).
void RehookDockWindow(player::App& app, int index);

// --- edges ----------------------------------------------------------------------
void RefreshDockEdges(player::App& app, int index);  // 0: every window
void RefreshWorkAreaEdges(player::App& app);

// --- window procedure -------------------------------------------------------------
// The procedure installed on every registered window; it works on
// player::CurrentApp().
intptr_t TK_STDCALL DockWindowProcEntry(tk::NativeHandle window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam);
intptr_t DockWindowProc(player::App& app, tk::NativeHandle window, uint32_t message,
                        uintptr_t wParam, intptr_t lParam);
void HandleDockMessage(player::App& app, int index, uint32_t message, uintptr_t wParam,
                       intptr_t lParam);

// --- small services -----------------------------------------------------------------
void SetDockWindowEnabled(player::App& app, int index, int flag);
// 1 left, 2 right, 3 top, 4 bottom, 5 width, 6 height of the window's
// current rectangle; 0 for anything else or when it cannot be read.
int GetDockWindowMetric(player::App& app, int index, int selector);
void MoveDockWindow(player::App& app, int index, std::optional<int> left = std::nullopt,
                    std::optional<int> right = std::nullopt, std::optional<int> top = std::nullopt,
                    std::optional<int> bottom = std::nullopt);

// --- adjacency and group -----------------------------------------------------------
void UpdateDockAdjacency(player::App& app, int index);
void UpdateDockGroupOffsets(player::App& app);
void BeginMainWindowDrag(player::App& app);
void EndMainWindowDrag(player::App& app);

}  // namespace docking
