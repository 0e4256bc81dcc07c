// What the rest of the program calls in the docking module.
#pragma once

#include "toolkit/toolkit.h"

namespace player { struct App; }

namespace docking {

void InitDockingDefaults(player::App& app);
void SetDockSnapDistance(player::App& app, int distance);
// Absent limits are -1.  Gives 1 when registered, 0 when refused.
int RegisterDockWindow(player::App& app, tk::NativeHandle window, int minWidth = -1,
                       int minHeight = -1, int maxWidth = -1, int maxHeight = -1);
int HookDockWindows(player::App& app, int groupMove = 1, int snapToWorkArea = 1);
int UnhookDockWindows(player::App& app);
void RehookDockWindow(player::App& app, int index);

}  // namespace docking
