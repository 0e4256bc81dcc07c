// The list view's rows.
//
// The list view holds no texts: it is an owner-data list that asks for each
// cell as it paints (LVN_GETDISPINFO), so loading many rows costs only the
// vector's appends.  The control's row count follows the data lazily: one
// posted message after a run of appends, or at once before any operation
// that needs the control to know the rows.
#include "toolkit/win32/win32_toolkit.h"

#include <algorithm>
#include <string_view>

#include "toolkit/win32/win32_toolkit_internal.h"

namespace tk {

void Win32Toolkit::SyncRows(Ctl& c) {
  c.syncPending = false;
  if (c.shownRows == c.rows || !c.hwnd) return;
  bool growing = c.rows > c.shownRows;
  const bool wasEmpty = c.shownRows == 0;
  c.shownRows = c.rows;
  SendMessageW(c.hwnd, LVM_SETITEMCOUNT, WPARAM(c.rows),
               growing ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : 0);
  // An empty list with the focus showed it around its whole area (see
  // DrawsFocusForIt); with rows it shows it on a row.
  if (wasEmpty && GetFocus() == c.hwnd) {
    FocusARow(c);
    InvalidateRect(c.hwnd, nullptr, TRUE);
  }
}

void Win32Toolkit::FocusARow(Ctl& c) {
  if (c.rows <= 0 || SendMessageW(c.hwnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED) >= 0) return;
  LVITEMW item = {};
  item.stateMask = LVIS_FOCUSED;
  item.state = LVIS_FOCUSED;
  SendMessageW(c.hwnd, LVM_SETITEMSTATE, WPARAM(c.selectedRow >= 0 ? c.selectedRow : 0),
               reinterpret_cast<LPARAM>(&item));
}

void Win32Toolkit::ScheduleRowSync(Win& w, Ctl& c) {
  if (c.syncPending) return;
  c.syncPending = true;
  PostMessageW(w.hwnd, kSyncRowsMessage, 0, 0);
}

int Win32Toolkit::RowCount(ControlRef list) {
  Ctl* c = FindList(list);
  return c ? c->rows : 0;
}

std::string Win32Toolkit::CellText(ControlRef list, int row, int column) {
  Ctl* c = FindList(list);
  if (!c || row < 0 || row >= c->rows || column < 0 || column >= c->columns) return std::string();
  return c->cells.Text(size_t(row) * size_t(c->columns) + size_t(column));
}

void Win32Toolkit::SetCellText(ControlRef list, int row, int column, const std::string& text) {
  Ctl* c = FindList(list);
  if (!c || row < 0 || row >= c->rows || column < 0 || column >= c->columns) return;
  c->cells.Set(size_t(row) * size_t(c->columns) + size_t(column), text);
  if (row < c->shownRows) SendMessageW(c->hwnd, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
}

int Win32Toolkit::AppendRow(ControlRef list) {
  Ctl* c = FindList(list);
  Win* w = FindWin(list.window);
  if (!c || !w) return -1;
  c->cells.Append(size_t(c->columns));
  ++c->rows;
  ScheduleRowSync(*w, *c);
  return c->rows - 1;
}

void Win32Toolkit::ReserveRows(ControlRef list, int rows, size_t textBytes) {
  Ctl* c = FindList(list);
  if (c && rows > 0) c->cells.Reserve(size_t(rows) * size_t(c->columns), textBytes);
}

void Win32Toolkit::DeleteRow(ControlRef list, int row) {
  Ctl* c = FindList(list);
  if (!c || row < 0 || row >= c->rows) return;
  SyncRows(*c);
  c->cells.Erase(size_t(row) * size_t(c->columns), size_t(c->columns));
  --c->rows;
  --c->shownRows;
  // The control moves the selection of the rows below up by one; what it
  // reports while it deletes still counts the rows as they were.
  SendMessageW(c->hwnd, LVM_DELETEITEM, WPARAM(row), 0);
  for (int* tracked : {&c->selectedRow, &c->focusedRow}) {
    if (*tracked == row)
      *tracked = -1;
    else if (*tracked > row)
      --*tracked;
  }
}

void Win32Toolkit::DeleteAllRows(ControlRef list) {
  Ctl* c = FindList(list);
  if (!c) return;
  c->cells.Clear();
  c->rows = c->shownRows = 0;
  c->selectedRow = c->focusedRow = -1;
  SendMessageW(c->hwnd, LVM_DELETEALLITEMS, 0, 0);
}

int Win32Toolkit::FindRow(ControlRef list, const std::string& text, int startRow, bool exact,
                          int column) {
  Ctl* c = FindList(list);
  if (!c || column < 0 || column >= c->columns) return -1;
  for (int row = std::max(0, startRow); row < c->rows; ++row) {
    const std::string_view cell = c->cells.View(size_t(row) * size_t(c->columns) + size_t(column));
    if (exact ? cell == text : cell.compare(0, text.size(), text) == 0) return row;
  }
  return -1;
}

void Win32Toolkit::MakeRowVisible(ControlRef list, int row) {
  Ctl* c = FindList(list);
  if (!c || row < 0 || row >= c->rows) return;
  SyncRows(*c);
  SendMessageW(c->hwnd, LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
}

bool Win32Toolkit::IsRowSelected(ControlRef list, int row) {
  Ctl* c = FindList(list);
  if (!c || row < 0 || row >= c->rows) return false;
  return row == c->selectedRow;  // a list of one selected row
}

intptr_t Win32Toolkit::SendListMessage(ControlRef list, uint32_t message, uintptr_t wParam,
                                       intptr_t lParam) {
  Ctl* c = FindList(list);
  if (!c) return 0;
  SyncRows(*c);
  return SendMessageW(c->hwnd, message, wParam, lParam);
}

}  // namespace tk
