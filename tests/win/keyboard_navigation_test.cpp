// Real key input on the program's own forms and windows: Tab and Shift+Tab
// (SendInput, through the system's input queue and the message loop) move
// the focus through each form's tab stops in the form's order, Enter
// presses the focused button, Space a label that acts as a button, Enter
// and Esc that no control takes reach the window, a label that has the
// focus shows it, and in the running player Esc closes a secondary window
// through its own close.
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <string>
#include <vector>

#include "lyrics/lyrics_download_window.h"
#include "lyrics/lyrics_window.h"
#include "player/about_window.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/settings_window.h"
#include "player/song_search.h"
#include "tests/win/player_fixture.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

using tk::EventKind;

void Key(WORD key, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof(INPUT));
}

// One press of `key`, with Shift held when `shift`.
void Press(WORD key, bool shift = false) {
  if (shift) Key(VK_SHIFT, false);
  Key(key, false);
  Key(key, true);
  if (shift) Key(VK_SHIFT, true);
}

// A form loaded with a handler that records what arrives, in front of
// everything and active.
struct Loaded {
  explicit Loaded(const tk::FormDesc& f) : form(f) {
    ui.LoadWindow(form, [this](const tk::Event& e) -> int64_t {
      if (e.kind != EventKind::Tick && e.kind != EventKind::Changed &&
          e.kind != EventKind::PositionChanged && e.kind != EventKind::SizeChanged &&
          e.kind != EventKind::GotFocus)
        events.push_back(e);
      return 0;
    });
  }
  ~Loaded() {
    if (ui.IsLoaded(form.id)) ui.DestroyWindow(form.id);
  }
  HWND Window() { return static_cast<HWND>(ui.Handle(tk::ControlRef{form.id, 0})); }
  HWND Control(const char* name) { return static_cast<HWND>(ui.Handle(tk::Find(form, name))); }
  void Show(const char* name) { ui.SetInt(tk::Find(form, name), tk::Prop::Visible, 1); }
  bool Activate() {
    SetWindowPos(Window(), HWND_TOPMOST, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(Window());
    SetActiveWindow(Window());
    ::SetFocus(Window());
    return wintest::PumpUntil(
        ui, [&] { return GetForegroundWindow() == Window() && GetFocus() == Window(); }, 5000);
  }
  bool FocusComesTo(HWND h) {
    return wintest::PumpUntil(
        ui, [&] { return GetFocus() == h; }, 5000);
  }
  bool Arrived(EventKind kind, tk::ControlRef source, int64_t a = -1) {
    return wintest::PumpUntil(
        ui,
        [&] {
          for (const tk::Event& e : events)
            if (e.kind == kind && e.source == source && (a < 0 || e.a == a)) return true;
          return false;
        },
        5000);
  }
  // Settles what is pending and forgets what arrived.
  void Settle() {
    wintest::Pump(ui, 50);
    events.clear();
  }

  const tk::FormDesc& form;
  tk::Win32Toolkit ui;
  std::vector<tk::Event> events;
};

struct TabCase {
  const tk::FormDesc& (*form)();
  std::vector<const char*> show;  // shown before the keys
  const char* check;              // a radio button checked before the keys
  std::vector<const char*> stops;
};

void PrintTo(const TabCase& c, std::ostream* os) { *os << c.form().name; }

class TabKeys : public ::testing::TestWithParam<TabCase> {};

// From the window itself, Tab goes to the first stop and on round to the
// first again; Shift+Tab goes back the other way.
TEST_P(TabKeys, MoveTheFocusInTheFormsOrder) {
  const TabCase& c = GetParam();
  Loaded w(c.form());
  for (const char* name : c.show) w.Show(name);
  if (c.check) SendMessageW(w.Control(c.check), BM_SETCHECK, BST_CHECKED, 0);
  ASSERT_TRUE(w.Activate());
  std::vector<const char*> round = c.stops;
  round.push_back(c.stops.front());
  for (const char* name : round) {
    Press(VK_TAB);
    ASSERT_TRUE(w.FocusComesTo(w.Control(name))) << "Tab did not reach " << name;
  }
  for (size_t i = c.stops.size(); i-- > 0;) {
    Press(VK_TAB, true);
    ASSERT_TRUE(w.FocusComesTo(w.Control(c.stops[i]))) << "Shift+Tab did not reach " << c.stops[i];
  }
}

const TabCase kTabCases[] = {
    {player::MainWindowForm,
     {},
     nullptr,
     {"播放暂停按钮", "上一曲按钮", "下一曲按钮", "停止按钮", "录音按钮", "添加按钮", "删除按钮",
      "模式按钮", "查找按钮", "设置按钮", "歌词按钮", "歌曲进度条", "音量大小", "超级列表框1"}},
    // A run of radio buttons is one stop: the checked one.
    {player::SongSearchWindowForm, {}, "单选框2", {"编辑框1", "播放按钮", "单选框2"}},
    {lyrics::LyricsDownloadWindowForm,
     {},
     nullptr,
     {"编辑框1", "编辑框2", "搜索按钮", "超级列表框1", "编辑框4", "下载按钮", "取消按钮"}},
    {player::SettingsWindowForm,
     {},
     nullptr,
     {"组合框", "选择框1", "字体颜色选择器", "背景颜色选择器", "背景交换颜色选择器",
      "选中颜色选择器", "选中交换颜色选择器", "歌词颜色选择器", "高亮歌词颜色选择器"}},
    // Hidden links are passed over until they show.
    {lyrics::LyricsWindowForm, {}, nullptr, {"上一曲标签", "播放标签", "下一曲标签", "置顶"}},
    {lyrics::LyricsWindowForm,
     {"没有找到2"},
     nullptr,
     {"上一曲标签", "播放标签", "下一曲标签", "置顶", "没有找到2"}},
};

std::string TabCaseName(const ::testing::TestParamInfo<TabCase>& info) {
  return std::string(info.param.form().name) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Forms, TabKeys, ::testing::ValuesIn(kTabCases), TabCaseName);

// Enter on a button clicks it; Space and Enter on a label that acts as a
// button press and release it; Enter and Esc elsewhere reach the window
// with the focused control's number, and go on to an edit box that the
// window leaves them to.
TEST(DialogKeysOnWindows, EnterPressesTheFocusedButtonAndTheRestReachesTheWindow) {
  {
    Loaded w(lyrics::LyricsDownloadWindowForm());
    ASSERT_TRUE(w.Activate());
    const tk::ControlRef cancel = tk::Find(w.form, "取消按钮");
    ::SetFocus(w.Control("取消按钮"));
    w.Settle();
    Press(VK_RETURN);
    EXPECT_TRUE(w.Arrived(EventKind::Clicked, cancel));
    for (const tk::Event& e : w.events) EXPECT_NE(e.kind, EventKind::KeyPressed);

    const tk::ControlRef box = tk::Find(w.form, "编辑框4");
    const tk::ControlRef window{w.form.id, 0};
    for (WORD key : {WORD(VK_ESCAPE), WORD(VK_RETURN)}) {
      ::SetFocus(w.Control("编辑框4"));
      w.Settle();
      Press(key);
      ASSERT_TRUE(w.Arrived(EventKind::KeyPressed, box, key)) << key;
      ASSERT_FALSE(w.events.empty());
      const tk::Event first = w.events.front();  // the window is asked first
      EXPECT_EQ(first.source, window) << key;
      EXPECT_EQ(first.a, key);
      EXPECT_EQ(first.b, box.control);
    }
  }
  {
    Loaded w(lyrics::LyricsWindowForm());
    ASSERT_TRUE(w.Activate());
    const tk::ControlRef play = tk::Find(w.form, "播放标签");
    for (WORD key : {WORD(VK_SPACE), WORD(VK_RETURN)}) {
      ::SetFocus(w.Control("播放标签"));
      w.Settle();
      Press(key);
      EXPECT_TRUE(w.Arrived(EventKind::LeftButtonUp, play)) << key;
      ASSERT_EQ(w.events.size(), 2u) << key;
      EXPECT_EQ(w.events[0].kind, EventKind::LeftButtonDown);
      EXPECT_EQ(w.events[0].source, play);
    }
  }
}

// The colours of the pixels of `h`'s border, as the screen shows them.
std::vector<COLORREF> Border(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  HDC dc = GetDC(h);
  std::vector<COLORREF> pixels;
  for (int x = 0; x < r.right; ++x) {
    pixels.push_back(GetPixel(dc, x, 0));
    pixels.push_back(GetPixel(dc, x, r.bottom - 1));
  }
  ReleaseDC(h, dc);
  return pixels;
}

// A label acting as a button draws a focus rectangle while Tab has it there,
// and takes it away when the focus goes on.
TEST(DialogKeysOnWindows, AFocusedLabelShowsItsFocus) {
  Loaded w(lyrics::LyricsWindowForm());
  ASSERT_TRUE(w.Activate());
  HWND label = w.Control("播放标签");
  wintest::Pump(w.ui, 100);
  UpdateWindow(w.Window());
  const std::vector<COLORREF> before = Border(label);
  Press(VK_TAB);
  ASSERT_TRUE(w.FocusComesTo(w.Control("上一曲标签")));
  Press(VK_TAB);
  ASSERT_TRUE(w.FocusComesTo(label));
  EXPECT_TRUE(wintest::PumpUntil(
      w.ui, [&] { return Border(label) != before; }, 5000))
      << "no focus rectangle";
  Press(VK_TAB);
  ASSERT_TRUE(w.FocusComesTo(w.Control("下一曲标签")));
  EXPECT_TRUE(wintest::PumpUntil(
      w.ui, [&] { return Border(label) == before; }, 5000))
      << "the focus rectangle stayed";
}

// A list that Tab reaches shows where it is: a row takes the focus (its
// rectangle), and the selection stays as it was.
TEST(DialogKeysOnWindows, AListReachedByTabFocusesARowWithoutSelectingIt) {
  Loaded w(player::MainWindowForm());
  const tk::ControlRef list = tk::Find(w.form, "超级列表框1");
  for (int i = 0; i < 3; ++i) w.ui.SetCellText(list, w.ui.AppendRow(list), 1, "歌");
  ASSERT_TRUE(w.Activate());
  HWND h = w.Control("超级列表框1");
  Press(VK_TAB, true);  // from the window back to its last stop
  ASSERT_TRUE(w.FocusComesTo(h));
  EXPECT_TRUE(wintest::PumpUntil(
      w.ui, [&] { return SendMessageW(h, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED) == 0; }, 5000));
  EXPECT_EQ(w.ui.GetInt(list, tk::Prop::CurrentRow), -1);
}

// In the running player Esc closes a secondary window through its own close,
// which stores its place, and leaves the player running, active, with the
// focus on the control that had it.
class PlayerKeys : public wintest::PlayerTest<> {
 protected:
  PlayerKeys() : PlayerTest(wintest::NewRunDirectory("键盘")) {}
};

TEST_F(PlayerKeys, EscClosesTheSecondaryWindowsThroughTheirOwnClose) {
  const struct {
    const char* what;
    int window;
    void (*open)(player::App&);
    const char* placeKey;  // nullptr: keeps no place
  } cases[] = {
      {"search", player::kSongSearchWindow, player::FindButtonClicked, nullptr},
      {"settings", player::kSettingsWindow, player::SettingsButtonClicked, "设置窗口左边"},
      {"download", player::kLyricsDownloadWindow, lyrics::LyricsWindowDownloadMenuSelected,
       "歌词下载窗口左边"},
  };
  HWND find = Main("查找按钮");
  for (const auto& c : cases) {
    SetForegroundWindow(Main());
    ::SetFocus(find);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == find; }, 5000)) << c.what;
    c.open(app);
    ASSERT_TRUE(ui.IsLoaded(c.window)) << c.what;
    HWND window = Hwnd(tk::ControlRef{c.window, 0});
    MoveWindow(window, 345, 234, 260, 200, TRUE);
    SetForegroundWindow(window);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }, 5000)) << c.what;
    Press(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !ui.IsLoaded(c.window); }, 5000)) << c.what;
    EXPECT_TRUE(ui.IsLoaded(player::kMainWindow)) << c.what;
    // The keyboard goes on in the main window, where it was.
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main(); }, 5000)) << c.what;
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == find; }, 5000)) << c.what;
    if (c.placeKey) {
      EXPECT_EQ(player::ReadSetting(app, "界面布局", c.placeKey, ""), "345") << c.what;
    }
  }
}

}  // namespace
