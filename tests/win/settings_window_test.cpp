// The settings and about windows on the real Win32 layer: their controls
// with captions and places (group box contents relative to the group box),
// the fade that ends at alpha 254, a colour picker's change event through
// the real colour dialog, the minimised close, and the about window's frame,
// link and five-second close.
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <string>
#include <thread>
#include <vector>

#include "player/about_window.h"
#include "player/app.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/settings_window.h"
#include "player_fixture.h"

namespace {

using tk::Prop;

// The player started in a run directory of its own; shell opens are
// recorded instead of starting a browser.
class SecondaryWindowsOnWindows : public wintest::PlayerTest<> {
 protected:
  SecondaryWindowsOnWindows() : PlayerTest(wintest::NewRunDirectory("设置测试")) {}
  void ClickMain(const char* button) {
    Click(button);
    Pump(50);
  }
  HWND Settings(const char* name = nullptr) {
    return Hwnd(name ? player::SettingsControl(name) : player::SettingsWindowRef());
  }
  HWND About(const char* name = nullptr) {
    return Hwnd(name ? player::AboutControl(name) : player::AboutWindowRef());
  }
  static std::wstring Class(HWND hwnd) {
    wchar_t buffer[64] = {};
    GetClassNameW(hwnd, buffer, 64);
    return buffer;
  }
  std::string Setting(const char* section, const char* key) {
    return player::ReadSetting(app, section, key, "<none>");
  }
};

TEST_F(SecondaryWindowsOnWindows, SettingsWindowHasItsControlsInTheirGroupsAndFadesInTo254) {
  ClickMain("设置按钮");
  ASSERT_TRUE(ui.IsLoaded(player::kSettingsWindow));
  EXPECT_EQ(Text(Settings()), L"歌词窗口设置");
  EXPECT_TRUE(IsWindowVisible(Settings()));
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(Settings(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 254);
  RECT r;
  GetWindowRect(Settings(), &r);
  EXPECT_EQ(r.left, 408);
  EXPECT_EQ(r.top, 365);

  struct Expected {
    const char* name;
    const wchar_t* cls;
    const wchar_t* text;
    int x, y;  // in the window's client area
  };
  const Expected controls[] = {
      {"分组框2", L"Button", L"播放器设置", 7, 6},
      {"分组框3", L"Button", L"皮肤", 14, 21},
      {"皮肤选择", L"Static", L"皮肤选择：", 20, 37},
      {"组合框", L"ComboBox", L"皮肤5", 77, 40},  // shows the chosen entry
      {"分组框5", L"Button", L"", 14, 66},
      {"透明标签2", L"Static", L"是否自动播放：", 22, 75},
      {"选择框1", L"Button", L"", 108, 76},
      {"分组框6", L"Button", L"界面颜色", 14, 100},
      {"透明标签1", L"Static", L"字体颜色：", 20, 124},
      {"字体颜色选择器", L"Button", L"", 81, 122},
      {"分组框4", L"Button", L"列表", 144, 21},
      {"皮肤选择1", L"Static", L"背景色：", 152, 36},
      {"背景颜色选择器", L"Button", L"", 198, 39},
      {"皮肤选择2", L"Static", L"背景交换色：", 250, 37},
      {"背景交换颜色选择器", L"Button", L"", 322, 39},
      {"皮肤选择3", L"Static", L"选中色：", 152, 64},
      {"选中颜色选择器", L"Button", L"", 198, 67},
      {"皮肤选择4", L"Static", L"选中交换色：", 250, 65},
      {"选中交换颜色选择器", L"Button", L"", 322, 67},
      {"分组框1", L"Button", L"歌词设置", 145, 100},
      {"标签3", L"Static", L"歌词颜色：", 154, 112},
      {"歌词颜色选择器", L"Button", L"", 212, 116},
      {"标签4", L"Static", L"高亮歌词颜色：", 153, 133},
      {"高亮歌词颜色选择器", L"Button", L"", 230, 138},
  };
  for (const Expected& c : controls) {
    HWND h = Settings(c.name);
    ASSERT_NE(h, nullptr) << c.name;
    EXPECT_TRUE(IsWindowVisible(h)) << c.name;
    EXPECT_EQ(Class(h), c.cls) << c.name;
    EXPECT_EQ(Text(h), c.text) << c.name;
    EXPECT_EQ(ui.GetInt(player::SettingsControl(c.name), Prop::Left), c.x) << c.name;
    EXPECT_EQ(ui.GetInt(player::SettingsControl(c.name), Prop::Top), c.y) << c.name;
  }
  HWND combo = Settings("组合框");
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 14);
  wchar_t entry[32] = {};
  SendMessageW(combo, CB_GETLBTEXT, 13, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, L"皮肤14");
  // The first run stored skin "5": its entry is chosen.
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(ui.GetText(player::SettingsControl("组合框"), Prop::Text), "皮肤5");
}

// Red pixels of the settings window's client area in the rectangle given.
int RedPixels(HWND window, int left, int top, int right, int bottom) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HDC dc = GetDC(window);
  int red = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
  ReleaseDC(window, dc);
  return red;
}

