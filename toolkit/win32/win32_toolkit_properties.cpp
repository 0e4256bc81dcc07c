// Reading and writing the properties of windows and controls.  A write
// that changes nothing sends nothing: no message, no repaint, no event.
#include "toolkit/win32/win32_toolkit.h"

#include <algorithm>
#include <cstdint>

#include "toolkit/win32/win32_toolkit_internal.h"

namespace tk {

int64_t Win32Toolkit::GetInt(ControlRef ref, Prop prop) {
  if (ref.IsWindow()) {
    Win* w = FindWin(ref.window);
    if (!w) return 0;
    HWND h = w->hwnd;
    RECT r = {};
    bool iconic = IsIconic(h) != FALSE;
    if (iconic) {
      WINDOWPLACEMENT p = {};
      p.length = sizeof(p);
      GetWindowPlacement(h, &p);
      r = p.rcNormalPosition;
    } else {
      ::GetWindowRect(h, &r);
    }
    switch (prop) {
      case Prop::Left:
        return iconic ? kMinimisedPos : r.left;
      case Prop::Top:
        return iconic ? kMinimisedPos : r.top;
      case Prop::Width:
        return r.right - r.left;
      case Prop::Height:
        return r.bottom - r.top;
      case Prop::Visible:
        return w->shown ? (IsWindowVisible(h) ? 1 : 0) : (w->wantVisible ? 1 : 0);
      case Prop::AlwaysOnTop:
        return (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0;
      case Prop::Disabled:
        return IsWindowEnabled(h) ? 0 : 1;
      default:
        return 0;
    }
  }
  Ctl* c = FindCtl(ref);
  if (!c) return 0;
  Kind k = c->desc->kind;
  switch (prop) {
    case Prop::Left:
    case Prop::Top:
    case Prop::Width:
    case Prop::Height: {
      if (!c->hwnd) return 0;
      RECT r = ChildRect(c->hwnd);
      if (prop == Prop::Left) return r.left;
      if (prop == Prop::Top) return r.top;
      if (prop == Prop::Width) return r.right - r.left;
      if (k == Kind::ComboBox) {  // the closed box, not its drop-down
        RECT own = {};
        GetWindowRect(c->hwnd, &own);
        return own.bottom - own.top;
      }
      return r.bottom - r.top;
    }
    case Prop::Visible:
      return c->hwnd && (GetWindowLongPtrW(c->hwnd, GWL_STYLE) & WS_VISIBLE) ? 1 : 0;
    case Prop::TextColour:
      return c->textColour;
    case Prop::Checked:
      if (k == Kind::MenuItem) return c->checked ? 1 : 0;
      if (k == Kind::CheckBox || k == Kind::RadioButton)
        return SendMessageW(c->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
      return 0;
    case Prop::Disabled:
      if (IsMenuKind(k)) return c->disabled ? 1 : 0;
      return c->hwnd && !IsWindowEnabled(c->hwnd) ? 1 : 0;
    case Prop::Period:
      return c->period;
    case Prop::Maximum:
      return c->hwnd && (k == Kind::TrackBar || k == Kind::VerticalTrackBar)
                 ? SendMessageW(c->hwnd, TBM_GETRANGEMAX, 0, 0)
                 : 0;
    case Prop::Position:
      return c->hwnd && IsTrackBar(k)
                 ? TrackPosition(*c, int(SendMessageW(c->hwnd, TBM_GETPOS, 0, 0)))
                 : 0;
    case Prop::Colour:
      return c->colour;
    case Prop::CurrentRow:
      return k == Kind::ListView && c->hwnd ? c->selectedRow : -1;
    default:
      return 0;
  }
}

void Win32Toolkit::SetInt(ControlRef ref, Prop prop, int64_t value) {
  int v = int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
  if (ref.IsWindow()) {
    Win* w = FindWin(ref.window);
    if (!w) return;
    HWND h = w->hwnd;
    switch (prop) {
      case Prop::Left:
      case Prop::Top:
      case Prop::Width:
      case Prop::Height: {
        if (IsIconic(h)) {
          // A minimised window: change where it comes back; a new place
          // brings it back there.
          WINDOWPLACEMENT p = {};
          p.length = sizeof(p);
          GetWindowPlacement(h, &p);
          RECT& r = p.rcNormalPosition;
          int width = r.right - r.left, height = r.bottom - r.top;
          if (prop == Prop::Left) r.left = v;
          if (prop == Prop::Top) r.top = v;
          if (prop == Prop::Width) width = v;
          if (prop == Prop::Height) height = v;
          r.right = r.left + width;
          r.bottom = r.top + height;
          bool move = (prop == Prop::Left || prop == Prop::Top) && v != kMinimisedPos;
          if (move) p.showCmd = SW_RESTORE;
          p.flags = 0;
          SetWindowPlacement(h, &p);
          return;
        }
        RECT r = {};
        ::GetWindowRect(h, &r);
        int x = r.left, y = r.top, width = r.right - r.left, height = r.bottom - r.top;
        int before[4] = {x, y, width, height};
        if (prop == Prop::Left) x = v;
        if (prop == Prop::Top) y = v;
        if (prop == Prop::Width) width = v;
        if (prop == Prop::Height) height = v;
        int after[4] = {x, y, width, height};
        if (std::equal(before, before + 4, after)) return;  // no change, no events
        bool sizing = prop == Prop::Width || prop == Prop::Height;
        SetWindowPos(h, nullptr, x, y, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE | (sizing ? SWP_NOMOVE : SWP_NOSIZE));
        return;
      }
      case Prop::Visible:
        if (!w->shown) {
          w->wantVisible = v != 0;
        } else {
          ShowWindow(h, v ? SW_SHOW : SW_HIDE);
        }
        return;
      case Prop::AlwaysOnTop:
        SetWindowPos(h, v ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
      case Prop::Disabled:
        if ((IsWindowEnabled(h) != FALSE) != (v == 0)) EnableWindow(h, v == 0);
        return;
      default:
        return;
    }
  }
  Ctl* c = FindCtl(ref);
  if (!c) return;
  Win* w = FindWin(ref.window);
  Kind k = c->desc->kind;
  switch (prop) {
    case Prop::Left:
    case Prop::Top:
    case Prop::Width:
    case Prop::Height: {
      if (!c->hwnd) return;
      RECT r = ChildRect(c->hwnd);
      int x = r.left, y = r.top, width = r.right - r.left, height = r.bottom - r.top;
      if (prop == Prop::Left) x = v;
      if (prop == Prop::Top) y = v;
      if (prop == Prop::Width) width = std::max(0, v);
      if (prop == Prop::Height) height = std::max(0, v) + (k == Kind::ComboBox ? 200 : 0);
      if (x == r.left && y == r.top && width == r.right - r.left && height == r.bottom - r.top)
        return;  // already there: nothing to move or repaint
      SetWindowPos(c->hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
      if (k == Kind::Canvas && (width != c->canvasWidth || height != c->canvasHeight) &&
          width > 0 && height > 0) {
        // Keep what is drawn; new parts start as background.
        HDC screen = GetDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
        HDC dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        BitBlt(dc, 0, 0, std::min(width, c->canvasWidth), std::min(height, c->canvasHeight),
               c->canvasDc, 0, 0, SRCCOPY);
        SelectObject(c->canvasDc, c->canvasOldBitmap);
        DeleteObject(c->canvasBitmap);
        DeleteDC(c->canvasDc);
        c->canvasDc = dc;
        c->canvasBitmap = bitmap;
        c->canvasOldBitmap = old;
        c->canvasWidth = width;
        c->canvasHeight = height;
      }
      return;
    }
    case Prop::Visible: {
      if (!c->hwnd) return;
      bool shown = (GetWindowLongPtrW(c->hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
      if (shown == (v != 0)) return;
      ShowWindow(c->hwnd, v ? SW_SHOWNA : SW_HIDE);
      // Transparent labels above this one show it through: they paint again.
      if (k == Kind::TransparentLabel && w) RefreshTransparent(*w, *c);
      return;
    }
    case Prop::TextColour:
      if (c->textColour == COLORREF(v) && k != Kind::ListView) return;
      c->textColour = COLORREF(v);
      if (k == Kind::ListView && c->hwnd) {
        SendMessageW(c->hwnd, LVM_SETTEXTCOLOR, 0, LPARAM(c->textColour));
        InvalidateRect(c->hwnd, nullptr, FALSE);
      } else if (k == Kind::TransparentLabel) {
        if (w) RefreshTransparent(*w, *c);
      } else if (c->hwnd && k != Kind::Canvas) {
        InvalidateRect(c->hwnd, nullptr, TRUE);
      }
      return;
    case Prop::Checked:
      if (k == Kind::MenuItem && c->owner) {
        if (c->checked == (v != 0)) return;
        c->checked = v != 0;
        CheckMenuItem(c->owner, c->commandId,
                      MF_BYCOMMAND | (c->checked ? MF_CHECKED : MF_UNCHECKED));
      } else if ((k == Kind::CheckBox || k == Kind::RadioButton) && c->hwnd) {
        if ((SendMessageW(c->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) != (v != 0))
          SendMessageW(c->hwnd, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
        if (v && k == Kind::RadioButton && w) {
          // One radio button of a run is checked at a time.
          for (Ctl& other : w->ctls)
            if (&other != c && other.desc->kind == Kind::RadioButton && other.hwnd &&
                SendMessageW(other.hwnd, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
              SendMessageW(other.hwnd, BM_SETCHECK, BST_UNCHECKED, 0);
        }
      }
      return;
    case Prop::Disabled:
      if (IsMenuKind(k)) {
        if (c->disabled == (v != 0)) return;
        c->disabled = v != 0;
        if (c->owner)
          EnableMenuItem(c->owner, c->commandId,
                         MF_BYCOMMAND | (c->disabled ? MF_GRAYED : MF_ENABLED));
      } else if (c->hwnd && (IsWindowEnabled(c->hwnd) != FALSE) != (v == 0)) {
        EnableWindow(c->hwnd, v == 0);
      }
      return;
    case Prop::Period: {
      if (k != Kind::Timer || !w) return;
      c->period = std::max(0, v);
      const UINT_PTR timer = UINT_PTR(kControlIdBase + c->number);
      if (c->period > kTimerTickMs && HasCarrierTimer(*w)) {
        if (!c->riding) KillTimer(w->hwnd, timer);
        c->riding = true;
        c->due = GetTickCount() + DWORD(c->period);  // a write starts the period afresh
      } else {
        c->riding = false;
        if (c->period > 0)
          StartTimer(w->hwnd, c->number, c->period);
        else
          KillTimer(w->hwnd, timer);
      }
      if (!HasCarrierTimer(*w)) {
        // Nothing carries the slower timers any more: they go on by themselves.
        for (Ctl& other : w->ctls) {
          if (!other.riding) continue;
          other.riding = false;
          StartTimer(w->hwnd, other.number, other.period);
        }
      }
      return;
    }
    case Prop::Maximum: {
      if (!IsTrackBar(k) || !c->hwnd) return;
      int maximum = std::max(0, v);
      if (maximum == c->trackMaximum) return;
      int position = TrackPosition(*c, int(SendMessageW(c->hwnd, TBM_GETPOS, 0, 0)));
      c->trackMaximum = maximum;
      SendMessageW(c->hwnd, TBM_SETRANGEMAX, TRUE, maximum);
      // The position stays where it was (or at the new end), also on a
      // vertical bar whose control counts from the other end.
      SendMessageW(c->hwnd, TBM_SETPOS, TRUE, TrackPosition(*c, std::min(position, maximum)));
      return;
    }
    case Prop::Position:
      if (IsTrackBar(k) && c->hwnd) {
        // A program write raises the changed event as a user move does.
        int position = std::clamp(v, 0, c->trackMaximum);
        if (TrackPosition(*c, int(SendMessageW(c->hwnd, TBM_GETPOS, 0, 0))) != position)
          SendMessageW(c->hwnd, TBM_SETPOS, TRUE, TrackPosition(*c, position));
        c->lastPosition = position;
        Dispatch(ref.window, EventKind::Changed, ref.control, c->lastPosition);
      }
      return;
    case Prop::Colour:
      c->colour = COLORREF(v) & 0xFFFFFF;
      if (c->hwnd) InvalidateRect(c->hwnd, nullptr, TRUE);
      return;
    case Prop::CurrentRow: {
      if (k != Kind::ListView || !c->hwnd) return;
      if (v != -1 && (v < 0 || v >= c->rows)) return;
      SyncRows(*c);
      // Only the rows that change: the old selected and focused ones, then
      // the new one (setting the state of every row costs the whole list).
      LVITEMW item = {};
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = 0;
      const int olds[] = {c->selectedRow, c->focusedRow != c->selectedRow ? c->focusedRow : -1};
      for (int old : olds) {
        if (old >= 0 && old < c->shownRows && old != v)
          SendMessageW(c->hwnd, LVM_SETITEMSTATE, WPARAM(old), reinterpret_cast<LPARAM>(&item));
      }
      c->selectedRow = c->focusedRow = -1;
      if (v >= 0) {
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(c->hwnd, LVM_SETITEMSTATE, WPARAM(v), reinterpret_cast<LPARAM>(&item));
        SendMessageW(c->hwnd, LVM_SETSELECTIONMARK, 0, v);
        c->selectedRow = c->focusedRow = int(v);
      }
      return;
    }
    default:
      return;
  }
}

std::string Win32Toolkit::GetText(ControlRef ref, Prop prop) {
  if (ref.IsWindow()) {
    Win* w = FindWin(ref.window);
    if (!w) return std::string();
    if (prop == Prop::Caption) return WindowText(w->hwnd);
    if (prop == Prop::BackgroundPicture) return w->backgroundPath;
    return std::string();
  }
  Ctl* c = FindCtl(ref);
  if (!c) return std::string();
  Kind k = c->desc->kind;
  if (k == Kind::FileDialog)
    return prop == Prop::Caption ? c->title : prop == Prop::Text ? c->text : "";
  if (k == Kind::HyperLink && prop == Prop::Text) return c->text;
  if (IsMenuKind(k)) return prop == Prop::Caption ? c->caption : std::string();
  if (k == Kind::ComboBox && c->hwnd) {
    LRESULT at = SendMessageW(c->hwnd, CB_GETCURSEL, 0, 0);
    if (at == CB_ERR) return std::string();
    LRESULT n = SendMessageW(c->hwnd, CB_GETLBTEXTLEN, WPARAM(at), 0);
    if (n == CB_ERR) return std::string();
    std::wstring text(size_t(n) + 1, L'\0');
    SendMessageW(c->hwnd, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(&text[0]));
    return Narrow(text.c_str(), size_t(n));
  }
  if ((prop == Prop::Caption || prop == Prop::Text) && c->hwnd && k != Kind::ListView &&
      k != Kind::Canvas && k != Kind::TrackBar && k != Kind::VerticalTrackBar)
    return WindowText(c->hwnd);
  return std::string();
}

void Win32Toolkit::SetText(ControlRef ref, Prop prop, const std::string& value) {
  if (ref.IsWindow()) {
    Win* w = FindWin(ref.window);
    if (!w) return;
    if (prop == Prop::Caption && WindowText(w->hwnd) != value)
      SetWindowTextW(w->hwnd, Wide(value).c_str());
    if (prop == Prop::BackgroundPicture) LoadBackground(*w, value);
    return;
  }
  Ctl* c = FindCtl(ref);
  if (!c) return;
  Kind k = c->desc->kind;
  if (k == Kind::FileDialog) {
    if (prop == Prop::Caption) c->title = value;
    if (prop == Prop::Text) c->text = value;
    return;
  }
  if (k == Kind::HyperLink && prop == Prop::Text) {
    c->text = value;
    return;
  }
  if (IsMenuKind(k)) {
    if (prop != Prop::Caption || !c->owner || k == Kind::MenuSeparator) return;
    if (c->caption == value) return;
    c->caption = value;
    std::wstring caption = Wide(value);
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = &caption[0];
    SetMenuItemInfoW(c->owner, c->commandId, FALSE, &info);
    return;
  }
  if (k == Kind::ComboBox) {
    ChooseComboEntry(ref, value);
    return;
  }
  if ((prop == Prop::Caption || prop == Prop::Text) && c->hwnd && k != Kind::ListView &&
      k != Kind::Canvas && k != Kind::TrackBar && k != Kind::VerticalTrackBar) {
    // The same text again changes nothing: no message, no repaint.
    if (c->windowTextKnown && c->windowText == value) return;
    SetWindowTextW(c->hwnd, Wide(value).c_str());  // a transparent label repaints itself
    if (c->windowTextKnown) c->windowText = value;
  }
}

void Win32Toolkit::ChooseComboEntry(ControlRef combo, const std::string& text) {
  Ctl* c = FindCtl(combo);
  if (!c || c->desc->kind != Kind::ComboBox || !c->hwnd) return;
  std::wstring wide = Wide(text);
  LRESULT at =
      SendMessageW(c->hwnd, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(wide.c_str()));
  // CB_FINDSTRINGEXACT ignores case; the entry must match byte for byte.
  while (at != CB_ERR) {
    LRESULT n = SendMessageW(c->hwnd, CB_GETLBTEXTLEN, WPARAM(at), 0);
    std::wstring entry(size_t(std::max<LRESULT>(n, 0)) + 1, L'\0');
    SendMessageW(c->hwnd, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(&entry[0]));
    entry.resize(size_t(std::max<LRESULT>(n, 0)));
    if (entry == wide) break;
    LRESULT next = SendMessageW(c->hwnd, CB_FINDSTRINGEXACT, WPARAM(at),
                                reinterpret_cast<LPARAM>(wide.c_str()));
    at = next <= at ? CB_ERR : next;  // the search wraps around
  }
  if (at != CB_ERR) SendMessageW(c->hwnd, CB_SETCURSEL, WPARAM(at), 0);
}

}  // namespace tk
