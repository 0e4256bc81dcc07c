// The main window's form and the routing of its events.
#include <cstring>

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

namespace player {

using tk::ControlDesc;
using tk::Kind;

namespace {

ControlDesc Control(const char* name, Kind kind, int x, int y, int w, int h,
                    const char* text = "", uint32_t flags = 0) {
  return tk::Placed(name, kind, x, y, w, h, text, flags);
}

ControlDesc Timer(const char* name, int period = 0) {
  ControlDesc d{name, Kind::Timer};
  d.period = period;
  return d;
}

ControlDesc Menu(const char* name, const char* parent = nullptr) {
  ControlDesc d{name, Kind::Menu};
  d.text = name;
  d.parent = parent;
  return d;
}

ControlDesc Item(const char* name, const char* menu) {
  ControlDesc d{name, Kind::MenuItem};
  d.text = name;
  d.parent = menu;
  return d;
}

ControlDesc Separator(const char* menu) {
  ControlDesc d{"-", Kind::MenuSeparator};
  d.text = "-";
  d.parent = menu;
  return d;
}

tk::FormDesc BuildForm() {
  ControlDesc list = Control("超级列表框1", Kind::ListView, 5, 101, 288, 358);
  list.columns = {"歌曲编号", "歌曲名称"};
  list.columnWidths = {60, 200};
  return tk::FormDesc{
      kMainWindow, "MainWindow", "Orvik乐播放器", 307, 516,
      tk::FormSizable | tk::FormNoMaximise, nullptr, 0,
      {
          Control("播放暂停按钮", Kind::Button, 59, 6, 49, 23, "播放"),
          Control("上一曲按钮", Kind::Button, 9, 6, 49, 23, "上一曲"),
          Control("下一曲按钮", Kind::Button, 109, 6, 49, 23, "下一曲"),
          Control("停止按钮", Kind::Button, 159, 6, 49, 23, "停止"),
          Control("录音按钮", Kind::Button, 209, 6, 49, 23, "录音"),
          Control("添加按钮", Kind::Button, 5, 73, 49, 23, "添加"),
          Control("删除按钮", Kind::Button, 56, 73, 46, 23, "删除"),
          Control("模式按钮", Kind::Button, 103, 73, 46, 23, "模式"),
          Control("查找按钮", Kind::Button, 150, 73, 44, 23, "查找"),
          Control("设置按钮", Kind::Button, 195, 73, 49, 23, "设置"),
          Control("歌词按钮", Kind::Button, 246, 73, 49, 23, "歌词开"),
          Control("关于按钮", Kind::Button, 80, 152, 48, 23, "关于"),
          Control("时间标签1", Kind::TransparentLabel, 5, 49, 65, 24, "正在播放："),
          Control("时间标签", Kind::TransparentLabel, 8, 30, 46, 24, "00:00"),
          Control("总时间标签", Kind::TransparentLabel, 228, 34, 36, 16, "00:00"),
          Control("音量百分比标签", Kind::TransparentLabel, 271, 54, 30, 16),
          Control("没有播放标签", Kind::TransparentLabel, 72, 55, 144, 12, "没有播放"),
          Control("歌曲名标签", Kind::TransparentLabel, 40, 175, 96, 16, "歌曲名标签"),
          // Shown by the first song start; until then "没有播放" shows.
          Control("画板1", Kind::Canvas, 64, 54, 192, 14, "", tk::FlagHidden),
          Control("歌曲进度条", Kind::TrackBar, 41, 34, 180, 13),
          Control("音量大小", Kind::VerticalTrackBar, 272, 7, 13, 46),
          list,
          // Message sinks of the relay (no text; they lie under the list).
          Control("标签1", Kind::Label, 83, 192, 48, 48, "", tk::FlagHidden),
          Control("标签2", Kind::Label, 171, 208, 56, 48, "", tk::FlagHidden),
          Timer("播放时间时钟"),
          Timer("歌曲滚动时钟"),
          Timer("列表时钟", 10),
          Timer("录音时钟"),
          ControlDesc{"媒体播放1", Kind::MediaPlayer},
          ControlDesc{"录音1", Kind::WaveRecorder},
          Menu("添加"),
          Item("添加文件(&F)", "添加"),
          Item("添加目录(&P)", "添加"),
          Separator("添加"),
          Item("刷新列表(&E)", "添加"),
          Menu("删除"),
          Item("移除选中(&D)", "删除"),
          Item("移除所有(&A)", "删除"),
          Item("去除重复(&S)", "删除"),
          Separator("删除"),
          Item("删除到回收站(&P)", "删除"),
          Separator("删除"),
          Item("定位文件(&K)", "删除"),
          Menu("模式"),
          Item("单曲循环(&S)", "模式"),
          Item("列表循环(&N)", "模式"),
          Item("顺序播放(&C)", "模式"),
          Item("随机播放(&R)", "模式"),
          Menu("编辑"),
          Menu("播放控制", "编辑"),
          Item("播放", "播放控制"),
          Item("上一曲", "播放控制"),
          Item("下一曲", "播放控制"),
          Item("停止", "播放控制"),
          Item("录音", "播放控制"),
          Item("软件设置(&O)", "编辑"),
          Item("重置窗口(&Z)", "编辑"),
          Item("退出(ESC)", "编辑"),
      }};
}

// One routed event: the control's name (nullptr: the window), the event and
// the routine.
struct Route {
  const char* name;
  tk::EventKind kind;
  int64_t (*run)(App&, const tk::Event&);
};

#define ROUTE(name, kind, ...)                                                      \
  Route {                                                                          \
    name, tk::EventKind::kind, [](App& app, const tk::Event& e) -> int64_t {       \
      (void)e;                                                                     \
      __VA_ARGS__;                                                                 \
      return 0;                                                                    \
    }                                                                              \
  }

const Route kRoutes[] = {
    // The window.
    Route{nullptr, tk::EventKind::Created, [](App& app, const tk::Event&) -> int64_t {
            MainWindowCreated(app);
            return 0;
          }},
    Route{nullptr, tk::EventKind::CanBeClosed,
          [](App& app, const tk::Event&) -> int64_t { return MainWindowCanBeClosed(app); }},
    ROUTE(nullptr, Tray, MainWindowTrayEvent(app, e.a)),
    ROUTE(nullptr, SizeChanged, MainWindowSizeChanged(app)),
    ROUTE(nullptr, PositionChanged, MainWindowPositionChanged(app)),
    ROUTE(nullptr, GotFocus, MainWindowGotFocus(app)),
    // Buttons.
    ROUTE("播放暂停按钮", Clicked, PlayPauseButtonClicked(app)),
    ROUTE("上一曲按钮", Clicked, PreviousButtonClicked(app)),
    ROUTE("下一曲按钮", Clicked, NextButtonClicked(app)),
    ROUTE("停止按钮", Clicked, StopButtonClicked(app)),
    ROUTE("录音按钮", Clicked, RecordButtonClicked(app)),
    ROUTE("添加按钮", Clicked, AddButtonClicked(app)),
    ROUTE("删除按钮", Clicked, DeleteButtonClicked(app)),
    ROUTE("模式按钮", Clicked, ModeButtonClicked(app)),
    ROUTE("查找按钮", Clicked, FindButtonClicked(app)),
    ROUTE("设置按钮", Clicked, SettingsButtonClicked(app)),
    ROUTE("歌词按钮", Clicked, lyrics::LyricsButtonClicked(app)),
    ROUTE("关于按钮", Clicked, AboutButtonClicked(app)),
    // Sliders, list, relay labels, timers.
    ROUTE("歌曲进度条", Changed, SongProgressBarChanged(app)),
    ROUTE("音量大小", Changed, VolumeSliderChanged(app)),
    ROUTE("超级列表框1", DoubleClicked, PlaylistDoubleClicked(app)),
    ROUTE("超级列表框1", KeyPressed, PlaylistKeyPressed(app, e.a)),
    ROUTE("超级列表框1", RightClicked, PlaylistRightClicked(app)),
    Route{"标签1", tk::EventKind::Feedback,
          [](App& app, const tk::Event& e) { return Label1Feedback(app, e.a, e.b); }},
    Route{"标签2", tk::EventKind::Feedback,
          [](App& app, const tk::Event& e) { return Label2Feedback(app, e.a, e.b); }},
    ROUTE("播放时间时钟", Tick, PlayTimeTimerTick(app)),
    ROUTE("歌曲滚动时钟", Tick, SongScrollTimerTick(app)),
    ROUTE("列表时钟", Tick, ListTimerTick(app)),
    // Menus.
    ROUTE("添加文件(&F)", MenuSelected, AddFilesMenuSelected(app)),
    ROUTE("添加目录(&P)", MenuSelected, AddFolderMenuSelected(app)),
    ROUTE("刷新列表(&E)", MenuSelected, RefreshListMenuSelected(app)),
    ROUTE("移除选中(&D)", MenuSelected, RemoveSelectedMenuSelected(app)),
    ROUTE("移除所有(&A)", MenuSelected, RemoveAllMenuSelected(app)),
    ROUTE("去除重复(&S)", MenuSelected, RemoveDuplicatesMenuSelected(app)),
    ROUTE("删除到回收站(&P)", MenuSelected, DeleteToRecycleBinMenuSelected(app)),
    ROUTE("定位文件(&K)", MenuSelected, LocateFileMenuSelected(app)),
    ROUTE("单曲循环(&S)", MenuSelected, SingleLoopModeMenuSelected(app)),
    ROUTE("列表循环(&N)", MenuSelected, ListLoopModeMenuSelected(app)),
    ROUTE("顺序播放(&C)", MenuSelected, SequentialModeMenuSelected(app)),
    ROUTE("随机播放(&R)", MenuSelected, RandomModeMenuSelected(app)),
    ROUTE("播放", MenuSelected, PlayMenuSelected(app)),
    ROUTE("上一曲", MenuSelected, PreviousMenuSelected(app)),
    ROUTE("下一曲", MenuSelected, NextMenuSelected(app)),
    ROUTE("停止", MenuSelected, StopMenuSelected(app)),
    ROUTE("录音", MenuSelected, RecordMenuSelected(app)),
    ROUTE("软件设置(&O)", MenuSelected, SettingsMenuSelected(app)),
    ROUTE("重置窗口(&Z)", MenuSelected, ResetWindowsMenuSelected(app)),
    ROUTE("退出(ESC)", MenuSelected, ExitMenuSelected(app)),
};

#undef ROUTE

}  // namespace

const tk::FormDesc& MainWindowForm() {
  static const tk::FormDesc form = BuildForm();
  return form;
}

tk::ControlRef MainControl(const char* name) { return tk::Find(MainWindowForm(), name); }

tk::EventHandler MainWindowHandler(App& app) {
  return [&app](const tk::Event& e) -> int64_t {
    if (e.source.window != kMainWindow) return 0;
    const ControlDesc* d = tk::Describe(MainWindowForm(), e.source);
    if (!e.source.IsWindow() && !d) return 0;
    for (const Route& r : kRoutes) {
      if (r.kind != e.kind) continue;
      bool same = r.name ? d && std::strcmp(r.name, d->name) == 0 : e.source.IsWindow();
      if (same) return r.run(app, e);
    }
    return 0;
  };
}

}  // namespace player
