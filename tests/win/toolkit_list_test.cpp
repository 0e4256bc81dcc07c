// The playlist's list view: owner-data rows held by the layer, GBK texts
// shown as the right Unicode, the selection as the control itself holds it.
#include <chrono>
#include <functional>
#include <cstdio>
#include <string>

#include "tests/win/toolkit_fixture.h"

namespace wintest {
namespace {

// Reads a cell the way a screen reader does: from the control.
std::wstring ControlText(HWND list, int row, int column) {
  wchar_t buffer[256] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return buffer;
}

class ListTest : public ToolkitTest {
 protected:
  void AddRows(int n) {
    for (int i = 0; i < n; ++i) {
      int row = ui->AppendRow(Ref("列表"));
      ui->SetCellText(Ref("列表"), row, 0, std::to_string(row + 1));
      ui->SetCellText(Ref("列表"), row, 1, "第" + std::to_string(row + 1) + "首");
    }
    ui->ProcessPendingEvents();
  }
};

TEST_F(ListTest, GbkTextIsStoredAsBytesAndShownAsUnicode) {
  // The source is compiled to GBK: check the bytes first, so that a wrong
  // execution character set cannot pass unnoticed.
  const std::string title = "歌曲名称";
  ASSERT_EQ(title, "\xB8\xE8\xC7\xFA\xC3\xFB\xB3\xC6");

  tk::ControlRef list = Ref("列表");
  EXPECT_EQ(ui->AppendRow(list), 0);
  ui->SetCellText(list, 0, 0, "1");
  ui->SetCellText(list, 0, 1, title);
  ui->ProcessPendingEvents();

  EXPECT_EQ(ui->CellText(list, 0, 1), title);
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(ControlText(Hwnd("列表"), 0, 1), L"\u6B4C\u66F2\u540D\u79F0");
  EXPECT_EQ(ControlText(Hwnd("列表"), 0, 0), L"1");

  // The column titles are Unicode too.
  HWND header = reinterpret_cast<HWND>(SendMessageW(Hwnd("列表"), LVM_GETHEADER, 0, 0));
  wchar_t buffer[64] = {};
  HDITEMW item = {};
  item.mask = HDI_TEXT;
  item.pszText = buffer;
  item.cchTextMax = 64;
  SendMessageW(header, HDM_GETITEMW, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(buffer, L"\u6B4C\u66F2\u540D\u79F0");
}

// The control itself reports the current row's state (row colouring reads it there).
TEST_F(ListTest, TheControlReportsTheCurrentRowsState) {
  tk::ControlRef list = Ref("列表");
  AddRows(4);
  ui->SetInt(list, tk::Prop::CurrentRow, 2);
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETITEMSTATE, 2, LVIS_SELECTED), LVIS_SELECTED);
  ui->SetInt(list, tk::Prop::CurrentRow, 1);
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETITEMSTATE, 2, LVIS_SELECTED), 0);
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETITEMSTATE, 1, LVIS_SELECTED), LVIS_SELECTED);
}

TEST_F(ListTest, DeletingRowsReachesTheControl) {
  tk::ControlRef list = Ref("列表");
  AddRows(4);
  ui->SetInt(list, tk::Prop::CurrentRow, 2);
  ui->DeleteRow(list, 0);
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(ui->CellText(list, 2, 1), "第4首");
  EXPECT_EQ(ControlText(Hwnd("列表"), 1, 1), L"\u7B2C3\u9996");
  // Still "第3首", selected in the control as well.
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 1);

  ui->DeleteAllRows(list);
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETITEMCOUNT, 0, 0), 0);
}

// Counts the state writes that reach the list view itself.
struct StateWrites {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
    auto* self = reinterpret_cast<StateWrites*>(ref);
    if (msg == LVM_SETITEMSTATE) (int(wp) == -1 ? self->allRows : self->oneRow) += 1;
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  explicit StateWrites(HWND list) : list(list) {
    SetWindowSubclass(list, Proc, 1, DWORD_PTR(this));
  }
  ~StateWrites() { RemoveWindowSubclass(list, Proc, 1); }
  HWND list;
  int allRows = 0, oneRow = 0;
};

// The row the control itself has selected, asked the slow way.
int ControlSelectedRow(HWND list) {
  return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

TEST_F(ListTest, MovingTheSelectionTouchesOnlyTheRowsItChanges) {
  tk::ControlRef list = Ref("列表");
  AddRows(20000);
  StateWrites writes(Hwnd("列表"));
  for (int row : {5, 19999, 0, -1, 7, 7, -1, -1}) {
    SCOPED_TRACE(row);
    const int before = writes.oneRow;
    ui->SetInt(list, tk::Prop::CurrentRow, row);
    EXPECT_EQ(ui->GetInt(list, tk::Prop::CurrentRow), row);
    EXPECT_EQ(ControlSelectedRow(Hwnd("列表")), row);
    EXPECT_LE(writes.oneRow - before, 2);  // the old row off, the new one on
  }
  EXPECT_EQ(writes.allRows, 0);
  // Nothing else stays selected or focused.
  ui->SetInt(list, tk::Prop::CurrentRow, 3);
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETSELECTEDCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 3);
}

