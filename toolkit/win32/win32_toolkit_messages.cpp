// The window procedures: the messages of the program's windows and their
// controls turned into the toolkit's events.
#include "toolkit/win32/win32_toolkit.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "toolkit/gbk.h"
#include "toolkit/win32/win32_toolkit_internal.h"

namespace tk {

LRESULT CALLBACK Win32Toolkit::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Toolkit* self = g_toolkit;
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    int id = int(reinterpret_cast<intptr_t>(create->lpCreateParams));
    if (Win* w = self->FindWin(id)) {
      w->hwnd = hwnd;
      self->byHandle_[hwnd] = id;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  auto found = self->byHandle_.find(hwnd);
  Win* w = found == self->byHandle_.end() ? nullptr : self->FindWin(found->second);
  if (!w) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
    self->ReleaseWindow(hwnd);
    return r;
  }
  return self->HandleWindowMessage(*w, hwnd, msg, wp, lp);
}

// Everything below may run an event handler, which may destroy the window:
// after a Dispatch, `w` is not touched again.
LRESULT Win32Toolkit::HandleWindowMessage(Win& w, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  int id = w.id;
  switch (msg) {
    case WM_COMMAND:
      return HandleCommand(w, wp, lp);
    case WM_NOTIFY: {
      bool handled = false;
      LRESULT r = HandleNotify(w, reinterpret_cast<NMHDR*>(lp), &handled);
      return handled ? r : DefWindowProcW(hwnd, msg, wp, lp);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (lp) HandleScroll(w, reinterpret_cast<HWND>(lp));
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wp);
      HWND child = reinterpret_cast<HWND>(lp);
      int number = GetDlgCtrlID(child) - kControlIdBase;
      Ctl* c = FindCtl(ControlRef{id, number});
      if (c && c->hwnd == child && (IsLabel(c->desc->kind) || c->desc->kind == Kind::HyperLink)) {
        SetTextColor(dc, c->textColour);
        if (c->desc->kind == Kind::TransparentLabel) {
          SetBkMode(dc, TRANSPARENT);
          return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
      }
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      Ctl* c = FindCtl(ControlRef{id, int(item->CtlID) - kControlIdBase});
      if (!c || c->desc->kind != Kind::ColourPicker) break;
      RECT r = item->rcItem;
      bool pressed = (item->itemState & ODS_SELECTED) != 0;
      FillRect(item->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(item->hDC, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
      InflateRect(&r, -2, -2);
      HBRUSH swatch = CreateSolidBrush(c->colour);
      FillRect(item->hDC, &r, swatch);
      DeleteObject(swatch);
      FrameRect(item->hDC, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (item->itemState & ODS_FOCUS) {
        InflateRect(&r, 1, 1);
        DrawFocusRect(item->hDC, &r);
      }
      return TRUE;
    }
    case WM_TIMER: {
      int number = int(wp) - kControlIdBase;
      Ctl* c = FindCtl(ControlRef{id, number});
      // (A riding timer's own system timer may have fired once more as it
      // was taken away.)
      if (!c || c->desc->kind != Kind::Timer || c->riding) return 0;
      const bool carrier = c->period > 0 && c->period <= kTimerTickMs;
      Dispatch(id, EventKind::Tick, number);
      if (carrier) TickRidingTimers(id);
      return 0;
    }
    case kSyncRowsMessage:
      for (Ctl& c : w.ctls)
        if (c.syncPending) SyncRows(c);
      return 0;
    case kAddTrayIconMessage:
      AddPendingTrayIcon(w);
      return 0;
    case kTrayMessage:
      if (LOWORD(lp) == WM_LBUTTONUP) Dispatch(id, EventKind::Tray, 0, 1);
      if (LOWORD(lp) == WM_RBUTTONUP) Dispatch(id, EventKind::Tray, 0, 3);
      return 0;
    case WM_CLOSE: {
      // The handler decides; 0 keeps the window.
      int64_t answer =
          w.ready && w.handler && *w.handler ? Dispatch(id, EventKind::CanBeClosed, 0) : 1;
      Win* alive = FindWin(id);
      if (answer != 0 && alive && alive->hwnd == hwnd) DestroyPassingActivation(hwnd);
      return 0;
    }
    case WM_SIZE:
      if (wp != SIZE_MINIMIZED) Dispatch(id, EventKind::SizeChanged, 0);
      return 0;
    case WM_MOVE:
      Dispatch(id, EventKind::PositionChanged, 0);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) {
        NoteActivated(id);
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        // The control that had the focus when the window was left has it
        // again, as in a dialog (the system gives it to the window itself);
        // with none, the first tab stop takes it, so that the keys act at
        // once however the window came to be active (at a first start the
        // system may activate it only later, or another program may).
        HWND last = w.lastFocus;
        if (last && IsChild(hwnd, last) && IsWindowVisible(last) && IsWindowEnabled(last) &&
            !IsIconic(hwnd))
          ::SetFocus(last);
        else if (GetFocus() == hwnd && !IsIconic(hwnd))
          FocusFirstStop(w);
        Dispatch(id, EventKind::GotFocus, 0);
        return r;
      }
      {
        HWND focus = GetFocus();
        w.lastFocus = focus && IsChild(hwnd, focus) ? focus : nullptr;
      }
      break;
    case WM_RBUTTONUP:
      Dispatch(id, EventKind::RightButtonUp, 0, int16_t(LOWORD(lp)), int16_t(HIWORD(lp)));
      return 0;
    case WM_ERASEBKGND:
      if (w.background) {
        PaintBackground(w, reinterpret_cast<HDC>(wp));
        return 1;
      }
      break;
    case WM_SETCURSOR:
      if (waitCursor_) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
        return TRUE;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32Toolkit::HandleCommand(Win& w, WPARAM wp, LPARAM lp) {
  int id = w.id;
  if (lp == 0) {  // a menu command
    int number = int(LOWORD(wp)) - kMenuIdBase;
    Ctl* c = FindCtl(ControlRef{id, number});
    if (c && c->desc->kind == Kind::MenuItem) Dispatch(id, EventKind::MenuSelected, number);
    return 0;
  }
  int number = int(LOWORD(wp)) - kControlIdBase;
  UINT code = HIWORD(wp);
  Ctl* c = FindCtl(ControlRef{id, number});
  if (!c || c->hwnd != reinterpret_cast<HWND>(lp)) return 0;
  switch (c->desc->kind) {
    case Kind::Button:
    case Kind::PictureButton:
    case Kind::CheckBox:
    case Kind::RadioButton:
      if (code == BN_CLICKED) Dispatch(id, EventKind::Clicked, number);
      break;
    case Kind::ColourPicker:
      if (code == BN_CLICKED) {
        static COLORREF custom[16] = {};
        CHOOSECOLORW choose = {};
        choose.lStructSize = sizeof(choose);
        choose.hwndOwner = w.hwnd;
        choose.rgbResult = c->colour;
        choose.lpCustColors = custom;
        choose.Flags = CC_RGBINIT | CC_FULLOPEN;
        if (ChooseColorW(&choose)) {
          c->colour = choose.rgbResult;
          InvalidateRect(c->hwnd, nullptr, TRUE);
          Dispatch(id, EventKind::Changed, number, int64_t(choose.rgbResult));
        }
      }
      break;
    case Kind::HyperLink:
      if (code == STN_CLICKED) {
        std::string address = c->text;
        Dispatch(id, EventKind::Clicked, number);
        if (!address.empty())
          ShellExecuteW(nullptr, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      }
      break;
    case Kind::EditBox:
      if (code == EN_CHANGE) Dispatch(id, EventKind::Changed, number);
      break;
    case Kind::ComboBox:
      if (code == CBN_SELCHANGE)
        Dispatch(id, EventKind::EntrySelected, number, SendMessageW(c->hwnd, CB_GETCURSEL, 0, 0));
      break;
    default:
      break;
  }
  return 0;
}

LRESULT Win32Toolkit::HandleNotify(Win& w, NMHDR* hdr, bool* handled) {
  int id = w.id;
  int number = int(hdr->idFrom) - kControlIdBase;
  Ctl* c = FindCtl(ControlRef{id, number});
  if (!c || c->hwnd != hdr->hwndFrom || c->desc->kind != Kind::ListView) return 0;
  switch (hdr->code) {
    case LVN_GETDISPINFOW: {
      *handled = true;
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(hdr)->item;
      if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return 0;
      item.pszText[0] = L'\0';
      if (item.iItem < 0 || item.iItem >= c->rows || item.iSubItem < 0 ||
          item.iSubItem >= c->columns)
        return 0;
      std::wstring text =
          Wide(c->cells.Text(size_t(item.iItem) * size_t(c->columns) + size_t(item.iSubItem)));
      size_t n = std::min<size_t>(text.size(), size_t(item.cchTextMax) - 1);
      std::memcpy(item.pszText, text.data(), n * sizeof(wchar_t));
      item.pszText[n] = L'\0';
      return 0;
    }
    case LVN_GETDISPINFOA: {  // a subclass made the parent an ANSI window
      *handled = true;
      LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(hdr)->item;
      if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return 0;
      item.pszText[0] = '\0';
      if (item.iItem < 0 || item.iItem >= c->rows || item.iSubItem < 0 ||
          item.iSubItem >= c->columns)
        return 0;
      std::string cell =
          gbk::Cut(c->cells.Text(size_t(item.iItem) * size_t(c->columns) + size_t(item.iSubItem)),
                   size_t(item.cchTextMax) - 1);
      std::memcpy(item.pszText, cell.data(), cell.size());
      item.pszText[cell.size()] = '\0';
      return 0;
    }
    case LVN_ITEMCHANGED: {
      const NMLISTVIEW& change = *reinterpret_cast<NMLISTVIEW*>(hdr);
      if (!(change.uChanged & LVIF_STATE)) return 0;
      const struct {
        UINT flag;
        int* row;
      } tracked[] = {{LVIS_SELECTED, &c->selectedRow}, {LVIS_FOCUSED, &c->focusedRow}};
      for (const auto& t : tracked) {
        const bool now = (change.uNewState & t.flag) != 0;
        if (now == ((change.uOldState & t.flag) != 0)) continue;
        if (change.iItem >= 0) {
          if (now)
            *t.row = change.iItem;
          else if (*t.row == change.iItem)
            *t.row = -1;
        } else if (!now) {
          *t.row = -1;  // taken from every row
        } else {
          *t.row = int(SendMessageW(c->hwnd, LVM_GETNEXTITEM, WPARAM(-1),
                                    t.flag == LVIS_SELECTED ? LVNI_SELECTED : LVNI_FOCUSED));
        }
      }
      return 0;
    }
    case LVN_ODSTATECHANGED:  // a range of rows changed: asked once
      c->selectedRow = int(SendMessageW(c->hwnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
      return 0;
    case LVN_ODFINDITEMW:
    case LVN_ODFINDITEMA:
      *handled = true;
      return -1;
    case NM_CLICK:
      Dispatch(id, EventKind::Clicked, number, reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem);
      return 0;
    case NM_DBLCLK:
      *handled = true;
      Dispatch(id, EventKind::DoubleClicked, number, reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem);
      return 0;
    case NM_RCLICK:
      *handled = true;
      Dispatch(id, EventKind::RightClicked, number, reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem);
      return 0;
    case LVN_KEYDOWN:
      *handled = true;
      Dispatch(id, EventKind::KeyPressed, number, reinterpret_cast<NMLVKEYDOWN*>(hdr)->wVKey);
      return 0;
    default:
      return 0;
  }
}

// A vertical track bar shows its maximum at the top, as a user expects of a
// volume.  The control itself counts from the top down, so its position is
// turned round here (both ways: the turn is its own inverse).
int Win32Toolkit::TrackPosition(const Ctl& c, int native) {
  return c.desc->kind == Kind::VerticalTrackBar ? c.trackMaximum - native : native;
}

void Win32Toolkit::HandleScroll(Win& w, HWND control) {
  int id = w.id;
  int number = GetDlgCtrlID(control) - kControlIdBase;
  Ctl* c = FindCtl(ControlRef{id, number});
  if (!c || c->hwnd != control) return;
  if (!IsTrackBar(c->desc->kind)) return;
  int position = TrackPosition(*c, int(SendMessageW(control, TBM_GETPOS, 0, 0)));
  if (position == c->lastPosition) return;
  c->lastPosition = position;
  Dispatch(id, EventKind::Changed, number, position);
}

LRESULT CALLBACK Win32Toolkit::CanvasProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32Toolkit* self = g_toolkit;
  if (self && (msg == WM_PAINT || msg == WM_ERASEBKGND)) {
    Ctl* c = nullptr;
    auto found = self->byHandle_.find(GetParent(hwnd));
    if (found != self->byHandle_.end())
      c = self->FindCtl(ControlRef{found->second, GetDlgCtrlID(hwnd) - kControlIdBase});
    if (c && c->hwnd == hwnd && c->canvasDc) {
      if (msg == WM_ERASEBKGND) return 1;  // the bitmap covers everything
      if (wp) {                            // drawn into a given DC (beneath a transparent label)
        BitBlt(reinterpret_cast<HDC>(wp), 0, 0, c->canvasWidth, c->canvasHeight, c->canvasDc, 0, 0,
               SRCCOPY);
        return 0;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      BitBlt(dc, 0, 0, c->canvasWidth, c->canvasHeight, c->canvasDc, 0, 0, SRCCOPY);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK Win32Toolkit::FeedbackProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto found = g_feedbackHooks.find(hwnd);
  if (found == g_feedbackHooks.end()) return DefWindowProcW(hwnd, msg, wp, lp);
  const FeedbackHook hook = found->second;
  if (msg == WM_NCDESTROY) {
    g_feedbackHooks.erase(found);
    return CallWindowProcW(hook.next, hwnd, msg, wp, lp);
  }
  return ControlMessage(hwnd, msg, wp, lp, hook.window, hook.number, hook.next);
}

LRESULT CALLBACK Win32Toolkit::ControlSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                                   UINT_PTR, DWORD_PTR ref) {
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &Win32Toolkit::ControlSubclassProc, 1);
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  return ControlMessage(hwnd, msg, wp, lp, int(ref >> 16), int(ref & 0xFFFF), nullptr);
}

// The controls that Tab reaches but that draw no focus themselves: labels
// and links (static controls), a check box or radio button without a
// caption (the system draws the focus around the caption), and a list
// without rows (it draws the focus on a row).
bool Win32Toolkit::DrawsFocusForIt(const Ctl& c) {
  const Kind k = c.desc->kind;
  if (IsLabel(k) || k == Kind::HyperLink) return true;
  if (k == Kind::CheckBox || k == Kind::RadioButton) return GetWindowTextLengthW(c.hwnd) == 0;
  return k == Kind::ListView && c.shownRows == 0;
}

// Where such a control shows its focus, in its client area: all of it; a
// list below its column headers.
RECT Win32Toolkit::FocusRectOf(const Ctl& c) {
  RECT r = {};
  GetClientRect(c.hwnd, &r);
  if (c.desc->kind != Kind::ListView) return r;
  HWND header = reinterpret_cast<HWND>(SendMessageW(c.hwnd, LVM_GETHEADER, 0, 0));
  if (header && IsWindowVisible(header)) r.top = std::min(r.bottom, ChildRect(header).bottom);
  InflateRect(&r, -1, -1);
  return r;
}

LRESULT Win32Toolkit::ControlMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, int window,
                                     int number, WNDPROC next) {
  auto passOn = [&] {
    return next ? CallWindowProcW(next, hwnd, msg, wp, lp) : DefSubclassProc(hwnd, msg, wp, lp);
  };
  Win32Toolkit* self = g_toolkit;
  Ctl* c = self ? self->FindCtl(ControlRef{window, number}) : nullptr;
  if (!c || c->hwnd != hwnd) return passOn();
  Kind k = c->desc->kind;
  bool label = IsLabel(k);
  EventKind kind;
  switch (msg) {
    case kRelayNotifyMessage:
      if (!label) break;
      return LRESULT(self->Dispatch(window, EventKind::Feedback, number, int64_t(wp), int64_t(lp)));
    case WM_PAINT:
      if (k == Kind::TransparentLabel && !wp) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (Win* w = self->FindWin(window)) self->PaintTransparent(*w, *c, dc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      if (DrawsFocusForIt(*c) && !wp) {
        // A control that draws no focus of its own shows it as a button
        // would, once Tab has reached it.
        LRESULT r = passOn();
        if (ShowsFocus(hwnd)) {
          HDC dc = GetDC(hwnd);
          const RECT around = FocusRectOf(*c);
          DrawFocusRect(dc, &around);
          ReleaseDC(hwnd, dc);
        }
        return r;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:  // the window now shows focus rectangles, or no longer
    case BM_SETCHECK:       // the button draws its box anew, over the rectangle
    case BM_SETSTATE:
      if (DrawsFocusForIt(*c)) {
        LRESULT r = passOn();
        InvalidateRect(hwnd, nullptr, k != Kind::TransparentLabel);
        return r;
      }
      break;
    case WM_SETTEXT:
      if (k == Kind::TransparentLabel) {
        // The static control would draw the new text at once over the old
        // one (it has no background to clear); keep the text and let the
        // next paint show it whole.
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        if (Win* w = self->FindWin(window)) self->RefreshTransparent(*w, *c);
        return r;
      }
      break;
    case WM_SETCURSOR:
      if (!self->waitCursor_ && ((c->desc->flags & FlagHandCursor) || k == Kind::HyperLink)) {
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (!label) break;
      kind = msg == WM_LBUTTONDOWN ? EventKind::LeftButtonDown
             : msg == WM_LBUTTONUP ? EventKind::LeftButtonUp
                                   : EventKind::RightButtonUp;
      self->Dispatch(window, kind, number, int16_t(LOWORD(lp)), int16_t(HIWORD(lp)));
      if (!IsWindow(hwnd)) return 0;  // the handler closed the window
      break;
    case WM_KEYDOWN:
      if (k != Kind::EditBox) break;
      self->Dispatch(window, EventKind::KeyPressed, number, int64_t(wp));
      if (!IsWindow(hwnd)) return 0;
      break;
    default:
      break;
  }
  return passOn();
}

}  // namespace tk
