// The lyrics window: its form, opening and closing, its place and start-up
// flag, the lyric colours and the line labels.
#include <cmath>
#include <cstring>

#include "docking/docking.h"
#include "lyrics/lyrics.h"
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

namespace lyrics {

using player::App;
using tk::ControlDesc;
using tk::Kind;
using tk::Prop;

namespace {

const char kPictureFile[] = "\\歌词图片";
const int32_t kDefaultLyricColour = 12632256;  // light grey
const int32_t kDefaultHighlightColour = 128;   // dark red
const char kHyphens[] = "-------------------------------------------------------";  // 55

ControlDesc Label(const char* name, int x, int y, int w, int h, const char* text, int font,
                  uint32_t flags = 0) {
  ControlDesc d = tk::Placed(name, Kind::TransparentLabel, x, y, w, h, text, flags);
  d.fontHeight = font;
  return d;
}

ControlDesc Line(const char* name, int y, int w, int h, uint32_t flags) {
  return Label(name, 13, y, w, h, "", flags & tk::FlagHidden || y < 0 ? 0 : 16,
               tk::FlagCentre | flags);
}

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
  ControlDesc canvas = Label("画板1", 69, 3, 267, 16, "", 12, FlagHidden | FlagBold);
  canvas.kind = Kind::Canvas;
  ControlDesc closeButton{"关闭按钮", Kind::PictureButton, 262, -58, 38, 18};
  ControlDesc separator1 = Control("选项分隔1", Kind::MenuSeparator, "选项");
  ControlDesc separator2 = Control("选项分隔2", Kind::MenuSeparator, "选项");
  ControlDesc separator3 = Control("选项分隔3", Kind::MenuSeparator, "选项");
  for (ControlDesc* s : {&separator1, &separator2, &separator3}) s->text = "-";
  return tk::FormDesc{
      player::kLyricsWindow, "LyricsWindow", "歌词显示窗口", 347, 310,
      tk::FormToolWindow | tk::FormNoMaximise, "宋体", 12,
      {
          Label("时间标签1", 5, 4, 66, 12, "正在播放：", 12, FlagBold),
          Label("没有播放标签", 75, 4, 168, 12, "没有播放", 12, FlagBold),
          canvas,
          Label("上一曲标签", 9, 23, 50, 17, "上一曲", 16, FlagBold | FlagHandCursor | FlagNoWrap),
          Label("播放标签", 68, 23, 39, 16, "播放", 16, FlagBold | FlagHandCursor),
          Label("下一曲标签", 114, 23, 49, 16, "下一曲", 16, FlagBold | FlagHandCursor | FlagNoWrap),
          Label("时间标签", 168, 20, 46, 24, "00:00", 16, FlagBold),
          Label("斜杠标签", 216, 24, 8, 16, "/", 16, FlagBold),
          Label("总时间标签", 229, 24, 44, 16, "00:00", 16, FlagBold),
          Label("置顶", 277, 19, 58, 24, "未置顶", 16, FlagBold | FlagHandCursor),
          Label("透明标签13", 4, 19, 333, 2, kHyphens, 0),
          Label("透明标签14", 4, 41, 333, 2, kHyphens, 0),
          // The lyric lines: seven shown, "透明标签6" the current one.
          Line("透明标签1", -20, 312, 24, 0),
          Line("透明标签2", 54, 312, 24, FlagHidden),
          Line("透明标签3", 47, 312, 32, FlagBold),
          Line("透明标签4", 86, 320, 32, FlagBold),
          Line("透明标签5", 125, 312, 32, FlagBold),
          Line("透明标签6", 165, 312, 32, FlagBold),
          Line("透明标签7", 205, 312, 32, FlagBold),
          Line("透明标签8", 245, 312, 32, FlagBold),
          Line("透明标签9", 288, 320, 28, FlagBold),
          Line("透明标签10", 331, 312, 30, FlagHidden),
          Line("透明标签11", 372, 320, 22, FlagHidden),
          Label("透明标签12", 13, 410, 312, 27, "", 0),
          Label("标签", 77, 103, 176, 47, kBannerText, 19, tk::FlagCentre),
          Label("没有找到1", 66, 102, 200, 19, "点击匹配本地歌词", 19, link),
          Label("没有找到2", 57, 132, 218, 19, "点击从网上下载歌词", 19, link),
          Label("透明标签15", 105, 152, 168, 24, "此歌曲没有歌词！", 16, FlagHidden),
          Label("歌词显示", 8, -49, 80, 24, "歌词显示", 19),
          closeButton,
          ControlDesc{"通用对话框1", Kind::FileDialog},
          ControlDesc{"时钟1", Kind::Timer},
          ControlDesc{"时钟2", Kind::Timer},
          Control("选项", Kind::Menu),
          Control("歌词下载", Kind::MenuItem, "选项"),
          Control("浏览歌词", Kind::MenuItem, "选项"),
          Control("歌词定位", Kind::MenuItem, "选项"),
          separator1,
          Control("软件设置", Kind::MenuItem, "选项"),
          Control("重置窗口", Kind::MenuItem, "选项"),
          separator2,
          Control("关于/帮助", Kind::MenuItem, "选项"),
          separator3,
          Control("退出程序", Kind::MenuItem, "选项"),
      }};
}

// Events routed to routines without arguments (name nullptr: the window).
struct Route {
  const char* name;
  tk::EventKind kind;
  void (*run)(App&);
};

const Route kRoutes[] = {
    {"时钟1", tk::EventKind::Tick, LyricsWindowSyncTimerTick},
    {"时钟2", tk::EventKind::Tick, LyricsWindowNoticeTimerTick},
    {"播放标签", tk::EventKind::LeftButtonDown, LyricsWindowPlayLabelPressed},
    {"上一曲标签", tk::EventKind::LeftButtonDown, LyricsWindowPreviousLabelPressed},
    {"下一曲标签", tk::EventKind::LeftButtonDown, LyricsWindowNextLabelPressed},
    {"置顶", tk::EventKind::LeftButtonUp, LyricsWindowTopmostLabelReleased},
    {"没有找到1", tk::EventKind::LeftButtonDown, LyricsWindowMatchLinkPressed},
    {"没有找到2", tk::EventKind::LeftButtonUp, LyricsWindowDownloadLinkReleased},
    {nullptr, tk::EventKind::RightButtonUp, LyricsWindowRightReleased},
    {"歌词显示", tk::EventKind::RightButtonUp, LyricsWindowDisplayLabelRightReleased},
    {"标签", tk::EventKind::RightButtonUp, LyricsWindowStatusLabelRightReleased},
    {"没有找到1", tk::EventKind::RightButtonUp, LyricsWindowMatchLinkRightReleased},
    {"没有找到2", tk::EventKind::RightButtonUp, LyricsWindowDownloadLinkRightReleased},
    {"透明标签2", tk::EventKind::RightButtonUp, LyricsWindowLine2RightReleased},
    {"透明标签3", tk::EventKind::RightButtonUp, LyricsWindowLine3RightReleased},
    {"透明标签4", tk::EventKind::RightButtonUp, LyricsWindowLine4RightReleased},
    {"透明标签5", tk::EventKind::RightButtonUp, LyricsWindowLine5RightReleased},
    {"透明标签6", tk::EventKind::RightButtonUp, LyricsWindowLine6RightReleased},
    {"透明标签7", tk::EventKind::RightButtonUp, LyricsWindowLine7RightReleased},
    {"透明标签8", tk::EventKind::RightButtonUp, LyricsWindowLine8RightReleased},
    {"透明标签9", tk::EventKind::RightButtonUp, LyricsWindowLine9RightReleased},
    {"透明标签10", tk::EventKind::RightButtonUp, LyricsWindowLine10RightReleased},
    {"歌词下载", tk::EventKind::MenuSelected, LyricsWindowDownloadMenuSelected},
    {"浏览歌词", tk::EventKind::MenuSelected, LyricsWindowBrowseMenuSelected},
    {"歌词定位", tk::EventKind::MenuSelected, LyricsWindowLocateMenuSelected},
    {"软件设置", tk::EventKind::MenuSelected, LyricsWindowSettingsMenuSelected},
    {"重置窗口", tk::EventKind::MenuSelected, LyricsWindowResetWindowsMenuSelected},
    {"关于/帮助", tk::EventKind::MenuSelected, LyricsWindowAboutMenuSelected},
    {"退出程序", tk::EventKind::MenuSelected, LyricsWindowExitMenuSelected},
};

tk::ControlRef LyricsWindowRef() { return tk::ControlRef{player::kLyricsWindow, 0}; }

// A colour from text: the number as an unsigned 32-bit value, of which a
// colour keeps the low 24 bits (4294967295 is white); 0 when it is no
// number or beyond 32 bits.
int32_t ColourValue(const std::string& text) {
  const double v = std::trunc(player::NumericValue(text));
  if (!(v >= -2147483648.0 && v <= 4294967295.0)) return 0;
  return int32_t(uint32_t(int64_t(v)) & 0xFFFFFFu);
}

}  // namespace

