// Editing the playlist on the real main window: a song and its lyrics moved
// to the recycle bin off the disk, the Delete key of the real list view, and
// the Explorer command handed to the system.
#include "toolkit/win32/win_api.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "player/app.h"
#include "player/edit_playlist.h"
#include "player/main_window.h"
#include "player/song_list.h"
#include "player_fixture.h"
#include "toolkit/win32/gbk_text.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

bool OnDisk(const std::string& path) {
  return GetFileAttributesW(tk::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The real toolkit, with the user's answers to message boxes given ahead.
// `whileAsking` stands for what timers and other windows do while a real
// box is open.
class AnsweringToolkit : public tk::Win32Toolkit {
 public:
  int MessageBox(const std::string& text, int, const std::string*) override {
    asked.push_back(text);
    if (whileAsking) std::exchange(whileAsking, nullptr)();
    if (answers.empty()) return tk::IdCancel;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<int> answers;
  std::vector<std::string> asked;
  std::function<void()> whileAsking;
};

// The player with the files of a folder of this test's own, the registry
// untouched, and programs recorded instead of started.
class EditPlaylistOnWindows : public wintest::PlayerTest<AnsweringToolkit> {
 protected:
  EditPlaylistOnWindows()
      : PlayerTest(wintest::NewRunDirectory("编辑列表_"), false), dir(sys.RunDirectory()), wdir(tk::Wide(dir)) {}
  void SetUp() override {
    for (const char* name : {"\\歌一.mp3", "\\歌一.lrc", "\\歌二, 副本.mp3", "\\歌三.mp3"}) {
      HANDLE h = CreateFileW(tk::Wide(dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
      DWORD written = 0;
      WriteFile(h, "ID3", 3, &written, nullptr);
      CloseHandle(h);
    }
    PlayerTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* name : {"\\歌一.mp3", "\\歌二, 副本.mp3", "\\歌三.mp3"})
      player::AddSongToPlaylist(app, dir + name);
  }
  void TearDown() override {
    PlayerTest::TearDown();
    for (const wchar_t* name : {L"\\歌一.mp3", L"\\歌一.lrc", L"\\歌二, 副本.mp3", L"\\歌三.mp3",
                                L"\\播放器默认列表.ini", L"\\设置.INI"})
      DeleteFileW((wdir + name).c_str());
    RemoveDirectoryW((wdir + L"\\lrc").c_str());
    RemoveDirectoryW(wdir.c_str());
  }

  HWND List() { return Main("超级列表框1"); }
  int Rows() { return int(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0)); }
  void Select(int row) { ui.SetInt(player::MainControl("超级列表框1"), tk::Prop::CurrentRow, row); }
  std::string ListFile() {
    std::string bytes;
    sys.ReadFile(player::PlaylistFilePath(app), &bytes);
    return bytes;
  }

  std::string dir;
  std::wstring wdir;
};

TEST_F(EditPlaylistOnWindows, RecyclesTheSongAndItsLyricsOffTheDisk) {
  Select(0);
  ui.answers = {tk::IdYes};
  player::DeleteToRecycleBinMenuSelected(app);
  ASSERT_EQ(ui.asked, std::vector<std::string>{"发现歌词文件，是否连歌词一起删除到回收站！"});
  EXPECT_FALSE(OnDisk(dir + "\\歌一.mp3"));
  EXPECT_FALSE(OnDisk(dir + "\\歌一.lrc"));
  EXPECT_TRUE(OnDisk(dir + "\\歌三.mp3"));
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(ListFile(), "音乐播放器列表文件\r\n" + dir + "\\歌二, 副本.mp3--歌词: \r\n" + dir +
                            "\\歌三.mp3--歌词: ");

  // A file that another program holds open stays, and so does its entry.
  HANDLE held = CreateFileW(tk::Wide(dir + "\\歌三.mp3").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Select(1);
  ui.answers = {tk::IdYes};
  player::DeleteToRecycleBinMenuSelected(app);
  CloseHandle(held);
  EXPECT_TRUE(OnDisk(dir + "\\歌三.mp3"));
  EXPECT_EQ(Rows(), 2);
}

TEST_F(EditPlaylistOnWindows, WhatChangesWhileTheQuestionIsOpenIsHeeded) {
  // The chosen entry becomes the current one (the song before it ended).
  Select(1);
  ui.answers = {tk::IdYes};
  ui.whileAsking = [this] { app.player.currentSongIndex = 2; };
  player::DeleteToRecycleBinMenuSelected(app);
  EXPECT_EQ(ui.asked, (std::vector<std::string>{"是否删除此歌曲文件到回收站！", "无法删除正在播放的歌曲"}));
  EXPECT_TRUE(OnDisk(dir + "\\歌二, 副本.mp3"));
  EXPECT_EQ(Rows(), 3);

  // The chosen entry moved (another one was removed meanwhile).
  app.player.currentSongIndex = 0;
  ui.asked.clear();
  Select(2);
  ui.answers = {tk::IdYes};
  ui.whileAsking = [this] {
    Select(0);
    player::RemoveSelectedMenuSelected(app);
  };
  player::DeleteToRecycleBinMenuSelected(app);
  EXPECT_EQ(ui.asked, std::vector<std::string>{"是否删除此歌曲文件到回收站！"});
  EXPECT_TRUE(OnDisk(dir + "\\歌三.mp3"));
  EXPECT_EQ(Rows(), 2);
}

TEST_F(EditPlaylistOnWindows, TheDeleteKeyOfTheListRemovesTheSelectedRow) {
  Select(1);
  SendMessageW(List(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(app.player.songPaths, (std::vector<std::string>{dir + "\\歌一.mp3", dir + "\\歌三.mp3"}));
  EXPECT_EQ(ui.CellText(player::MainControl("超级列表框1"), 1, 1), "歌三");
  EXPECT_TRUE(OnDisk(dir + "\\歌二, 副本.mp3"));  // removed from the list only
}

TEST_F(EditPlaylistOnWindows, ExplorerGetsThePathQuoted) {
  Select(1);
  player::LocateFileMenuSelected(app);
  const std::string expected = "explorer.exe  /select,\"" + dir + "\\歌二, 副本.mp3\"";
  ASSERT_EQ(sys.programsRun, std::vector<std::string>{expected});
  // The command line splits into the program and one whole argument.
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(tk::Wide(expected).c_str(), &argc);
  ASSERT_EQ(argc, 2);
  EXPECT_EQ(std::wstring(argv[1]), L"/select," + wdir + L"\\歌二, 副本.mp3");
  LocalFree(argv);
}

}  // namespace
