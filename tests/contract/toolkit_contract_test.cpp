// What the logic relies on from the toolkit, run against whichever layer the
// test program links (see layer.h): the same cases, the same expectations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/contract/layer.h"
#include "toolkit/form.h"

namespace contract {
namespace {

using tk::ControlRef;
using tk::EventKind;
using tk::Kind;
using tk::Prop;

// The Feedback cases send exactly this value and the value one above it, so only this number may
// turn into a label's Feedback event. The subclass case also checks that it still reaches the
// layer through a chain.
constexpr uint32_t kRelayMessage = 0x8075;  // what the relay library sends a label

// A zero-sized menu item whose parent is the form's control named 菜单, so it sits under the form's
// menu rather than in the window itself.
tk::ControlDesc MenuItem(const char* name, const char* caption) {
  tk::ControlDesc d = tk::Placed(name, Kind::MenuItem, 0, 0, 0, 0, caption);
  d.parent = "菜单";
  return d;
}

// Places a 60 by 20 control, captioned with its own name, at x,y relative to the named group box.
// Nesting two of these lets the first test check that offsets add up, e.g. Left 190+5+10 for the
// inner label.
tk::ControlDesc InGroup(const char* name, Kind kind, const char* group, int x, int y) {
  tk::ControlDesc d = tk::Placed(name, kind, x, y, 60, 20, name);
  d.parent = group;
  return d;
}

// Built once on first call and shared by every test, so a ControlRef found by name stays the same
// across fresh layers. The window is captioned 契约窗口 and is 320 by 300, as later cases read back.
const tk::FormDesc& Form() {
  static const tk::FormDesc form = [] {
    // Two columns, number and title, which AddRows fills and Cells reads; the top of 60 and the
    // height of 150 are read back by the first test.
    tk::ControlDesc list = tk::Placed("列表", Kind::ListView, 5, 60, 280, 150);
    list.columns = {"歌曲编号", "歌曲名称"};
    list.columnWidths = {60, 200};
    // Starts out showing 皮肤1. The entries mix the 皮肤 names with a Latin "Skin", so the combo case
    // can tell an exact-case match from a case-folded one.
    tk::ControlDesc combo = tk::Placed("组合框", Kind::ComboBox, 200, 5, 80, 20, "皮肤1");
    combo.columns = {"皮肤1", "皮肤2", "皮肤3", "Skin"};
    return tk::FormDesc{
        9,
        "ContractWindow",
        "契约窗口",
        320,
        300,
        tk::FormSizable,
        nullptr,
        0,
        {
            tk::Placed("标签1", Kind::Label, 5, 5, 60, 20, "标签"),
            tk::Placed("透明标签", Kind::TransparentLabel, 5, 30, 60, 20, "透明"),
            tk::Placed("按钮", Kind::Button, 70, 5, 60, 23, "播放"),
            tk::Placed("进度条", Kind::TrackBar, 5, 220, 180, 20),
            tk::Placed("音量", Kind::VerticalTrackBar, 290, 60, 20, 50),
            list,
            combo,
            tk::Placed("隐藏标签", Kind::Label, 5, 250, 60, 20, "文字", tk::FlagHidden),
            tk::ControlDesc{"时钟", Kind::Timer},
            tk::Placed("选择框", Kind::CheckBox, 140, 30, 20, 14),
            tk::Placed("编辑框", Kind::EditBox, 170, 30, 100, 20, "编辑"),
            tk::Placed("多行编辑框", Kind::EditBox, 170, 120, 100, 40, "", tk::FlagMultiLine),
            tk::Placed("菜单", Kind::Menu, 0, 0, 0, 0, "菜单"),
            MenuItem("菜单项", "菜单项"),
            tk::Placed("分组框", Kind::GroupBox, 190, 240, 110, 50, "组"),
            InGroup("组内分组框", Kind::GroupBox, "分组框", 5, 10),
            InGroup("组内标签", Kind::Label, "组内分组框", 10, 12),
        }};
  }();
  return form;
}

// Each test gets its own layer from MakeLayer. Load installs a handler that records every event,
// runs onEvent if set, and returns answer, so a case steers the program's replies by setting
// answer before it acts.
class ToolkitContract : public ::testing::Test {
 protected:
  void SetUp() override { layer = MakeLayer(); }
  void TearDown() override { layer.reset(); }

