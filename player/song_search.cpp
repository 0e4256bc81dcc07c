// The song search window: its form, opening and closing, the search while
// the user types, and the pinyin-initials and text matchers.
#include "player/song_search.h"

#include "player/main_window.h"
#include "player/pinyin_initials.h"
#include "player/playback.h"
#include "player/settings_ini.h"
#include "player/window_place.h"
#include "toolkit/gbk.h"
#include "toolkit/routes.h"

namespace player {

using tk::ControlDesc;
using tk::Kind;
using tk::Prop;
using namespace search_form;

namespace {

const char kInitialsMode[] = "汉字首拼";
const char kTextMode[] = "直接汉字";

tk::FormDesc BuildForm() {
  using tk::Placed;
  return tk::FormDesc{kSongSearchWindow,
                      "SongSearchWindow",
                      "歌曲查找窗口",
                      223,
                      90,
                      tk::FormToolWindow | tk::FormNoMaximise,
                      nullptr,
                      0,
                      {
                          Placed(kQueryBox, Kind::EditBox, 8, 8, 152, 19),
                          Placed(kPlayButton, Kind::Button, 163, 7, 46, 22, "播放"),
                          // Shown only after a query that matches nothing.  It lies beneath
                          // the mode buttons (earlier in the form), which stay in front and
                          // keep their clicks while it shows.
                          Placed(kNotFoundLabel, Kind::Label, 7, 29, 200, 24,
                                 "没有找到你的歌曲，请添加！！！", tk::FlagHidden),
                          Placed(kInitialsRadio, Kind::RadioButton, 8, 35, 96, 15, "使用汉字首拼"),
                          Placed(kTextRadio, Kind::RadioButton, 112, 36, 96, 13, "直接使用汉字"),
                      }};
}

ControlRef PlaylistView() { return MainControl(main_form::kPlaylist); }
tk::MediaPlayer& Media(App& app) { return app.ui.Player(MainControl(main_form::kMediaPlayer)); }
bool IsChecked(App& app, const char* radio) {
  return app.ui.GetInt(SongSearchControl(radio), Prop::Checked) != 0;
}

// Bytes of the GBK character at `i`: 2 for a lead byte with a valid trail
// byte, else 1 (ASCII, a stray byte, a lead byte at the very end).
size_t CharLength(const std::string& s, size_t i) { return tk::gbk::ValidCharLength(s, i); }

using Matcher = bool (*)(App&, int, int, const std::string&);

// Selects the first playlist row that `match` finds the query in, or shows
// that nothing was found.
void SearchPlaylist(App& app, Matcher match) {
  PlayerState& p = app.player;
  tk::Toolkit& ui = app.ui;
  const ControlRef list = PlaylistView();
  const ControlRef notFound = SongSearchControl(search_form::kNotFoundLabel);
  const std::string query = ui.GetText(SongSearchControl(search_form::kQueryBox), Prop::Text);
  const int n = ui.RowCount(list);
  bool matched = false;
  for (int i = 1; i <= n; ++i) {
    p.searchRowNumber = i;
    p.searchMatchRow = i - 1;
    if (match(app, i - 1, 1, query)) {
      p.searchFound = true;
      matched = true;
      ui.SetInt(notFound, Prop::Visible, 0);
      break;
    }
  }
  if (!matched) ui.SetInt(notFound, Prop::Visible, query.empty() ? 0 : 1);
  if (matched) {
    ui.SetInt(list, Prop::CurrentRow, p.searchMatchRow);
    ui.MakeRowVisible(list, p.searchMatchRow);
  } else {
    ui.SetInt(list, Prop::CurrentRow, -1);
  }
}

}  // namespace

const tk::FormDesc& SongSearchWindowForm() {
  static const tk::FormDesc form = BuildForm();
  return form;
}

ControlRef SongSearchControl(const char* name) { return tk::Find(SongSearchWindowForm(), name); }

const tk::RouteTable<App>& SongSearchWindowRoutes() {
  using tk::EventKind;
  static const tk::RouteTable<App> routes(
      SongSearchWindowForm(),
      {
          {nullptr, EventKind::Created, SongSearchWindowCreated},
          {nullptr, EventKind::CanBeClosed, SongSearchWindowCanBeClosed},
          {kQueryBox, EventKind::Changed, SongSearchWindowQueryChanged},
          {kQueryBox, EventKind::KeyPressed, SongSearchWindowQueryKeyPressed},
          {kPlayButton, EventKind::Clicked, SongSearchWindowPlayButtonClicked},
      },
      // Enter in the query box is the box's own (above); elsewhere it plays
      // as the play button does.  Esc closes as the close box does.
      tk::DialogKeys<App>{SongSearchWindowPlayButtonClicked, SaveSearchOptionAndClose});
  return routes;
}

tk::EventHandler SongSearchWindowHandler(App& app) { return SongSearchWindowRoutes().Handler(app); }

void FindButtonClicked(App& app) {
  if (app.ui.IsLoaded(kSongSearchWindow)) {
    app.ui.DestroyWindow(kSongSearchWindow);
    return;
  }
  app.ui.LoadWindow(SongSearchWindowForm(), SongSearchWindowHandler(app));
  // Showing the window may activate it and move the focus to the window
  // itself; the query box keeps it.
  if (app.ui.IsLoaded(kSongSearchWindow))
    app.ui.SetFocus(SongSearchControl(search_form::kQueryBox));
}

void SongSearchWindowCreated(App& app) {
  tk::Toolkit& ui = app.ui;
  const ControlRef window = SongSearchWindowRef();
  const ControlRef initials = SongSearchControl(search_form::kInitialsRadio);
  const ControlRef text = SongSearchControl(search_form::kTextRadio);
  // Beside the main window, all of it on the screen even when the main
  // window sits near an edge.
  MoveWhollyOnWorkArea(app, window, ui.GetInt(MainWindowRef(), Prop::Left) + 310,
                       ui.GetInt(MainWindowRef(), Prop::Top) + 200);
  ui.SetFocus(SongSearchControl(search_form::kQueryBox));
  // The window's own choice: pinyin initials.
  ui.SetInt(initials, Prop::Checked, 1);
  ui.SetInt(text, Prop::Checked, 0);
  if (!app.sys.FileExists(SettingsFilePath(app))) return;
  const std::string mode = ReadSetting(app, kSearchOptionSection, kSearchOptionKey);
  if (mode == kInitialsMode) ui.SetInt(initials, Prop::Checked, 1);
  if (mode == kTextMode) ui.SetInt(text, Prop::Checked, 1);
  if (ui.GetInt(text, Prop::Checked)) ui.SetInt(initials, Prop::Checked, 0);
}

void SongSearchWindowQueryChanged(App& app) {
  app.player.searchFound = false;
  if (IsChecked(app, search_form::kInitialsRadio)) SearchPlaylist(app, MatchRowByInitials);
  if (IsChecked(app, search_form::kTextRadio)) SearchPlaylist(app, MatchRowByText);
}

void SongSearchWindowQueryKeyPressed(App& app, int64_t key) {
  if (key != 13) return;
  Media(app).Stop();
  PlayPauseButtonClicked(app);
  app.ui.DestroyWindow(kSongSearchWindow);
}

void SongSearchWindowPlayButtonClicked(App& app) {
  if (app.player.searchFound) {
    Media(app).Stop();
    PlayPauseButtonClicked(app);  // plays the row the search selected
    SaveSearchOptionAndClose(app);
    return;
  }
  // Nothing found: start the current song again, the first one included.
  const int current = app.player.currentSongIndex;
  if (current < 1 || current > int(app.player.songPaths.size())) return;
  Media(app).Stop();
  PlaySongAt(app, current);
  SaveSearchOptionAndClose(app);
}

int64_t SongSearchWindowCanBeClosed(App& app) {
  SaveSearchOptionAndClose(app);
  return 0;  // the window is gone already
}

void SaveSearchOptionAndClose(App& app) {
  if (IsChecked(app, search_form::kInitialsRadio))
    WriteSetting(app, kSearchOptionSection, kSearchOptionKey, kInitialsMode);
  if (IsChecked(app, search_form::kTextRadio))
    WriteSetting(app, kSearchOptionSection, kSearchOptionKey, kTextMode);
  app.ui.DestroyWindow(kSongSearchWindow);
}

bool MatchRowByInitials(App& app, int row, int column, const std::string& query) {
  if (query.empty()) return false;
  return ContainsGbkText(GetPinyinInitials(app.ui.CellText(PlaylistView(), row, column)), query);
}

bool MatchRowByText(App& app, int row, int column, const std::string& query) {
  return ContainsGbkText(app.ui.CellText(PlaylistView(), row, column), query);
}

std::string GetPinyinInitials(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (size_t p = 0; p < text.size();) {
    const size_t length = CharLength(text, p);
    if (length == 2) {
      const PinyinInitial pinyin = PinyinInitialOf(uint8_t(text[p]), uint8_t(text[p + 1]));
      if (pinyin.hasPinyin) {
        if (pinyin.letter) result += pinyin.letter;
        p += 2;
        continue;
      }
    }
    result.append(text, p, length);  // ASCII, signs and stray bytes unchanged
    p += length;
  }
  return result;
}

bool ContainsGbkText(const std::string& text, const std::string& query) {
  if (query.empty() || query.size() > text.size()) return false;
  const size_t last = text.size() - query.size();
  for (size_t i = 0; i <= last; i += CharLength(text, i))
    if (text.compare(i, query.size(), query) == 0) return true;
  return false;
}

}  // namespace player
