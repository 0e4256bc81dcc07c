// The interface font colour written to the texts of the open windows.
#pragma once

#include "player/app.h"

namespace player {

// Writes the font colour to the interface texts of the main window and,
// while it is loaded, of the lyrics window.
void ApplyFontColour(App& app);

}  // namespace player
