// Editing the playlist on the real main window: a song and its lyrics moved
// into the recycle bin (under Wine the user's XDG trash), a file no bin can
// take kept with its entry, the Delete key of the real list view, and the
// Explorer command handed to the system.
#include "toolkit/win32/win_api.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "player/app.h"
#include "player/edit_playlist.h"
#include "player/main_window.h"
#include "player/song_list.h"
#include "player_fixture.h"
#include "test_files.h"
#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

bool OnDisk(const std::string& path) {
  return GetFileAttributesW(tk::Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The trash Wine's shell recycles into, found as the shell finds it:
// $XDG_DATA_HOME/Trash or <home>/.local/share/Trash, each holding "files"
// and "info".  "" when this is no Wine.
std::wstring WineTrash() {
  wchar_t value[MAX_PATH * 2];
  DWORD n = GetEnvironmentVariableW(L"WINE_HOST_XDG_DATA_HOME", value, MAX_PATH * 2);
  std::wstring trash;
  if (n > 0 && n < MAX_PATH * 2 && value[0] == L'/') {
    trash = L"\\??\\unix" + std::wstring(value, n) + L"/Trash";
  } else {
    n = GetEnvironmentVariableW(L"WINEHOMEDIR", value, MAX_PATH * 2);  // "\??\Z:\home\..."
    if (n < 5 || n >= MAX_PATH * 2) return L"";
    trash = std::wstring(value, n) + L"/.local/share/Trash";
  }
  if (trash.compare(0, 4, L"\\??\\") != 0) return L"";
  trash[1] = L'\\';  // "\\?\" as a Win32 path
  for (wchar_t& c : trash)
    if (c == L'/') c = L'\\';
  return trash;
}

std::set<std::wstring> Names(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
      names.insert(data.cFileName);
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return names;
}

// Answers "No" to every dialog box the shell opens on `thread` (its warning
// before deleting a file for good) until stopped.
class ShellWarningRefuser {
 public:
  explicit ShellWarningRefuser(DWORD thread)
      : worker_([this, thread] {
          while (!stop_) {
            EnumThreadWindows(thread, RefuseBox, reinterpret_cast<LPARAM>(this));
            Sleep(20);
          }
        }) {}
  ~ShellWarningRefuser() {
    stop_ = true;
    worker_.join();
  }
  std::atomic<int> refused{0};

 private:
  static BOOL CALLBACK RefuseBox(HWND h, LPARAM self) {
    wchar_t cls[16] = {};
    GetClassNameW(h, cls, 16);
    if (IsWindowVisible(h) && wcscmp(cls, L"#32770") == 0) {
      PostMessageW(h, WM_COMMAND, IDNO, 0);
      ++reinterpret_cast<ShellWarningRefuser*>(self)->refused;
    }
    return TRUE;
  }

  std::atomic<bool> stop_{false};
  std::thread worker_;
};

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
      : PlayerTest(wintest::NewRunDirectory("编辑列表_"), false),
        dir(sys.RunDirectory()),
        wdir(tk::Wide(dir)) {}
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
  const std::wstring trash = WineTrash();
  const std::set<std::wstring> before = Names(trash + L"\\files");
  Select(0);
  ui.answers = {tk::IdYes};
  player::DeleteToRecycleBinMenuSelected(app);
  ASSERT_EQ(ui.asked, std::vector<std::string>{"发现歌词文件，是否连歌词一起删除到回收站！\n\n" +
                                               dir + "\\歌一.mp3\n" + dir + "\\歌一.lrc"});
  EXPECT_FALSE(OnDisk(dir + "\\歌一.mp3"));
  EXPECT_FALSE(OnDisk(dir + "\\歌一.lrc"));
  // Recycled, not deleted: both files are in the trash, whole.
  if (!trash.empty()) {
    std::vector<std::wstring> added;
    for (const std::wstring& name : Names(trash + L"\\files"))
      if (!before.count(name)) added.push_back(name);
    ASSERT_EQ(added.size(), 2u);
    for (const std::wstring& name : added) {
      EXPECT_TRUE(name.compare(0, 7, L"歌一.mp3") == 0 || name.compare(0, 7, L"歌一.lrc") == 0)
          << tk::Narrow(name);
      EXPECT_EQ(wintest::FileBytes(trash + L"\\files\\" + name), "ID3");
      EXPECT_NE(GetFileAttributesW((trash + L"\\info\\" + name + L".trashinfo").c_str()),
                INVALID_FILE_ATTRIBUTES);
    }
  }
  EXPECT_TRUE(OnDisk(dir + "\\歌三.mp3"));
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(ListFile(), "音乐播放器列表文件\r\n" + dir + "\\歌二, 副本.mp3--歌词: \r\n" + dir +
                            "\\歌三.mp3--歌词: ");

  // A file that another program holds open stays, and so does its entry.
  HANDLE held = CreateFileW(tk::Wide(dir + "\\歌三.mp3").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // The bin cannot take it: the shell's warning before deleting it for good
  // is answered No, and the user is told.
  Select(1);
  ui.answers = {tk::IdYes};
  ui.asked.clear();
  {
    ShellWarningRefuser refuser(GetCurrentThreadId());
    player::DeleteToRecycleBinMenuSelected(app);
  }
  CloseHandle(held);
  EXPECT_TRUE(OnDisk(dir + "\\歌三.mp3"));
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(ui.asked,
            (std::vector<std::string>{"是否删除此歌曲文件到回收站！\n\n" + dir + "\\歌三.mp3",
                                      "歌曲文件无法移到回收站，没有删除！"}));
}

// A trash the shell cannot use: its "files" folder (the shell cannot move
// the file in) or its "info" folder (the shell reports success and leaves
// the file) replaced by a plain file.  The song stays on the disk and in the
// list, the list file is not rewritten, and the user is told; a warning of
// the shell before deleting for good is answered No.
TEST_F(EditPlaylistOnWindows, AFileTheTrashCannotTakeStaysWithItsEntry) {
  const std::wstring trash = WineTrash();
  if (trash.empty()) GTEST_SKIP() << "the trash of Wine's shell only";
  for (const wchar_t* blocked : {L"files", L"info"}) {
    SCOPED_TRACE(tk::Narrow(blocked));
    ui.asked.clear();
    // Wine makes the folders itself on first use; make them here so that one
    // can be put aside whatever ran before.
    for (size_t at = trash.find(L'\\', 8); at != std::wstring::npos; at = trash.find(L'\\', at + 1))
      CreateDirectoryW(trash.substr(0, at).c_str(), nullptr);
    CreateDirectoryW(trash.c_str(), nullptr);
    const std::wstring folder = trash + L"\\" + blocked, aside = folder + L".aside";
    CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(MoveFileW(folder.c_str(), aside.c_str()));
    HANDLE h = CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);

    const std::string list = ListFile();
    Select(1);
    ui.answers = {tk::IdYes};
    {
      ShellWarningRefuser refuser(GetCurrentThreadId());
      player::DeleteToRecycleBinMenuSelected(app);
    }
    DeleteFileW(folder.c_str());
    ASSERT_TRUE(MoveFileW(aside.c_str(), folder.c_str()));

    EXPECT_EQ(wintest::FileBytes(wdir + L"\\歌二, 副本.mp3"), "ID3");
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(app.player.songPaths[1], dir + "\\歌二, 副本.mp3");
    EXPECT_EQ(ListFile(), list);
    EXPECT_EQ(ui.asked, (std::vector<std::string>{
                            "是否删除此歌曲文件到回收站！\n\n" + dir + "\\歌二, 副本.mp3",
                            "歌曲文件无法移到回收站，没有删除！"}));
  }
}

TEST_F(EditPlaylistOnWindows, WhatChangesWhileTheQuestionIsOpenIsHeeded) {
  // The chosen entry becomes the current one (the song before it ended).
  Select(1);
  ui.answers = {tk::IdYes};
  ui.whileAsking = [this] { app.player.currentSongIndex = 2; };
  player::DeleteToRecycleBinMenuSelected(app);
  EXPECT_EQ(ui.asked,
            (std::vector<std::string>{"是否删除此歌曲文件到回收站！\n\n" + dir + "\\歌二, 副本.mp3",
                                      "无法删除正在播放的歌曲"}));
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
  EXPECT_EQ(ui.asked,
            std::vector<std::string>{"是否删除此歌曲文件到回收站！\n\n" + dir + "\\歌三.mp3"});
  EXPECT_TRUE(OnDisk(dir + "\\歌三.mp3"));
  EXPECT_EQ(Rows(), 2);
}

TEST_F(EditPlaylistOnWindows, TheDeleteKeyOfTheListRemovesTheSelectedRow) {
  Select(1);
  SendMessageW(List(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(app.player.songPaths,
            (std::vector<std::string>{dir + "\\歌一.mp3", dir + "\\歌三.mp3"}));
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