const tk::FormDesc& LyricsWindowForm() {
  static const tk::FormDesc form = BuildForm();
  return form;
}

tk::ControlRef LyricsControl(const char* name) { return tk::Find(LyricsWindowForm(), name); }

bool LyricsWindowLoaded(App& app) { return app.ui.IsLoaded(player::kLyricsWindow); }

tk::EventHandler LyricsWindowHandler(App& app) {
  return [&app](const tk::Event& e) -> int64_t {
    if (e.source.window != player::kLyricsWindow) return 0;
    if (e.source.IsWindow() && e.kind == tk::EventKind::Created) {
      LyricsWindowCreated(app);
      return 0;
    }
    if (e.source.IsWindow() && e.kind == tk::EventKind::CanBeClosed)
      return LyricsWindowCanBeClosed(app);
    const ControlDesc* d = tk::Describe(LyricsWindowForm(), e.source);
    for (const Route& r : kRoutes) {
      if (r.kind != e.kind) continue;
      if (r.name ? d && std::strcmp(r.name, d->name) == 0 : e.source.IsWindow()) {
        r.run(app);
        break;
      }
    }
    return 0;
  };
}

void LyricsButtonClicked(App& app) {
  if (LyricsWindowLoaded(app))
    CloseLyricsWindow(app);
  else
    OpenLyricsWindow(app);
}

