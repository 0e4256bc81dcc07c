/*
 * Steps a window's alpha by one per call, up to kFadedInAlpha or down to 0.
 */
#include "player/window_fade.h"

namespace player {

void FadeWindowIn(tk::Toolkit& ui, tk::ControlRef window) {
  const tk::NativeHandle handle = ui.Handle(window);
  for (int alpha = 1; alpha <= kFadedInAlpha; ++alpha) {
    ui.SetAlpha(handle, alpha);
    // Repeated each step; the first one shows the window already at alpha 1.
    ui.SetInt(window, tk::Prop::Visible, 1);
  }
}

void FadeWindowOut(tk::Toolkit& ui, tk::ControlRef window) {
  const tk::NativeHandle handle = ui.Handle(window);
  for (int alpha = kFadedInAlpha - 1; alpha >= 0; --alpha) ui.SetAlpha(handle, alpha);
}

}  // namespace player
