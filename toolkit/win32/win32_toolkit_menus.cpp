// Pop-up menus and the tray icon (whose clicks open them).
#include "toolkit/win32/win32_toolkit.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>

#include "toolkit/gbk.h"
#include "toolkit/win32/win32_toolkit_internal.h"

namespace tk {

void Win32Toolkit::PopupMenu(ControlRef menu, int x, int y, bool fromTray) {
  Ctl* c = FindCtl(menu);
  Win* w = FindWin(menu.window);
  if (!c || !w || c->desc->kind != Kind::Menu || !c->menu) return;
  HWND hwnd = w->hwnd;
  if (fromTray) SetForegroundWindow(hwnd);  // so the menu closes when clicked away
  TrackPopupMenuEx(c->menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, x, y, hwnd, nullptr);
  if (fromTray && IsWindow(hwnd)) PostMessageW(hwnd, WM_NULL, 0, 0);
}

HMENU Win32Toolkit::MenuHandle(ControlRef menu) {
  Ctl* c = FindCtl(menu);
  return c && c->desc->kind == Kind::Menu ? c->menu : nullptr;
}

void Win32Toolkit::PopupMenuAtMouse(ControlRef menu) {
  POINT p = {};
  GetCursorPos(&p);
  PopupMenu(menu, p.x, p.y, false);
}

void Win32Toolkit::PopupMenuAt(ControlRef menu, int screenX, int screenY) {
  PopupMenu(menu, screenX, screenY, false);
}

void Win32Toolkit::PopupMenuFromTray(ControlRef menu) {
  POINT p = {};
  GetCursorPos(&p);
  PopupMenu(menu, p.x, p.y, true);
}

std::string Win32Toolkit::TrayTipText(const std::string& tip) {
  // The tip holds 127 characters and a NUL; a GBK text of at most 127 bytes
  // always fits, and is never cut inside a character.
  return gbk::Cut(tip, 127);
}

void Win32Toolkit::TrayIcon(Win& w, DWORD action, const std::string& tip) {
  NOTIFYICONDATAW data = {};
  data.cbSize = sizeof(data);
  data.hWnd = w.hwnd;
  data.uID = 1;
  if (action != NIM_DELETE) {
    data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = icon_;
    std::wstring text = Wide(TrayTipText(tip));
    size_t n = std::min<size_t>(text.size(), sizeof(data.szTip) / sizeof(wchar_t) - 1);
    std::memcpy(data.szTip, text.data(), n * sizeof(wchar_t));
  }
  BOOL ok = Shell_NotifyIconW(action, &data);
  if (action == NIM_ADD) w.tray = ok != FALSE;
  if (action == NIM_DELETE) w.tray = false;
}

void Win32Toolkit::SetTrayIcon(int window, const std::string& tip) {
  Win* w = FindWin(window);
  if (!w) return;
  // The shell takes its time to answer (the longest step of the player's
  // start-up): an icon asked for while the window is being made is added
  // once the window has shown, from the message loop.
  if (!w->shown && !w->tray) {
    if (!w->trayPending) PostMessageW(w->hwnd, kAddTrayIconMessage, 0, 0);
    w->trayPending = true;
    w->trayTip = tip;
    return;
  }
  if (w->tray)
    TrayIcon(*w, NIM_MODIFY, tip);
  else
    TrayIcon(*w, NIM_ADD, tip);
}

void Win32Toolkit::RemoveTrayIcon(int window) {
  Win* w = FindWin(window);
  if (w) w->trayPending = false;
  if (w && w->tray) TrayIcon(*w, NIM_DELETE, "");
}

void Win32Toolkit::AddPendingTrayIcon(Win& w) {
  if (!w.trayPending) return;
  w.trayPending = false;
  if (!w.tray) TrayIcon(w, NIM_ADD, w.trayTip);
}

}  // namespace tk