void OpenLyricsWindow(App& app) {
  if (LyricsWindowLoaded(app)) return;
  tk::Toolkit& ui = app.ui;
  LoadLyricColours(app);
  ui.LoadWindow(LyricsWindowForm(), LyricsWindowHandler(app));
  const int state = ui.Player(player::MainControl("媒体播放1")).State();
  if (state == tk::PlayerPlaying || state == tk::PlayerPaused) {
    ui.SetInt(LyricsControl("没有播放标签"), Prop::Visible, 0);
    ui.SetInt(LyricsControl("画板1"), Prop::Visible, 1);
  }
  const bool pauseShown = ui.GetText(player::MainControl("播放暂停按钮"), Prop::Caption) == "暂停";
  ui.SetText(LyricsControl("播放标签"), Prop::Caption, pauseShown ? "暂停" : "播放");
  for (const char* name : {"时间标签", "时间标签1", "画板1", "上一曲标签", "播放标签", "下一曲标签",
                           "置顶", "总时间标签", "斜杠标签", "标签", "没有找到2", "没有找到1",
                           "没有播放标签"})
    ui.SetInt(LyricsControl(name), Prop::TextColour, app.player.fontColour);
  ui.SetText(player::MainControl("歌词按钮"), Prop::Caption, "歌词开");
  player::WriteSetting(app, player::kLyricsWindowOpenSection, player::kAnswerKey, "假");
  docking::UnhookDockWindows(app);
  docking::RegisterDockWindow(app, ui.Handle(LyricsWindowRef()));
  docking::HookDockWindows(app, 1, 0);
}