  // A new layer in place of the old one (never two at once: the real layer
  // is one per program).
  void Fresh() {
    layer.reset();
    // Events from the old layer are dropped so that each case's counts, such as the single
    // Created, start from zero.
    events.clear();
    layer = MakeLayer();
  }
  tk::Toolkit& ui() { return layer->ui(); }
  // Looks the control up in the shared form description, not in the layer, so the reference stays
  // usable after the window is gone, as the close case relies on.
  static ControlRef R(const char* name) { return tk::Find(Form(), name); }
  // A reference with index 0 under the form's id stands for the window itself throughout these
  // cases.
  static ControlRef Window() { return ControlRef{Form().id, 0}; }
  // Loads the form; every event lands in `events`, the handler answers `answer`.
  void Load() {
    // Captures this, so answer and onEvent are read when each event arrives, not when the window
    // was loaded. The first test calls Load twice and expects no second Created.
    ui().LoadWindow(Form(), [this](const tk::Event& e) -> int64_t {
      events.push_back(e);
      if (onEvent) onEvent(e);
      return answer;
    });
  }
  // Counts over the whole recorded history, so cases compare a count taken before a step with one
  // taken after it.
  int Count(EventKind kind, ControlRef source) const {
    int n = 0;
    for (const tk::Event& e : events) n += e.kind == kind && e.source == source;
    return n;
  }
  // Appends n rows, writing row+1 in column 0 and 第N首 in column 1; three rows on an empty list
  // give 1/第1首, 2/第2首, 3/第3首. Pending events are processed at the end, so whatever the appends
  // queued has run before the case reads.
  void AddRows(int n) {
    for (int i = 0; i < n; ++i) {
      int row = ui().AppendRow(R("列表"));
      ui().SetCellText(R("列表"), row, 0, std::to_string(row + 1));
      ui().SetCellText(R("列表"), row, 1, "第" + std::to_string(row + 1) + "首");
    }
    ui().ProcessPendingEvents();
  }
  // Flattens the first two columns row by row, so three rows give six strings; the out-of-range
  // case compares this snapshot before and after its ignored writes.
  std::vector<std::string> Cells() {
    std::vector<std::string> out;
    for (int row = 0; row < ui().RowCount(R("列表")); ++row)
      for (int column = 0; column < 2; ++column)
        out.push_back(ui().CellText(R("列表"), row, column));
    return out;
  }

  std::unique_ptr<Layer> layer;
  std::vector<tk::Event> events;
  // Runs after the event is recorded and before answer is returned, so a case can act from inside
  // an event, as destroying the window on Clicked does.
  std::function<void(const tk::Event&)> onEvent;
  // Returned for every event. The close case uses 0 to refuse and 1 to allow, and the Feedback
  // cases read it back as the message result.
  int64_t answer = 0;
};

// LoadWindow raises Created synchronously: by the time it returns the window is loaded, and
// Created is the first recorded event, raised exactly once.
TEST_F(ToolkitContract, CreatedRunsInsideLoadWindowOnceAndTheFormIsThere) {
  Load();
  ASSERT_TRUE(ui().IsLoaded(Form().id)) << layer->Name();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().kind, EventKind::Created);
  EXPECT_EQ(events.front().source, Window());
  EXPECT_EQ(Count(EventKind::Created, Window()), 1);
  // Loading a loaded window does nothing: no second window, no second event.
  void* handle = ui().Handle(Window());
  Load();
  EXPECT_EQ(Count(EventKind::Created, Window()), 1);
  EXPECT_EQ(ui().Handle(Window()), handle);

  EXPECT_EQ(ui().GetText(Window(), Prop::Caption), "契约窗口");
  EXPECT_EQ(ui().GetText(R("按钮"), Prop::Caption), "播放");
  EXPECT_EQ(ui().GetText(R("隐藏标签"), Prop::Caption), "文字");
  // A control flagged hidden still carries its caption but reads Visible 0, while the other
  // controls read 1.
  EXPECT_EQ(ui().GetInt(R("隐藏标签"), Prop::Visible), 0);
  EXPECT_EQ(ui().GetInt(R("标签1"), Prop::Visible), 1);
  EXPECT_EQ(ui().GetInt(R("列表"), Prop::Top), 60);
  EXPECT_EQ(ui().GetInt(R("列表"), Prop::Height), 150);
  EXPECT_EQ(ui().GetInt(Window(), Prop::Width), 320);
  // Controls inside group boxes are placed relative to them, read in the window.
  EXPECT_EQ(ui().GetInt(R("组内标签"), Prop::Left), 190 + 5 + 10);
  EXPECT_EQ(ui().GetInt(R("组内标签"), Prop::Top), 240 + 10 + 12);
  for (const char* name : {"标签1", "按钮", "列表", "进度条", "组合框"})
    EXPECT_NE(ui().Handle(R(name)), nullptr) << name;
}

// What a Created handler does to its own window holds when LoadWindow returns.
TEST_F(ToolkitContract, WhatTheCreatedHandlerDoesHolds) {
  // Each case runs on a fresh layer. It gives what the handler does to the window during Created,
  // and the loaded and visible state expected once LoadWindow has returned.
  struct Case {
    const char* what;
    std::function<void(tk::Toolkit&)> onCreated;
    bool loaded;
    int64_t visible;
  } cases[] = {
      {"nothing", [](tk::Toolkit&) {}, true, 1},
      {"hides it", [](tk::Toolkit& ui) { ui.SetInt(Window(), Prop::Visible, 0); }, true, 0},
      {"destroys it", [](tk::Toolkit& ui) { ui.DestroyWindow(Form().id); }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    // returned flips only after LoadWindow comes back, so createdInside is true only if Created
    // ran before the call returned.
    bool returned = false, createdInside = false;
    tk::NativeHandle handleInside = nullptr;
    std::string captionInside;
    ui().LoadWindow(Form(), [&](const tk::Event& e) -> int64_t {
      if (e.kind == EventKind::Created) {
        // The window and its controls are there for the handler to set up.
        createdInside = !returned;
        handleInside = ui().Handle(R("列表"));
        captionInside = ui().GetText(R("按钮"), Prop::Caption);
        c.onCreated(ui());
      }
      return 0;
    });
    returned = true;
    EXPECT_TRUE(createdInside);
    EXPECT_NE(handleInside, nullptr);
    EXPECT_EQ(captionInside, "播放");
    EXPECT_EQ(ui().IsLoaded(Form().id), c.loaded);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Visible), c.visible);
    // A destroyed window has nothing to show again. For the others, writing Visible 1 must bring
    // the window back, including after the handler hid it.
    if (!c.loaded) continue;
    ui().SetInt(Window(), Prop::Visible, 1);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Visible), 1);
  }
}

