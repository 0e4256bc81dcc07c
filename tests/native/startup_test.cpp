// Start-up, the single-instance guard, and exit.
#include <gtest/gtest.h>

#include "player/song_list.h"
#include "test_app.h"

namespace {

using tk::Prop;
using tk::headless::ProcessExit;

// Menu captions of the four play modes. Each test checks all four, so a wrongly marked item is
// caught as well as a missing mark.
const char* const kModeItems[] = {"单曲循环(&S)", "列表循环(&N)", "顺序播放(&C)", "随机播放(&R)"};
const char* const kRemoveItems[] = {"移除选中(&D)", "删除到回收站(&P)", "移除所有(&A)",
                                    "去除重复(&S)"};

// The whole settings file as bytes, "" when it does not exist.
std::string Settings(TestApp& t) { return t.File(t.Run("\\设置.INI")); }

// The platform ends the process by throwing ProcessExit, so the menu call must throw. The platform
// also records the exit and its code.
void Exit(TestApp& t) {
  EXPECT_THROW(t.Menu("退出(ESC)"), ProcessExit);
  EXPECT_TRUE(t.sys.exited);
  EXPECT_EQ(t.sys.exitCode, 0);
}

TEST(StartUp, FirstRun) {
  TestApp t;
  t.Start();
  ASSERT_TRUE(t.ui.IsLoaded(player::kMainWindow));
  // Exactly the three first-run keys, in order, and nothing else written.
  EXPECT_EQ(
      Settings(t),
      "[皮肤选择]\r\n第几=5\r\n[列表文件]\r\n模式=随机播放\r\n[是否启动播放]\r\n是否：=否\r\n");
  // One write per first-run key, so a fourth write of any file fails here.
  EXPECT_EQ(t.sys.filesWritten.size(), 3u);
  // Defaults of the place and the volume.
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Left), 100);
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Top), 50);
  EXPECT_EQ(t.Int("音量大小", Prop::Position), 72);
  // The caption names the program whole from the start; the single-instance
  // event keeps the name a running older instance is found by.
  EXPECT_EQ(t.ui.GetText(t.Main(), Prop::Caption), "Orvik音乐播放器");
  // The caption and the event name differ on purpose. The event keeps the shorter name, and it is
  // the only named event made.
  EXPECT_EQ(t.machine->namedEvents.count("Orvik乐播放器"), 1u);
  EXPECT_EQ(t.machine->namedEvents.size(), 1u);
  int64_t temp = 0;
  // The main window's native handle is kept in the registry as a number. A second instance reads
  // it back to reach this window.
  ASSERT_TRUE(t.sys.ReadRegistryNumber("temp", &temp));
  EXPECT_EQ(reinterpret_cast<tk::NativeHandle>(static_cast<intptr_t>(temp)), t.ui.Handle(t.Main()));
  // Tray, empty list, lyrics folder, mode, lyrics button, recorder.
  EXPECT_TRUE(t.ui.TrayShown(player::kMainWindow));
  EXPECT_EQ(t.ui.TrayTip(player::kMainWindow), "Orvik 音乐播放器");
  // With an empty list every remove item is disabled, while the locate item stays enabled.
  for (const char* item : kRemoveItems) EXPECT_EQ(t.Int(item, Prop::Disabled), 1) << item;
  EXPECT_EQ(t.Int("定位文件(&K)", Prop::Disabled), 0);
  EXPECT_EQ(t.app.player.lyricsFolder, "d:\\Program Files\\音乐播放器\\lrc\\");
  EXPECT_TRUE(t.sys.FileExists("c:\\orvik\\lrc"));      // beside the current directory
  EXPECT_FALSE(t.sys.FileExists("d:\\Program Files"));  // made where lyrics get written
  EXPECT_EQ(t.Int("随机播放(&R)", Prop::Checked), 1);
  EXPECT_EQ(t.Text("歌词按钮"), "歌词关");
  EXPECT_EQ(t.app.player.lyricsWindowWidth, 347);
  EXPECT_EQ(t.app.player.dropPathBuffer, std::string(255, ' '));
  EXPECT_EQ(t.Recorder().channels, 2);
  EXPECT_EQ(t.Recorder().sampleRate, 8000);
  EXPECT_EQ(t.Recorder().bitsPerSample, 16);
  EXPECT_EQ(t.app.player.fontColour, 6316128);
}

