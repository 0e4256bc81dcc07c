// Row colouring by custom draw: the draw decision, registrations, the
// parent's subclass and its place in the main window's procedure chain.
#include <gtest/gtest.h>

#include "docking/docking.h"
#include "player/row_colour.h"
#include "playback_fixture.h"

namespace {

using player::ListCustomDraw;

constexpr uint32_t kListText = 0x111111, kListBack = 0x222222;
constexpr int32_t kSelText = 0xFFFFFF, kSelBack = 0x606060;

TEST(RowColour, DrawDecision) {
  struct Case {
    const char *rows, *texts, *backs;
    int64_t row;
    bool selected;
    uint32_t text, back;
  } cases[] = {
      {"3", "255", "65280", 3, false, 255, 65280},
      {"3", "255", "65280", 4, false, kListText, kListBack},  // not registered
      {"3|5", "1|2", "10|20", 5, false, 2, 20},
      {"3|5", "1|2", "10|20", 3, false, 1, 10},
      {"3|5|3", "1|2|7", "10|20|70", 3, false, 7, 70},         // the last occurrence wins
      {"-1", "255", "65280", 0, false, kListText, kListBack},  // -1 colours nothing
      {"-1", "255", "65280", 0, true, kSelText, kSelBack},     // but selection still shows
      {"3", "255", "65280", 3, true, kSelText, kSelBack},      // selection overrides
      {"12", "255", "65280", 1, false, kListText, kListBack},  // digits compared whole
      {"0", "-1", "4294967295", 0, false, 0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rows) + " row " + std::to_string(c.row) +
                 (c.selected ? " selected" : ""));
    uint32_t text = kListText, back = kListBack;
    player::DecideRowColours(c.rows, c.texts, c.backs, c.row, c.selected, kSelText, kSelBack, &text,
                             &back);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(back, c.back);
  }
}

// A window of its own with two list views and a track bar, for the module
// on its own.
const tk::FormDesc& TwoListForm() {
  static const tk::FormDesc form{9,
                                 "TwoLists",
                                 "两个列表",
                                 300,
                                 300,
                                 0,
                                 nullptr,
                                 0,
                                 {
                                     {"列表甲", tk::Kind::ListView, 0, 0, 100, 100},
                                     {"列表乙", tk::Kind::ListView, 100, 0, 100, 100},
                                     {"滑块", tk::Kind::TrackBar, 0, 100, 100, 20},
                                 }};
  return form;
}

struct TwoLists : TestApp {
  TwoLists() {
    ui.LoadWindow(TwoListForm(), [](const tk::Event&) -> int64_t { return 0; });
    for (const char* list : {"列表甲", "列表乙"}) {
      for (int i = 0; i < 8; ++i) ui.AppendRow(Ref(list));
    }
  }
  static tk::ControlRef Ref(const char* name) { return tk::Find(TwoListForm(), name); }
  static tk::ControlRef Window() { return tk::ControlRef{9, 0}; }
  tk::NativeHandle H(tk::ControlRef r) { return ui.Handle(r); }

  // One custom-draw notification to the parent, as the list view sends it.
  intptr_t Notify(tk::ControlRef from, uint32_t stage, uintptr_t row, ListCustomDraw* cd) {
    *cd = ListCustomDraw{};
    cd->hdr.hwndFrom = H(from);
    cd->hdr.code = player::kNmCustomDraw;
    cd->dwDrawStage = stage;
    cd->dwItemSpec = row;
    cd->uItemState = 0x11;  // selected | focused, as the list view reports
    cd->clrText = kListText;
    cd->clrTextBk = kListBack;
    return win.SendMessage(H(Window()), player::kWmNotify, 0, reinterpret_cast<intptr_t>(cd));
  }
};