TEST_F(ListTest, TheSelectedRowIsFollowedThroughWhatTheUserAndTheLayerDo) {
  tk::ControlRef list = Ref("列表");
  HWND hwnd = Hwnd("列表");
  AddRows(50);
  auto setState = [&](int row, UINT state) {
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = state;
    SendMessageW(hwnd, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  };
  auto click = [&](int row) {
    RECT r = {};
    r.left = LVIR_BOUNDS;
    SendMessageW(hwnd, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
    SendMessageW(hwnd, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    LPARAM at = MAKELPARAM(r.left + 30, (r.top + r.bottom) / 2);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
  };
  auto key = [&](UINT vk) {
    SetFocus(hwnd);
    SendMessageW(hwnd, WM_KEYDOWN, vk, 0);
    SendMessageW(hwnd, WM_KEYUP, vk, 0);
  };
  struct Step {
    const char* what;
    std::function<void()> run;
  } steps[] = {
      {"click row 4", [&] { click(4); }},
      {"key down", [&] { key(VK_DOWN); }},
      {"key end", [&] { key(VK_END); }},
      {"key home", [&] { key(VK_HOME); }},
      {"control selects 9", [&] { setState(9, LVIS_SELECTED | LVIS_FOCUSED); }},
      {"control clears all", [&] { setState(-1, 0); }},
      {"layer selects 12", [&] { ui->SetInt(list, tk::Prop::CurrentRow, 12); }},
      {"delete above", [&] { ui->DeleteRow(list, 3); }},
      {"delete below", [&] { ui->DeleteRow(list, 40); }},
      {"delete the selected row", [&] { ui->DeleteRow(list, 11); }},
      {"click row 2", [&] { click(2); }},
      {"rows appended", [&] { AddRows(5); }},
      {"delete all", [&] { ui->DeleteAllRows(list); }},
      {"rows again, click row 1",
       [&] {
         AddRows(3);
         click(1);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    const int truth = ControlSelectedRow(hwnd);
    EXPECT_EQ(ui->GetInt(list, tk::Prop::CurrentRow), truth);
    for (int row : {truth - 1, truth, truth + 1}) {
      if (row >= 0) {
        EXPECT_EQ(ui->IsRowSelected(list, row), row == truth) << row;
      }
    }
  }
  EXPECT_EQ(ui->GetInt(list, tk::Prop::CurrentRow), 1);
}

TEST_F(ListTest, ListEventsReachTheHandler) {
  tk::ControlRef list = Ref("列表");
  AddRows(2);
  NMITEMACTIVATE click = {};
  click.hdr.hwndFrom = Hwnd("列表");
  click.hdr.idFrom = UINT_PTR(GetDlgCtrlID(Hwnd("列表")));
  click.hdr.code = NM_DBLCLK;
  click.iItem = 1;
  SendMessageW(WindowHwnd(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  click.hdr.code = NM_RCLICK;
  SendMessageW(WindowHwnd(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
  // A real key press on the focused list.
  ui->SetFocus(list);
  SendMessageW(Hwnd("列表"), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Count(tk::EventKind::DoubleClicked, list), 1);
  EXPECT_EQ(Count(tk::EventKind::RightClicked, list), 1);
  ASSERT_EQ(Count(tk::EventKind::KeyPressed, list), 1);
  for (const tk::Event& e : events)
    if (e.kind == tk::EventKind::KeyPressed) {
      EXPECT_EQ(e.a, 46);
    }
}

// The row colouring of the program subclasses the list's parent and answers
// the list's custom-draw requests; owner data keeps them coming, row by row.
int g_itemPrepaints = 0;
WNDPROC g_parentProc = nullptr;
LRESULT CALLBACK ColouringProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == NM_CUSTOMDRAW) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(lp);
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      ++g_itemPrepaints;
      draw->clrText = RGB(255, 0, 0);
      return CDRF_NEWFONT;
    }
  }
  return CallWindowProcW(g_parentProc, hwnd, msg, wp, lp);
}

TEST_F(ListTest, CustomDrawReachesASubclassOfTheParent) {
  AddRows(3);
  g_itemPrepaints = 0;
  g_parentProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(WindowHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ColouringProc)));
  RedrawWindow(Hwnd("列表"), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_GE(g_itemPrepaints, 3);
  // The texts still come from the layer behind the subclass.
  EXPECT_EQ(ControlText(Hwnd("列表"), 2, 1), L"\u7B2C3\u9996");
  SetWindowLongPtrW(WindowHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_parentProc));
}

// Many rows load in linear time and the control knows them after one pass of
// the message loop (an owner-data list: no text is copied into the control).
TEST_F(ListTest, HundredThousandRowsLoadQuickly) {
  tk::ControlRef list = Ref("列表");
  auto start = std::chrono::steady_clock::now();
  AddRows(100000);
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ info ] 100000 rows appended and shown in %.0f ms\n", ms);
  EXPECT_EQ(SendMessageW(Hwnd("列表"), LVM_GETITEMCOUNT, 0, 0), 100000);
  EXPECT_EQ(ControlText(Hwnd("列表"), 99999, 1), L"\u7B2C100000\u9996");
  ui->MakeRowVisible(list, 99999);
  UpdateWindow(Hwnd("列表"));
  EXPECT_EQ(ui->CellText(list, 50000, 0), "50001");
}

}  // namespace
}  // namespace wintest
