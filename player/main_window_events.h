// The main window's own events: the tray icon, the fixed width, parking the
// lyrics window while minimised, raising the secondary windows, resetting
// every window's place, and the buttons that pop up menus.
#pragma once

#include <cstdint>

#include "player/app.h"

namespace player {

void MainWindowTrayEvent(App& app, int64_t code);
void MainWindowSizeChanged(App& app);
void MainWindowPositionChanged(App& app);
void MainWindowGotFocus(App& app);
void ResetWindowsMenuSelected(App& app);
void AddButtonClicked(App& app);
void DeleteButtonClicked(App& app);
void ModeButtonClicked(App& app);

}  // namespace player
