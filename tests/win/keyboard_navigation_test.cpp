// Real key input on the program's own forms and windows: Tab and Shift+Tab
// (SendInput, through the system's input queue and the message loop) move
// the focus through each form's tab stops in the form's order, Enter
// presses the focused button, Space a label that acts as a button, Enter
// and Esc that no control takes reach the window, a held key acts once
// only where it presses or closes, every stop shows the focus, and in the
// running player Esc closes a secondary window through its own close, the
// keys work from the start, in a window opened by a key and while a
// request of the lyrics service waits, and the window that opened the song
// search is active again after it.
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "lyrics/lyrics_download_window.h"
#include "lyrics/lyrics_window.h"
#include "player/about_window.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/settings_window.h"
#include "player/song_search.h"
#include "lyrics/lyrics_window_commands.h"
#include "player/song_list.h"
#include "tests/win/real_input.h"
#include "tests/win/player_fixture.h"
#include "tests/win/slow_http_server.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

using real_input::Key;
using real_input::MouseAt;

using tk::EventKind;

// One press of `key`, with Shift held when `shift`.
void Press(WORD key, bool shift = false) {
  if (shift) Key(VK_SHIFT, false);
  Key(key, false);
  Key(key, true);
  if (shift) Key(VK_SHIFT, true);
}

// `key` held down: its first press and `repeats` repeats, then let go.
void Hold(WORD key, int repeats) {
  for (int i = 0; i <= repeats; ++i) Key(key, false);
  Key(key, true);
}

// The pixels of `h`'s client area as the screen shows them.
std::vector<uint32_t> Picture(HWND h) {
  RECT r = {};
  GetClientRect(h, &r);
  if (r.right <= 0 || r.bottom <= 0) return {};
  HDC dc = GetDC(h);
  HDC memory = CreateCompatibleDC(dc);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = r.right;
  info.bmiHeader.biHeight = -r.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* first = static_cast<const uint32_t*>(bits);
  std::vector<uint32_t> pixels(first, first + size_t(r.right) * size_t(r.bottom));
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(h, dc);
  return pixels;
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
  int Count(EventKind kind, tk::ControlRef source, int64_t a = -1) {
    int n = 0;
    for (const tk::Event& e : events)
      n += e.kind == kind && e.source == source && (a < 0 || e.a == a);
    return n;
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

// A key held down repeats.  Enter and Esc that press a button or close a
// window act once per press; the controls that keep Enter (edit boxes,
// lists) take every repeat, as in a dialog.
TEST(DialogKeysOnWindows, AHeldKeyActsOncePerPressOnlyWhereItPressesOrCloses) {
  const struct {
    const char* focused;
    WORD key;
    EventKind kind;
    const char* source;  // nullptr: the window
    int expected;
  } cases[] = {
      {"编辑框4", VK_RETURN, EventKind::KeyPressed, "编辑框4", 4},
      {"超级列表框1", VK_RETURN, EventKind::KeyPressed, "超级列表框1", 4},
      {"取消按钮", VK_RETURN, EventKind::Clicked, "取消按钮", 1},
      {"编辑框4", VK_ESCAPE, EventKind::KeyPressed, nullptr, 1},
  };
  Loaded w(lyrics::LyricsDownloadWindowForm());
  ASSERT_TRUE(w.Activate());
  for (const auto& c : cases) {
    const std::string what = std::string(c.focused) + (c.key == VK_RETURN ? " Enter" : " Esc");
    const tk::ControlRef source =
        c.source ? tk::Find(w.form, c.source) : tk::ControlRef{w.form.id, 0};
    const int64_t a = c.kind == EventKind::KeyPressed ? int64_t(c.key) : -1;
    ::SetFocus(w.Control(c.focused));
    w.Settle();
    Hold(c.key, 3);
    // Each press is handled before the release that ends the run.
    ASSERT_TRUE(wintest::PumpUntil(
        w.ui, [&] { return w.Count(c.kind, source, a) >= 1 && GetKeyState(c.key) >= 0; }, 5000))
        << what;
    EXPECT_EQ(w.Count(c.kind, source, a), c.expected) << what;
  }
}

struct FocusMarkCase {
  const tk::FormDesc& (*form)();
  std::vector<bool> shift;  // the Tab presses that reach the control, with Shift or not
  const char* control;
};

void PrintTo(const FocusMarkCase& c, std::ostream* os) { *os << c.control; }

class FocusMarks : public ::testing::TestWithParam<FocusMarkCase> {};

// A control that Tab reaches shows that it has the focus, also where the
// system draws no focus of its own, and shows it no more when Tab goes on.
TEST_P(FocusMarks, ShowWhereTheFocusIs) {
  const FocusMarkCase& c = GetParam();
  Loaded w(c.form());
  ASSERT_TRUE(w.Activate());
  HWND h = w.Control(c.control);
  wintest::Pump(w.ui, 100);
  UpdateWindow(w.Window());
  const std::vector<uint32_t> before = Picture(h);
  ASSERT_FALSE(before.empty());
  for (bool shift : c.shift) Press(VK_TAB, shift);
  ASSERT_TRUE(w.FocusComesTo(h));
  EXPECT_TRUE(wintest::PumpUntil(
      w.ui, [&] { return Picture(h) != before; }, 5000))
      << "no focus mark";
  Press(VK_TAB);
  ASSERT_TRUE(wintest::PumpUntil(
      w.ui, [&] { return GetFocus() != h; }, 5000));
  EXPECT_TRUE(wintest::PumpUntil(
      w.ui, [&] { return Picture(h) == before; }, 5000))
      << "the focus mark stayed";
}

const FocusMarkCase kFocusMarkCases[] = {
    // A check box without a caption (the system draws the focus around
    // the caption).
    {player::SettingsWindowForm, {false, false}, "选择框1"},
    // A list without rows (a list shows its focus on a row).
    {player::MainWindowForm, {true}, "超级列表框1"},
};

std::string FocusMarkCaseName(const ::testing::TestParamInfo<FocusMarkCase>& info) {
  return std::string(info.param.form().name) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Controls, FocusMarks, ::testing::ValuesIn(kFocusMarkCases),
                         FocusMarkCaseName);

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

// From the start the main window is active with the focus on a control:
// the first key goes on from there.
TEST_F(PlayerKeys, TheKeysWorkFromTheStart) {
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main(); }, 5000));
  HWND first = Main("播放暂停按钮");
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == first; }, 5000));
  Press(VK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == Main("上一曲按钮"); }, 5000));
}

