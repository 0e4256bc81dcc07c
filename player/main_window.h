// The main window: its form and the handler that runs its events.
#pragma once

#include "player/app.h"
#include "toolkit/form.h"
#include "toolkit/toolkit.h"

namespace player {

const tk::FormDesc& MainWindowForm();
tk::EventHandler MainWindowHandler(player::App& app);

// A control of the main window by its name ("超级列表框1"); the window
// itself is MainWindowRef().
tk::ControlRef MainControl(const char* name);
inline tk::ControlRef MainWindowRef() { return tk::ControlRef{kMainWindow, 0}; }

}  // namespace player
