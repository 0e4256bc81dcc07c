// The lyrics window's commands: transport labels, the always-on-top switch,
// the links, the menu "选项" and its items, the notice of "歌词定位".
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lyrics/lyrics_window_commands.h"
#include "player/names_outside_gbk.h"
#include "lyrics/lyrics_lookup.h"
#include "lyrics/lyrics_window.h"
#include "lyrics_fixture.h"
#include "player/playback.h"
#include "player/song_list.h"

namespace {

using tk::EventKind;
using tk::Prop;

// A started player with its lyrics window open and three songs a, b, c in
// c:\ (10 s each); the play mode is none, so next and previous step.
struct CommandsApp : LyricsApp {
  CommandsApp() {
    StartPlayer();
    ui.SetInt(C("随机播放(&R)"), Prop::Checked, 0);
    Click("歌词按钮");
    app.player.lyricsFolder = "d:\\lrc\\";
    for (const char* song : {"c:\\a.mp3", "c:\\b.mp3", "c:\\c.mp3"}) {
      sys.AddAudioFile(song, 10000);
      player::AddSongToPlaylist(app, song);
    }
  }
  int64_t Press(const char* name, EventKind kind = EventKind::LeftButtonDown) {
    return ui.Fire(L(name), kind);
  }
  int64_t Choose(const char* item) { return ui.Fire(L(item), EventKind::MenuSelected); }
  // Plays entry n and applies its lyrics lookup.
  void Play(int n) {
    player::PlaySongAt(app, n);
    lyrics::FinishLyricLookups(app);
  }
  std::string Playlist() { return File(Run("\\播放器默认列表.ini")); }
};

const char kTwoLines[] = "[00:01.00]one\r\n[00:02.00]two\r\n";

TEST(LyricsCommands, PlayLabelPausesAndResumesAndMirrorsTheMainButton) {
  CommandsApp t;
  t.Play(2);
  ASSERT_EQ(t.Media().State(), tk::PlayerPlaying);
  t.Press("播放标签");
  EXPECT_EQ(t.Media().State(), tk::PlayerPaused);
  EXPECT_EQ(t.LText("播放标签"), "播放");
  EXPECT_EQ(t.Text("播放暂停按钮"), "播放");
  t.Press("播放标签");
  EXPECT_EQ(t.Media().State(), tk::PlayerPlaying);
  EXPECT_EQ(t.LText("播放标签"), "暂停");
  EXPECT_EQ(t.app.player.currentSongIndex, 2);
}

TEST(LyricsCommands, PlayLabelWithAnEmptyListOpensNoDialog) {
  LyricsApp t;
  t.StartPlayer();
  t.Click("歌词按钮");
  t.ui.SetText(t.L("播放标签"), Prop::Caption, "暂停");  // whatever it showed before
  t.ui.Fire(t.L("播放标签"), EventKind::LeftButtonDown);
  EXPECT_TRUE(t.ui.dialogs.empty());
  EXPECT_EQ(t.Media().State(), tk::PlayerNothing);
  EXPECT_EQ(t.LText("播放标签"), "播放");
}

TEST(LyricsCommands, PreviousAndNextLabelsStepThroughTheList) {
  CommandsApp t;
  t.Play(2);
  t.Press("下一曲标签");
  EXPECT_EQ(t.app.player.currentSongIndex, 3);
  EXPECT_EQ(t.Media().path(), "c:\\c.mp3");
  t.Press("上一曲标签");
  t.Press("上一曲标签");
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
  EXPECT_EQ(t.Media().path(), "c:\\a.mp3");
}

TEST(LyricsCommands, TopmostSwitchTogglesAndStartsOffInANewWindow) {
  CommandsApp t;
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::AlwaysOnTop), 0);
  EXPECT_EQ(t.LText("置顶"), "未置顶");
  t.Press("置顶", EventKind::LeftButtonUp);
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::AlwaysOnTop), 1);
  EXPECT_EQ(t.LText("置顶"), "已置顶");
  t.Press("置顶", EventKind::LeftButtonDown);  // only the release switches
  EXPECT_EQ(t.LText("置顶"), "已置顶");
  t.Press("置顶", EventKind::LeftButtonUp);
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::AlwaysOnTop), 0);
  EXPECT_EQ(t.LText("置顶"), "未置顶");

  t.Press("置顶", EventKind::LeftButtonUp);
  t.Click("歌词按钮");  // closed while on top, then opened again
  t.Click("歌词按钮");
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::AlwaysOnTop), 0);
  EXPECT_EQ(t.LText("置顶"), "未置顶");
}

