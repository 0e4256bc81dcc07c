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
#include "player_fixture.h"

namespace {

// The player started in a run directory of its own, with three songs.
class SongSearchOnWindows : public wintest::PlayerTest<> {
 protected:
  SongSearchOnWindows() : PlayerTest(wintest::NewRunDirectory("查找测试")) {}
  void SetUp() override {
    PlayerTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* title : {"知道", "晴天", "七里香"})
      player::AddSongToPlaylist(app, "c:\\音乐\\" + std::string(title) + ".mp3");
  }

  HWND Search(const char* name = nullptr) {
    return Hwnd(name ? player::SongSearchControl(name) : player::SongSearchWindowRef());
  }
  void ClickFindButton() {
    Click("查找按钮");
    Pump(100);
  }
  // Keystrokes as the keyboard delivers them to the focused edit box.
  void Type(const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(Search("编辑框1"), WM_CHAR, c, 1);
  }
  int SelectedRow() {
    return int(SendMessageW(Main("超级列表框1"), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  }
  bool Checked(const char* radio) {
    return SendMessageW(Search(radio), BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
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
