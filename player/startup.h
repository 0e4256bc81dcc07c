// Start-up, the single-instance guard, the settings restored at start and
// saved at exit.
#pragma once

#include <cstdint>

#include "player/app.h"
#include "player/window_place.h"

namespace player {

// The start routine up to the message loop: empty song list, docking
// defaults, then the main window (whose Created event runs the start-up).
// When a second instance is detected the main window is gone on return and
// the caller ends the process.
void StartPlayer(App& app);

void MainWindowCreated(App& app);
void InitializeMainWindow(App& app);
// Saves the places, volume, mode and lyrics folder, cleans up and ends the
// process with exit code 0.
[[noreturn]] void SaveSettingsAndExit(App& app);
void ExitMenuSelected(App& app);
// Never answers: the process ends.
int64_t MainWindowCanBeClosed(App& app);

}  // namespace player