// Rows -2, -1, 3, 4 and 2^30 all lie outside a three-row list. Each call on them must read empty
// or do nothing, and the current row must stay -1.
TEST_F(ToolkitContract, OutOfRangeRowsReadEmptyAndIgnoreWrites) {
  Load();
  ControlRef list = R("列表");
  AddRows(3);
  const std::vector<std::string> before = Cells();
  ASSERT_EQ(before.size(), 6u);
  for (int row : {-2, -1, 3, 4, 1 << 30}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ui().CellText(list, row, 1), "");
    ui().SetCellText(list, row, 1, "x");
    EXPECT_FALSE(ui().IsRowSelected(list, row));
    ui().MakeRowVisible(list, row);
    ui().DeleteRow(list, row);
    // -1 is the value that clears CurrentRow, so -2 is written in its place to keep this write out
    // of range; every other row is written as it is.
    ui().SetInt(list, Prop::CurrentRow, row == -1 ? -2 : row);
    EXPECT_EQ(ui().RowCount(list), 3);
    EXPECT_EQ(ui().GetInt(list, Prop::CurrentRow), -1);
  }
  // Columns the list does not have, as well.
  for (int column : {-1, 2, 63}) {
    SCOPED_TRACE(column);
    ui().SetCellText(list, 0, column, "x");
    EXPECT_EQ(ui().CellText(list, 0, column), "");
    // An empty prefix search in a column the list lacks finds nothing, even though an empty prefix
    // matches row 0 in a real column (see the FindRow cases).
    EXPECT_EQ(ui().FindRow(list, "", 0, false, column), -1);
  }
  EXPECT_EQ(Cells(), before);
  // A row out of range written as the current row keeps the selection.
  ui().SetInt(list, Prop::CurrentRow, 1);
  for (int row : {3, -2}) {
    ui().SetInt(list, Prop::CurrentRow, row);
    EXPECT_EQ(ui().GetInt(list, Prop::CurrentRow), 1);
  }
  // A control that is no list view has no rows.
  EXPECT_EQ(ui().RowCount(R("按钮")), 0);
  // -1 is the failing answer of AppendRow, the same one it gives for the list of a closed window.
  EXPECT_EQ(ui().AppendRow(R("按钮")), -1);
  EXPECT_EQ(ui().CellText(R("按钮"), 0, 0), "");
}

// Each step writes a row and expects it read back with exactly that one row selected. Writing the
// same row twice, or -1 twice, gives the same result, and -1 leaves no row selected.
TEST_F(ToolkitContract, CurrentRowSelectsOneRowAndMinusOneClears) {
  Load();
  ControlRef list = R("列表");
  AddRows(4);
  EXPECT_EQ(ui().GetInt(list, Prop::CurrentRow), -1);
  struct Step {
    int write, current;
  } steps[] = {{2, 2}, {1, 1}, {1, 1}, {3, 3}, {-1, -1}, {-1, -1}, {0, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.write);
    ui().SetInt(list, Prop::CurrentRow, s.write);
    EXPECT_EQ(ui().GetInt(list, Prop::CurrentRow), s.current);
    for (int row = 0; row < 4; ++row)
      EXPECT_EQ(ui().IsRowSelected(list, row), row == s.current) << row;
  }
}

