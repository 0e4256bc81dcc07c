// Work from worker threads run on the GUI thread of the Win32 layer.
#pragma once

#include <memory>

#include "toolkit/platform.h"

namespace tk {

// Made on the GUI thread: a message-only window of that thread, woken by a
// posted message, runs the queued tasks from the thread's own message loop
// (also inside menus and dialogs).  Closing destroys the window.
std::shared_ptr<GuiDispatcher> MakeWin32GuiDispatcher();

}  // namespace tk