TEST(LyricsCommands, RightButtonPopsUpTheOptionsMenuAtTheMouse) {
  CommandsApp t;
  t.ui.mouseX = 612;
  t.ui.mouseY = 345;
  struct Case {
    const char* control;  // nullptr: the window itself
    bool pops;
  } cases[] = {
      {nullptr, true},     {"歌词显示", true},   {"标签", true},       {"没有找到1", true},
      {"没有找到2", true}, {"透明标签2", true},  {"透明标签3", true},  {"透明标签4", true},
      {"透明标签5", true}, {"透明标签6", true},  {"透明标签7", true},  {"透明标签8", true},
      {"透明标签9", true}, {"透明标签10", true}, {"透明标签1", false}, {"透明标签11", false},
      {"播放标签", false}, {"置顶", false},      {"时间标签", false},  {"画板1", false},
  };
  for (const Case& c : cases) {
    const std::string name = c.control ? c.control : "(window)";
    t.ui.popups.clear();
    t.ui.Fire(c.control ? t.L(c.control) : t.LyricsWindow(), EventKind::RightButtonUp);
    if (!c.pops) {
      EXPECT_TRUE(t.ui.popups.empty()) << name;
      continue;
    }
    ASSERT_EQ(t.ui.popups.size(), 1u) << name;
    EXPECT_EQ(t.ui.popups[0].how, tk::headless::HeadlessToolkit::Popup::AtMouse) << name;
    EXPECT_EQ(t.ui.popups[0].menu, t.L("选项")) << name;
    EXPECT_EQ(t.ui.popups[0].x, 612) << name;
    EXPECT_EQ(t.ui.popups[0].y, 345) << name;
  }
  // The left button on a line label does nothing of the kind.
  t.ui.popups.clear();
  t.Press("透明标签6");
  EXPECT_TRUE(t.ui.popups.empty());
}

TEST(LyricsCommands, OptionsMenuItemsInOrder) {
  std::vector<std::string> items;
  for (const tk::ControlDesc& d : lyrics::LyricsWindowForm().controls)
    if (d.parent && std::strcmp(d.parent, "选项") == 0)
      items.push_back(d.kind == tk::Kind::MenuSeparator ? "-" : d.text);
  EXPECT_EQ(items, (std::vector<std::string>{"歌词下载", "浏览歌词", "歌词定位", "-", "软件设置",
                                             "重置窗口", "-", "关于/帮助", "-", "退出程序"}));
  EXPECT_EQ(tk::Describe(lyrics::LyricsWindowForm(), lyrics::LyricsControl("选项"))->kind,
            tk::Kind::Menu);
}

TEST(LyricsCommands, BrowseBindsTheFileToTheLastSongAndShowsItAtOnce) {
  CommandsApp t;
  t.Play(3);  // nothing found: both links show
  ASSERT_EQ(t.LInt("没有找到1", Prop::Visible), 1);
  ASSERT_EQ(t.LInt("时钟1", Prop::Period), 0);
  t.ui.Advance(1500);
  t.sys.AddFile("e:\\歌词 集\\c.lrc", kTwoLines);
  t.ui.AnswerOpenFile(std::string("e:\\歌词 集\\c.lrc"));
  t.Choose("浏览歌词");

  ASSERT_EQ(t.ui.dialogs.size(), 1u);
  EXPECT_EQ(t.ui.dialogs[0].kind, tk::headless::HeadlessToolkit::ShownDialog::OpenFile);
  EXPECT_EQ(t.ui.dialogs[0].title, "打开歌词文件");
  EXPECT_EQ(t.ui.dialogs[0].filter, "歌词文件（*.lrc）|*.lrc");
  EXPECT_EQ(t.app.player.lyricPaths, (std::vector<std::string>{" ", " ", "e:\\歌词 集\\c.lrc"}));
  EXPECT_EQ(t.Playlist(),
            "音乐播放器列表文件\r\nc:\\a.mp3--歌词: \r\nc:\\b.mp3--歌词: \r\n"
            "c:\\c.mp3--歌词:e:\\歌词 集\\c.lrc");
  EXPECT_EQ(t.LInt("没有找到1", Prop::Visible), 0);
  EXPECT_EQ(t.LInt("没有找到2", Prop::Visible), 0);
  EXPECT_EQ(t.LInt("标签", Prop::Visible), 0);
  EXPECT_EQ(t.LInt("时钟1", Prop::Period), 500);
  EXPECT_EQ(t.Lines(), LyricsApp::Expect({}, "one", {"two"}));
  t.ui.Advance(500);  // the sync timer moves on from here
  EXPECT_EQ(t.Lines(), LyricsApp::Expect({"one"}, "two", {}));

  // The next lookup of the song finds the bound file first.
  t.Play(3);
  EXPECT_EQ(t.app.lyrics.lyricLookupPath, "e:\\歌词 集\\c.lrc");
}