// Each case selects row 2 of four rows holding 1..4 and deletes one row. Column 1 of row 1 shows
// whether texts shifted up: deleting row 0 moves 第3首 into row 1 and the selection from 2 to 1.
TEST_F(ToolkitContract, DeletingRowsMovesTextsAndSelectionUp) {
  ControlRef list = R("列表");
  struct Case {
    int selected, deleted;
    int current;         // afterwards
    const char* second;  // column 1 of row 1 afterwards
  } cases[] = {
      {2, 0, 1, "第3首"},   // above: the selection moves up with its row
      {2, 3, 2, "第2首"},   // below: nothing moves
      {2, 2, -1, "第2首"},  // the selected row itself: nothing selected
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    Fresh();
    Load();
    AddRows(4);
    ui().SetInt(list, Prop::CurrentRow, c.selected);
    ui().DeleteRow(list, c.deleted);
    EXPECT_EQ(ui().RowCount(list), 3);
    EXPECT_EQ(ui().GetInt(list, Prop::CurrentRow), c.current);
    EXPECT_EQ(ui().CellText(list, 1, 1), c.second);
    if (c.current >= 0) {
      EXPECT_TRUE(ui().IsRowSelected(list, c.current));
    }
  }
  // Runs on the last case's layer, which is still loaded. Clearing empties both the list and the
  // selection, and the next appended row starts at index 0 with empty cells.
  ui().DeleteAllRows(list);
  EXPECT_EQ(ui().RowCount(list), 0);
  EXPECT_EQ(ui().GetInt(list, Prop::CurrentRow), -1);
  EXPECT_EQ(ui().AppendRow(list), 0);
  EXPECT_EQ(ui().CellText(list, 0, 1), "");
}

TEST_F(ToolkitContract, FindRowMatchesExactOrByPrefixFromTheStartRow) {
  Load();
  ControlRef list = R("列表");
  AddRows(3);
  ui().SetCellText(list, 2, 1, "第1首");  // a duplicate title
  // After the duplicate is written, column 1 reads 第1首, 第2首, 第1首. The search includes the start
  // row (from row 1 the exact 第1首 is found at row 2), and a negative start behaves like 0. A start
  // past the end finds nothing, a prefix only matches when exact is false, and a bad column gives
  // -1.
  struct Case {
    const char* text;
    int start;
    bool exact;
    int column;
    int expected;
  } cases[] = {
      {"第1首", 0, true, 1, 0}, {"第1首", 1, true, 1, 2},  {"第1首", 3, true, 1, -1},
      {"第", 0, true, 1, -1},   {"第", 1, false, 1, 1},    {"第2", -5, false, 1, 1},
      {"2", 0, true, 0, 1},     {"第1首", 0, true, 5, -1}, {"", 0, false, 1, 0},
      {"", 0, false, 5, -1},    {"", 0, true, -1, -1},     {"第1首", 100, true, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start) + " in column " +
                 std::to_string(c.column));
    EXPECT_EQ(ui().FindRow(list, c.text, c.start, c.exact, c.column), c.expected);
  }
}

// A minimised window reads Left and Top -32000 and keeps the size it comes
// back with; placing it brings it back there.
TEST_F(ToolkitContract, MinimisedWindowReadsMinus32000AndComesBackWherePlaced) {
  // Each case writes one coordinate while the window is minimised. Only that coordinate changes
  // from the 120,80 the window had, e.g. Left 150 brings it back at 150,80.
  struct Case {
    Prop prop;
    int value;
    int left, top;  // afterwards
  } cases[] = {{Prop::Left, 150, 150, 80}, {Prop::Top, 90, 120, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Fresh();
    Load();
    ui().SetInt(Window(), Prop::Left, 120);
    ui().SetInt(Window(), Prop::Top, 80);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Left), 120);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Top), 80);
    // From here on, Left and Top read -32000 while Width and Height still read the size the window
    // will come back with.
    layer->Minimise(Form().id);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Top), -32000);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Left), -32000);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Width), 320);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Height), 300);
    // A size written meanwhile is the one it comes back with; it stays minimised.
    ui().SetInt(Window(), Prop::Width, 340);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Width), 340);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Top), -32000);
    // Writing the coordinate restores the window; pending events are processed before reading its
    // place back.
    ui().SetInt(Window(), c.prop, c.value);
    ui().ProcessPendingEvents();
    EXPECT_EQ(ui().GetInt(Window(), Prop::Left), c.left);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Top), c.top);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Width), 340);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Height), 300);
  }
}

