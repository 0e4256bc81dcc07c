// How the Win32 layer paints labels: a write that changes nothing sends
// nothing and paints nothing; a changed text repaints that label alone,
// once; a label never shows its old and new texts at once, never draws over
// a control above it, and shows a label beneath it through its background.
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <commctrl.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "tests/win/player_fixture.h"
#include "toolkit/form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

using tk::ControlDesc;
using tk::Kind;
using tk::Prop;

const tk::FormDesc& PaintForm() {
  static const tk::FormDesc form = [] {
    ControlDesc list = tk::Placed("列表", Kind::ListView, 5, 60, 280, 100);
    list.columns = {"歌曲编号", "歌曲名称"};
    list.columnWidths = {60, 200};
    return tk::FormDesc{31,
                        "PaintWindow",
                        "绘制",
                        320,
                        300,
                        0,
                        nullptr,
                        0,
                        {
                            // Beneath the list, as the main window's title label is.
                            tk::Placed("盖住的标签", Kind::TransparentLabel, 10, 80, 150, 20, ""),
                            list,
                            tk::Placed("时间", Kind::TransparentLabel, 10, 170, 120, 20, ""),
                            tk::Placed("按钮", Kind::Button, 200, 170, 60, 23, "播放"),
                            // "上面" lies over the top rows of "下面", as the main window's
                            // elapsed time lies over the top of "正在播放：".
                            tk::Placed("下面", Kind::TransparentLabel, 10, 220, 120, 24, ""),
                            tk::Placed("上面", Kind::TransparentLabel, 10, 206, 120, 20, ""),
                            ControlDesc{"时钟", Kind::Timer},
                        }};
  }();
  return form;
}

// Counts what each window of the form receives.
std::map<HWND, std::map<UINT, int>>* g_counts = nullptr;

LRESULT CALLBACK Counting(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (g_counts) ++(*g_counts)[hwnd][msg];
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, Counting, 77);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