// A chosen file whose name GBK cannot write (bår.lrc, shown "b?r.lrc")
// names no file the program can open, or by the system's look-alikes
// another one ("b?r.lrc" itself, if there is one): it is refused and named,
// and what the song had stays bound and shown.
TEST(LyricsCommands, BrowseRefusesANameGbkCannotWrite) {
  CommandsApp t;
  t.sys.AddFile("c:\\a.lrc", kTwoLines);
  t.Play(1);
  const std::vector<std::string> shown = t.Lines();
  ASSERT_NE(shown, std::vector<std::string>(11, ""));
  const std::string playlist = t.Playlist();
  t.sys.AddFile("e:\\b?r.lrc", "[00:00]another file's line");
  t.ui.AnswerOpenFile(std::string("e:\\b?r.lrc"), true);
  t.Choose("浏览歌词");
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_EQ(t.ui.boxes[0].text,
            player::NamesOutsideGbkText({"e:\\b?r.lrc"}, player::kNotBoundAsLyrics));
  EXPECT_NE(t.ui.boxes[0].text.find("没有作为歌词使用"), std::string::npos);
  EXPECT_EQ(t.app.player.lyricPaths[0], " ");
  EXPECT_EQ(t.Playlist(), playlist);
  EXPECT_EQ(t.Lines(), shown);
  EXPECT_EQ(t.app.lyrics.lyricLookupPath, "c:\\a.lrc");
}

TEST(LyricsCommands, BrowseBindsNothingWhenCancelledOrWithoutASong) {
  CommandsApp t;
  t.sys.AddFile("e:\\x.lrc", kTwoLines);
  const std::string before = t.Playlist();
  // Cancelled with a song playing.
  t.Play(1);
  t.ui.AnswerOpenFile(std::nullopt);
  t.Press("没有找到1");  // the link runs the same command
  EXPECT_EQ(t.ui.dialogs.size(), 1u);
  EXPECT_EQ(t.app.player.lyricPaths[0], " ");
  EXPECT_EQ(t.LInt("没有找到1", Prop::Visible), 1);
  // A file chosen, but no current song (the list was emptied meanwhile).
  t.app.player.currentSongIndex = 0;
  t.ui.AnswerOpenFile(std::string("e:\\x.lrc"));
  t.Choose("浏览歌词");
  EXPECT_EQ(t.ui.dialogs.size(), 2u);
  EXPECT_EQ(t.app.player.lyricPaths, (std::vector<std::string>(3, " ")));
  EXPECT_TRUE(t.app.lyrics.lyricTexts.empty());
  EXPECT_EQ(t.Playlist(), before);
}