TEST(RowColour, AnswersCustomDrawOfRegisteredLists) {
  TwoLists t;
  const auto a = TwoLists::Ref("列表甲"), b = TwoLists::Ref("列表乙");
  player::RegisterListRowColour(t.app, TwoLists::Window(), a, 3, 255, 65280);
  player::RegisterListRowColour(t.app, TwoLists::Window(), a, 5, 1, 2);
  player::RegisterListRowColour(t.app, TwoLists::Window(), b, 3, 7, 8);  // a second registration
  EXPECT_EQ(t.app.player.rowColour.rowColourLists.size(), 2u);
  EXPECT_EQ(t.app.player.rowColour.rowColourRows[0], "3|5");
  t.ui.SelectRows(a, {6});
  ListCustomDraw cd;

  // Pre-paint: every control of the parent is asked for item notifications.
  EXPECT_EQ(t.Notify(TwoLists::Ref("滑块"), player::kCddsPrepaint, 0, &cd),
            player::kCdrfNotifyItemDraw);

  struct Case {
    tk::ControlRef list;
    uintptr_t row;
    uint32_t text, back;
  } cases[] = {
      {a, 3, 255, 65280},
      {a, 5, 1, 2},
      {a, 4, kListText, kListBack},
      {a, 6, uint32_t(t.app.player.selectedRowTextColour),
       uint32_t(t.app.player.selectedRowBackColour)},
      {b, 3, 7, 8},
      {b, 5, kListText, kListBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(t.Notify(c.list, player::kCddsItemPrepaint, c.row, &cd), player::kCdrfDoDefault);
    EXPECT_EQ(cd.clrText, c.text);
    EXPECT_EQ(cd.clrTextBk, c.back);
    EXPECT_EQ(cd.uItemState, 0u);  // no highlight of the list view's own
  }
  // Item notifications of other controls, and other messages, go on to the
  // window's own procedure untouched.
  const size_t before = t.win.DefaultMessages(t.H(TwoLists::Window())).size();
  t.Notify(TwoLists::Ref("滑块"), player::kCddsItemPrepaint, 1, &cd);
  EXPECT_EQ(cd.uItemState, 0x11u);
  EXPECT_EQ(cd.clrText, kListText);
  t.win.SendMessage(t.H(TwoLists::Window()), 0x0200, 1, 2);
  const auto after = t.win.DefaultMessages(t.H(TwoLists::Window()));
  ASSERT_EQ(after.size(), before + 2);
  EXPECT_EQ(after.back().message, 0x0200u);
}

TEST(RowColour, UnregisterRemovesTheFirstRegistrationOfTheList) {
  TwoLists t;
  const auto a = TwoLists::Ref("列表甲"), b = TwoLists::Ref("列表乙");
  EXPECT_EQ(player::UnregisterListRowColours(t.app, a), 0);
  EXPECT_TRUE(t.ui.ListMessages(a).empty());  // nothing sent for a list never registered
  player::RegisterListRowColour(t.app, TwoLists::Window(), a, 2, 255, 65280);
  player::RegisterListRowColour(t.app, TwoLists::Window(), b, 4, 1, 1);
  EXPECT_EQ(player::UnregisterListRowColours(t.app, a), 1);
  EXPECT_EQ(t.app.player.rowColour.rowColourLists, (std::vector<tk::ControlRef>{b}));
  EXPECT_EQ(player::UnregisterListRowColours(t.app, a), 0);
  // List a draws with its own colours and selection again.
  ListCustomDraw cd;
  t.Notify(a, player::kCddsItemPrepaint, 2, &cd);
  EXPECT_EQ(cd.clrText, kListText);
  EXPECT_EQ(cd.uItemState, 0x11u);
}

TEST(RowColour, RemarkingRepaintsTheOldAndTheNewRow) {
  PlayerWithSongs t;
  t.DoubleClick(0);
  const size_t mark = t.ui.ListMessages(t.List()).size();
  t.DoubleClick(2);
  std::vector<std::pair<uint32_t, uintptr_t>> sent;
  const auto& all = t.ui.ListMessages(t.List());
  for (size_t i = mark; i < all.size(); ++i) sent.push_back({all[i].message, all[i].wParam});
  EXPECT_EQ(sent, (std::vector<std::pair<uint32_t, uintptr_t>>{
                      {player::kLvmUpdate, 0},
                      {player::kLvmRedrawItems, 0},  // old row
                      {player::kLvmUpdate, 0},
                      {player::kLvmRedrawItems, 2}}));  // new row
}

// Start-up registers the playing row before docking hooks the main window;
// later re-marks must not push the docking procedure out of the chain.
TEST(RowColour, MainWindowChainStaysDockingThenRowColourThenToolkit) {
  PlayerWithSongs t;
  const tk::NativeHandle main = t.ui.Handle(t.Main());
  ASSERT_EQ(t.win.GetWindowProc(main), &docking::DockWindowProcEntry);
  ASSERT_EQ(t.app.dock.dockOldProcs.at(0), &player::RowColourWindowProcEntry);
  EXPECT_EQ(t.app.player.rowColour.rowColourOldProcs,
            (std::vector<tk::WindowProc>{tk::headless::HeadlessWindows::DefaultProc()}));
  for (int row : {0, 2, 1}) {
    t.DoubleClick(row);  // docking stays in front even before the list timer's next tick
    EXPECT_EQ(t.win.GetWindowProc(main), &docking::DockWindowProcEntry);
    t.ui.Advance(10);
    EXPECT_EQ(t.win.GetWindowProc(main), &docking::DockWindowProcEntry);
    EXPECT_EQ(t.app.dock.dockOldProcs.at(0), &player::RowColourWindowProcEntry);
  }
  // Through the whole chain: the playing row is answered, the rest reaches
  // the toolkit's procedure once.
  t.ui.SelectRows(t.List(), {});
  ListCustomDraw cd{};
  cd.hdr.hwndFrom = t.ui.Handle(t.List());
  cd.hdr.code = player::kNmCustomDraw;
  cd.dwDrawStage = player::kCddsItemPrepaint;
  cd.dwItemSpec = 1;
  cd.uItemState = 1;
  EXPECT_EQ(t.win.SendMessage(main, player::kWmNotify, 0, reinterpret_cast<intptr_t>(&cd)), 0);
  EXPECT_EQ(cd.clrText, uint32_t(t.app.player.playingRowTextColour));
  EXPECT_EQ(cd.clrTextBk, uint32_t(t.app.player.playingRowBackColour));
  EXPECT_EQ(cd.uItemState, 0u);
  const size_t before = t.win.DefaultMessages(main).size();
  t.win.SendMessage(main, 0x0201, 0, 0);
  EXPECT_EQ(t.win.DefaultMessages(main).size(), before + 1);
}

}  // namespace