TEST_F(SecondaryWindowsOnWindows, LabelsShowInsideGroupBoxesOnOneLine) {
  ClickMain("设置按钮");
  ASSERT_TRUE(ui.IsLoaded(player::kSettingsWindow));
  // A transparent label inside a group box is drawn (22, 75, 72 x 16).
  const tk::ControlRef autoPlay = player::SettingsControl("透明标签2");
  ui.SetInt(autoPlay, Prop::TextColour, 0x0000FF);
  ui.SetText(autoPlay, Prop::Caption, "■■■■■■");
  EXPECT_GT(RedPixels(Settings(), 22, 75, 94, 91), 20);
  // A text wider than its label is cut, not wrapped (20, 37, 53 x 24).
  const tk::ControlRef skinLabel = player::SettingsControl("皮肤选择");
  ui.SetInt(skinLabel, Prop::TextColour, 0x0000FF);
  ui.SetText(skinLabel, Prop::Caption, "皮肤选择皮肤选择皮肤选择");
  EXPECT_GT(RedPixels(Settings(), 20, 37, 73, 50), 5);  // the glyphs are smoothed
  EXPECT_EQ(RedPixels(Settings(), 20, 51, 73, 61), 0);
}

// EnumThreadWindows: the first visible dialog box into *(HWND*)found.
BOOL CALLBACK FindDialog(HWND h, LPARAM found) {
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  if (std::wstring(cls) != L"#32770" || !IsWindowVisible(h)) return TRUE;
  *reinterpret_cast<HWND*>(found) = h;
  return FALSE;
}

TEST_F(SecondaryWindowsOnWindows, ColourPickerChangesThroughTheColourDialog) {
  ClickMain("设置按钮");
  ASSERT_TRUE(ui.IsLoaded(player::kSettingsWindow));
  const tk::ControlRef picker = player::SettingsControl("字体颜色选择器");
  ui.SetInt(picker, Prop::Colour, 0x123456);
  EXPECT_NE(app.player.fontColour, 0x123456);  // setting it from code changes nothing yet
  // The user clicks the picker and presses OK in the colour dialog.
  const DWORD guiThread = GetCurrentThreadId();
  std::thread user([guiThread] {
    for (int i = 0; i < 500; ++i) {
      HWND dialog = nullptr;
      EnumThreadWindows(guiThread, &FindDialog, reinterpret_cast<LPARAM>(&dialog));
      if (dialog) {
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(20);
    }
  });
  SendMessageW(Settings("字体颜色选择器"), BM_CLICK, 0, 0);
  user.join();
  EXPECT_EQ(app.player.fontColour, 0x123456);
  EXPECT_EQ(ui.GetInt(player::MainControl("时间标签"), Prop::TextColour), 0x123456);
  // Its file is written when the window closes by its close box.
  SendMessageW(Settings(), WM_CLOSE, 0, 0);
  Pump(50);
  EXPECT_FALSE(ui.IsLoaded(player::kSettingsWindow));
  std::string bytes;
  ASSERT_TRUE(sys.ReadFile(sys.RunDirectory() + "\\字体颜色设置.INI", &bytes));
  EXPECT_EQ(bytes, "1193046");
  EXPECT_EQ(Setting("界面布局", "设置窗口左边"), "408");
}

TEST_F(SecondaryWindowsOnWindows, MinimisedSettingsWindowClosesWithoutStoringItsPlace) {
  ClickMain("设置按钮");
  SetWindowPos(Settings(), nullptr, 450, 320, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(Settings(), SW_MINIMIZE);
  Pump(50);
  ASSERT_EQ(ui.GetInt(player::SettingsWindowRef(), Prop::Top), -32000);
  ClickMain("设置按钮");
  EXPECT_FALSE(ui.IsLoaded(player::kSettingsWindow));
  EXPECT_EQ(Setting("界面布局", "设置窗口左边"), "<none>");
  EXPECT_EQ(Setting("是否启动播放", "是否："), "否");
}

TEST_F(SecondaryWindowsOnWindows, AboutWindowHasNoCaptionOpensItsLinkAndClosesAfterFiveSeconds) {
  ClickMain("关于按钮");
  ASSERT_TRUE(ui.IsLoaded(player::kAboutWindow));
  const LONG_PTR style = GetWindowLongPtrW(About(), GWL_STYLE);
  EXPECT_FALSE((style & WS_CAPTION) == WS_CAPTION);
  EXPECT_TRUE(IsWindowVisible(About()));
  RECT r;
  GetWindowRect(About(), &r);
  EXPECT_EQ(r.right - r.left, 361);
  EXPECT_EQ(r.bottom - r.top, 201);
  EXPECT_EQ(Text(About("超级链接框1")), L"点击下载");
  EXPECT_EQ(Text(About("透明标签2")), L"5秒后自动关闭");
  EXPECT_NE(Text(About("透明标签1")).find(L"解码器"), std::wstring::npos);

  const DWORD opened = GetTickCount();
  // A real click on the link: the page opens, the window stays.
  HWND link = About("超级链接框1");
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump(50);
  ASSERT_EQ(sys.opened.size(), 1u);
  EXPECT_EQ(sys.opened[0], player::kCodecDownloadDefault);
  EXPECT_TRUE(ui.IsLoaded(player::kAboutWindow));
  while (ui.IsLoaded(player::kAboutWindow) && GetTickCount() - opened < 8000) Pump(20);
  const DWORD lasted = GetTickCount() - opened;
  EXPECT_FALSE(ui.IsLoaded(player::kAboutWindow));
  EXPECT_GE(lasted, 4500u);
  EXPECT_LT(lasted, 7000u);
}

TEST_F(SecondaryWindowsOnWindows, AboutWindowClosesWhenItsTextIsClicked) {
  ClickMain("关于按钮");
  HWND text = About("透明标签1");
  ASSERT_NE(text, nullptr);
  SendMessageW(text, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 120));
  Pump(20);
  EXPECT_FALSE(ui.IsLoaded(player::kAboutWindow));
}

}  // namespace
