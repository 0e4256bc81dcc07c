#include "player/window_place.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "player/text_number.h"

namespace player {
namespace {

// Pixels of a window that must lie on the work area for its saved place to stand.
const int64_t kReachable = 32;

// The screens lie well inside this range; beyond it only the direction counts.
int Near(int64_t v) { return int(std::clamp<int64_t>(v, -(1 << 28), 1 << 28)); }

using PlaceRule = WindowPlace (*)(int64_t left, int64_t top, int64_t width, int64_t height,
                                  const tk::Rect& area);

// Moves the window where `rule` puts it from (left, top) on the work area of
// the screen nearest to that place.
void MoveBy(App& app, ControlRef window, int64_t left, int64_t top, PlaceRule rule) {
  const int64_t width = app.ui.GetInt(window, tk::Prop::Width);
  const int64_t height = app.ui.GetInt(window, tk::Prop::Height);
  const tk::Rect at{Near(left), Near(top), Near(left) + Near(width), Near(top) + Near(height)};
  const WindowPlace place = rule(left, top, width, height, app.win.WorkAreaNear(at));
  app.ui.SetInt(window, tk::Prop::Left, place.left);
  app.ui.SetInt(window, tk::Prop::Top, place.top);
}

}  // namespace

WindowPlace FitOnWorkArea(int64_t left, int64_t top, int64_t width, int64_t height,
                          const tk::Rect& area) {
  auto fit = [](int64_t at, int64_t size, int64_t low, int64_t high) {
    return std::max(low, std::min(at, high - std::max<int64_t>(size, 0)));
  };
  return WindowPlace{fit(left, width, area.left, area.right),
                     fit(top, height, area.top, area.bottom)};
}

WindowPlace PlaceOnWorkArea(int64_t left, int64_t top, int64_t width, int64_t height,
                            const tk::Rect& area) {
  // Enough of it to see and grab: a strip of its width, its top edge (where
  // the caption is) on the area or just above it.
  const int64_t strip = std::min<int64_t>(kReachable, std::max<int64_t>(width, 1));
  const bool reachable = left + width - area.left >= strip && area.right - left >= strip &&
                         top >= area.top - kReachable && area.bottom - top >= kReachable;
  if (reachable) return WindowPlace{left, top};
  return FitOnWorkArea(left, top, width, height, area);
}

void PlaceWindow(App& app, ControlRef window, int64_t left, int64_t top) {
  MoveBy(app, window, left, top, &PlaceOnWorkArea);
}

void OpenWindowAtItsPlace(App& app, ControlRef window, const PlaceKeys& keys,
                          const char* defaultLeft, const char* defaultTop) {
  // One read of the file for both keys.
  const std::vector<std::optional<std::string>> saved =
      ReadSettings(app, kLayoutSection, {keys.left, keys.top});
  const int64_t left = TruncatedValue(saved[0].value_or(defaultLeft));
  const int64_t top = TruncatedValue(saved[1].value_or(defaultTop));
  if (saved[0] && saved[1]) {
    PlaceWindow(app, window, left, top);
    return;
  }
  MoveWhollyOnWorkArea(app, window, left, top);
}

void MoveWhollyOnWorkArea(App& app, ControlRef window, int64_t left, int64_t top) {
  MoveBy(app, window, left, top, &FitOnWorkArea);
}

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
