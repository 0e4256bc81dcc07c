#include "player/main_window_events.h"

#include "lyrics/lyrics_window.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/startup.h"
#include "player/window_place.h"

namespace player {
namespace {

ControlRef Window(int id) { return ControlRef{id, 0}; }

void SetInt(App& app, ControlRef ref, tk::Prop prop, int64_t value) {
  app.ui.SetInt(ref, prop, value);
}
int64_t GetInt(App& app, ControlRef ref, tk::Prop prop) { return app.ui.GetInt(ref, prop); }

// A window's first place, pulled wholly onto the work area of the screen
// it lands on: the places are meant for a large screen, and on a small one
// a window left there would hang over its edge, close box and all.
void Place(App& app, int window, int left, int top) {
  MoveWhollyOnWorkArea(app, Window(window), left, top);
}

// Visible, then always on top (or off), for each loaded window in order.
void ShowOrHide(App& app, std::initializer_list<int> windows, bool visible) {
  for (int id : windows) {
    if (!app.ui.IsLoaded(id)) continue;
    SetInt(app, Window(id), tk::Prop::Visible, visible);
    SetInt(app, Window(id), tk::Prop::AlwaysOnTop, 1);
  }
}

// Pops up `menu` just under `button`.
void PopUnder(App& app, const char* button, const char* menu) {
  const ControlRef main = MainWindowRef();
  const ControlRef b = MainControl(button);
  const int64_t x = GetInt(app, main, tk::Prop::Left) + GetInt(app, b, tk::Prop::Left) + 6;
  const int64_t y = GetInt(app, main, tk::Prop::Top) + GetInt(app, b, tk::Prop::Top) +
                    GetInt(app, b, tk::Prop::Height) + 25;
  app.ui.PopupMenuAt(MainControl(menu), int(x), int(y));
}

}  // namespace

void MainWindowTrayEvent(App& app, int64_t code) {
  const ControlRef main = MainWindowRef();
  if (code == 3) {
    app.ui.PopupMenuFromTray(MainControl(main_form::kEditMenu));
    return;
  }
  if (code != 1) return;
  if (!GetInt(app, main, tk::Prop::Visible)) {
    // Shown from the tray: everything comes to the front, then only the
    // lyrics window stays on top, and only when the user pinned it.
    SetInt(app, main, tk::Prop::Visible, 1);
    SetInt(app, main, tk::Prop::AlwaysOnTop, 1);
    ShowOrHide(app, {kSongSearchWindow, kLyricsWindow, kLyricsDownloadWindow}, true);
    SetInt(app, main, tk::Prop::AlwaysOnTop, 0);
    for (int id : {kLyricsDownloadWindow, kSongSearchWindow})
      if (app.ui.IsLoaded(id)) SetInt(app, Window(id), tk::Prop::AlwaysOnTop, 0);
    if (lyrics::LyricsWindowLoaded(app)) {
      const bool pinned = app.ui.GetText(lyrics::LyricsControl(lyrics::lyrics_form::kTopmostLabel),
                                         tk::Prop::Caption) == "已置顶";
      SetInt(app, Window(kLyricsWindow), tk::Prop::AlwaysOnTop, pinned);
    }
  } else if (WindowMinimised(app, main)) {
    // Back to the place saved at the last exit; no saved place reads 0.
    PlaceWindow(app, main, ReadSettingNumber(app, kLayoutSection, kMainWindowPlace.left),
                ReadSettingNumber(app, kLayoutSection, kMainWindowPlace.top));
  } else {
    // Hidden to the tray.
    SetInt(app, main, tk::Prop::Visible, 0);
    SetInt(app, main, tk::Prop::AlwaysOnTop, 0);
    ShowOrHide(app, {kLyricsWindow, kLyricsDownloadWindow, kSongSearchWindow}, false);
  }
}

void MainWindowSizeChanged(App& app) {
  if (app.player.lyricsWindowWidth <= 0) return;  // start-up has not reached it yet
  const ControlRef main = MainWindowRef();
  const int64_t width = app.player.lyricsWindowWidth - 39;
  // Written only when it differs, so the size change it causes ends here.
  if (GetInt(app, main, tk::Prop::Width) != width) SetInt(app, main, tk::Prop::Width, width);
  SetInt(app, MainControl(main_form::kPlaylist), tk::Prop::Height,
         GetInt(app, main, tk::Prop::Height) - 137);
}

void MainWindowPositionChanged(App& app) {
  if (!lyrics::LyricsWindowLoaded(app)) return;
  const int64_t mainTop = GetInt(app, MainWindowRef(), tk::Prop::Top);
  const ControlRef lyricsWindow = Window(kLyricsWindow);
  if (mainTop == tk::kMinimisedPos)
    SetInt(app, lyricsWindow, tk::Prop::Top, tk::kMinimisedPos);
  else if (GetInt(app, lyricsWindow, tk::Prop::Top) == tk::kMinimisedPos)
    SetInt(app, lyricsWindow, tk::Prop::Top, mainTop);
}

void MainWindowGotFocus(App& app) {
  for (int id : {kLyricsWindow, kSongSearchWindow, kLyricsDownloadWindow, kSettingsWindow})
    if (app.ui.IsLoaded(id)) app.ui.Raise(id);
}

void ResetWindowsMenuSelected(App& app) {
  Place(app, kMainWindow, 100, 50);
  if (lyrics::LyricsWindowLoaded(app))
    Place(app, kLyricsWindow, 408, 50);
  else
    lyrics::LyricsButtonClicked(app);  // opens it at its saved place
  if (app.ui.IsLoaded(kSettingsWindow)) Place(app, kSettingsWindow, 408, 365);
  if (app.ui.IsLoaded(kLyricsDownloadWindow)) Place(app, kLyricsDownloadWindow, 757, 50);
}

void AddButtonClicked(App& app) { PopUnder(app, main_form::kAddButton, main_form::kAddMenu); }
void DeleteButtonClicked(App& app) {
  PopUnder(app, main_form::kDeleteButton, main_form::kDeleteMenu);
}
void ModeButtonClicked(App& app) { PopUnder(app, main_form::kModeButton, main_form::kModeMenu); }

}  // namespace player
