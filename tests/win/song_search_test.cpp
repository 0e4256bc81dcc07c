// The song search window on the real Win32 layer: it opens with the focus
// in its query box, typing into the real edit box selects the row found,
// the radio buttons switch the mode, and the close box stores it.
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <string>

#include "player/app.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/song_list.h"
#include "player/song_search.h"
#include "player/startup.h"
#include "toolkit/win32/gbk_text.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

// A run directory of its own, and no other instance in the way.
class SearchPlatform : public tk::Win32Platform {
 public:
  explicit SearchPlatform(std::string dir) : dir_(std::move(dir)) {}
  std::string RunDirectory() override { return dir_; }
  bool OpenNamedEvent(const std::string&) override { return false; }
  bool CreateNamedEvent(const std::string&) override { return true; }

 private:
  std::string dir_;
};

std::string NewRunDirectory() {
  static int count = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring dir = std::wstring(temp) + L"查找测试" + std::to_wstring(GetCurrentProcessId()) +
                           L"_" + std::to_wstring(++count);
  CreateDirectoryW(dir.c_str(), nullptr);
  return tk::Narrow(dir);
}

class SongSearchOnWindows : public ::testing::Test {
 protected:
  SongSearchOnWindows() : sys(NewRunDirectory()), app(ui, sys, win) {}
  void SetUp() override {
    player::SetCurrentApp(&app);
    player::StartPlayer(app);
    ASSERT_TRUE(ui.IsLoaded(player::kMainWindow));
    for (const char* title : {"知道", "晴天", "七里香"})
      player::AddSongToPlaylist(app, "c:\\音乐\\" + std::string(title) + ".mp3");
  }
  void TearDown() override {
    ui.DestroyWindow(player::kSongSearchWindow);
    ui.RemoveTrayIcon(player::kMainWindow);
    ui.DestroyWindow(player::kMainWindow);
    player::SetCurrentApp(nullptr);
  }

  void Pump(int ms) {
    const DWORD end = GetTickCount() + DWORD(ms);
    do {
      ui.ProcessPendingEvents();
      Sleep(10);
    } while (int(end - GetTickCount()) > 0);
  }
  HWND Search(const char* name = nullptr) {
    return HWND(ui.Handle(name ? player::SongSearchControl(name) : player::SongSearchWindowRef()));
  }
  void ClickFindButton() {
    SendMessageW(HWND(ui.Handle(player::MainControl("查找按钮"))), BM_CLICK, 0, 0);
    Pump(100);
  }
  // Keystrokes as the keyboard delivers them to the focused edit box.
  void Type(const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(Search("编辑框1"), WM_CHAR, c, 1);
  }
  int SelectedRow() {
    HWND list = HWND(ui.Handle(player::MainControl("超级列表框1")));
    return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  }
  bool Checked(const char* radio) {
    return SendMessageW(Search(radio), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }

  tk::Win32Toolkit ui;
  SearchPlatform sys;
  tk::Win32NativeWindows win;
  player::App app;
};

TEST_F(SongSearchOnWindows, TypingInTheQueryBoxSelectsTheRowFound) {
  ClickFindButton();
  ASSERT_TRUE(ui.IsLoaded(player::kSongSearchWindow));
  EXPECT_EQ(GetFocus(), Search("编辑框1"));
  EXPECT_TRUE(Checked("单选框1"));
  EXPECT_FALSE(Checked("单选框2"));
  EXPECT_FALSE(IsWindowVisible(Search("找不到标签")));

  Type(L"qt");
  EXPECT_EQ(SelectedRow(), 1);
  Type(L"x");
  EXPECT_EQ(SelectedRow(), -1);
  EXPECT_TRUE(IsWindowVisible(Search("找不到标签")));

  // The user picks the other mode; the next keystroke searches the text.
  SendMessageW(Search("单选框2"), BM_CLICK, 0, 0);
  EXPECT_FALSE(Checked("单选框1"));
  EXPECT_TRUE(Checked("单选框2"));
  SetWindowTextW(Search("编辑框1"), L"");
  Type(L"里香");
  EXPECT_EQ(SelectedRow(), 2);
  EXPECT_FALSE(IsWindowVisible(Search("找不到标签")));
}

TEST_F(SongSearchOnWindows, CloseBoxStoresTheModeAndTheNextOpeningShowsIt) {
  ClickFindButton();
  SendMessageW(Search("单选框2"), BM_CLICK, 0, 0);
  SendMessageW(Search(), WM_CLOSE, 0, 0);
  Pump(50);
  EXPECT_FALSE(ui.IsLoaded(player::kSongSearchWindow));
  EXPECT_EQ(player::ReadSetting(app, "查找选项", "当前为"), "直接汉字");
  ClickFindButton();
  EXPECT_FALSE(Checked("单选框1"));
  EXPECT_TRUE(Checked("单选框2"));
  ClickFindButton();  // closes it again
  EXPECT_FALSE(ui.IsLoaded(player::kSongSearchWindow));
}

}  // namespace