void CloseLyricsWindow(App& app) {
  if (!LyricsWindowLoaded(app)) return;
  tk::Toolkit& ui = app.ui;
  player::SaveWindowPlace(app, LyricsWindowRef(), player::kLyricsWindowPlace);
  player::WriteSetting(app, player::kLyricsWindowOpenSection, player::kAnswerKey, "真");
  ui.SetText(player::MainControl("歌词按钮"), Prop::Caption, "歌词关");
  ui.DestroyWindow(player::kLyricsWindow);
}

int64_t LyricsWindowCanBeClosed(App& app) {
  CloseLyricsWindow(app);
  return 0;  // the window is gone already
}

void LyricsWindowCreated(App& app) {
  tk::Toolkit& ui = app.ui;
  player::PlaceWindow(app, LyricsWindowRef(),
                      player::ReadSettingNumber(app, player::kLayoutSection,
                                                 player::kLyricsWindowPlace.left, "408"),
                      player::ReadSettingNumber(app, player::kLayoutSection,
                                                 player::kLyricsWindowPlace.top, "50"));
  const std::string picture = app.sys.RunDirectory() + kPictureFile;
  if (app.sys.FileExists(picture)) ui.SetText(LyricsWindowRef(), Prop::BackgroundPicture, picture);
  SetUpLyricLineLabels(app, app.player.lyricColour, app.player.lyricHighlightColour);
  if (app.player.currentSongIndex > 0) FindAndLoadCurrentLyrics(app);
}

void SetUpLyricLineLabels(App& app, int32_t normal, int32_t highlight) {
  auto& L = app.lyrics;
  L.lyricLabelsAbove.clear();
  L.lyricLabelsBelow.clear();
  L.shownLineTexts.clear();
  for (const char* name : {"透明标签5", "透明标签4", "透明标签3", "透明标签2", "透明标签1"})
    L.lyricLabelsAbove.push_back(LyricsControl(name));
  L.currentLyricLabel = LyricsControl("透明标签6");
  for (const char* name : {"透明标签7", "透明标签8", "透明标签9", "透明标签10", "透明标签11"})
    L.lyricLabelsBelow.push_back(LyricsControl(name));
  // The labels are single-line, centred and transparent by their form.
  ApplyLyricColours(app, normal, highlight);
}

void LoadLyricColours(App& app) {
  auto& p = app.player;
  p.lyricColour = kDefaultLyricColour;
  p.lyricHighlightColour = kDefaultHighlightColour;
  std::string text;
  const std::string path = app.sys.RunDirectory() + player::kLyricColourFile;
  if (!app.sys.FileExists(path) || !app.sys.ReadFile(path, &text)) return;
  text = text.substr(0, text.find('\0'));
  const size_t split = text.find("---");
  if (split == std::string::npos || text.find("---", split + 3) != std::string::npos) return;
  p.lyricColour = ColourValue(text.substr(0, split));
  p.lyricHighlightColour = ColourValue(text.substr(split + 3));
}

void ApplyLyricColours(App& app) {
  ApplyLyricColours(app, app.player.lyricColour, app.player.lyricHighlightColour);
}

void ApplyLyricColours(App& app, int32_t normal, int32_t highlight) {
  auto& L = app.lyrics;
  if (L.currentLyricLabel.IsNull() || !app.ui.IsLoaded(L.currentLyricLabel.window)) return;
  for (const tk::ControlRef& label : L.lyricLabelsAbove) app.ui.SetInt(label, Prop::TextColour, normal);
  for (const tk::ControlRef& label : L.lyricLabelsBelow) app.ui.SetInt(label, Prop::TextColour, normal);
  app.ui.SetInt(L.currentLyricLabel, Prop::TextColour, highlight);
}

}  // namespace lyrics