// The dialog is modal to the lyrics window only: the main window's lyrics
// button may close that window before the user picks a file.
TEST(LyricsCommands, BrowseStillBindsWhenTheWindowClosedDuringTheDialog) {
  CommandsApp t;
  t.Play(2);
  t.sys.AddFile("e:\\b.lrc", kTwoLines);
  t.ui.AnswerOpenFile(std::string("e:\\b.lrc"));
  t.Click("歌词按钮");
  ASSERT_FALSE(t.Open());
  lyrics::LyricsWindowBrowseMenuSelected(t.app);
  EXPECT_EQ(t.app.player.lyricPaths[1], "e:\\b.lrc");
  EXPECT_NE(t.Playlist().find("c:\\b.mp3--歌词:e:\\b.lrc"), std::string::npos);
  EXPECT_EQ(t.app.lyrics.lyricTexts, (std::vector<std::string>{"one", "two"}));
  t.ui.Advance(2000);
  t.Click("歌词按钮");  // opened again: its lookup finds the bound file
  EXPECT_EQ(t.LText("透明标签6"), "two");
}

TEST(LyricsCommands, BoundFileWinsOverALookupStillRunning) {
  CommandsApp t;
  t.sys.AddFile("c:\\b.lrc", "[00:00]beside the song");
  t.sys.AddFile("e:\\hand.lrc", "[00:00]by hand");
  player::PlaySongAt(t.app, 2);  // its lookup's result is not applied yet
  ASSERT_EQ(t.LText("标签"), "正在搜索歌词...");
  t.ui.AnswerOpenFile(std::string("e:\\hand.lrc"));
  t.Choose("浏览歌词");
  lyrics::FinishLyricLookups(t.app);  // the lookup's result comes late and is dropped
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>{"by hand"});
  EXPECT_EQ(t.LText("透明标签6"), "by hand");
  EXPECT_EQ(t.LInt("标签", Prop::Visible), 0);  // not "searching" for ever
  EXPECT_EQ(t.LInt("时钟1", Prop::Period), 500);
}

TEST(LyricsCommands, BindingAFileWithoutLyricsLeavesNoOldLines) {
  for (const char* chosen : {"e:\\notes.txt", "e:\\gone.lrc"}) {  // not LRC; vanished meanwhile
    CommandsApp t;
    t.sys.AddFile("c:\\a.lrc", "[00:00]old line");
    t.Play(1);
    ASSERT_EQ(t.LText("透明标签6"), "old line");
    if (std::string(chosen) == "e:\\notes.txt") t.sys.AddFile(chosen, "just text");
    t.ui.AnswerOpenFile(std::string(chosen));
    t.Choose("浏览歌词");
    EXPECT_EQ(t.app.player.lyricPaths[0], chosen);
    EXPECT_NE(t.Playlist().find(std::string("c:\\a.mp3--歌词:") + chosen), std::string::npos);
    EXPECT_TRUE(t.app.lyrics.lyricTexts.empty()) << chosen;
    EXPECT_EQ(t.Lines(), std::vector<std::string>(11, "")) << chosen;
    t.ui.Advance(1000);
    EXPECT_EQ(t.Lines(), std::vector<std::string>(11, "")) << chosen;
  }
}

TEST(LyricsCommands, LocateSelectsTheLyricsFileInExplorer) {
  CommandsApp t;
  t.sys.AddFile("d:\\lrc\\a.lrc", kTwoLines);
  t.Play(1);
  t.Choose("歌词定位");
  EXPECT_EQ(t.sys.programsRun,
            std::vector<std::string>{"explorer.exe  /select,\"d:\\lrc\\a.lrc\""});
  EXPECT_TRUE(t.sys.shellOpened.empty());

  // After a lookup that found nothing, the file bound by hand is located.
  t.sys.programsRun.clear();
  t.Play(2);
  t.sys.AddFile("e:\\a,b 歌.lrc", kTwoLines);
  t.ui.AnswerOpenFile(std::string("e:\\a,b 歌.lrc"));
  t.Choose("浏览歌词");
  t.Choose("歌词定位");
  EXPECT_EQ(t.sys.programsRun,
            std::vector<std::string>{"explorer.exe  /select,\"e:\\a,b 歌.lrc\""});
  EXPECT_EQ(t.LInt("透明标签15", Prop::Visible), 0);
}