// A window opened by a key has its first stop focused and shows it at
// once, as a dialog opened from the keyboard does; opened by the mouse it
// has the focus there too (whether it shows it before the keyboard is used
// is the system's setting).
TEST_F(PlayerKeys, AWindowOpenedByAKeyShowsItsFocusedControl) {
  const struct {
    const char* how;
    bool byKey;
  } cases[] = {{"Enter", true}, {"a click", false}};
  HWND button = Main("设置按钮");
  for (const auto& c : cases) {
    SetForegroundWindow(Main());
    ::SetFocus(button);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == button; }, 5000)) << c.how;
    if (c.byKey) {
      Press(VK_RETURN);
    } else {
      RECT r = {};
      GetWindowRect(button, &r);
      const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
      MouseAt(x, y, MOUSEEVENTF_LEFTDOWN);
      MouseAt(x, y, MOUSEEVENTF_LEFTUP);
    }
    ASSERT_TRUE(PumpUntil([&] { return ui.IsLoaded(player::kSettingsWindow); }, 5000)) << c.how;
    HWND first = Hwnd(player::SettingsControl("组合框"));
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == first; }, 5000)) << c.how;
    if (c.byKey) {
      EXPECT_FALSE(SendMessageW(first, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) << c.how;
    }
    player::ApplySettingsAndClose(app);
    ASSERT_FALSE(ui.IsLoaded(player::kSettingsWindow)) << c.how;
  }
}