class LabelPainting : public ::testing::Test {
 protected:
  void SetUp() override {
    ui = std::make_unique<tk::Win32Toolkit>();
    ui->LoadWindow(PaintForm(), [this](const tk::Event& e) -> int64_t {
      if (e.kind == tk::EventKind::Tick && onTick) onTick();
      return 0;
    });
    ASSERT_TRUE(ui->IsLoaded(PaintForm().id));
    SetWindowPos(Window(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    for (const char* name : {"盖住的标签", "时间", "下面", "上面"})
      ui->SetInt(Ref(name), Prop::TextColour, 0x0000FF);  // red
    ui->AppendRow(Ref("列表"));
    ui->SetCellText(Ref("列表"), 0, 1, "歌");
    SetWindowSubclass(Window(), Counting, 77, 0);
    for (const char* name : {"盖住的标签", "列表", "时间", "按钮", "下面", "上面"})
      SetWindowSubclass(Hwnd(name), Counting, 77, 0);
    g_counts = &counts;
    Settle();
  }
  void TearDown() override {
    g_counts = nullptr;
    ui.reset();
  }

  tk::ControlRef Ref(const char* name) { return tk::Find(PaintForm(), name); }
  HWND Hwnd(const char* name) { return static_cast<HWND>(ui->Handle(Ref(name))); }
  HWND Window() { return static_cast<HWND>(ui->Handle(tk::ControlRef{PaintForm().id, 0})); }
  int Count(HWND hwnd, UINT msg) { return counts[hwnd][msg]; }

  // Whether no window of the form waits to be painted.
  bool NothingToPaint() {
    HWND window = Window();
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (GetUpdateRect(c, nullptr, FALSE)) return false;
    return true;
  }
  // Runs the message loop until no window of the form waits to be painted.
  void Settle() {
    ASSERT_TRUE(wintest::PumpUntil(
        *ui, [this] { return NothingToPaint(); }, 5000));
  }
  // One tick of the form's timer, as the system delivers it, running `writes`.
  void Tick(std::function<void()> writes) {
    onTick = std::move(writes);
    SendMessageW(Window(), WM_TIMER, WPARAM(1000 + Ref("时钟").control), 0);
    onTick = nullptr;
  }

  // Red pixels of the client area in [left, right) x [top, bottom), as shown.
  int Red(int left, int top, int right, int bottom) {
    HDC dc = GetDC(Window());
    int red = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
    ReleaseDC(Window(), dc);
    return red;
  }

  std::unique_ptr<tk::Win32Toolkit> ui;
  std::map<HWND, std::map<UINT, int>> counts;
  std::function<void()> onTick;
};

TEST_F(LabelPainting, WritesThatChangeNothingSendAndPaintNothing) {
  ui->SetText(Ref("时间"), Prop::Caption, "00:00");
  ui->SetInt(Ref("按钮"), Prop::Disabled, 1);
  Settle();
  counts.clear();
  for (int i = 0; i < 20; ++i) {
    ui->SetText(Ref("时间"), Prop::Caption, "00:00");
    ui->SetText(Ref("按钮"), Prop::Caption, "播放");
    ui->SetInt(Ref("时间"), Prop::Visible, 1);
    ui->SetInt(Ref("时间"), Prop::TextColour, 0x0000FF);
    ui->SetInt(Ref("时间"), Prop::Left, 10);
    ui->SetInt(Ref("按钮"), Prop::Disabled, 1);
  }
  Settle();
  for (const char* name : {"时间", "按钮"}) {
    SCOPED_TRACE(name);
    for (UINT msg : {UINT(WM_SETTEXT), UINT(WM_PAINT), UINT(WM_ENABLE), UINT(WM_WINDOWPOSCHANGING)})
      EXPECT_EQ(Count(Hwnd(name), msg), 0) << "message " << msg;
  }
  EXPECT_EQ(Count(Window(), WM_PAINT), 0);
}

TEST_F(LabelPainting, AChangedTextRepaintsThatLabelOnceAndNothingElse) {
  ui->SetText(Ref("时间"), Prop::Caption, "■■■");
  Settle();
  EXPECT_GT(Red(10, 170, 130, 190), 20);
  counts.clear();
  ui->SetText(Ref("时间"), Prop::Caption, "■■■■");
  Settle();
  EXPECT_EQ(Count(Hwnd("时间"), WM_PAINT), 1);
  EXPECT_EQ(Count(Window(), WM_PAINT), 0);
  for (const char* name : {"列表", "按钮", "盖住的标签", "下面", "上面"})
    EXPECT_EQ(Count(Hwnd(name), WM_PAINT), 0) << name;
}

TEST_F(LabelPainting, OldAndNewTextNeverShowTogether) {
  // The old text on the left, the new one (after spaces) on the right.
  const int leftEnd = 10 + 36, rightStart = 10 + 60;
  ui->SetText(Ref("时间"), Prop::Caption, "■■■");
  Settle();
  ASSERT_GT(Red(10, 170, leftEnd, 190), 20);
  ASSERT_EQ(Red(rightStart, 170, 130, 190), 0);
  ui->SetText(Ref("时间"), Prop::Caption, "　　　　　■■■");  // ideographic spaces
  // Right after the write and after the repaint: one text or the other.
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    const bool oldShows = Red(10, 170, leftEnd, 190) > 0;
    const bool newShows = Red(rightStart, 170, 130, 190) > 0;
    EXPECT_FALSE(oldShows && newShows);
    Settle();
  }
  EXPECT_EQ(Red(10, 170, leftEnd, 190), 0);
  EXPECT_GT(Red(rightStart, 170, 130, 190), 20);
}

TEST_F(LabelPainting, ALabelBeneathAnotherControlNeverShowsOverIt) {
  // Its text falls under the list: none of it ever shows there.
  for (const char* text : {"■■■■■■■■", "■■■■■■■■■", ""}) {
    ui->SetText(Ref("盖住的标签"), Prop::Caption, text);
    EXPECT_EQ(Red(10, 80, 160, 100), 0) << "right after the write";
    Settle();
    EXPECT_EQ(Red(10, 80, 160, 100), 0) << "after the repaint";
  }
  // Shown and hidden: a hidden label shows nowhere.
  ui->SetText(Ref("时间"), Prop::Caption, "■■■");
  ui->SetInt(Ref("时间"), Prop::Visible, 0);
  Settle();
  EXPECT_EQ(Red(10, 170, 130, 190), 0);
  ui->SetText(Ref("时间"), Prop::Caption, "■■■■");
  Settle();
  EXPECT_EQ(Red(10, 170, 130, 190), 0);
  ui->SetInt(Ref("时间"), Prop::Visible, 1);
  Settle();
  EXPECT_GT(Red(10, 170, 130, 190), 20);
}

TEST_F(LabelPainting, ALabelBeneathShowsThroughTheOneAboveIt) {
  // "下面" has its text at its top (y 220..236), where "上面" (y 206..226)
  // lies over it: the top of that text stays whole whatever "上面" does.
  ui->SetText(Ref("下面"), Prop::Caption, "■■■");
  Settle();
  const int whole = Red(10, 220, 130, 226);
  ASSERT_GT(whole, 10);
  struct Step {
    const char* text;
    int visible;
  } steps[] = {{"", 1}, {"x", 1}, {"xy", 0}, {"", 1}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    ui->SetText(Ref("上面"), Prop::Caption, s.text);
    ui->SetInt(Ref("上面"), Prop::Visible, s.visible);
    Settle();
    EXPECT_EQ(Red(10, 220, 130, 226), whole);
  }
  // And a change of the text beneath shows through the label above.
  ui->SetText(Ref("下面"), Prop::Caption, "");
  Settle();
  EXPECT_EQ(Red(10, 220, 130, 226), 0);
}

// What a timer's tick writes into labels shows by the time the tick is
// over, with no label left waiting for a paint: the changed label whole, in
// its new colour, a label beneath another shown through it, a label under
// another control nowhere.  And it stays so after every repaint.
TEST_F(LabelPainting, WritesInATickShowWhenTheTickEnds) {
  struct Step {
    const char* what;
    const char* label;
    const char* text;  // nullptr: the text is left as it is
    COLORREF colour;   // the text colour written
    RECT area;         // where to count red pixels
    int leastRed, mostRed;
  } steps[] = {
      {"a new text", "时间", "■■■", 0x0000FF, {10, 170, 130, 190}, 21, 100000},
      {"another colour", "时间", nullptr, 0xFF0000, {10, 170, 130, 190}, 0, 0},
      {"the colour back", "时间", nullptr, 0x0000FF, {10, 170, 130, 190}, 21, 100000},
      {"beneath another label", "下面", "■■■", 0x0000FF, {10, 220, 130, 226}, 11, 100000},
      {"gone beneath it", "下面", "", 0x0000FF, {10, 206, 130, 244}, 0, 0},
      {"under the list", "盖住的标签", "■■■■■■■■", 0x0000FF, {10, 80, 160, 100}, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Tick([&] {
      if (s.text) ui->SetText(Ref(s.label), Prop::Caption, s.text);
      ui->SetInt(Ref(s.label), Prop::TextColour, s.colour);
    });
    EXPECT_TRUE(NothingToPaint());
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "when the tick ends" : "after a repaint of everything");
      const int red = Red(s.area.left, s.area.top, s.area.right, s.area.bottom);
      EXPECT_GE(red, s.leastRed);
      EXPECT_LE(red, s.mostRed);
      RedrawWindow(Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      Settle();
    }
  }
}

}  // namespace
