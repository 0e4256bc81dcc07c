// Saving a window's place in the settings file when it closes (and at
// exit).  A minimised window reads tk::kMinimisedPos, which is no place to
// come back to, so the place saved before stays.
#pragma once

#include "player/app.h"
#include "player/settings_ini.h"

namespace player {

// True when the window's top reads tk::kMinimisedPos.
bool WindowMinimised(App& app, ControlRef window);
// Unless the window is minimised, writes its left and then its top as
// decimal text to [界面布局] under `keys`.  False when a write failed (both
// are tried); true when both were written or nothing was to be written.
bool SaveWindowPlace(App& app, ControlRef window, const PlaceKeys& keys);

}  // namespace player