// Moving and sizing a window raises its events once, and a write that
// changes nothing raises none.
TEST_F(ToolkitContract, WindowPlaceWritesRaiseTheirEventsOnlyWhenTheyChangeIt) {
  Load();
  ui().SetInt(Window(), Prop::Left, 100);
  ui().SetInt(Window(), Prop::Top, 70);
  // Left 100 and Top 70 were written first, so the first Left and Top steps repeat the current
  // value and must raise nothing; Width 320 likewise matches the form's width.
  struct Step {
    Prop prop;
    int value;
    int moves, sizes;  // events raised by the write
  } steps[] = {
      {Prop::Left, 100, 0, 0},   {Prop::Left, 130, 1, 0},  {Prop::Top, 70, 0, 0},
      {Prop::Top, 40, 1, 0},     {Prop::Width, 320, 0, 0}, {Prop::Width, 340, 0, 1},
      {Prop::Height, 260, 0, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(int(s.prop)) + " = " + std::to_string(s.value));
    const int moves = Count(EventKind::PositionChanged, Window());
    const int sizes = Count(EventKind::SizeChanged, Window());
    ui().SetInt(Window(), s.prop, s.value);
    EXPECT_EQ(ui().GetInt(Window(), s.prop), s.value);
    EXPECT_EQ(Count(EventKind::PositionChanged, Window()) - moves, s.moves);
    EXPECT_EQ(Count(EventKind::SizeChanged, Window()) - sizes, s.sizes);
  }
}

// With answer 0 the close box only asks: one CanBeClosed, the same handle, and a native window
// that is still live. With answer 1 the second press closes it, and both the toolkit and the raw
// windows forget the handle.
TEST_F(ToolkitContract, CanBeClosedAnswerDecidesTheClose) {
  Load();
  void* handle = ui().Handle(Window());
  answer = 0;
  layer->PressCloseBox(Form().id);
  EXPECT_EQ(Count(EventKind::CanBeClosed, Window()), 1);
  EXPECT_TRUE(ui().IsLoaded(Form().id));
  EXPECT_EQ(ui().Handle(Window()), handle);
  EXPECT_TRUE(layer->windows().IsWindow(handle));

  answer = 1;
  layer->PressCloseBox(Form().id);
  EXPECT_EQ(Count(EventKind::CanBeClosed, Window()), 2);
  EXPECT_FALSE(ui().IsLoaded(Form().id));
  EXPECT_EQ(ui().Handle(Window()), nullptr);
  EXPECT_EQ(ui().Handle(R("列表")), nullptr);
  EXPECT_FALSE(layer->windows().IsWindow(handle));
  // Everything about a gone window is harmless.
  EXPECT_EQ(ui().GetInt(R("进度条"), Prop::Position), 0);
  EXPECT_EQ(ui().GetInt(Window(), Prop::Top), 0);
  EXPECT_EQ(ui().RowCount(R("列表")), 0);
  EXPECT_EQ(ui().AppendRow(R("列表")), -1);
  EXPECT_EQ(ui().CellText(R("列表"), 0, 0), "");
  EXPECT_EQ(ui().GetText(R("按钮"), Prop::Caption), "");
  ui().SetText(R("按钮"), Prop::Caption, "x");
  ui().SetInt(R("列表"), Prop::CurrentRow, 0);
  // Destroying a window that is already gone must not ask CanBeClosed again, so the count stays at
  // 2.
  ui().DestroyWindow(Form().id);
  EXPECT_EQ(Count(EventKind::CanBeClosed, Window()), 2);
}

// onEvent destroys the window from inside the Clicked handler, so the layer must cope with losing
// the window while its own event is still being delivered.
TEST_F(ToolkitContract, HandlerMayDestroyItsOwnWindowDuringAnEvent) {
  Load();
  onEvent = [this](const tk::Event& e) {
    if (e.kind == EventKind::Clicked) ui().DestroyWindow(Form().id);
  };
  layer->ClickButton(R("按钮"));
  EXPECT_EQ(Count(EventKind::Clicked, R("按钮")), 1);
  EXPECT_FALSE(ui().IsLoaded(Form().id));
  // Loading it again works, and raises Created again.
  onEvent = nullptr;
  Load();
  EXPECT_TRUE(ui().IsLoaded(Form().id));
  EXPECT_EQ(Count(EventKind::Created, Window()), 2);
}

