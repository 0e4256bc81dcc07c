// The Win32 toolkit layer against real windows: events, properties, menus,
// timers, painting, dialogs.  What both layers promise alike (rows out of
// range, minimised windows, the relay's feedback...) is in tests/contract.
#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/win/player_fixture.h"
#include "tests/win/toolkit_fixture.h"

#include <shellapi.h>
#include "toolkit/text_codec.h"

namespace wintest {
namespace {

TEST_F(ToolkitTest, ControlsAreStandardClasses) {
  wchar_t cls[64];
  struct Case {
    const char* name;
    const wchar_t* cls;
  } cases[] = {{"按钮", L"Button"},        {"标签1", L"Static"},
               {"列表", L"SysListView32"}, {"进度条", L"msctls_trackbar32"},
               {"组合框", L"ComboBox"},    {"选择框", L"Button"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(GetClassNameW(Hwnd(c.name), cls, 64));
    EXPECT_EQ(_wcsicmp(cls, c.cls), 0);
  }
  // Captions are there for screen readers, in Unicode.
  wchar_t text[64];
  GetWindowTextW(Hwnd("按钮"), text, 64);
  EXPECT_STREQ(text, L"\u64AD\u653E");  // 播放
  GetWindowTextW(WindowHwnd(), text, 64);
  EXPECT_STREQ(text, L"\u6D4B\u8BD5\u7A97\u53E3");  // 测试窗口
  EXPECT_EQ(ui->GetText(Ref("按钮"), tk::Prop::Caption), "播放");

  // The list view is owner-data, report style, one row selected at a time.
  LONG_PTR style = GetWindowLongPtrW(Hwnd("列表"), GWL_STYLE);
  EXPECT_TRUE(style & LVS_OWNERDATA);
  EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
  // No control's user-data slot is used by the layer.
  EXPECT_EQ(GetWindowLongPtrW(Hwnd("列表"), GWLP_USERDATA), 0);
  EXPECT_EQ(GetWindowLongPtrW(Hwnd("标签1"), GWLP_USERDATA), 0);
}

TEST_F(ToolkitTest, ControlsInsideAGroupBoxArePlacedRelativeToIt) {
  EXPECT_EQ(ui->GetInt(Ref("选择框"), tk::Prop::Left), 190 + 10);
  EXPECT_EQ(ui->GetInt(Ref("选择框"), tk::Prop::Top), 30 + 12);
  EXPECT_EQ(ui->GetInt(Ref("列表"), tk::Prop::Height), 150);
  ui->SetInt(Ref("列表"), tk::Prop::Height, 120);
  EXPECT_EQ(ui->GetInt(Ref("列表"), tk::Prop::Height), 120);
}

// The relay sends a label two messages for every message of the list view:
// they reach a procedure of the program's own first, not comctl32's subclass
// machinery (a window-property lookup per message and layer), and the
// label's subclass beneath still does its work.
TEST_F(ToolkitTest, RelayMessagesReachTheProgramsOwnLabelProcedureFirst) {
  HWND label = Hwnd("标签1");
  auto proc = reinterpret_cast<LPCWSTR>(GetWindowLongPtrW(label, GWLP_WNDPROC));
  HMODULE module = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, proc,
      &module));
  EXPECT_EQ(module, GetModuleHandleW(nullptr));

  answer = 77;
  EXPECT_EQ(SendMessageW(label, 0x8075, 3, 4), 77);
  EXPECT_EQ(Count(tk::EventKind::Feedback, Ref("标签1")), 1);
  SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));  // through the subclass
  EXPECT_EQ(Count(tk::EventKind::LeftButtonUp, Ref("标签1")), 1);
  wchar_t text[16] = {};
  GetWindowTextW(label, text, 16);
  EXPECT_STREQ(text, L"\u6807\u7B7E");  // 标签: the static control beneath answers
}

