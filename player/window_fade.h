// The fade of the windows that fade in when they open and out before they
// are destroyed (the settings window and the lyrics download window).  The
// steps follow each other with no pause and no events handled between them,
// so a fade holds the GUI thread for its 254 alpha changes.
#pragma once

#include "toolkit/toolkit.h"

namespace player {

// A faded-in window stays just short of opaque.
inline constexpr int kFadedInAlpha = 254;

// For alpha 1, 2, ..., kFadedInAlpha: sets the window's alpha, then makes
// it visible, so it never shows at its form's own opacity.
void FadeWindowIn(tk::Toolkit& ui, tk::ControlRef window);
// Sets the window's alpha to kFadedInAlpha - 1, ..., 1, 0; the caller
// destroys the window next.
void FadeWindowOut(tk::Toolkit& ui, tk::ControlRef window);

}  // namespace player