// The relay library's message to a label becomes the label's Feedback event,
// answered by the handler; no other control takes it.
TEST_F(ToolkitContract, LabelFeedbackAnswersTheRelayMessage) {
  Load();
  // Each case sends a raw message to a control's native handle, with answer set first. Only
  // kRelayMessage sent to either kind of label becomes Feedback, carrying wParam as a and lParam
  // as b, and the handler's answer comes back as the send result.
  struct Case {
    const char* control;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    int64_t answer;
    bool feedback;
  } cases[] = {
      {"标签1", kRelayMessage, 0x515, -7, 1234, true},
      {"标签1", kRelayMessage, 1, 2, 0, true},
      {"透明标签", kRelayMessage, 3, 4, 77, true},
      {"标签1", kRelayMessage + 1, 5, 6, 99, false},
      {"按钮", kRelayMessage, 1, 2, 55, false},
      {"列表", kRelayMessage, 1, 2, 55, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    answer = c.answer;
    const int before = Count(EventKind::Feedback, R(c.control));
    const intptr_t result =
        layer->windows().SendMessage(ui().Handle(R(c.control)), c.message, c.wParam, c.lParam);
    ASSERT_EQ(Count(EventKind::Feedback, R(c.control)) - before, c.feedback ? 1 : 0);
    if (!c.feedback) {
      EXPECT_NE(result, c.answer);  // not the handler's answer
      continue;
    }
    EXPECT_EQ(result, c.answer);
    const tk::Event& e = events.back();
    EXPECT_EQ(e.kind, EventKind::Feedback);
    EXPECT_EQ(e.a, int64_t(c.wParam));
    EXPECT_EQ(e.b, int64_t(c.lParam));
  }
}

// A subclass in a window's procedure chain, as the docking and the row
// colouring install them: answers its own probe, counts, and passes the rest on.
constexpr uint32_t kProbe = 0x8000 + 5;  // a message of the program's own range
// ChainProc is a plain procedure with no context of its own, so the windows it forwards through,
// the procedure it replaced and its call count live in these globals, which the test sets before
// installing it.
tk::NativeWindows* g_chainWindows = nullptr;
tk::WindowProc g_chainPrevious = nullptr;
int g_chainSeen = 0;
intptr_t TK_STDCALL ChainProc(tk::NativeHandle window, uint32_t message, uintptr_t wParam,
                              intptr_t lParam) {
  ++g_chainSeen;
  // The probe ends here with 5. Every other message goes to the procedure that was there before,
  // which is how the relay message still reaches the layer and becomes Feedback.
  if (message == kProbe) return 5;
  return g_chainWindows->CallWindowProc(g_chainPrevious, window, message, wParam, lParam);
}

TEST_F(ToolkitContract, ASubclassSeesMessagesFirstAndTheLayersOwnHandlingRunsBehindIt) {
  Load();
  tk::NativeWindows& windows = layer->windows();
  tk::NativeHandle label = ui().Handle(R("标签1"));
  g_chainWindows = &windows;
  g_chainSeen = 0;
  // SetWindowProc returns the procedure it replaces, which ChainProc must forward to; a null here
  // would leave nothing behind the subclass.
  g_chainPrevious = windows.SetWindowProc(label, &ChainProc);
  ASSERT_NE(g_chainPrevious, nullptr);
  EXPECT_EQ(windows.GetWindowProc(label), &ChainProc);
  answer = 42;
  struct Case {
    uint32_t message;
    intptr_t result;
    int feedback;
  } cases[] = {{kProbe, 5, 0}, {kRelayMessage, 42, 1}, {kProbe, 5, 0}, {kRelayMessage, 42, 1}};
  int seen = 0, feedback = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(windows.SendMessage(label, c.message, 1, 2), c.result);
    EXPECT_EQ(g_chainSeen, ++seen);
    EXPECT_EQ(Count(EventKind::Feedback, R("标签1")), feedback += c.feedback);
  }
  // Taken out of the chain, it sees nothing more.
  EXPECT_EQ(windows.SetWindowProc(label, g_chainPrevious), &ChainProc);
  EXPECT_EQ(windows.GetWindowProc(label), g_chainPrevious);
  // With ChainProc gone, the probe goes straight to the layer, which does not answer 5, while the
  // relay message still gives Feedback and 42.
  EXPECT_NE(windows.SendMessage(label, kProbe, 1, 2), 5);
  EXPECT_EQ(windows.SendMessage(label, kRelayMessage, 1, 2), 42);
  EXPECT_EQ(g_chainSeen, seen);
  EXPECT_EQ(Count(EventKind::Feedback, R("标签1")), feedback + 1);
}

