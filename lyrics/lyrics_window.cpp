// The lyrics window: its form, opening and closing, its place and start-up
// flag, the lyric colours and the line labels.
#include <cmath>

#include "docking/docking.h"
#include "lyrics/lyrics_display.h"
#include "lyrics/lyrics_lookup.h"
#include "lyrics/lyrics_window.h"
#include "lyrics/lyrics_window_texts.h"
#include "lyrics/lyrics_download_window.h"
#include "lyrics/lyrics_window_commands.h"
#include "player/about_window.h"
#include "player/app.h"
#include "player/colours.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/startup.h"
#include "player/text_number.h"
#include "player/window_place.h"
#include "toolkit/routes.h"

namespace lyrics {

using player::App;
using tk::ControlDesc;
using tk::Kind;
using tk::Prop;
using namespace lyrics_form;

namespace {

// Appended to the run directory as it stands, so its leading backslash is the path separator; when
// the file exists, LyricsWindowCreated makes it the window's background picture.
const char kPictureFile[] = "\\歌词图片";
const int32_t kDefaultLyricColour = 12632256;                                       // light grey
const int32_t kDefaultHighlightColour = 128;                                        // dark red
const char kHyphens[] = "-------------------------------------------------------";  // 55

// Every label in the form goes through here: tk::Placed sets position, size, text and flags, and
// the font height is set apart because Placed does not take it.
ControlDesc Label(const char* name, int x, int y, int w, int h, const char* text, int font,
                  uint32_t flags = 0) {
  ControlDesc d = tk::Placed(name, Kind::TransparentLabel, x, y, w, h, text, flags);
  d.fontHeight = font;
  return d;
}

// Each lyric line label sits at x 13 and is centred. Its font height is 0 when it is hidden or
// starts above the top edge (& binds before ||), else 16; e.g. kLine1 at y -20 gets 0, kLine2
// (hidden) gets 0, kLine3 at y 47 gets 16.
ControlDesc Line(const char* name, int y, int w, int h, uint32_t flags) {
  return Label(name, 13, y, w, h, "", flags & tk::FlagHidden || y < 0 ? 0 : 16,
               tk::FlagCentre | flags);
}

// A control that is not placed, with its own name as its text, which makes a menu item's caption
// equal to the name that routes look up.
ControlDesc Control(const char* name, Kind kind, const char* parent = nullptr) {
  ControlDesc d{name, kind};
  d.text = name;
  d.parent = parent;
  return d;
}

tk::FormDesc BuildForm() {
  using tk::FlagBold;
  using tk::FlagHandCursor;
  using tk::FlagHidden;
  using tk::FlagNoWrap;
  const uint32_t link = FlagHidden | FlagHandCursor;
  // The canvas is built as a label so it shares that label's place, font and flags, then its kind
  // is switched.
  ControlDesc canvas = Label(kCanvas, 69, 3, 267, 16, "", 12, FlagHidden | FlagBold);
  canvas.kind = Kind::Canvas;
  ControlDesc closeButton{kCloseButton, Kind::PictureButton, 262, -58, 38, 18};
  ControlDesc separator1 = Control(kSeparator1, Kind::MenuSeparator, kOptionsMenu);
  ControlDesc separator2 = Control(kSeparator2, Kind::MenuSeparator, kOptionsMenu);
  ControlDesc separator3 = Control(kSeparator3, Kind::MenuSeparator, kOptionsMenu);
  // The separators' text is changed only after Control has given them their own names as text.
  for (ControlDesc* s : {&separator1, &separator2, &separator3}) s->text = "-";
  return tk::FormDesc{
      player::kLyricsWindow,
      "LyricsWindow",
      "歌词显示窗口",
      347,
      310,
      tk::FormToolWindow | tk::FormNoMaximise,
      "宋体",
      12,
      {
          Label(kNowPlayingLabel, 5, 4, 66, 12, "正在播放：", 12, FlagBold),
          Label(kNotPlayingLabel, 75, 4, 168, 12, "没有播放", 12, FlagBold),
          canvas,
          Label(kPreviousLabel, 9, 23, 50, 17, "上一曲", 16,
                FlagBold | FlagHandCursor | FlagNoWrap),
          Label(kPlayLabel, 68, 23, 39, 16, "播放", 16, FlagBold | FlagHandCursor),
          Label(kNextLabel, 114, 23, 49, 16, "下一曲", 16, FlagBold | FlagHandCursor | FlagNoWrap),
          Label(kTimeLabel, 168, 20, 46, 24, "00:00", 16, FlagBold),
          Label(kSlashLabel, 216, 24, 8, 16, "/", 16, FlagBold),
          Label(kTotalTimeLabel, 229, 24, 44, 16, "00:00", 16, FlagBold),
          Label(kTopmostLabel, 277, 19, 58, 24, "未置顶", 16, FlagBold | FlagHandCursor),
          Label(kUpperRule, 4, 19, 333, 2, kHyphens, 0),
          Label(kLowerRule, 4, 41, 333, 2, kHyphens, 0),
          // The lyric lines: seven shown, "透明标签6" the current one.
          Line(kLine1, -20, 312, 24, 0),
          Line(kLine2, 54, 312, 24, FlagHidden),
          Line(kLine3, 47, 312, 32, FlagBold),
          Line(kLine4, 86, 320, 32, FlagBold),
          Line(kLine5, 125, 312, 32, FlagBold),
          Line(kLine6, 165, 312, 32, FlagBold),
          Line(kLine7, 205, 312, 32, FlagBold),
          Line(kLine8, 245, 312, 32, FlagBold),
          Line(kLine9, 288, 320, 28, FlagBold),
          Line(kLine10, 331, 312, 30, FlagHidden),
          Line(kLine11, 372, 320, 22, FlagHidden),
          Label(kBottomLabel, 13, 410, 312, 27, "", 0),
          Label(kStatusLabel, 77, 103, 176, 47, kBannerText, 19, tk::FlagCentre),
          Label(kMatchLink, 66, 102, 200, 19, "点击匹配本地歌词", 19, link),
          Label(kDownloadLink, 57, 132, 218, 19, "点击从网上下载歌词", 19, link),
          Label(kNoLyricsLabel, 105, 152, 168, 24, "此歌曲没有歌词！", 16, FlagHidden),
          Label(kDisplayLabel, 8, -49, 80, 24, "歌词显示", 19),
          closeButton,
          ControlDesc{kFileDialog, Kind::FileDialog},
          ControlDesc{kSyncTimer, Kind::Timer},
          ControlDesc{kNoticeTimer, Kind::Timer},
          Control(kOptionsMenu, Kind::Menu),
          Control(kDownloadItem, Kind::MenuItem, kOptionsMenu),
          Control(kBrowseItem, Kind::MenuItem, kOptionsMenu),
          Control(kLocateItem, Kind::MenuItem, kOptionsMenu),
          separator1,
          Control(kSettingsItem, Kind::MenuItem, kOptionsMenu),
          Control(kResetWindowsItem, Kind::MenuItem, kOptionsMenu),
          separator2,
          Control(kAboutItem, Kind::MenuItem, kOptionsMenu),
          separator3,
          Control(kExitItem, Kind::MenuItem, kOptionsMenu),
      }};
}

// Index 0 names the window itself rather than one of its controls; window-level properties such as
// AlwaysOnTop and BackgroundPicture go through it.
tk::ControlRef LyricsWindowRef() { return tk::ControlRef{player::kLyricsWindow, 0}; }

// A colour from text: the number as an unsigned 32-bit value, of which a
// colour keeps the low 24 bits (4294967295 is white); 0 when it is no
// number or beyond 32 bits.
int32_t ColourValue(const std::string& text) {
  // The value is truncated toward zero first, and a NaN fails the range check because each
  // comparison with it is false. Worked cases: "-1" becomes uint32 4294967295 and then 0xFFFFFF,
  // the same as "4294967295"; "16777216.7" becomes 16777216, whose low 24 bits are 0; "4294967296"
  // is out of range and gives 0.
  const double v = std::trunc(player::NumericValue(text));
  if (!(v >= -2147483648.0 && v <= 4294967295.0)) return 0;
  return int32_t(uint32_t(int64_t(v)) & 0xFFFFFFu);
}

}  // namespace

// A function-local static: the form is built once on the first call, and the reference stays valid
// for the rest of the run.
const tk::FormDesc& LyricsWindowForm() {
  static const tk::FormDesc form = BuildForm();
  return form;
}

tk::ControlRef LyricsControl(const char* name) { return tk::Find(LyricsWindowForm(), name); }

bool LyricsWindowLoaded(App& app) { return app.ui.IsLoaded(player::kLyricsWindow); }

// The table is built once from the form. kLine1 and kLine11 have no right-button route of their
// own, unlike kLine2 to kLine10.
const tk::RouteTable<App>& LyricsWindowRoutes() {
  using tk::EventKind;
  static const tk::RouteTable<App> routes(
      LyricsWindowForm(),
      {
          {nullptr, EventKind::Created, LyricsWindowCreated},
          {nullptr, EventKind::CanBeClosed, LyricsWindowCanBeClosed},
          {kSyncTimer, EventKind::Tick, LyricsWindowSyncTimerTick},
          {kNoticeTimer, EventKind::Tick, LyricsWindowNoticeTimerTick},
          {kPlayLabel, EventKind::LeftButtonDown, LyricsWindowPlayLabelPressed},
          {kPreviousLabel, EventKind::LeftButtonDown, LyricsWindowPreviousLabelPressed},
          {kNextLabel, EventKind::LeftButtonDown, LyricsWindowNextLabelPressed},
          {kTopmostLabel, EventKind::LeftButtonUp, LyricsWindowTopmostLabelReleased},
          {kMatchLink, EventKind::LeftButtonDown, LyricsWindowMatchLinkPressed},
          {kDownloadLink, EventKind::LeftButtonUp, LyricsWindowDownloadLinkReleased},
          {nullptr, EventKind::RightButtonUp, LyricsWindowRightReleased},
          {kDisplayLabel, EventKind::RightButtonUp, LyricsWindowDisplayLabelRightReleased},
          {kStatusLabel, EventKind::RightButtonUp, LyricsWindowStatusLabelRightReleased},
          {kMatchLink, EventKind::RightButtonUp, LyricsWindowMatchLinkRightReleased},
          {kDownloadLink, EventKind::RightButtonUp, LyricsWindowDownloadLinkRightReleased},
          {kLine2, EventKind::RightButtonUp, LyricsWindowLine2RightReleased},
          {kLine3, EventKind::RightButtonUp, LyricsWindowLine3RightReleased},
          {kLine4, EventKind::RightButtonUp, LyricsWindowLine4RightReleased},
          {kLine5, EventKind::RightButtonUp, LyricsWindowLine5RightReleased},
          {kLine6, EventKind::RightButtonUp, LyricsWindowLine6RightReleased},
          {kLine7, EventKind::RightButtonUp, LyricsWindowLine7RightReleased},
          {kLine8, EventKind::RightButtonUp, LyricsWindowLine8RightReleased},
          {kLine9, EventKind::RightButtonUp, LyricsWindowLine9RightReleased},
          {kLine10, EventKind::RightButtonUp, LyricsWindowLine10RightReleased},
          {kDownloadItem, EventKind::MenuSelected, LyricsWindowDownloadMenuSelected},
          {kBrowseItem, EventKind::MenuSelected, LyricsWindowBrowseMenuSelected},
          {kLocateItem, EventKind::MenuSelected, LyricsWindowLocateMenuSelected},
          {kSettingsItem, EventKind::MenuSelected, LyricsWindowSettingsMenuSelected},
          {kResetWindowsItem, EventKind::MenuSelected, LyricsWindowResetWindowsMenuSelected},
          {kAboutItem, EventKind::MenuSelected, LyricsWindowAboutMenuSelected},
          {kExitItem, EventKind::MenuSelected, LyricsWindowExitMenuSelected},
      },
      // Esc closes this window only, as its close box; its buttons take Enter.
      tk::DialogKeys<App>{nullptr, CloseLyricsWindow});
  return routes;
}

// A new handler bound to this app is made on each call; the route table under it is shared.
tk::EventHandler LyricsWindowHandler(App& app) { return LyricsWindowRoutes().Handler(app); }

void LyricsButtonClicked(App& app) {
  if (LyricsWindowLoaded(app))
    CloseLyricsWindow(app);
  else
    OpenLyricsWindow(app);
}

// The early return keeps a second load from happening. Colours are read before the window loads,
// so that LyricsWindowCreated, whenever it runs, hands the colours from the file to
// SetUpLyricLineLabels.
void OpenLyricsWindow(App& app) {
  if (LyricsWindowLoaded(app)) return;
  tk::Toolkit& ui = app.ui;
  LoadLyricColours(app);
  ui.LoadWindow(LyricsWindowForm(), LyricsWindowHandler(app));
  const int state = ui.Player(player::MainControl(player::main_form::kMediaPlayer)).State();
  // While a song plays or is paused, the canvas takes the place of the "没有播放" label; in any other
  // state the form's initial visibility stays.
  if (state == tk::PlayerPlaying || state == tk::PlayerPaused) {
    ui.SetInt(LyricsControl(lyrics_form::kNotPlayingLabel), Prop::Visible, 0);
    ui.SetInt(LyricsControl(lyrics_form::kCanvas), Prop::Visible, 1);
  }
  // The play label copies the main play/pause button's caption instead of tracking the player
  // state itself.
  const bool pauseShown =
      ui.GetText(player::MainControl(player::main_form::kPlayPauseButton), Prop::Caption) == "暂停";
  ui.SetText(LyricsControl(lyrics_form::kPlayLabel), Prop::Caption, pauseShown ? "暂停" : "播放");
  // These controls take the player's font colour; the lyric line labels are left out here because
  // they get the lyric colours from SetUpLyricLineLabels.
  for (const char* name :
       {lyrics_form::kTimeLabel, lyrics_form::kNowPlayingLabel, lyrics_form::kCanvas,
        lyrics_form::kPreviousLabel, lyrics_form::kPlayLabel, lyrics_form::kNextLabel,
        lyrics_form::kTopmostLabel, lyrics_form::kTotalTimeLabel, lyrics_form::kSlashLabel,
        lyrics_form::kStatusLabel, lyrics_form::kDownloadLink, lyrics_form::kMatchLink,
        lyrics_form::kNotPlayingLabel})
    ui.SetInt(LyricsControl(name), Prop::TextColour, app.player.fontColour);
  ui.SetText(player::MainControl(player::main_form::kLyricsButton), Prop::Caption, "歌词开");
  // Opening writes "假" and closing writes "真" under the same section and key, so any change must
  // keep the two in step.
  player::WriteSetting(app, player::kLyricsWindowOpenSection, player::kAnswerKey, "假");
  // The hooks are removed before the new window handle is registered and set again afterwards, so
  // the hooked set includes this window. This only works after LoadWindow, which creates the
  // handle.
  docking::UnhookDockWindows(app);
  docking::RegisterDockWindow(app, ui.Handle(LyricsWindowRef()));
  docking::HookDockWindows(app, 1, 0);
}

void CloseLyricsWindow(App& app) {
  if (!LyricsWindowLoaded(app)) return;
  tk::Toolkit& ui = app.ui;
  // The place is saved before DestroyWindow, while the window still exists to be measured.
  player::SaveWindowPlace(app, LyricsWindowRef(), player::kLyricsWindowPlace);
  player::WriteSetting(app, player::kLyricsWindowOpenSection, player::kAnswerKey, "真");
  ui.SetText(player::MainControl(player::main_form::kLyricsButton), Prop::Caption, "歌词关");
  ui.DestroyWindow(player::kLyricsWindow);
}

int64_t LyricsWindowCanBeClosed(App& app) {
  // A close that is already done is harmless: CloseLyricsWindow returns at once when the window is
  // not loaded.
  CloseLyricsWindow(app);
  return 0;  // the window is gone already
}

void LyricsWindowCreated(App& app) {
  tk::Toolkit& ui = app.ui;
  player::OpenWindowAtItsPlace(app, LyricsWindowRef(), player::kLyricsWindowPlace, "408", "50");
  const std::string picture = app.sys.RunDirectory() + kPictureFile;
  if (app.sys.FileExists(picture)) ui.SetText(LyricsWindowRef(), Prop::BackgroundPicture, picture);
  // Uses the colours stored in the player state rather than the function's default arguments.
  SetUpLyricLineLabels(app, app.player.lyricColour, app.player.lyricHighlightColour);
  // A song index of 0 or below means no current song, so there is nothing to look up.
  if (app.player.currentSongIndex > 0) FindAndLoadCurrentLyrics(app);
}

// Rebuilds every label reference. Clearing shownLineTexts marks all label texts as unknown, so the
// next sync tick writes every line again. The result is five labels above (Line5 nearest, Line1
// farthest), Line6 as the current line, and five below (Line7 nearest, Line11 farthest).
void SetUpLyricLineLabels(App& app, int32_t normal, int32_t highlight) {
  auto& L = app.lyrics;
  L.lyricLabelsAbove.clear();
  L.lyricLabelsBelow.clear();
  L.shownLineTexts.clear();
  for (const char* name : {lyrics_form::kLine5, lyrics_form::kLine4, lyrics_form::kLine3,
                           lyrics_form::kLine2, lyrics_form::kLine1})
    L.lyricLabelsAbove.push_back(LyricsControl(name));
  L.currentLyricLabel = LyricsControl(lyrics_form::kLine6);
  for (const char* name : {lyrics_form::kLine7, lyrics_form::kLine8, lyrics_form::kLine9,
                           lyrics_form::kLine10, lyrics_form::kLine11})
    L.lyricLabelsBelow.push_back(LyricsControl(name));
  // The labels are single-line, centred and transparent by their form.
  ApplyLyricColours(app, normal, highlight);
}

void LoadLyricColours(App& app) {
  auto& p = app.player;
  // Defaults are set first, so each early return below leaves them in place.
  p.lyricColour = kDefaultLyricColour;
  p.lyricHighlightColour = kDefaultHighlightColour;
  std::string text;
  const std::string path = app.sys.RunDirectory() + player::kLyricColourFile;
  if (!app.sys.FileExists(path) || !app.sys.ReadFile(path, &text)) return;
  // Anything after the first NUL byte in the file is dropped before parsing.
  text = text.substr(0, text.find('\0'));
  const size_t split = text.find("---");
  // The text must contain exactly one "---"; e.g. "12632256---128" splits at 8 into 12632256 and
  // 128, while "1---2---3" is rejected and keeps the defaults. The second search starts past the
  // first marker, so a run like "----" counts as one split.
  if (split == std::string::npos || text.find("---", split + 3) != std::string::npos) return;
  p.lyricColour = ColourValue(text.substr(0, split));
  p.lyricHighlightColour = ColourValue(text.substr(split + 3));
}

void ApplyLyricColours(App& app) {
  ApplyLyricColours(app, app.player.lyricColour, app.player.lyricHighlightColour);
}

// Returns without effect when the labels were never set up or their window is not loaded, so
// callers need not check first.
void ApplyLyricColours(App& app, int32_t normal, int32_t highlight) {
  auto& L = app.lyrics;
  if (L.currentLyricLabel.IsNull() || !app.ui.IsLoaded(L.currentLyricLabel.window)) return;
  for (const tk::ControlRef& label : L.lyricLabelsAbove)
    app.ui.SetInt(label, Prop::TextColour, normal);
  for (const tk::ControlRef& label : L.lyricLabelsBelow)
    app.ui.SetInt(label, Prop::TextColour, normal);
  app.ui.SetInt(L.currentLyricLabel, Prop::TextColour, highlight);
}

}  // namespace lyrics
