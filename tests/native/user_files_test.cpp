// Start-up's care for the user's files and for a second start: what a
// killed save left is removed, two starts at the same moment make one
// running player.
#include <gtest/gtest.h>

#include <string>

#include "player/settings_ini.h"
#include "player/song_list.h"
#include "test_app.h"

namespace {

TEST(StartUp, RemovesWhatAKilledSaveLeftAndKeepsTheFiles) {
  TestApp t;
  const std::string list = t.Run("\\播放器默认列表.ini");
  const std::string settings = t.Run("\\设置.INI");
  t.sys.AddFile(list, "音乐播放器列表文件\r\nc:\\a.mp3--歌词: ");
  t.sys.AddFile(list + ".tmp", "音乐播放器列表文件\r\nc:\\a.mp3--歌");
  t.sys.AddFile(settings + ".tmp", "[界面布");
  t.Start();
  EXPECT_FALSE(t.sys.FileExists(list + ".tmp"));
  EXPECT_FALSE(t.sys.FileExists(settings + ".tmp"));
  EXPECT_EQ(t.app.player.songPaths, std::vector<std::string>{"c:\\a.mp3"});
  EXPECT_TRUE(t.ui.boxes.empty());
}

// A save killed before its new bytes took the file's name, when there was
// no file yet: the ".tmp" is all there is of it, and becomes the file.
TEST(StartUp, AKilledFirstSaveBecomesTheFile) {
  const struct {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"\\播放器默认列表.ini", "音乐播放器列表文件\r\nc:\\a.mp3--歌词: "},
      {"\\设置.INI", "[界面布局]\r\n音量位置=20\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    const std::string path = t.Run(c.name);
    t.sys.AddFile(path + ".tmp", c.bytes);
    t.Start();
    EXPECT_FALSE(t.sys.FileExists(path + ".tmp"));
    EXPECT_NE(t.File(path).find(c.bytes), std::string::npos) << t.File(path);
  }
  TestApp t;
  t.sys.AddFile(t.Run("\\播放器默认列表.ini.tmp"), cases[0].bytes);
  t.sys.AddFile(t.Run("\\设置.INI.tmp"), cases[1].bytes);
  t.Start();
  EXPECT_EQ(t.app.player.songPaths, std::vector<std::string>{"c:\\a.mp3"});
  EXPECT_EQ(t.Int("音量大小", tk::Prop::Position), 20);
  EXPECT_TRUE(t.ui.boxes.empty());
}

// The settings file or the list file cannot be read at start: held open by
// another program without sharing, or a folder in its place.  The user is
// told, with the file and the reason, once; the file is not written over
// that run, also when the other program has let it go by the exit.
TEST(UserFiles, AFileThatCannotBeReadAtStartIsToldAndNeverWrittenOver) {
  const std::string settingsBytes =
      "[界面布局]\r\n启动窗口左边=600\r\n音量位置=20\r\n[皮肤选择]\r\n第几=3\r\n";
  const std::string listBytes = "音乐播放器列表文件\r\nc:\\a.mp3--歌词: ";
  const struct {
    const char* name;
    bool folder;
    const char* reason;
  } cases[] = {
      {"\\设置.INI", false, "文件正被其他程序使用"},
      {"\\设置.INI", true, "同名的文件夹占据了文件的位置"},
      {"\\播放器默认列表.ini", false, "文件正被其他程序使用"},
      {"\\播放器默认列表.ini", true, "同名的文件夹占据了文件的位置"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.folder ? " folder" : " held"));
    TestApp t;
    const std::string settings = t.Run("\\设置.INI"), list = t.Run("\\播放器默认列表.ini");
    const std::string path = t.Run(c.name);
    t.sys.AddFile(settings, settingsBytes);
    t.sys.AddFile(list, listBytes);
    if (c.folder) {
      t.sys.RemoveFile(path);
      t.sys.AddFolder(path);
    } else {
      t.sys.FailReadsOf(path, tk::ReadFault::InUse);
    }
    t.Start();
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    const std::string& told = t.ui.boxes[0].text;
    EXPECT_NE(told.find(std::string("（") + c.reason + "）：" + path), std::string::npos) << told;
    EXPECT_EQ(told.find("写入"), std::string::npos) << told;
    // The other program lets go; the user adds a song and moves the volume.
    t.sys.failingReads.clear();
    player::AddSongToPlaylist(t.app, "c:\\b.mp3");
    player::SavePlaylistFile(t.app);
    t.ui.SetInt(t.C("音量大小"), tk::Prop::Position, 50);
    EXPECT_THROW(t.Menu("退出(ESC)"), tk::headless::ProcessExit);
    EXPECT_EQ(t.ui.boxes.size(), 1u) << t.ui.boxes.back().text;
    if (c.folder) {
      EXPECT_FALSE(t.sys.FileBytes(path).has_value());
      EXPECT_TRUE(t.sys.FileExists(path));
    } else {
      EXPECT_EQ(t.File(path), path == settings ? settingsBytes : listBytes);
    }
  }
}