TEST(StartUp, RestoresPlaceVolumeAndList) {
  TestApp t;
  t.sys.AddFile(t.Run("\\设置.INI"),
                "[界面布局]\r\n启动窗口左边=321.9\r\n启动窗口顶边=-12\r\n音量位置=40\r\n");
  // The first line is the list header. Each entry is "path--歌词:" followed by its lyrics file,
  // blank here.
  t.sys.AddFile(t.Run("\\播放器默认列表.ini"), "音乐播放器列表文件\r\nc:\\a.mp3--歌词: ");
  t.sys.AddFile(t.Run("\\字体颜色设置.INI"), "255");
  t.Start();
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Left), 321);
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Top), -12);
  EXPECT_EQ(t.Int("音量大小", Prop::Position), 40);
  EXPECT_EQ(t.app.player.songPaths, std::vector<std::string>{"c:\\a.mp3"});
  EXPECT_EQ(t.app.player.fontColour, 255);
  for (const char* item : kRemoveItems) EXPECT_EQ(t.Int(item, Prop::Disabled), 0) << item;
  // Not a first run: the file is left as it was, and no mode is marked.
  EXPECT_TRUE(t.sys.filesWritten.empty());
  for (const char* item : kModeItems) EXPECT_EQ(t.Int(item, Prop::Checked), 0) << item;
}