// Moving the raw window (as the docking does) is the window's place to the
// toolkit, with the toolkit's events.
TEST_F(ToolkitContract, RawWindowMovesAreTheWindowsPlace) {
  Load();
  tk::NativeWindows& windows = layer->windows();
  tk::NativeHandle window = ui().Handle(Window());
  EXPECT_TRUE(windows.IsWindow(window));
  EXPECT_FALSE(windows.IsWindow(nullptr));
  // The window is first moved to 30,40 at its form size, so the first step repeats that place and
  // must raise nothing.
  ASSERT_TRUE(windows.MoveWindow(window, 30, 40, 320, 300, true));
  // Each step is one MoveWindow call. After it, the rectangle the raw window reports must agree
  // with the toolkit's Left, Top, Width and Height, and moves and sizes give how many
  // PositionChanged and SizeChanged events it may add.
  struct Step {
    int x, y, width, height;
    int moves, sizes;  // events raised by the move
  } steps[] = {
      {30, 40, 320, 300, 0, 0},  // where it is already
      {60, 40, 320, 300, 1, 0},  // moved
      {60, 40, 330, 310, 0, 1},  // sized
      {90, 70, 300, 280, 1, 1},  // both
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y) + " " + std::to_string(s.width));
    const int moves = Count(EventKind::PositionChanged, Window());
    const int sizes = Count(EventKind::SizeChanged, Window());
    ASSERT_TRUE(windows.MoveWindow(window, s.x, s.y, s.width, s.height, true));
    tk::Rect r;
    ASSERT_TRUE(windows.GetWindowRect(window, &r));
    EXPECT_EQ(r.left, s.x);
    EXPECT_EQ(r.top, s.y);
    EXPECT_EQ(r.right - r.left, s.width);
    EXPECT_EQ(r.bottom - r.top, s.height);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Left), s.x);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Top), s.y);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Width), s.width);
    EXPECT_EQ(ui().GetInt(Window(), Prop::Height), s.height);
    EXPECT_EQ(Count(EventKind::PositionChanged, Window()) - moves, s.moves);
    EXPECT_EQ(Count(EventKind::SizeChanged, Window()) - sizes, s.sizes);
  }
}

// A program write to a track bar raises Changed as a user move does, with the
// position it took: clamped to 0..maximum, the maximum 100 until written.
TEST_F(ToolkitContract, TrackBarWritesClampAndRaiseChangedWithThePosition) {
  Load();
  for (const char* name : {"进度条", "音量"}) {
    SCOPED_TRACE(name);
    ControlRef bar = R(name);
    EXPECT_EQ(ui().GetInt(bar, Prop::Maximum), 100);
    EXPECT_EQ(ui().GetInt(bar, Prop::Position), 0);
    // Traced: 250 clamps to the maximum of 100. Writing 72 twice raises Changed both times, so
    // even an unchanged position raises it. -5 clamps to 0. Raising the maximum to 300 keeps 0 and
    // raises nothing, and lowering it to 60 pulls the position from 120 down to 60, still without
    // Changed.
    struct Step {
      Prop prop;
      int value;
      int maximum, position;  // afterwards
      bool changed;
    } steps[] = {
        {Prop::Position, 250, 100, 100, true}, {Prop::Position, 72, 100, 72, true},
        {Prop::Position, 72, 100, 72, true},   {Prop::Position, -5, 100, 0, true},
        {Prop::Maximum, 300, 300, 0, false},   {Prop::Position, 120, 300, 120, true},
        {Prop::Maximum, 200, 200, 120, false}, {Prop::Maximum, 60, 60, 60, false},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(std::to_string(s.value));
      const int before = Count(EventKind::Changed, bar);
      ui().SetInt(bar, s.prop, s.value);
      EXPECT_EQ(ui().GetInt(bar, Prop::Maximum), s.maximum);
      EXPECT_EQ(ui().GetInt(bar, Prop::Position), s.position);
      ASSERT_EQ(Count(EventKind::Changed, bar) - before, s.changed ? 1 : 0);
      if (s.changed) {
        // The event's a carries the clamped position, e.g. 100 after 250 was written.
        EXPECT_EQ(events.back().a, s.position);
      }
    }
  }
}