// The settings file becomes unreadable during the run: every save of it
// fails, and the user is told which file and why, once at the exit, and in
// the settings window's own message each time it closes.
TEST(UserFiles, SettingsThatCannotBeReadWhenSavedAreToldWithTheReason) {
  for (const bool window : {false, true}) {
    SCOPED_TRACE(window ? "settings window" : "exit");
    TestApp t;
    const std::string settings = t.Run("\\设置.INI");
    const std::string bytes = "[界面布局]\r\n音量位置=20\r\n";
    t.sys.AddFile(settings, bytes);
    t.Start();
    t.sys.FailReadsOf(settings, tk::ReadFault::InUse);
    const std::string line =
        "无法读取（文件正被其他程序使用），为免丢失其中内容，没有保存，文件保持原样：" + settings;
    if (window) {
      for (int i = 0; i < 2; ++i) {
        t.Click("设置按钮");
        t.Click("设置按钮");
        ASSERT_EQ(t.ui.boxes.size(), size_t(i + 1));
        EXPECT_NE(t.ui.boxes[size_t(i)].text.find("\r\n" + line), std::string::npos)
            << t.ui.boxes[size_t(i)].text;
      }
    } else {
      EXPECT_THROW(t.Menu("退出(ESC)"), tk::headless::ProcessExit);
      ASSERT_EQ(t.ui.boxes.size(), 1u);
      EXPECT_EQ(t.ui.boxes[0].text, line);
    }
    EXPECT_EQ(t.File(settings), bytes);
  }
}

TEST(SecondInstance, StartedAtTheSameMomentLeaves) {
  // The other start makes the event between this one's look and its making.
  TestApp t;
  t.sys.afterOpenNamedEvent = [&] { t.machine->namedEvents["Orvik乐播放器"] = 99; };
  t.sys.AddFile(t.Run("\\播放器默认列表.ini.tmp"), "the other one's save");
  t.Start();
  EXPECT_FALSE(t.ui.IsLoaded(player::kMainWindow));
  EXPECT_FALSE(t.ui.TrayShown(player::kMainWindow));
  EXPECT_TRUE(t.sys.registryWritten.empty());
  EXPECT_TRUE(t.sys.filesWritten.empty());
  EXPECT_TRUE(t.sys.FileExists(t.Run("\\播放器默认列表.ini.tmp")));
}

// The reason each way a write can fail is told in.
TEST(UserFiles, AFailedSaveNamesTheFileAndItsReason) {
  const struct {
    tk::WriteFault fault;
    const char* message;
  } cases[] = {
      {tk::WriteFault::DiskFull, "磁盘空间已满，无法保存："},
      {tk::WriteFault::ReadOnlyVolume, "磁盘为只读（写保护），无法保存："},
      {tk::WriteFault::ReadOnlyFile, "文件为只读，无法保存："},
      {tk::WriteFault::InUse, "文件正被其他程序使用，无法保存："},
      {tk::WriteFault::AccessDenied, "拒绝访问（没有写入权限，或文件被其他程序占用），无法保存："},
      {tk::WriteFault::NoFolder, "文件所在的文件夹不存在，无法保存："},
      {tk::WriteFault::Other, "写入时出错，无法保存："},
  };
  for (const auto& c : cases) {
    TestApp t;
    const std::string settings = t.Run("\\设置.INI");
    t.sys.AddFile(settings, "[界面布局]\r\n音量位置=40\r\n");
    t.Start();
    t.sys.failWrites = true;
    t.sys.writeFault = c.fault;
    EXPECT_FALSE(player::WriteSetting(t.app, "界面布局", "音量位置", "1"));
    EXPECT_FALSE(player::WriteSetting(t.app, "界面布局", "音量位置", "2"));
    ASSERT_EQ(t.ui.boxes.size(), 1u) << c.message;
    EXPECT_EQ(t.ui.boxes[0].text, c.message + settings);
    EXPECT_EQ(t.File(settings), "[界面布局]\r\n音量位置=40\r\n");
  }
}

}  // namespace
