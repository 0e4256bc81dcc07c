// The drop's services on Windows.
#pragma once

#include "player/dropped_files.h"

namespace player {

// The real services (shell32 and winrelay.dll beside the program); one for
// the process.
DropServices& Win32DropServices();

}  // namespace player