// A combo box shows only its own entries, chosen by their exact bytes.
TEST_F(ToolkitContract, ComboBoxChoosesOnlyItsEntriesByExactText) {
  Load();
  ControlRef combo = R("组合框");
  EXPECT_EQ(ui().GetText(combo, Prop::Text), "皮肤1");
  // Choosing or writing text that matches no entry, including SKIN against Skin, leaves the
  // previous choice showing; only an entry equal byte for byte is taken.
  struct Step {
    const char* what;
    std::function<void(tk::Toolkit&)> run;
    const char* text;  // afterwards
  } steps[] = {
      {"choose an entry", [&](tk::Toolkit& ui) { ui.ChooseComboEntry(combo, "皮肤3"); }, "皮肤3"},
      {"choose no entry", [&](tk::Toolkit& ui) { ui.ChooseComboEntry(combo, "皮肤9"); }, "皮肤3"},
      {"another case", [&](tk::Toolkit& ui) { ui.ChooseComboEntry(combo, "SKIN"); }, "皮肤3"},
      {"exact case", [&](tk::Toolkit& ui) { ui.ChooseComboEntry(combo, "Skin"); }, "Skin"},
      {"write an entry", [&](tk::Toolkit& ui) { ui.SetText(combo, Prop::Text, "皮肤2"); }, "皮肤2"},
      {"write no entry", [&](tk::Toolkit& ui) { ui.SetText(combo, Prop::Text, "皮肤"); }, "皮肤2"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.run(ui());
    EXPECT_EQ(ui().GetText(combo, Prop::Text), s.text);
  }
}

// What the logic writes it reads back: a few properties the two layers
// store in very different places.
TEST_F(ToolkitContract, WrittenPropertiesReadBack) {
  Load();
  struct IntCase {
    const char* control;  // nullptr: the window
    Prop prop;
    int64_t initial, value;
  } ints[] = {
      {"标签1", Prop::TextColour, 0, 0x0000FF}, {"透明标签", Prop::TextColour, 0, 0x606060},
      {"标签1", Prop::Visible, 1, 0},           {"按钮", Prop::Disabled, 0, 1},
      {"选择框", Prop::Checked, 0, 1},          {"菜单项", Prop::Checked, 0, 1},
      {"菜单项", Prop::Disabled, 0, 1},         {nullptr, Prop::AlwaysOnTop, 0, 1},
      {"列表", Prop::Width, 280, 240},          {"按钮", Prop::Left, 70, 90},
  };
  // Each int case reads the initial value, writes a new one, then writes the initial value back,
  // so later cases find the controls as loaded; the text cases only write forward.
  for (const IntCase& c : ints) {
    const ControlRef ref = c.control ? R(c.control) : Window();
    SCOPED_TRACE(c.control ? c.control : "window");
    EXPECT_EQ(ui().GetInt(ref, c.prop), c.initial);
    ui().SetInt(ref, c.prop, c.value);
    EXPECT_EQ(ui().GetInt(ref, c.prop), c.value);
    ui().SetInt(ref, c.prop, c.initial);
    EXPECT_EQ(ui().GetInt(ref, c.prop), c.initial);
  }
  struct TextCase {
    const char* control;
    Prop prop;
    const char *initial, *value;
  } texts[] = {
      {"标签1", Prop::Caption, "标签", "新文字"},
      {"按钮", Prop::Caption, "播放", "暂停"},
      {"编辑框", Prop::Text, "编辑", "歌词"},
      {"菜单项", Prop::Caption, "菜单项", " 继续"},
      {nullptr, Prop::Caption, "契约窗口", "歌词窗口"},
  };
  for (const TextCase& c : texts) {
    const ControlRef ref = c.control ? R(c.control) : Window();
    SCOPED_TRACE(c.control ? c.control : "window");
    EXPECT_EQ(ui().GetText(ref, c.prop), c.initial);
    ui().SetText(ref, c.prop, c.value);
    EXPECT_EQ(ui().GetText(ref, c.prop), c.value);
  }
}

// A program write to a one-line edit box raises Changed as typing does,
// every time; a multi-line box raises none.
TEST_F(ToolkitContract, EditBoxWritesRaiseChangedOnOneLineBoxesOnly) {
  Load();
  // Writing the same text twice to the one-line box raises Changed both times, and so does
  // clearing it. The box flagged FlagMultiLine in the form raises none for any write.
  struct Step {
    const char* box;
    const char* text;
    int changed;
  } steps[] = {
      {"编辑框", "歌", 1},       {"编辑框", "歌", 1},   {"编辑框", "", 1},
      {"多行编辑框", "歌词", 0}, {"多行编辑框", "", 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.box) + " " + s.text);
    const int before = Count(EventKind::Changed, R(s.box));
    ui().SetText(R(s.box), Prop::Text, s.text);
    EXPECT_EQ(ui().GetText(R(s.box), Prop::Text), s.text);
    EXPECT_EQ(Count(EventKind::Changed, R(s.box)) - before, s.changed);
  }
}

TEST_F(ToolkitContract, TimerTicksWhileItHasAPeriodAndZeroStopsIt) {
  Load();
  ControlRef timer = R("时钟");
  // With period 0 no Tick comes within 200 ms. At 20 ms three ticks must arrive within 20 s, a
  // limit the real layer waits out on the real clock; once 0 is written, no further tick may come
  // within 300 ms.
  auto ticks = [&] { return Count(EventKind::Tick, timer); };
  EXPECT_EQ(ui().GetInt(timer, Prop::Period), 0);
  EXPECT_FALSE(layer->RunUntil([&] { return ticks() > 0; }, 200));  // no period, no tick
  ui().SetInt(timer, Prop::Period, 20);
  EXPECT_EQ(ui().GetInt(timer, Prop::Period), 20);
  EXPECT_TRUE(layer->RunUntil([&] { return ticks() >= 3; }, 20000));
  ui().SetInt(timer, Prop::Period, 0);
  EXPECT_EQ(ui().GetInt(timer, Prop::Period), 0);
  // stopped takes the count after the stop, so a tick counted just before it is not taken for one
  // that came afterwards.
  const int stopped = ticks();
  EXPECT_FALSE(layer->RunUntil([&] { return ticks() > stopped; }, 300));
}

}  // namespace
}  // namespace contract
