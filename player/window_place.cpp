#include "player/window_place.h"

#include <string>

namespace player {

bool WindowMinimised(App& app, ControlRef window) {
  return app.ui.GetInt(window, tk::Prop::Top) == tk::kMinimisedPos;
}

bool SaveWindowPlace(App& app, ControlRef window, const PlaceKeys& keys) {
  const int64_t top = app.ui.GetInt(window, tk::Prop::Top);
  if (top == tk::kMinimisedPos) return true;
  bool saved = WriteSetting(app, kLayoutSection, keys.left,
                            std::to_string(app.ui.GetInt(window, tk::Prop::Left)));
  saved &= WriteSetting(app, kLayoutSection, keys.top, std::to_string(top));
  return saved;
}

}  // namespace player
