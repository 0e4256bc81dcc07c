// The skin engine's services on Windows.
#pragma once

#include "player/skin.h"

namespace player {

// The real services: the image held as resource 201 of the program, and
// the library beside it.  One for the process.
SkinEngine& Win32SkinEngine();

}  // namespace player
