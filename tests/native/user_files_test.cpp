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
