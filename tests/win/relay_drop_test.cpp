// A real drop onto the player's playlist: the main window loaded with the
// Win32 layer and started, winrelay.dll relaying its list view, and a
// DROPFILES block posted to the list view as Explorer's drop would arrive.
#include "toolkit/win32/win_api.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "player/app.h"
#include "drop_block.h"
#include "player/dropped_files_win32.h"
#include "player/main_window.h"
#include "player/song_list.h"
#include "player_fixture.h"
#include "toolkit/text_codec.h"

namespace {

// The real drop services, counting what the player finishes.
struct CountingDrop : player::DropServices {
  // Every override forwards to the real Win32 services, so the player's calls reach the system
  // unchanged; only successful relays and finished drops are recorded on the way.
  player::DropServices& real = player::Win32DropServices();
  std::vector<uintptr_t> finished;
  // Counts WinRelay calls that succeeded; both tests expect exactly 1 right after Start, which
  // means winrelay.dll was loaded and the list view was relayed.
  int relayed = 0;

  bool WinRelay(tk::NativeHandle t, tk::NativeHandle n1, tk::NativeHandle n2) override {
    bool ok = real.WinRelay(t, n1, n2);
    relayed += ok;
    return ok;
  }
  void DragAcceptFiles(tk::NativeHandle w, bool accept) override {
    real.DragAcceptFiles(w, accept);
  }
  uint32_t DragQueryFile(uintptr_t d, uint32_t i, char* b, uint32_t s) override {
    return real.DragQueryFile(d, i, b, s);
  }
  std::string PathOutsideGbk(uintptr_t d, uint32_t i) override { return real.PathOutsideGbk(d, i); }
  // The handle is recorded before forwarding because the real call frees the block. The tests'
  // wait condition is this vector becoming non-empty.
  void DragFinish(uintptr_t d) override {
    finished.push_back(d);
    real.DragFinish(d);
  }
};

TEST(RelayDrop, FilesDroppedOntoTheRunningPlayersListAreAdded) {
  CountingDrop drop;
  // Its files in a folder of this test's own, the registry left alone.
  const std::string dir = wintest::NewRunDirectory("orvik_drop_");
  {
    wintest::PlayerOnWindows<> p(dir, false);
    tk::Win32Toolkit& ui = p.ui;
    player::App& app = p.app;
    // Set before Start, so the relay and accept-files calls made during start-up go through the
    // counter.
    app.drop = &drop;
    ASSERT_TRUE(p.Start());
    ASSERT_EQ(drop.relayed, 1) << "winrelay.dll must lie beside the test program";
    const tk::ControlRef list = player::MainControl("超级列表框1");
    HWND listWindow = static_cast<HWND>(ui.Handle(list));
    ASSERT_NE(GetWindowLongPtrW(listWindow, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);

    // b.txt is expected to be left out, leaving three songs in drop order.
    HGLOBAL block =
        MakeDrop({L"c:\\音乐\\a.mp3", L"c:\\音乐\\b.txt", L"c:\\音乐\\c.flac", L"c:\\音乐\\X.MP3"});
    // The message is posted, not sent, so it is handled only when the test pumps the loop. From
    // here on the player owns the block and must call DragFinish on it.
    ASSERT_TRUE(PostMessageW(listWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0));
    // Run the message loop until the drop has been handled.
    p.PumpUntil([&] { return !drop.finished.empty(); }, 5000);

    // An ending in capitals too, as the system compares names.
    const std::vector<std::string> added = {"c:\\音乐\\a.mp3", "c:\\音乐\\c.flac",
                                            "c:\\音乐\\X.MP3"};
    EXPECT_EQ(app.player.songPaths, added);
    ASSERT_EQ(ui.RowCount(list), 3);
    EXPECT_EQ(ui.CellText(list, 0, 1), "a");
    // Each expected name is its file name minus its last four characters: "a.mp3" gives "a",
    // "c.flac" gives "c.", "X.MP3" gives "X".
    EXPECT_EQ(ui.CellText(list, 1, 1), "c.");
    EXPECT_EQ(ui.CellText(list, 2, 1), "X");
    std::string file;
    ASSERT_TRUE(p.sys.ReadFile(player::PlaylistFilePath(app), &file));
    // Expected layout: a header line, then one line per song of the form path + "--歌词: ", joined
    // by CRLF with no trailing newline.
    EXPECT_EQ(file,
              "音乐播放器列表文件\r\nc:\\音乐\\a.mp3--歌词: \r\nc:\\音乐\\c.flac--歌词: "
              "\r\nc:\\音乐\\X.MP3--歌词: ");
    EXPECT_EQ(drop.finished, std::vector<uintptr_t>{reinterpret_cast<uintptr_t>(block)});
    EXPECT_EQ(GlobalFlags(block), UINT(GMEM_INVALID_HANDLE));  // released
    // Once the list holds songs, "remove all" is expected to be enabled.
    EXPECT_EQ(ui.GetInt(player::MainControl("移除所有(&A)"), tk::Prop::Disabled), 0);
  }
  // Runs after the block above has destroyed the player. RemoveDirectoryW succeeds only if these
  // two files were the only ones left.
  for (const char* name : {"\\播放器默认列表.ini", "\\设置.INI"})
    DeleteFileW(tk::Wide(dir + name).c_str());
  RemoveDirectoryW(tk::Wide(dir).c_str());
}

// The real platform, counting the writes of each file.
class CountingWrites : public wintest::RunDirectoryPlatform {
 public:
  using wintest::RunDirectoryPlatform::RunDirectoryPlatform;
  // Counts the write for its path, then lets the base class do the real write, so the file
  // contents stay real.
  bool WriteFile(const std::string& path, const std::string& bytes,
                 tk::WriteFault* fault) override {
    ++writes[path];
    return wintest::RunDirectoryPlatform::WriteFile(path, bytes, fault);
  }
  using wintest::RunDirectoryPlatform::WriteFile;
  std::map<std::string, int> writes;
};

TEST(RelayDrop, AThousandDroppedFilesAreAddedInOrderAndTheListSavedOnce) {
  CountingDrop drop;
  const std::string dir = wintest::NewRunDirectory("orvik_drop_");
  {
    wintest::PlayerOnWindows<tk::Win32Toolkit, CountingWrites> p(dir, false);
    player::App& app = p.app;
    app.drop = &drop;
    ASSERT_TRUE(p.Start());
    ASSERT_EQ(drop.relayed, 1) << "winrelay.dll must lie beside the test program";
    HWND listWindow = static_cast<HWND>(p.ui.Handle(player::MainControl("超级列表框1")));
    const std::string listFile = player::PlaylistFilePath(app);
    // Drops the writes made during start-up, so that only the drop's writes are counted.
    p.sys.writes.clear();

    std::vector<std::wstring> paths;
    std::string expected = "音乐播放器列表文件";
    for (int i = 0; i < 1000; ++i) {
      // Indices with i % 7 == 3 become .txt files: 3, 10, …, 997, which is 143 of them. That is
      // why the expected row count is 1000 - 143.
      paths.push_back(L"c:\\音乐\\第" + std::to_wstring(i) + (i % 7 == 3 ? L"首.txt" : L"首.mp3"));
      if (i % 7 != 3) expected += "\r\nc:\\音乐\\第" + std::to_string(i) + "首.mp3--歌词: ";
    }
    HGLOBAL block = MakeDrop(paths);
    const DWORD start = GetTickCount();
    ASSERT_TRUE(PostMessageW(listWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0));
    ASSERT_TRUE(p.PumpUntil([&] { return !drop.finished.empty(); }, 120000));
    std::printf("[ info ] a drop of 1000 files handled in %lu ms\n", GetTickCount() - start);

    // The list file must be written exactly once for the whole drop, not once per file.
    EXPECT_EQ(p.sys.writes[listFile], 1);
    std::string file;
    ASSERT_TRUE(p.sys.ReadFile(listFile, &file));
    EXPECT_EQ(file, expected);
    EXPECT_EQ(p.ui.RowCount(player::MainControl("超级列表框1")), 1000 - 143);
  }
  for (const char* name : {"\\播放器默认列表.ini", "\\设置.INI"})
    DeleteFileW(tk::Wide(dir + name).c_str());
  RemoveDirectoryW(tk::Wide(dir).c_str());
}

}  // namespace
