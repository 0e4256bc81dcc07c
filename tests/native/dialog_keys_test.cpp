// The keyboard of the program's windows as the forms and the route tables
// decide it: where Tab stops, in which order, and what Enter and Esc do in
// each window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lyrics/lyrics_download_window.h"
#include "lyrics/lyrics_window.h"
#include "player/about_window.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/settings_window.h"
#include "player/song_list.h"
#include "player/song_search.h"
#include "test_app.h"
#include "toolkit/routes.h"

namespace {

using tk::ControlDesc;
using tk::EventKind;
using tk::Kind;
using tk::Prop;

std::vector<std::string> TabNames(const tk::FormDesc& form) {
  std::vector<std::string> names;
  for (tk::ControlRef ref : tk::TabOrder(form)) names.push_back(tk::Describe(form, ref)->name);
  return names;
}

// Every control a user acts on, in the form's order; nothing the user cannot
// see (the about button beneath the playlist, the lyrics window's close
// button above its client area, the download window's text box beyond its
// right edge) and nothing that only shows (labels, the canvas, timers).
TEST(TabOrder, EachWindowStopsAtWhatTheUserActsOnInTheFormsOrder) {
  const struct {
    const tk::FormDesc& form;
    std::vector<std::string> stops;
  } cases[] = {
      {player::MainWindowForm(),
       {"播放暂停按钮", "上一曲按钮", "下一曲按钮", "停止按钮", "录音按钮", "添加按钮", "删除按钮",
        "模式按钮", "查找按钮", "设置按钮", "歌词按钮", "歌曲进度条", "音量大小", "超级列表框1"}},
      {player::SongSearchWindowForm(), {"编辑框1", "播放按钮", "单选框1", "单选框2"}},
      {lyrics::LyricsDownloadWindowForm(),
       {"编辑框1", "编辑框2", "搜索按钮", "超级列表框1", "编辑框4", "下载按钮", "取消按钮"}},
      {player::SettingsWindowForm(),
       {"组合框", "选择框1", "字体颜色选择器", "背景颜色选择器", "背景交换颜色选择器",
        "选中颜色选择器", "选中交换颜色选择器", "歌词颜色选择器", "高亮歌词颜色选择器"}},
      {lyrics::LyricsWindowForm(),
       {"上一曲标签", "播放标签", "下一曲标签", "置顶", "没有找到1", "没有找到2"}},
      {player::AboutWindowForm(), {"超级链接框1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(TabNames(c.form), c.stops) << c.form.name;
}

// What the routines of a small window saw.
struct Log {
  std::vector<std::string> ran;
};
void Enter(Log& log) { log.ran.push_back("enter"); }
void Escape(Log& log) { log.ran.push_back("escape"); }
void BoxKey(Log& log, int64_t key) { log.ran.push_back("box " + std::to_string(key)); }

const int kWindow = 91;
const tk::FormDesc& SmallForm() {
  static const tk::FormDesc form{kWindow,
                                 "SmallWindow",
                                 "small",
                                 100,
                                 100,
                                 0,
                                 nullptr,
                                 0,
                                 {
                                     ControlDesc{"按钮", Kind::Button},
                                     ControlDesc{"编辑框", Kind::EditBox},
                                     ControlDesc{"列表", Kind::ListView},
                                     ControlDesc{"选择框", Kind::CheckBox},
                                 }};
  return form;
}

TEST(DialogKeys, EnterIsTheWindowsWhereNoBoxOrListHasItAndEscAlways) {
  static const tk::RouteTable<Log> both(SmallForm(), {{"编辑框", EventKind::KeyPressed, BoxKey}},
                                        tk::DialogKeys<Log>{Enter, Escape});
  static const tk::RouteTable<Log> escapeOnly(SmallForm(),
                                              {{"编辑框", EventKind::KeyPressed, BoxKey}},
                                              tk::DialogKeys<Log>{nullptr, Escape});
  static const tk::RouteTable<Log> none(SmallForm(), {{"编辑框", EventKind::KeyPressed, BoxKey}});
  const struct {
    const tk::RouteTable<Log>& routes;
    int key, focused;  // focused: control number, 0 none
    const char* ran;   // "" nothing
  } cases[] = {
      {both, 27, 0, "escape"}, {both, 27, 2, "escape"},
      {both, 27, 3, "escape"}, {both, 13, 0, "enter"},
      {both, 13, 1, "enter"},  {both, 13, 4, "enter"},
      {both, 13, 2, ""},       {both, 13, 3, ""},  // the box's and the list's
      {both, 32, 0, ""},       {both, 46, 0, ""},
      {escapeOnly, 13, 0, ""}, {escapeOnly, 27, 2, "escape"},
      {none, 27, 0, ""},       {none, 13, 0, ""},
  };
  for (const auto& c : cases) {
    Log log;
    const int64_t answer =
        c.routes.Handler(log)(tk::Event{EventKind::KeyPressed, {kWindow, 0}, c.key, c.focused});
    const std::string what = std::to_string(c.key) + " at " + std::to_string(c.focused);
    EXPECT_EQ(answer, *c.ran ? 1 : 0) << what;  // 0: the key goes on to the control
    EXPECT_EQ(log.ran, *c.ran ? std::vector<std::string>{c.ran} : std::vector<std::string>{})
        << what;
  }
  // A control's own key event is its route's, Enter and Esc included.
  Log log;
  EXPECT_EQ(both.Handler(log)(tk::Event{EventKind::KeyPressed, {kWindow, 2}, 27}), 0);
  EXPECT_EQ(log.ran, std::vector<std::string>{"box 27"});
}

int Number(const tk::FormDesc& form, const char* name) { return tk::Find(form, name).control; }

int64_t PressKey(TestApp& t, int window, int key, int focused = 0) {
  return t.ui.Fire(tk::ControlRef{window, 0}, EventKind::KeyPressed, key, focused);
}

TEST(DialogKeys, EscOnTheMainWindowExitsAsItsMenuSays) {
  TestApp t;
  t.Start();
  t.ui.SetPlace(t.Main(), 210, 120, 307, 516);
  EXPECT_THROW(PressKey(t, player::kMainWindow, 27, t.C("超级列表框1").control),
               tk::headless::ProcessExit);
  EXPECT_EQ(player::ReadSetting(t.app, "界面布局", "启动窗口左边", "<none>"), "210");
}

TEST(DialogKeys, EnterOnTheMainWindowIsLeftToItsControls) {
  TestApp t;
  t.Start();
  EXPECT_EQ(PressKey(t, player::kMainWindow, 13), 0);
  EXPECT_TRUE(t.ui.IsLoaded(player::kMainWindow));
}

// Esc closes each secondary window through its own close routine, which
// keeps what the window keeps; the player goes on.
TEST(DialogKeys, EscClosesEachSecondaryWindowAsItsCloseBox) {
  const struct {
    const char* what;
    int window;
    void (*open)(player::App&);
    const char* section;  // what its close stores ("" nothing)
    const char* key;
    const char* stored;
  } cases[] = {
      {"search", player::kSongSearchWindow, player::FindButtonClicked, "查找选项", "当前为",
       "汉字首拼"},
      {"settings", player::kSettingsWindow, player::SettingsButtonClicked, "界面布局",
       "设置窗口左边", "333"},
      {"lyrics", player::kLyricsWindow, lyrics::OpenLyricsWindow, "歌词启动窗口", "是否：", "真"},
      {"download", player::kLyricsDownloadWindow, lyrics::LyricsWindowDownloadMenuSelected,
       "界面布局", "歌词下载窗口左边", "333"},
      {"about", player::kAboutWindow, player::AboutButtonClicked, "", "", ""},
  };
  for (const auto& c : cases) {
    TestApp t;
    t.Start();
    c.open(t.app);
    ASSERT_TRUE(t.ui.IsLoaded(c.window)) << c.what;
    t.ui.SetPlace(tk::ControlRef{c.window, 0}, 333, 222, 200, 100);
    EXPECT_EQ(PressKey(t, c.window, 27), 1) << c.what;
    EXPECT_FALSE(t.ui.IsLoaded(c.window)) << c.what;
    EXPECT_TRUE(t.ui.IsLoaded(player::kMainWindow)) << c.what;
    if (*c.section) {
      EXPECT_EQ(player::ReadSetting(t.app, c.section, c.key, "<none>"), c.stored) << c.what;
    }
  }
}

// Enter in the search window plays what was found (as its play button)
// unless the query box has the focus: Enter there is the box's own.
TEST(DialogKeys, EnterInTheSearchWindowPlaysWhereTheQueryBoxDoesNotHaveIt) {
  const tk::FormDesc& form = player::SongSearchWindowForm();
  const struct {
    const char* focused;
    int64_t answer;
    bool closed;
  } cases[] = {
      {"单选框1", 1, true},
      {"单选框2", 1, true},
      {nullptr, 1, true},
      {"编辑框1", 0, false},
  };
  for (const auto& c : cases) {
    TestApp t;
    t.Start();
    const std::string song = "c:\\音乐\\晴天.mp3";
    t.sys.AddAudioFile(song, 60000);
    player::AddSongToPlaylist(t.app, song);
    player::FindButtonClicked(t.app);
    t.ui.SetText(player::SongSearchControl("编辑框1"), Prop::Text, "qt");
    t.ui.Fire(player::SongSearchControl("编辑框1"), EventKind::Changed);
    const char* what = c.focused ? c.focused : "(none)";
    EXPECT_EQ(PressKey(t, player::kSongSearchWindow, 13, c.focused ? Number(form, c.focused) : 0),
              c.answer)
        << what;
    EXPECT_EQ(!t.ui.IsLoaded(player::kSongSearchWindow), c.closed) << what;
    EXPECT_EQ(t.Media().State() == tk::PlayerPlaying, c.closed) << what;
  }
}

// Enter in the download window searches, except in a box or the list: the
// artist and title boxes and the list search through their own routes, the
// file-name box keeps it.
TEST(DialogKeys, EnterInTheDownloadWindowSearchesWhereNoBoxHasIt) {
  const tk::FormDesc& form = lyrics::LyricsDownloadWindowForm();
  const struct {
    const char* focused;
    int64_t answer;
    size_t requests;
  } cases[] = {
      {nullptr, 1, 1},
      {"编辑框4", 0, 0},
      {"编辑框2", 0, 0},
      {"超级列表框1", 0, 0},
  };
  for (const auto& c : cases) {
    TestApp t;
    t.Start();
    player::WriteSetting(t.app, "歌词设置", "服务器", "lrc.test");
    lyrics::LyricsWindowDownloadMenuSelected(t.app);
    t.ui.SetText(lyrics::LyricsDownloadControl("编辑框1"), Prop::Text, "歌手");
    t.ui.SetText(lyrics::LyricsDownloadControl("编辑框2"), Prop::Text, "歌名");
    const char* what = c.focused ? c.focused : "(none)";
    EXPECT_EQ(
        PressKey(t, player::kLyricsDownloadWindow, 13, c.focused ? Number(form, c.focused) : 0),
        c.answer)
        << what;
    EXPECT_EQ(t.sys.httpRequests.size(), c.requests) << what;
    EXPECT_TRUE(t.ui.IsLoaded(player::kLyricsDownloadWindow)) << what;
  }
}

}  // namespace