// With the lyrics window open (it stays on top), Enter in the song search
// plays the song found and hands the activation back to the main window
// that opened the search, to the control that had the focus there.
TEST_F(PlayerKeys, TheWindowThatOpenedTheSongSearchIsActiveAfterIt) {
  const char* media = std::getenv("ORVIK_TEST_MEDIA");
  if (!media) GTEST_SKIP() << "ORVIK_TEST_MEDIA is not set";
  const std::string song = sys.RunDirectory() + "\\晴天.mp3";
  ASSERT_TRUE(CopyFileW(tk::Wide(std::string(media) + "\\long.mp3").c_str(), tk::Wide(song).c_str(),
                        FALSE));
  player::AddSongToPlaylist(app, sys.RunDirectory() + "\\知道.mp3");
  player::AddSongToPlaylist(app, song);
  lyrics::OpenLyricsWindow(app);
  ASSERT_TRUE(ui.IsLoaded(player::kLyricsWindow));

  HWND find = Main("查找按钮");
  SetForegroundWindow(Main());
  ::SetFocus(find);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main() && GetFocus() == find; }, 5000));
  Press(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return ui.IsLoaded(player::kSongSearchWindow); }, 5000));
  HWND query = Hwnd(player::SongSearchControl("编辑框1"));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == query; }, 5000));
  Press('Q');
  Press('T');
  HWND list = Main("超级列表框1");
  ASSERT_TRUE(PumpUntil(
      [&] { return SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED) == 1; }, 5000));
  Press(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return !ui.IsLoaded(player::kSongSearchWindow); }, 5000));
  EXPECT_EQ(app.player.currentSongIndex, 2);
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == Main(); }, 5000))
      << "active: " << tk::Narrow(Text(GetActiveWindow()));
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == find; }, 5000));
  EXPECT_TRUE(ui.IsLoaded(player::kLyricsWindow));
}

// The focus in the GUI thread of `window` (read from any thread).
HWND FocusOfThreadOf(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
  return info.hwndFocus;
}

// While a search of the lyrics service waits for its answer, the keys act
// as at any other time: Esc closes the download window through its own
// close (its place is stored), Tab moves the focus on.  The server takes
// the key on its own thread once the request has come, and answers (with
// no results) only when the key has acted, or after 10 s.
TEST_F(PlayerKeys, KeysActWhileASearchOfTheLyricsServiceWaits) {
  const struct {
    const char* what;
    WORD key;
    bool closes;
  } cases[] = {{"Esc", VK_ESCAPE, true}, {"Tab", VK_TAB, false}};
  sys.httpDeadlineMs = 60000;
  for (const auto& c : cases) {
    HWND window = nullptr, list = nullptr;
    std::atomic<bool> actedWhileWaiting{false};
    auto acted = [&] { return c.closes ? !IsWindow(window) : FocusOfThreadOf(window) == list; };
    wintest::SlowHttpServer server(wintest::SlowHttpServer::kSilent, 0, "", [&] {
      Press(c.key);
      for (int k = 0; k < 1000 && !acted(); ++k) Sleep(10);
      actedWhileWaiting = acted();
    });
    player::WriteSetting(app, "歌词设置", "服务器", server.Host());
    lyrics::LoadLyricsDownloadWindow(app);
    ASSERT_TRUE(ui.IsLoaded(player::kLyricsDownloadWindow)) << c.what;
    window = Hwnd(tk::ControlRef{player::kLyricsDownloadWindow, 0});
    list = Hwnd(lyrics::LyricsDownloadControl("超级列表框1"));
    HWND title = Hwnd(lyrics::LyricsDownloadControl("编辑框2"));
    SetWindowTextW(Hwnd(lyrics::LyricsDownloadControl("编辑框1")), L"歌手");
    SetWindowTextW(title, L"歌名");
    MoveWindow(window, 321, 123, 281, 310, TRUE);
    SetForegroundWindow(window);
    ::SetFocus(title);
    ASSERT_TRUE(
        PumpUntil([&] { return GetForegroundWindow() == window && GetFocus() == title; }, 5000))
        << c.what;
    Press(VK_RETURN);  // searches
    ASSERT_TRUE(PumpUntil([&] { return server.Complete(); }, 30000)) << c.what;
    EXPECT_TRUE(actedWhileWaiting) << c.what;
    EXPECT_EQ(ui.IsLoaded(player::kLyricsDownloadWindow), !c.closes) << c.what;
    if (c.closes)
      EXPECT_EQ(player::ReadSetting(app, "界面布局", "歌词下载窗口左边", ""), "321") << c.what;
    else
      lyrics::CloseLyricsDownloadWindow(app);
    EXPECT_TRUE(ui.IsLoaded(player::kMainWindow)) << c.what;
  }
}

}  // namespace