// A timer's tick that clears a canvas and draws the same text again shows
// nothing anew; a tick that draws something else shows the new drawing on
// the screen by the time the tick is over, with nothing left to repaint.
// What shows is watched on the screen: before each tick the canvas's place
// is painted over in green, which only a repaint of the canvas replaces.
TEST_F(ToolkitTest, ACanvasRedrawnAlikeInATickIsNotRepainted) {
  std::string text;
  onEvent = [&](const tk::Event& e) {
    if (e.kind != tk::EventKind::Tick) return;
    ui->ClearCanvas(Ref("画板"));
    ui->WriteCanvasText(Ref("画板"), 3, 1, text);
  };
  HWND canvas = Hwnd("画板");
  auto tick = [&] { SendMessageW(WindowHwnd(), WM_TIMER, WPARAM(1000 + Ref("时钟").control), 0); };
  auto invalid = [&] { return GetUpdateRect(canvas, nullptr, FALSE) != FALSE; };
  RECT area = {};
  GetClientRect(canvas, &area);
  const COLORREF green = RGB(0, 255, 0);
  auto mark = [&] {
    HDC dc = GetDC(canvas);
    HBRUSH brush = CreateSolidBrush(green);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    ReleaseDC(canvas, dc);
  };
  auto shown = [&] {
    std::vector<COLORREF> pixels;
    HDC dc = GetDC(canvas);
    for (int y = 0; y < area.bottom; ++y)
      for (int x = 0; x < area.right; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(canvas, dc);
    return pixels;
  };
  // The picture a full repaint of the canvas shows.
  auto repainted = [&] {
    InvalidateRect(canvas, nullptr, FALSE);
    UpdateWindow(canvas);
    return shown();
  };
  SetWindowPos(WindowHwnd(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(WindowHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ASSERT_FALSE(invalid());
  struct Case {
    const char* text;
    bool repainted;
  } cases[] = {{"没有播放", true},
               {"没有播放", false},
               {"已暂停播放", true},
               {"已暂停播放", false},
               {"没有播放", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    text = c.text;
    mark();
    ASSERT_EQ(shown(), std::vector<COLORREF>(size_t(area.right * area.bottom), green));
    const size_t ticks = events.size();
    tick();
    ASSERT_EQ(events.size(), ticks + 1);  // the tick ran
    EXPECT_FALSE(invalid());
    const std::vector<COLORREF> afterTick = shown();
    const bool greenLeft = afterTick[afterTick.size() - 1] == green;
    EXPECT_EQ(greenLeft, !c.repainted);
    if (c.repainted) {
      const std::vector<COLORREF> whole = repainted();
      EXPECT_EQ(afterTick, whole);
      EXPECT_NE(std::count(whole.begin(), whole.end(), GetSysColor(COLOR_BTNFACE)), 0);
      EXPECT_NE(std::count(whole.begin(), whole.end(), GetSysColor(COLOR_BTNFACE)),
                std::ptrdiff_t(whole.size()));  // the text shows
    }
  }
  // Drawn outside a tick, a canvas is repainted at once, as before.
  ui->WriteCanvasText(Ref("画板"), 3, 1, "x");
  EXPECT_TRUE(invalid());
}

TEST_F(ToolkitTest, LabelMouseEvents) {
  HWND label = Hwnd("标签1");
  SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
  SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(3, 4));
  SendMessageW(label, WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
  EXPECT_EQ(Count(tk::EventKind::LeftButtonDown, Ref("标签1")), 1);
  EXPECT_EQ(Count(tk::EventKind::LeftButtonUp, Ref("标签1")), 1);
  EXPECT_EQ(Count(tk::EventKind::RightButtonUp, Ref("标签1")), 1);
}

TEST_F(ToolkitTest, TimerTicksAtItsPeriodAndZeroStopsIt) {
  tk::ControlRef timer = Ref("时钟");
  ui->SetInt(timer, tk::Prop::Period, 20);
  Pump(400);
  int ticks = Count(tk::EventKind::Tick, timer);
  EXPECT_GE(ticks, 3);
  ui->SetInt(timer, tk::Prop::Period, 0);
  Pump(30);
  int stopped = Count(tk::EventKind::Tick, timer);
  Pump(200);
  EXPECT_EQ(Count(tk::EventKind::Tick, timer), stopped);
  EXPECT_EQ(ui->GetInt(timer, tk::Prop::Period), 0);
}

// A window's timers slower than one that ticks at the system's tick (the
// main window's list timer) have no system timer of their own, whose every
// expiry wakes the program apart: they tick within that one's ticks, each
// still at its own period, from the window's start or from a write of the
// period; 0 still stops one, and once the fast one stops the others go on by
// themselves.
TEST(ToolkitTimers, SlowerTimersTickWithinTheFastOnesTicks) {
  static const tk::FormDesc form{
      43,
      "TimerWindow",
      "时钟",
      200,
      100,
      0,
      nullptr,
      0,
      {Timer("快", 10), Timer("慢", 70), ControlDesc{"后", Kind::Timer}}};
  tk::Win32Toolkit ui;
  std::map<int, std::vector<DWORD>> ticks;  // control number -> when it ticked
  ui.LoadWindow(form, [&](const tk::Event& e) -> int64_t {
    if (e.kind == tk::EventKind::Tick) ticks[e.source.control].push_back(GetTickCount());
    return 0;
  });
  const tk::ControlRef refs[] = {tk::Find(form, "快"), tk::Find(form, "慢"), tk::Find(form, "后")};
  const int f = refs[0].control, s = refs[1].control, l = refs[2].control;
  HWND window = static_cast<HWND>(ui.Handle(tk::ControlRef{form.id, 0}));
  ui.SetInt(refs[2], tk::Prop::Period, 100);  // started by a write
  auto count = [&](int n) { return int(ticks[n].size()); };
  ASSERT_TRUE(PumpUntil(
      ui, [&] { return count(s) >= 6 && count(l) >= 6; }, 10000));
  struct Case {
    int number, period;
  } cases[] = {{s, 70}, {l, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    // Never faster than its period (a late tick is not made up in a burst).
    const std::vector<DWORD>& t = ticks[c.number];
    EXPECT_GE(int(t[5] - t[0]), 4 * c.period);
    // No system timer of its own.
    EXPECT_FALSE(KillTimer(window, UINT_PTR(1000 + c.number)));
  }
  EXPECT_GT(count(f), count(s));
  // Stopped, a riding timer ticks no more.
  ui.SetInt(refs[1], tk::Prop::Period, 0);
  const int stopped = count(s);
  // The fast one stopped, the other goes on by itself.
  ui.SetInt(refs[0], tk::Prop::Period, 0);
  const int lasts = count(l);
  ASSERT_TRUE(PumpUntil(
      ui, [&] { return count(l) >= lasts + 3; }, 10000));
  EXPECT_EQ(count(s), stopped);
  EXPECT_EQ(ui.GetInt(refs[1], tk::Prop::Period), 0);
  EXPECT_EQ(ui.GetInt(refs[2], tk::Prop::Period), 100);
}

// The fast timer stopped within a tick, its own or a slower one's, leaves
// the slower ones ticking by themselves, each of them.
TEST(ToolkitTimers, SlowerTimersGoOnWhenTheFastOneStopsWithinATick) {
  static const tk::FormDesc form{44,
                                 "TimerWindow",
                                 "时钟",
                                 200,
                                 100,
                                 0,
                                 nullptr,
                                 0,
                                 {Timer("快", 10), Timer("甲", 50), Timer("乙", 60)}};
  const int f = tk::Find(form, "快").control, a = tk::Find(form, "甲").control;
  const struct {
    const char* name;
    int stopper;  // whose third tick stops the fast timer
  } cases[] = {{"by its own tick", f}, {"by a slower one's tick", a}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Win32Toolkit ui;
    std::map<int, int> ticks;
    ui.LoadWindow(form, [&](const tk::Event& e) -> int64_t {
      if (e.kind == tk::EventKind::Tick && ++ticks[e.source.control] == 3 &&
          e.source.control == c.stopper)
        ui.SetInt(tk::ControlRef{form.id, f}, tk::Prop::Period, 0);
      return 0;
    });
    ASSERT_TRUE(PumpUntil(
        ui, [&] { return ticks[c.stopper] >= 3; }, 10000));
    EXPECT_EQ(ui.GetInt(tk::ControlRef{form.id, f}, tk::Prop::Period), 0);
    std::map<int, int> then = ticks;
    for (const char* name : {"甲", "乙"}) {
      SCOPED_TRACE(name);
      const int n = tk::Find(form, name).control;
      EXPECT_TRUE(PumpUntil(
          ui, [&] { return ticks[n] >= then[n] + 3; }, 10000));
    }
    EXPECT_EQ(ticks[f], then[f]);
  }
}

TEST_F(ToolkitTest, MenuItemsCheckDisableRenameAndSelect) {
  HMENU menu = ui->MenuHandle(Ref("添加"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 3);  // item, separator, submenu
  EXPECT_TRUE(GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR);
  HMENU sub = GetSubMenu(menu, 2);
  ASSERT_EQ(sub, ui->MenuHandle(Ref("播放控制")));
  wchar_t text[64];
  GetMenuStringW(menu, 0, text, 64, MF_BYPOSITION);
  EXPECT_STREQ(text, L"\u6DFB\u52A0\u6587\u4EF6(&F)");  // 添加文件(&F)

  tk::ControlRef item = Ref("添加文件(&F)");
  ui->SetInt(item, tk::Prop::Checked, 1);
  ui->SetInt(item, tk::Prop::Disabled, 1);
  UINT state = GetMenuState(menu, 0, MF_BYPOSITION);
  EXPECT_TRUE(state & MF_CHECKED);
  EXPECT_TRUE(state & MF_GRAYED);
  EXPECT_EQ(ui->GetInt(item, tk::Prop::Checked), 1);
  ui->SetInt(item, tk::Prop::Checked, 0);
  ui->SetInt(item, tk::Prop::Disabled, 0);
  state = GetMenuState(menu, 0, MF_BYPOSITION);
  EXPECT_FALSE(state & (MF_CHECKED | MF_GRAYED));

  ui->SetText(Ref("停止"), tk::Prop::Caption, " 继续");
  GetMenuStringW(sub, 0, text, 64, MF_BYPOSITION);
  EXPECT_STREQ(text, L" \u7EE7\u7EED");
  EXPECT_EQ(ui->GetText(Ref("停止"), tk::Prop::Caption), " 继续");

  // Choosing an item (the WM_COMMAND a pop-up menu sends) raises its event.
  SendMessageW(WindowHwnd(), WM_COMMAND, MAKEWPARAM(GetMenuItemID(sub, 0), 0), 0);
  EXPECT_EQ(Count(tk::EventKind::MenuSelected, Ref("停止")), 1);
}

TEST_F(ToolkitTest, TrackBarChangedOnUserMoves) {
  tk::ControlRef bar = Ref("进度条");
  ui->SetInt(bar, tk::Prop::Maximum, 300);
  ui->SetInt(bar, tk::Prop::Position, 120);
  ASSERT_EQ(Count(tk::EventKind::Changed, bar), 1);

  // The user drags the thumb: the control moves, then tells its parent.
  SendMessageW(Hwnd("进度条"), TBM_SETPOS, TRUE, 200);
  SendMessageW(WindowHwnd(), WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 200),
               reinterpret_cast<LPARAM>(Hwnd("进度条")));
  SendMessageW(WindowHwnd(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
               reinterpret_cast<LPARAM>(Hwnd("进度条")));
  EXPECT_EQ(Count(tk::EventKind::Changed, bar), 2);
  EXPECT_EQ(events.back().a, 200);

  // A vertical bar counts from the bottom: the control at 40 from the top
  // (of 100) is at 60.
  tk::ControlRef volume = Ref("音量");
  SendMessageW(Hwnd("音量"), TBM_SETPOS, TRUE, 40);
  SendMessageW(WindowHwnd(), WM_VSCROLL, MAKEWPARAM(TB_LINEDOWN, 0),
               reinterpret_cast<LPARAM>(Hwnd("音量")));
  EXPECT_EQ(Count(tk::EventKind::Changed, volume), 1);
  EXPECT_EQ(events.back().a, 60);
  EXPECT_EQ(ui->GetInt(volume, tk::Prop::Position), 60);
}

TEST_F(ToolkitTest, VerticalTrackBarShowsItsMaximumAtTheTop) {
  tk::ControlRef volume = Ref("音量");
  HWND bar = Hwnd("音量");
  EXPECT_EQ(ui->GetInt(volume, tk::Prop::Position), 0);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 100);  // at the bottom
  // The thumb of a loud volume is near the top, of a quiet one near the
  // bottom; the toolkit reads back what was written.
  struct Case {
    int position, maximum;
  } cases[] = {{72, 100}, {100, 100}, {5, 100}, {30, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ui->SetInt(volume, tk::Prop::Maximum, c.maximum);
    ui->SetInt(volume, tk::Prop::Position, c.position);
    EXPECT_EQ(ui->GetInt(volume, tk::Prop::Position), c.position);
    EXPECT_EQ(events.back().a, c.position);
    EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), c.maximum - c.position);
    RECT thumb = {}, client = {};
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    GetClientRect(bar, &client);
    const int middle = (thumb.top + thumb.bottom) / 2;
    if (c.position * 2 > c.maximum) {
      EXPECT_LT(middle, client.bottom / 2);
    }
    if (c.position * 2 < c.maximum) {
      EXPECT_GT(middle, client.bottom / 2);
    }
  }
  // A new maximum keeps the position where it was.
  ui->SetInt(volume, tk::Prop::Maximum, 100);
  EXPECT_EQ(ui->GetInt(volume, tk::Prop::Position), 30);
  EXPECT_EQ(SendMessageW(bar, TBM_GETPOS, 0, 0), 70);
  // The user drags it to the top: the loudest.
  SendMessageW(bar, TBM_SETPOS, TRUE, 0);
  SendMessageW(WindowHwnd(), WM_VSCROLL, MAKEWPARAM(TB_THUMBTRACK, 0),
               reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(events.back().kind, tk::EventKind::Changed);
  EXPECT_EQ(events.back().a, 100);
}

TEST_F(ToolkitTest, CanvasDrawsTextInItsColourAndKeepsIt) {
  tk::ControlRef canvas = Ref("画板");
  ui->SetInt(canvas, tk::Prop::TextColour, 0x0000FF);
  ui->ClearCanvas(canvas);
  ui->WriteCanvasText(canvas, 0, 0, "■■■■");
  HWND hwnd = Hwnd("画板");
  UpdateWindow(hwnd);
  HDC dc = GetDC(hwnd);
  int red = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 40; ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
  ReleaseDC(hwnd, dc);
  EXPECT_GT(red, 20);

  // Writing the same text again changes nothing (no text grows bolder).
  auto pixels = [&] {
    std::vector<COLORREF> row;
    HDC d = GetDC(hwnd);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 60; ++x) row.push_back(GetPixel(d, x, y));
    ReleaseDC(hwnd, d);
    return row;
  };
  ui->SetInt(canvas, tk::Prop::TextColour, 0x606060);
  ui->WriteCanvasText(canvas, 3, 1, "没有播放");
  UpdateWindow(hwnd);
  std::vector<COLORREF> once = pixels();
  for (int i = 0; i < 5; ++i) ui->WriteCanvasText(canvas, 3, 1, "没有播放");
  UpdateWindow(hwnd);
  EXPECT_EQ(pixels(), once);

  ui->ClearCanvas(canvas);
  UpdateWindow(hwnd);
  dc = GetDC(hwnd);
  red = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 40; ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
  ReleaseDC(hwnd, dc);
  EXPECT_EQ(red, 0);
}

TEST_F(ToolkitTest, LaterControlsCoverEarlierOnesAndTransparentLabelsLieBeneath) {
  // A click where the list covers the button goes to the list.
  POINT p = {30, 110};
  EXPECT_EQ(ChildWindowFromPointEx(WindowHwnd(), p, CWP_SKIPINVISIBLE), Hwnd("列表"));
  // The red text of a transparent label under the canvas never shows on it.
  ui->SetInt(Ref("画板下标签"), tk::Prop::TextColour, 0x0000FF);
  ui->SetText(Ref("画板下标签"), tk::Prop::Caption, "■■■■■■■");
  ui->ClearCanvas(Ref("画板"));
  RedrawWindow(WindowHwnd(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HDC dc = GetDC(WindowHwnd());
  int red = 0, redOutside = 0;
  for (int y = 222; y < 238; ++y)
    for (int x = 140; x < 240; ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
  ReleaseDC(WindowHwnd(), dc);
  EXPECT_EQ(red, 0);
  // Where nothing covers it, it is drawn.
  ui->SetInt(Ref("画板"), tk::Prop::Visible, 0);
  RedrawWindow(WindowHwnd(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  dc = GetDC(WindowHwnd());
  for (int y = 222; y < 238; ++y)
    for (int x = 140; x < 240; ++x) redOutside += GetPixel(dc, x, y) == RGB(255, 0, 0);
  ReleaseDC(WindowHwnd(), dc);
  EXPECT_GT(redOutside, 20);
}

// The stacking the system keeps is the form's order, last on top, for every
// windowed control (the timer and menus in between have no window), and a
// run of radio buttons starts its group at its first button only.
TEST(ToolkitStacking, ChildrenStackInTheFormsOrderLastOnTopAndRadioRunsStartOneGroup) {
  static const tk::FormDesc form{31,
                                 "StackWindow",
                                 "叠放",
                                 240,
                                 200,
                                 0,
                                 nullptr,
                                 0,
                                 {
                                     Make("底标签", Kind::Label, 5, 5, 100, 20, "底"),
                                     Make("单选甲", Kind::RadioButton, 5, 30, 60, 20, "甲"),
                                     Make("单选乙", Kind::RadioButton, 5, 50, 60, 20, "乙"),
                                     ControlDesc{"时钟", Kind::Timer},
                                     Make("单选丙", Kind::RadioButton, 5, 70, 60, 20, "丙"),
                                     Make("列表", Kind::ListView, 5, 5, 150, 100),
                                     Make("单选丁", Kind::RadioButton, 5, 110, 60, 20, "丁"),
                                     Make("盖标签", Kind::TransparentLabel, 5, 5, 100, 20, "盖"),
                                     Make("按钮", Kind::Button, 5, 130, 60, 23, "按"),
                                 }};
  tk::Win32Toolkit ui;
  ui.LoadWindow(form, [](const tk::Event&) -> int64_t { return 0; });
  ASSERT_TRUE(ui.IsLoaded(form.id));
  auto hwnd = [&](const char* name) { return static_cast<HWND>(ui.Handle(tk::Find(form, name))); };
  HWND window = static_cast<HWND>(ui.Handle(tk::ControlRef{form.id, 0}));

  std::vector<HWND> expected, stacked;
  for (const char* name :
       {"按钮", "盖标签", "单选丁", "列表", "单选丙", "单选乙", "单选甲", "底标签"})
    expected.push_back(hwnd(name));
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetParent(c) == window) stacked.push_back(c);
  EXPECT_EQ(stacked, expected);
  // Where the three overlap, the last one takes the click.
  POINT p = {20, 10};
  EXPECT_EQ(ChildWindowFromPointEx(window, p, CWP_SKIPINVISIBLE), hwnd("盖标签"));

  const struct {
    const char* name;
    bool startsGroup;
  } radios[] = {{"单选甲", true}, {"单选乙", false}, {"单选丙", true}, {"单选丁", true}};
  for (const auto& r : radios) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ((GetWindowLongPtrW(hwnd(r.name), GWL_STYLE) & WS_GROUP) != 0, r.startsGroup);
  }
}

TEST_F(ToolkitTest, FontsAreTheCjkFaceWithTheControlsHeightAndWeight) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(Hwnd("粗体标签"), WM_GETFONT, 0, 0));
  LOGFONTW lf = {};
  ASSERT_TRUE(GetObjectW(font, sizeof(lf), &lf));
  EXPECT_STREQ(lf.lfFaceName, L"\u5B8B\u4F53");  // 宋体
  EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  font = reinterpret_cast<HFONT>(SendMessageW(Hwnd("标签1"), WM_GETFONT, 0, 0));
  ASSERT_TRUE(GetObjectW(font, sizeof(lf), &lf));
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
}

TEST_F(ToolkitTest, AlphaAndAlwaysOnTop) {
  ui->SetAlpha(WindowHwnd(), 128);
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_TRUE(GetWindowLongPtrW(WindowHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
  ASSERT_TRUE(GetLayeredWindowAttributes(WindowHwnd(), nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  ui->SetInt(WindowRef(), tk::Prop::AlwaysOnTop, 1);
  EXPECT_EQ(ui->GetInt(WindowRef(), tk::Prop::AlwaysOnTop), 1);
  ui->SetInt(WindowRef(), tk::Prop::AlwaysOnTop, 0);
  EXPECT_EQ(ui->GetInt(WindowRef(), tk::Prop::AlwaysOnTop), 0);
}

TEST_F(ToolkitTest, TrayClicksBecomeCodesOneAndThree) {
  const UINT tray = tk::Win32Toolkit::kTrayCallbackMessage;
  SendMessageW(WindowHwnd(), tray, 1, WM_LBUTTONUP);
  SendMessageW(WindowHwnd(), tray, 1, WM_MOUSEMOVE);
  SendMessageW(WindowHwnd(), tray, 1, WM_RBUTTONUP);
  std::vector<int64_t> codes;
  for (const tk::Event& e : events)
    if (e.kind == tk::EventKind::Tray) codes.push_back(e.a);
  EXPECT_EQ(codes, (std::vector<int64_t>{1, 3}));
}

// What a message box showed, read by a second thread that then presses a
// button.
struct SeenBox {
  std::wstring title, text;
  bool yes = false, no = false, cancel = false, ok = false;
};

SeenBox AnswerNextBox(int button) {
  SeenBox seen;
  for (int i = 0; i < 500; ++i) {
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
      DWORD pid = 0;
      GetWindowThreadProcessId(box, &pid);
      if (pid == GetCurrentProcessId() && IsWindowVisible(box)) break;
    }
    if (box) {
      wchar_t text[256] = {};
      GetWindowTextW(box, text, 256);
      seen.title = text;
      GetDlgItemTextW(box, 0xFFFF, text, 256);
      seen.text = text;
      seen.yes = GetDlgItem(box, IDYES) != nullptr;
      seen.no = GetDlgItem(box, IDNO) != nullptr;
      seen.cancel =
          GetDlgItem(box, IDCANCEL) != nullptr && IsWindowVisible(GetDlgItem(box, IDCANCEL));
      seen.ok = GetDlgItem(box, IDOK) != nullptr;
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
      return seen;
    }
    Sleep(10);
  }
  return seen;
}

TEST_F(ToolkitTest, MessageBoxesShowTextTitleAndButtonsAndGiveTheAnswer) {
  const std::string title = "询问：";
  struct Case {
    const char* text;
    int flags;
    const std::string* title;
    int press;
    const wchar_t* wantTitle;
    bool yes, no, cancel;
  } cases[] = {
      {"真的要删除全部项目吗？", tk::MbYesNo, &title, IDNO, L"\u8BE2\u95EE\uFF1A", true, true,
       false},
      {"发现歌词文件", tk::MbYesNoCancel, &title, IDCANCEL, L"\u8BE2\u95EE\uFF1A", true, true,
       true},
      {"没有项目，无法删除！", tk::MbOk, nullptr, IDOK, L"\u6D4B\u8BD5\u7A97\u53E3", false, false,
       false},
      {"列表载入失败！", tk::MbIconWarning, &title, IDOK, L"\u8BE2\u95EE\uFF1A", false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SeenBox seen;
    std::thread answer([&] { seen = AnswerNextBox(c.press); });
    int result = ui->MessageBox(c.text, c.flags, c.title);
    answer.join();
    EXPECT_EQ(result, c.press);
    EXPECT_EQ(seen.title, c.wantTitle);
    EXPECT_EQ(tk::Narrow(seen.text), c.text);
    EXPECT_EQ(seen.yes, c.yes);
    EXPECT_EQ(seen.no, c.no);
    EXPECT_EQ(seen.cancel, c.cancel);
  }
}

// Types `path` into the next file dialog of this process and presses OK.
bool ChooseInNextFileDialog(const std::wstring& path) {
  for (int i = 0; i < 1000; ++i) {
    HWND box = nullptr;
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr))) {
      DWORD pid = 0;
      GetWindowThreadProcessId(box, &pid);
      if (pid == GetCurrentProcessId() && IsWindowVisible(box)) break;
    }
    HWND name = box ? GetDlgItem(box, 0x47C) : nullptr;  // the file name box
    if (name) {
      Sleep(200);  // let the dialog finish its set-up
      SetWindowTextW(name, path.c_str());
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
      return true;
    }
    Sleep(10);
  }
  return false;
}

TEST_F(ToolkitTest, FileDialogsGiveTheChosenFileAsAGbkFullPath) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring file = std::wstring(temp) + L"\u6D4B\u8BD5\u6B4C\u66F2.mp3";  // 测试歌曲.mp3
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  const std::string expected = tk::Narrow(file);

  bool typed = false;
  std::thread single([&] { typed = ChooseInNextFileDialog(file); });
  tk::PickedFile chosen;
  bool ok = ui->OpenFileDialog(tk::ControlRef{}, "打开", "音频文件|*.mp3", &chosen);
  single.join();
  ASSERT_TRUE(typed);
  EXPECT_TRUE(ok);
  EXPECT_EQ(chosen.path, expected);
  EXPECT_FALSE(chosen.notGbk);

  // A name GBK cannot write comes marked, never as a look-alike of the
  // system's (which would name another file, or none).
  const std::wstring outside = std::wstring(temp) + L"b\u00E5r.lrc";  // bår.lrc
  h = CreateFileW(outside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  std::thread marked([&] { typed = ChooseInNextFileDialog(outside); });
  tk::PickedFile lyricsFile;
  ok = ui->OpenFileDialog(tk::ControlRef{}, "打开歌词文件", "歌词文件（*.lrc）|*.lrc", &lyricsFile);
  marked.join();
  DeleteFileW(outside.c_str());
  ASSERT_TRUE(typed);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(lyricsFile.notGbk);
  EXPECT_EQ(lyricsFile.path, tk::Narrow(std::wstring(temp)) + "b?r.lrc");

  std::thread multi([&] { typed = ChooseInNextFileDialog(file); });
  std::vector<tk::PickedFile> picked =
      ui->OpenFilesDialog("添加文件", "音频文件|*.mp3;*.wav|所有文件|*.*");
  multi.join();
  ASSERT_TRUE(typed);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0].path, expected);
  EXPECT_FALSE(picked[0].notGbk);
  DeleteFileW(file.c_str());
}

// The shell answers slowly: a tray icon asked for while the window is being
// made comes from the message loop once the window shows, not before; one
// removed again before then never comes.
TEST(ToolkitTray, AnIconAskedForWhileTheWindowIsMadeComesAfterItShows) {
  const struct Case {
    const char* name;
    bool removed;
  } cases[] = {{"asked for twice", false}, {"asked for, then removed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tk::Win32Toolkit ui;
    const int id = TestForm().id;
    ui.LoadWindow(TestForm(), [&](const tk::Event& e) -> int64_t {
      if (e.kind != tk::EventKind::Created) return 0;
      ui.SetTrayIcon(id, "第一个提示");
      ui.SetTrayIcon(id, "第二个提示");
      if (c.removed) ui.RemoveTrayIcon(id);
      return 0;
    });
    HWND window = static_cast<HWND>(ui.Handle(tk::ControlRef{id, 0}));
    ASSERT_TRUE(window);
    EXPECT_TRUE(IsWindowVisible(window));
    // NIM_MODIFY succeeds only for an icon the shell holds.
    auto held = [&] {
      NOTIFYICONDATAW data = {};
      data.cbSize = sizeof(data);
      data.hWnd = window;
      data.uID = 1;
      return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    };
    EXPECT_FALSE(held()) << "added before the window showed";
    ui.ProcessPendingEvents();
    if (c.removed) {
      EXPECT_FALSE(held());
    } else {
      const DWORD deadline = GetTickCount() + 10000;
      while (!held() && int(deadline - GetTickCount()) > 0) ui.ProcessPendingEvents();
      EXPECT_TRUE(held());
    }
  }
}

TEST(ToolkitText, TrayTipIsCutOnACharacterBoundary) {
  std::string chars100;
  for (int i = 0; i < 100; ++i) chars100 += "歌";
  struct Case {
    std::string tip;
    size_t bytes;
  } cases[] = {
      {"Orvik 音乐播放器", 16},
      {chars100, 126},        // 63 whole characters, not 127 bytes
      {"a" + chars100, 127},  // "a" and 63 characters
      {std::string(200, 'x'), 127},
  };
  for (const Case& c : cases) {
    std::string cut = tk::Win32Toolkit::TrayTipText(c.tip);
    EXPECT_EQ(cut.size(), c.bytes);
    EXPECT_EQ(c.tip.compare(0, cut.size(), cut), 0);
    // Converting the cut text loses nothing: no half character at the end.
    EXPECT_EQ(tk::Narrow(tk::Wide(cut)), cut);
  }
}

// The whole literal, its NULs inside included, without the one the compiler
// adds: a buffer of NUL-separated texts as the system hands it over,
// counted by the compiler rather than by hand.
template <size_t N>
std::wstring NulSeparated(const wchar_t (&text)[N]) {
  return std::wstring(text, N - 1);
}

TEST(ToolkitText, DialogFilterBecomesPairsOfNulTerminatedTexts) {
  std::wstring filter = tk::Win32Toolkit::DialogFilter("音频|*.mp3;*.wav|全部|*.*");
  EXPECT_EQ(filter, NulSeparated(L"\u97F3\u9891\0*.mp3;*.wav\0\u5168\u90E8\0*.*\0\0"));
  EXPECT_EQ(tk::Win32Toolkit::DialogFilter(""), std::wstring(1, L'\0'));
}

TEST(ToolkitText, MultiSelectAnswerGivesFullGbkPaths) {
  struct Case {
    std::wstring buffer;
    std::vector<std::string> paths;
    std::vector<bool> notGbk;
  } cases[] = {
      {NulSeparated(L"C:\\\u97F3\u4E50\\a.mp3\0\0"), {"C:\\音乐\\a.mp3"}, {false}},
      {NulSeparated(L"C:\\\u97F3\u4E50\0a.mp3\0\u6B4C.flac\0\0"),
       {"C:\\音乐\\a.mp3", "C:\\音乐\\歌.flac"},
       {false, false}},
      {NulSeparated(L"D:\\\0x.wav\0y.ape\0\0"), {"D:\\x.wav", "D:\\y.ape"}, {false, false}},
      {NulSeparated(L"\0\0"), {}, {}},
      // Names GBK cannot write are marked, with "?" where a best fit would
      // have named another file ("bar.mp3").
      {NulSeparated(L"D:\\m\0b\u00E5r.mp3\0a.mp3\0\uC548.wav\0\0"),
       {"D:\\m\\b?r.mp3", "D:\\m\\a.mp3", "D:\\m\\?.wav"},
       {true, false, true}},
      {NulSeparated(L"D:\\\u00E5\\x.mp3\0\0"), {"D:\\?\\x.mp3"}, {true}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    std::vector<bool> notGbk;
    for (const tk::PickedFile& file : tk::Win32Toolkit::SelectedFiles(c.buffer.c_str())) {
      paths.push_back(file.path);
      notGbk.push_back(file.notGbk);
    }
    EXPECT_EQ(paths, c.paths);
    EXPECT_EQ(notGbk, c.notGbk);
  }
}

// A 4x4 bitmap file of one colour, written beside the test.
std::string WriteBitmap(COLORREF colour) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::string path = tk::Narrow(std::wstring(temp)) + "歌词图片";
  std::string bytes(54 + 4 * 4 * 4, '\0');
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put(2, uint32_t(bytes.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 4, 4);
  put(22, 4, 4);
  put(26, 1, 2);
  put(28, 32, 2);
  for (size_t p = 54; p < bytes.size(); p += 4) {
    bytes[p] = char(GetBValue(colour));
    bytes[p + 1] = char(GetGValue(colour));
    bytes[p + 2] = char(GetRValue(colour));
  }
  HANDLE h =
      CreateFileW(tk::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return path;
}

TEST_F(ToolkitTest, BackgroundPictureTilesTheWindowUnderTransparentLabels) {
  std::string path = WriteBitmap(RGB(0, 128, 0));
  ui->SetText(WindowRef(), tk::Prop::BackgroundPicture, path);
  EXPECT_EQ(ui->GetText(WindowRef(), tk::Prop::BackgroundPicture), path);
  RedrawWindow(WindowHwnd(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HDC dc = GetDC(WindowHwnd());
  EXPECT_EQ(GetPixel(dc, 300, 250), RGB(0, 128, 0));  // no control there
  // Beside the text of the transparent label the picture shows through.
  EXPECT_EQ(GetPixel(dc, 120, 235), RGB(0, 128, 0));
  ReleaseDC(WindowHwnd(), dc);

  ui->SetText(WindowRef(), tk::Prop::BackgroundPicture, "");
  RedrawWindow(WindowHwnd(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  dc = GetDC(WindowHwnd());
  EXPECT_EQ(GetPixel(dc, 300, 250), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(WindowHwnd(), dc);
  DeleteFileW(tk::Wide(path).c_str());
}

}  // namespace
}  // namespace wintest
