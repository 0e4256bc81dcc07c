// The main window's form and the routing of its events.
#include "player/main_window.h"
#include "player/about_window.h"
#include "player/add_songs.h"
#include "player/dropped_files.h"
#include "player/edit_playlist.h"
#include "player/main_window_events.h"
#include "player/play_modes.h"
#include "player/playback.h"
#include "player/recording.h"
#include "player/settings_window.h"
#include "player/song_list.h"
#include "player/song_search.h"
#include "player/startup.h"
#include "lyrics/lyrics_window.h"
#include "toolkit/routes.h"

namespace player {

using tk::ControlDesc;
using tk::Kind;
using namespace main_form;

namespace {

// A control at a fixed place and size, handed straight to tk::Placed. The text defaults to empty
// and the flags to none; the canvas and the two relay labels pass tk::FlagHidden here.
ControlDesc Control(const char* name, Kind kind, int x, int y, int w, int h, const char* text = "",
                    uint32_t flags = 0) {
  return tk::Placed(name, kind, x, y, w, h, text, flags);
}

// A timer described only by its name and period. The period defaults to 0, and only the list timer
// in BuildForm overrides it, with 10.
ControlDesc Timer(const char* name, int period = 0) {
  // The brace initialiser sets only the name and kind, so every other field keeps its default
  // value.
  ControlDesc d{name, Kind::Timer};
  d.period = period;
  return d;
}

// A menu whose caption is its own name, which is why main_form's menu constants are also the texts
// the user sees. The parent is null by default; "播放控制" passes "编辑" as its parent so that it nests
// inside it.
ControlDesc Menu(const char* name, const char* parent = nullptr) {
  ControlDesc d{name, Kind::Menu};
  d.text = name;
  d.parent = parent;
  return d;
}

// A menu item captioned with its name and attached to the menu named by `menu`. The routes key on
// this same name, so changing a kXxxItem constant changes both the caption and the route that
// reaches its handler.
ControlDesc Item(const char* name, const char* menu) {
  ControlDesc d{name, Kind::MenuItem};
  d.text = name;
  d.parent = menu;
  return d;
}

// Every separator gets the name "-", so several controls share that name. No route names "-", so
// none of them needs to be found by name.
ControlDesc Separator(const char* menu) {
  ControlDesc d{"-", Kind::MenuSeparator};
  d.text = "-";
  d.parent = menu;
  return d;
}

// Lays out the whole window in pixels: 307 by 516, sizable but not maximisable. The buttons sit in
// two rows at y 6 and y 73, each 23 high. The timers, media player and recorder have no position
// and are described only by name and kind.
tk::FormDesc BuildForm() {
  ControlDesc list = Control(kPlaylist, Kind::ListView, 5, 101, 288, 358);
  // Column 0 holds the entry's number and column 1 its title. edit_playlist reads the cells in
  // that order and writes them back in that order when it rebuilds the rows.
  list.columns = {"歌曲编号", "歌曲名称"};
  // 60 + 200 = 260 pixels, which fits inside the list's width of 288.
  list.columnWidths = {60, 200};
  return tk::FormDesc{
      kMainWindow,
      "MainWindow",
      // The program's whole name, as every later caption and the tray tip
      // give it (the single-instance event keeps the older, shorter name).
      "Orvik音乐播放器",
      307,
      516,
      tk::FormSizable | tk::FormNoMaximise,
      nullptr,
      0,
      {
          Control(kPlayPauseButton, Kind::Button, 59, 6, 49, 23, "播放"),
          Control(kPreviousButton, Kind::Button, 9, 6, 49, 23, "上一曲"),
          Control(kNextButton, Kind::Button, 109, 6, 49, 23, "下一曲"),
          Control(kStopButton, Kind::Button, 159, 6, 49, 23, "停止"),
          Control(kRecordButton, Kind::Button, 209, 6, 49, 23, "录音"),
          Control(kAddButton, Kind::Button, 5, 73, 49, 23, "添加"),
          Control(kDeleteButton, Kind::Button, 56, 73, 46, 23, "删除"),
          Control(kModeButton, Kind::Button, 103, 73, 46, 23, "模式"),
          Control(kFindButton, Kind::Button, 150, 73, 44, 23, "查找"),
          Control(kSettingsButton, Kind::Button, 195, 73, 49, 23, "设置"),
          Control(kLyricsButton, Kind::Button, 246, 73, 49, 23, "歌词开"),
          Control(kAboutButton, Kind::Button, 80, 152, 48, 23, "关于"),
          Control(kNowPlayingLabel, Kind::TransparentLabel, 5, 49, 65, 24, "正在播放："),
          Control(kTimeLabel, Kind::TransparentLabel, 8, 30, 46, 24, "00:00"),
          Control(kTotalTimeLabel, Kind::TransparentLabel, 228, 34, 36, 16, "00:00"),
          Control(kVolumePercentLabel, Kind::TransparentLabel, 271, 54, 30, 16),
          Control(kNotPlayingLabel, Kind::TransparentLabel, 72, 55, 144, 12, "没有播放"),
          Control(kSongNameLabel, Kind::TransparentLabel, 40, 175, 96, 16, "歌曲名标签"),
          // Shown by the first song start; until then "没有播放" shows.
          Control(kCanvas, Kind::Canvas, 64, 54, 192, 14, "", tk::FlagHidden),
          Control(kProgressBar, Kind::TrackBar, 41, 34, 180, 13),
          Control(kVolumeSlider, Kind::VerticalTrackBar, 272, 7, 13, 46),
          list,
          // Message sinks of the relay (no text; they lie under the list).
          Control(kRelayLabel1, Kind::Label, 83, 192, 48, 48, "", tk::FlagHidden),
          Control(kRelayLabel2, Kind::Label, 171, 208, 56, 48, "", tk::FlagHidden),
          Timer(kPlayTimeTimer),
          Timer(kScrollTimer),
          Timer(kListTimer, 10),
          Timer(kRecordTimer),
          ControlDesc{kMediaPlayer, Kind::MediaPlayer},
          ControlDesc{kRecorder, Kind::WaveRecorder},
          Menu(kAddMenu),
          Item(kAddFilesItem, kAddMenu),
          Item(kAddFolderItem, kAddMenu),
          Separator(kAddMenu),
          Item(kRefreshListItem, kAddMenu),
          Menu(kDeleteMenu),
          Item(kRemoveSelectedItem, kDeleteMenu),
          Item(kRemoveAllItem, kDeleteMenu),
          Item(kRemoveDuplicatesItem, kDeleteMenu),
          Separator(kDeleteMenu),
          Item(kRecycleItem, kDeleteMenu),
          Separator(kDeleteMenu),
          Item(kLocateFileItem, kDeleteMenu),
          Menu(kModeMenu),
          Item(kSingleLoopItem, kModeMenu),
          Item(kListLoopItem, kModeMenu),
          Item(kSequentialItem, kModeMenu),
          Item(kRandomItem, kModeMenu),
          Menu(kEditMenu),
          Menu(kPlayControlMenu, kEditMenu),
          Item(kPlayItem, kPlayControlMenu),
          Item(kPreviousItem, kPlayControlMenu),
          Item(kNextItem, kPlayControlMenu),
          Item(kStopItem, kPlayControlMenu),
          Item(kRecordItem, kPlayControlMenu),
          Item(kSettingsItem, kEditMenu),
          Item(kResetWindowsItem, kEditMenu),
          Item(kExitItem, kEditMenu),
      }};
}

}  // namespace

// A function-local static, built on the first call and kept for the rest of the process. Every
// ControlRef that MainControl hands out therefore refers to this one form.
const tk::FormDesc& MainWindowForm() {
  static const tk::FormDesc form = BuildForm();
  return form;
}

// Each call searches the single static form again with tk::Find. Callers such as List() in
// edit_playlist look the control up every time instead of storing a reference.
tk::ControlRef MainControl(const char* name) { return tk::Find(MainWindowForm(), name); }

// Each route pairs a control name with an event kind and a handler that takes App&. A null name
// stands for the window itself; for example, kListTimer with Tick runs ListTimerTick.
const tk::RouteTable<App>& MainWindowRoutes() {
  using tk::EventKind;
  // Built once, like the form, and bound to MainWindowForm(), so each route's name must match a
  // control that BuildForm declares. The last argument routes the second dialog key to
  // ExitMenuSelected.
  static const tk::RouteTable<App> routes(
      MainWindowForm(),
      {
          // The window.
          {nullptr, EventKind::Created, MainWindowCreated},
          {nullptr, EventKind::CanBeClosed, MainWindowCanBeClosed},
          {nullptr, EventKind::Tray, MainWindowTrayEvent},
          {nullptr, EventKind::SizeChanged, MainWindowSizeChanged},
          {nullptr, EventKind::PositionChanged, MainWindowPositionChanged},
          {nullptr, EventKind::GotFocus, MainWindowGotFocus},
          // Buttons.
          {kPlayPauseButton, EventKind::Clicked, PlayPauseButtonClicked},
          {kPreviousButton, EventKind::Clicked, PreviousButtonClicked},
          {kNextButton, EventKind::Clicked, NextButtonClicked},
          {kStopButton, EventKind::Clicked, StopButtonClicked},
          {kRecordButton, EventKind::Clicked, RecordButtonClicked},
          {kAddButton, EventKind::Clicked, AddButtonClicked},
          {kDeleteButton, EventKind::Clicked, DeleteButtonClicked},
          {kModeButton, EventKind::Clicked, ModeButtonClicked},
          {kFindButton, EventKind::Clicked, FindButtonClicked},
          {kSettingsButton, EventKind::Clicked, SettingsButtonClicked},
          {kLyricsButton, EventKind::Clicked, lyrics::LyricsButtonClicked},
          {kAboutButton, EventKind::Clicked, AboutButtonClicked},
          // Sliders, list, relay labels, timers.
          {kProgressBar, EventKind::Changed, SongProgressBarChanged},
          {kVolumeSlider, EventKind::Changed, VolumeSliderChanged},
          {kPlaylist, EventKind::Clicked, PlaylistClicked},
          {kPlaylist, EventKind::DoubleClicked, PlaylistDoubleClicked},
          {kPlaylist, EventKind::KeyPressed, PlaylistKeyPressed},
          {kPlaylist, EventKind::RightClicked, PlaylistRightClicked},
          {kRelayLabel1, EventKind::Feedback, Label1Feedback},
          {kRelayLabel2, EventKind::Feedback, Label2Feedback},
          {kPlayTimeTimer, EventKind::Tick, PlayTimeTimerTick},
          {kScrollTimer, EventKind::Tick, SongScrollTimerTick},
          {kListTimer, EventKind::Tick, ListTimerTick},
          // Menus.
          {kAddFilesItem, EventKind::MenuSelected, AddFilesMenuSelected},
          {kAddFolderItem, EventKind::MenuSelected, AddFolderMenuSelected},
          {kRefreshListItem, EventKind::MenuSelected, RefreshListMenuSelected},
          {kRemoveSelectedItem, EventKind::MenuSelected, RemoveSelectedMenuSelected},
          {kRemoveAllItem, EventKind::MenuSelected, RemoveAllMenuSelected},
          {kRemoveDuplicatesItem, EventKind::MenuSelected, RemoveDuplicatesMenuSelected},
          {kRecycleItem, EventKind::MenuSelected, DeleteToRecycleBinMenuSelected},
          {kLocateFileItem, EventKind::MenuSelected, LocateFileMenuSelected},
          {kSingleLoopItem, EventKind::MenuSelected, SingleLoopModeMenuSelected},
          {kListLoopItem, EventKind::MenuSelected, ListLoopModeMenuSelected},
          {kSequentialItem, EventKind::MenuSelected, SequentialModeMenuSelected},
          {kRandomItem, EventKind::MenuSelected, RandomModeMenuSelected},
          {kPlayItem, EventKind::MenuSelected, PlayMenuSelected},
          {kPreviousItem, EventKind::MenuSelected, PreviousMenuSelected},
          {kNextItem, EventKind::MenuSelected, NextMenuSelected},
          {kStopItem, EventKind::MenuSelected, StopMenuSelected},
          {kRecordItem, EventKind::MenuSelected, RecordMenuSelected},
          {kSettingsItem, EventKind::MenuSelected, SettingsMenuSelected},
          {kResetWindowsItem, EventKind::MenuSelected, ResetWindowsMenuSelected},
          {kExitItem, EventKind::MenuSelected, ExitMenuSelected},
      },
      // Esc exits, as the menu item "退出(ESC)" says.
      tk::DialogKeys<App>{nullptr, ExitMenuSelected});
  return routes;
}

// The table is built without any App; the app is supplied only here. Each call therefore returns a
// handler that runs the one shared table against the app it is given.
tk::EventHandler MainWindowHandler(App& app) { return MainWindowRoutes().Handler(app); }

}  // namespace player