TEST(LyricsCommands, LocateWithoutLyricsOpensTheFolderOrShowsTheNotice) {
  struct Case {
    const char* name;
    int state;  // the player's state when "歌词定位" is chosen
    bool opensFolder;
  } cases[] = {
      {"nothing loaded", tk::PlayerNothing, true},
      {"stopped", tk::PlayerStopped, true},
      {"playing", tk::PlayerPlaying, false},
      {"paused", tk::PlayerPaused, false},
  };
  for (const Case& c : cases) {
    CommandsApp t;
    if (c.state != tk::PlayerNothing) t.Play(1);  // no lyrics anywhere
    if (c.state == tk::PlayerStopped) t.Click("停止按钮");
    if (c.state == tk::PlayerPaused) t.Click("播放暂停按钮");
    ASSERT_EQ(t.Media().State(), c.state) << c.name;
    t.Choose("歌词定位");
    EXPECT_TRUE(t.sys.programsRun.empty()) << c.name;
    if (c.opensFolder) {
      // The lyrics folder of this run (set by the fixture).
      EXPECT_EQ(t.sys.shellOpened, std::vector<std::string>{"d:\\lrc"}) << c.name;
      EXPECT_EQ(t.LInt("透明标签15", Prop::Visible), 0) << c.name;
      continue;
    }
    EXPECT_TRUE(t.sys.shellOpened.empty()) << c.name;
    EXPECT_EQ(t.LInt("透明标签15", Prop::Visible), 1) << c.name;
    EXPECT_EQ(t.LText("透明标签15"), "此歌曲没有歌词！");
    EXPECT_EQ(t.LInt("时钟2", Prop::Period), 1000) << c.name;
    t.ui.Advance(999);
    EXPECT_EQ(t.LInt("透明标签15", Prop::Visible), 1) << c.name;
    t.ui.Advance(1);  // about one second after it was shown
    EXPECT_EQ(t.LInt("透明标签15", Prop::Visible), 0) << c.name;
    EXPECT_EQ(t.LInt("时钟2", Prop::Period), 999) << c.name;
  }
}

TEST(LyricsCommands, DownloadLinkOpensTheDownloadWindowWithoutDocking) {
  CommandsApp t;
  const size_t docked = t.app.dock.dockWindows.size();
  t.Press("没有找到2", EventKind::LeftButtonDown);  // only the release opens it
  EXPECT_FALSE(t.ui.IsLoaded(player::kLyricsDownloadWindow));
  t.Press("没有找到2", EventKind::LeftButtonUp);
  ASSERT_TRUE(t.ui.IsLoaded(player::kLyricsDownloadWindow));
  EXPECT_EQ(t.ui.GetText(tk::ControlRef{player::kLyricsDownloadWindow, 0}, Prop::Caption),
            "歌词搜索及下载。。。。");
  EXPECT_EQ(t.app.dock.dockWindows.size(), docked);
  // Again while it is open: it stays open and comes to the front.
  t.ui.raised.clear();
  t.Press("没有找到2", EventKind::LeftButtonUp);
  EXPECT_TRUE(t.ui.IsLoaded(player::kLyricsDownloadWindow));
  EXPECT_EQ(t.ui.raised, std::vector<int>{player::kLyricsDownloadWindow});
  EXPECT_EQ(t.app.dock.dockWindows.size(), docked);
}

TEST(LyricsCommands, SettingsResetWindowsAndExitRunThePlayersCommands) {
  CommandsApp t;
  t.Choose("软件设置");  // opens the settings window, then applies and closes it
  EXPECT_TRUE(t.ui.IsLoaded(player::kSettingsWindow));
  t.Choose("软件设置");
  EXPECT_FALSE(t.ui.IsLoaded(player::kSettingsWindow));

  t.ui.SetPlace(t.Main(), 300, 200, 308, 500);
  t.ui.SetPlace(t.LyricsWindow(), 700, 400, 347, 310);
  t.Choose("重置窗口");
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Left), 100);
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Top), 50);
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::Left), 408);
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::Top), 50);

  t.ui.SetPlace(t.LyricsWindow(), 640, 90, 347, 310);
  EXPECT_THROW(t.Choose("退出程序"), tk::headless::ProcessExit);
  EXPECT_TRUE(t.sys.exited);
  EXPECT_EQ(t.Setting("界面布局", "歌词窗口左边"), "640");
  EXPECT_EQ(t.Setting("界面布局", "歌词窗口顶边"), "90");
  EXPECT_EQ(t.Setting("歌词启动窗口", "是否："), "假");  // comes back at the next start
}

}  // namespace
