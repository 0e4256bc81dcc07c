// A window's place: where it opens (its saved place, or its default place
// when none is saved) and saving the place when it closes (and at exit).
// A minimised window reads tk::kMinimisedPos, which is no place to come
// back to, so the place saved before stays.
#pragma once

#include <cstdint>

#include "player/app.h"
#include "player/settings_ini.h"

namespace player {

struct WindowPlace {
  int64_t left = 0, top = 0;
  bool operator==(const WindowPlace& o) const { return left == o.left && top == o.top; }
};

// Where a window of `width` x `height` at (left, top) lies wholly on the
// work area `area`, moved the least way.  A window wider (taller) than the
// area keeps its left (top) edge on the area's, so its caption and its
// close box stay where they can be reached first.
WindowPlace FitOnWorkArea(int64_t left, int64_t top, int64_t width, int64_t height,
                          const tk::Rect& area);

// Where a window of `width` x `height` whose saved place is (left, top)
// goes on the work area `area`: the saved place while the user can still
// see and grab the window there (a strip of 32 pixels of its width on the
// area, its top edge on the area or at most 32 pixels above it); otherwise
// FitOnWorkArea, so that a place saved on a screen that is gone (or
// written by hand) cannot hide the window.
WindowPlace PlaceOnWorkArea(int64_t left, int64_t top, int64_t width, int64_t height,
                            const tk::Rect& area);
// Moves a window to its saved place, brought onto the work area of the
// screen nearest to that place.
void PlaceWindow(App& app, ControlRef window, int64_t left, int64_t top);

// Moves a window to (left, top), moved wholly onto the work area of the
// screen it lands on: for a window opening where no saved place says.
void MoveWhollyOnWorkArea(App& app, ControlRef window, int64_t left, int64_t top);
// Moves a window that opens to its place: the one saved in [界面布局] under
// `keys`, as PlaceWindow brings it back; with none saved, (defaultLeft,
// defaultTop) moved wholly onto the work area of the screen it lands on,
// so that a default place meant for a larger screen shows all of it.
void OpenWindowAtItsPlace(App& app, ControlRef window, const PlaceKeys& keys,
                          const char* defaultLeft, const char* defaultTop);

// True when the window's top reads tk::kMinimisedPos.
bool WindowMinimised(App& app, ControlRef window);
// Unless the window is minimised, writes its left and then its top as
// decimal text to [界面布局] under `keys`.  False when a write failed (both
// are tried); true when both were written or nothing was to be written.
bool SaveWindowPlace(App& app, ControlRef window, const PlaceKeys& keys);

}  // namespace player
