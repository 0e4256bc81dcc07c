// Start-up, the single-instance guard, the settings restored at start and
// saved at exit.
#pragma once

#include <cstdint>

#include "player/app.h"

namespace player {

// The start routine up to the message loop: empty song list, docking
// defaults, then the main window (whose Created event runs the start-up).
// When a second instance is detected the main window is gone on return and
// the caller ends the process.
void StartPlayer(App& app);

// Where a window of `width` x `height` whose saved place is (left, top)
// goes on the work area `area`: the saved place while the user can still
// see and grab the window there (a strip of 32 pixels of its width on the
// area, its top edge on the area or at most 32 pixels above it); otherwise
// the nearest place wholly inside, so that a place saved on a screen that
// is gone (or written by hand) cannot hide the window.  A window larger
// than the area keeps its top-left corner on it.
struct WindowPlace {
  int64_t left = 0, top = 0;
  bool operator==(const WindowPlace& o) const { return left == o.left && top == o.top; }
};
WindowPlace PlaceOnWorkArea(int64_t left, int64_t top, int64_t width, int64_t height,
                            const tk::Rect& area);
// Moves a window to its saved place, brought onto the work area of the
// screen nearest to that place.
void PlaceWindow(App& app, ControlRef window, int64_t left, int64_t top);

void MainWindowCreated(App& app);
void InitializeMainWindow(App& app);
// Saves the places, volume, mode and lyrics folder, cleans up and ends the
// process with exit code 0.
[[noreturn]] void SaveSettingsAndExit(App& app);
void ExitMenuSelected(App& app);
// Never answers: the process ends.
int64_t MainWindowCanBeClosed(App& app);

}  // namespace player