TEST(StartUp, EachSavedModeMarksExactlyItsItem) {
  struct Case {
    const char* saved;
    const char* item;  // nullptr: none marked
  } cases[] = {
      {"单曲循环", "单曲循环(&S)"},
      {"列表循环", "列表循环(&N)"},
      {"顺序播放", "顺序播放(&C)"},
      {"随机播放", "随机播放(&R)"},
      {"随机", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    TestApp t;
    // "随机" is only part of a mode name and marks nothing, so the match is exact.
    t.sys.AddFile(t.Run("\\设置.INI"), std::string("[列表文件]\r\n模式=") + c.saved + "\r\n");
    t.Start();
    for (const char* item : kModeItems) {
      bool marked = c.item && std::string(item) == c.item;
      EXPECT_EQ(t.Int(item, Prop::Checked), marked ? 1 : 0) << item;
    }
  }
}

TEST(Exit, SavesStateRemovesMarksAndEnds) {
  TestApp t;
  t.Start();
  t.ui.SetInt(t.Main(), Prop::Left, 222);
  t.ui.SetInt(t.Main(), Prop::Top, 111);
  t.ui.SetInt(t.C("音量大小"), Prop::Position, 55);
  // This replaces the random mode that the first run stored, so the exit writes 单曲循环.
  t.Menu("单曲循环(&S)");  // random -> single loop
  t.sys.AddAudioFile("c:\\a.mp3", 5000);
  ASSERT_TRUE(t.Media().Open("c:\\a.mp3"));
  t.Media().Play(-1);
  Exit(t);
  // The first-run keys keep their place with only 模式 changed. The place, volume and lyrics keys
  // follow as new sections in this order.
  EXPECT_EQ(Settings(t),
            "[皮肤选择]\r\n第几=5\r\n[列表文件]\r\n模式=单曲循环\r\n[是否启动播放]\r\n是否：=否\r\n"
            "[界面布局]\r\n启动窗口左边=222\r\n启动窗口顶边=111\r\n音量位置=55\r\n"
            "[歌词设置]\r\n目录=d:\\Program Files\\音乐播放器\\lrc\\\r\n");
  int64_t temp;
  // The registry handle is removed at exit, so a later instance does not try to restore this
  // window.
  EXPECT_FALSE(t.sys.ReadRegistryNumber("temp", &temp));
  EXPECT_FALSE(t.ui.TrayShown(player::kMainWindow));
  EXPECT_EQ(t.Media().State(), tk::PlayerNothing);
}

TEST(Exit, TheCloseBoxExitsToo) {
  TestApp t;
  t.Start();
  EXPECT_THROW(t.ui.Close(player::kMainWindow), ProcessExit);
  EXPECT_TRUE(t.sys.exited);
}

// A device left open at exit can crash the process as it ends: every song
// still open is closed, playing, paused, stopped or never started.
TEST(Exit, ClosesEverySongStillOpen) {
  struct Case {
    const char* name;
    void (*prepare)(tk::MediaPlayer&);
  } cases[] = {
      {"playing", [](tk::MediaPlayer& m) { m.Play(-1); }},
      {"paused",
       [](tk::MediaPlayer& m) {
         m.Play(-1);
         m.Pause();
       }},
      {"stopped",
       [](tk::MediaPlayer& m) {
         m.Play(-1);
         m.Stop();
       }},
      {"opened only", [](tk::MediaPlayer&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    t.Start();
    t.sys.AddAudioFile("c:\\a.mp3", 5000);
    ASSERT_TRUE(t.Media().Open("c:\\a.mp3"));
    c.prepare(t.Media());
    // Each prepare must leave a device open, or the check after exit would prove nothing.
    ASSERT_NE(t.Media().State(), tk::PlayerNothing);
    Exit(t);
    EXPECT_EQ(t.Media().State(), tk::PlayerNothing);
  }
}

TEST(Exit, MinimisedOrUnmarkedLeavesThoseKeys) {
  TestApp t;
  const std::string before =
      "[界面布局]\r\n启动窗口左边=7\r\n启动窗口顶边=8\r\n[列表文件]\r\n模式=顺序播放\r\n";
  t.sys.AddFile(t.Run("\\设置.INI"), before);
  t.Start();
  // Choosing the marked mode unmarks it. With no mode marked, the exit leaves 模式 as it was.
  t.Menu("顺序播放(&C)");                    // unmarks the restored mode: none marked
  // A top of -32000 marks the window as minimised, so the place keys keep 7 and 8. The volume key
  // is still added, with the default 72.
  t.ui.SetInt(t.Main(), Prop::Top, -32000);  // minimised
  t.app.player.lyricsFolder.clear();         // an empty folder is not written either
  Exit(t);
  EXPECT_EQ(
      Settings(t),
      "[界面布局]\r\n启动窗口左边=7\r\n启动窗口顶边=8\r\n音量位置=72\r\n[列表文件]\r\n模式=顺序播放\r\n");
}

TEST(Exit, SavesPlacesOfLoadedSecondaryWindows) {
  struct Case {
    int top;
    bool written;
  } cases[] = {{60, true}, {-32000, false}};
  for (const Case& c : cases) {
    TestApp t;
    t.Start();
    tk::FormDesc lyricsForm{
        player::kLyricsWindow, "LyricsWindow", "歌词显示窗口", 347, 200, 0, nullptr, 0, {}};
    tk::FormDesc settingsForm{
        player::kSettingsWindow, "SettingsWindow", "歌词窗口设置", 300, 200, 0, nullptr, 0, {}};
    t.ui.LoadWindow(lyricsForm, nullptr);
    t.ui.LoadWindow(settingsForm, nullptr);
    t.ui.SetPlace({player::kLyricsWindow, 0}, 410, c.top, 347, 200);
    // The settings window sits one lower, so its top (61) cannot be mistaken for the lyrics
    // window's top.
    t.ui.SetPlace({player::kSettingsWindow, 0}, 420, c.top + 1, 300, 200);
    Exit(t);
    const std::string s = Settings(t);
    const std::string expected =
        "歌词窗口左边=410\r\n歌词窗口顶边=60\r\n设置窗口左边=420\r\n设置窗口顶边=61\r\n";
    EXPECT_EQ(s.find(expected) != std::string::npos, c.written) << s;
    EXPECT_EQ(s.find("歌词窗口左边") != std::string::npos, c.written) << s;
  }
}

TEST(SecondInstance, TouchesNothingAndRestoresTheFirst) {
  TestApp first;
  first.Start();
  const tk::NativeHandle firstWindow = first.ui.Handle(first.Main());

  TestApp second(first.machine);
  // The log is cleared so only what the second Start does is counted.
  second.sys.filesWritten.clear();
  second.Start();
  EXPECT_FALSE(second.ui.IsLoaded(player::kMainWindow));
  EXPECT_FALSE(second.ui.TrayShown(player::kMainWindow));
  EXPECT_TRUE(second.sys.registryWritten.empty());
  EXPECT_TRUE(second.sys.registryDeleted.empty());
  EXPECT_TRUE(second.sys.filesWritten.empty());
  EXPECT_TRUE(second.sys.foldersCreated.empty());
  // The second instance finds the first through the registry handle and restores that window, then
  // stops without loading its own.
  EXPECT_EQ(second.sys.iconsOpened, std::vector<tk::NativeHandle>{firstWindow});
  EXPECT_TRUE(first.ui.IsLoaded(player::kMainWindow));
}

TEST(SecondInstance, LeavesAStaleOrMissingHandleAlone) {
  struct Case {
    bool write;
    int64_t temp;
  } cases[] = {{false, 0}, {true, 0}, {true, 0x1234}};
  for (const Case& c : cases) {
    TestApp first;
    first.Start();
    if (c.write) {
      first.machine->registry["temp"] = c.temp;
    } else {
      first.machine->registry.erase("temp");
    }
    TestApp second(first.machine);
    second.Start();
    EXPECT_FALSE(second.ui.IsLoaded(player::kMainWindow));
    EXPECT_TRUE(second.sys.iconsOpened.empty());
  }
}

TEST(SecondInstance, AfterTheFirstHasExitedStartsNormally) {
  TestApp first;
  first.Start();
  EXPECT_THROW(first.Menu("退出(ESC)"), ProcessExit);
  // The exit released the named event, so a new process on the same machine is not treated as a
  // second instance.
  TestApp second(first.machine);
  second.Start();
  EXPECT_TRUE(second.ui.IsLoaded(player::kMainWindow));
  EXPECT_TRUE(second.ui.TrayShown(player::kMainWindow));
}

}  // namespace

namespace {

TEST(MainWindowEvents, RefreshReloadsTheFileAndKeepsTheCurrentEntry) {
  TestApp t;
  t.sys.AddFile(t.Run("\\播放器默认列表.ini"), "音乐播放器列表文件\r\nc:\\a.mp3--歌词: ");
  t.Start();
  // The current index is set before the refresh and must survive the list being reloaded from the
  // file.
  t.app.player.currentSongIndex = 1;
  t.sys.AddFile(t.Run("\\播放器默认列表.ini"),
                "音乐播放器列表文件\r\nc:\\a.mp3--歌词: \r\nc:\\b.mp3--歌词:c:\\b.lrc");
  t.Menu("刷新列表(&E)");
  EXPECT_EQ(t.app.player.songPaths, (std::vector<std::string>{"c:\\a.mp3", "c:\\b.mp3"}));
  EXPECT_EQ(t.ui.RowCount(t.C("超级列表框1")), 2);
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
}

TEST(MainWindowEvents, EventsOfOtherWindowsOrKindsAreIgnored) {
  TestApp t;
  t.Start();
  const auto before = t.sys.filesWritten.size();
  // A menu event from a control that is no menu item, and a close from a
  // window that is not the main window, run nothing.
  EXPECT_EQ(t.ui.Fire(t.C("超级列表框1"), tk::EventKind::MenuSelected), 0);
  // The handler is called directly with a close request from the lyrics window. It returns 0 and
  // runs no exit, which the unchanged write count and exited flag confirm.
  EXPECT_EQ(player::MainWindowHandler(t.app)(
                tk::Event{tk::EventKind::CanBeClosed, {player::kLyricsWindow, 0}}),
            0);
  EXPECT_EQ(t.sys.filesWritten.size(), before);
  EXPECT_FALSE(t.sys.exited);
}

}  // namespace
