// The keyboard as in a Windows dialog, for windows that are not dialogs:
// Tab and Shift+Tab move the focus through the form's tab stops, arrows
// move it within a run of radio buttons, Enter (and Space on a label that
// acts as a button) presses the focused button, and Enter and Esc that no
// control takes go to the window (its KeyPressed event; see routes.h).
// The message loops hand each key here before they dispatch it, because
// the focused control, not the window, receives the key.  IsDialogMessage
// is not used: it walks the controls in their z-order, which is the form's
// order turned round (see CreateControls), and it would take keys the
// program's own routes answer.
#include "toolkit/win32/win32_toolkit.h"

#include <vector>

#include "toolkit/win32/win32_toolkit_internal.h"

namespace tk {

namespace {

bool IsPushed(Kind k) {
  switch (k) {
    case Kind::Button:
    case Kind::PictureButton:
    case Kind::ColourPicker:
    case Kind::HyperLink:
      return true;
    default:
      return false;
  }
}

// The first and one-past-last form place of the run of radio buttons that
// holds place `i`.
std::pair<size_t, size_t> RadioRun(const std::vector<Win32Toolkit::Ctl>& ctls, size_t i) {
  size_t first = i, end = i + 1;
  while (first > 0 && ctls[first - 1].desc->kind == Kind::RadioButton) --first;
  while (end < ctls.size() && ctls[end].desc->kind == Kind::RadioButton) ++end;
  return {first, end};
}

bool Usable(HWND h) { return h && IsWindowVisible(h) && IsWindowEnabled(h); }

}  // namespace

bool Win32Toolkit::TranslateDialogKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !msg.hwnd) return false;
  const UINT key = UINT(msg.wParam);
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE && key != VK_SPACE && key != VK_LEFT &&
      key != VK_RIGHT && key != VK_UP && key != VK_DOWN)
    return false;
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  auto found = byHandle_.find(root);
  Win* w = found == byHandle_.end() ? nullptr : FindWin(found->second);
  if (!w || !IsWindowEnabled(root)) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  // A key held down repeats.  The keys that close or press act once per
  // press, so that holding Esc on a window closes it and not then the
  // window beneath it too; the controls that keep Enter take every repeat,
  // as a control of a dialog does.
  const bool repeated = (msg.lParam & (1 << 30)) != 0;

  HWND focus = GetFocus();
  Ctl* focused = nullptr;
  for (Ctl& c : w->ctls)
    if (c.hwnd && (c.hwnd == focus || IsChild(c.hwnd, focus))) focused = &c;
  const Kind focusedKind = focused ? focused->desc->kind : Kind::Timer;

  switch (key) {
    case VK_TAB:
      MoveFocus(*w, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (focusedKind != Kind::RadioButton) return false;
      MoveInRadioRun(*w, *focused, key == VK_LEFT || key == VK_UP ? -1 : 1);
      return true;
    case VK_SPACE:
      if (!focused || !IsLabel(focusedKind)) return false;  // buttons press themselves
      if (!repeated) Press(*w, *focused);
      return true;
    default:
      break;
  }
  // Enter or Esc.  A dropped-down combo box closes its list with them.
  if (focusedKind == Kind::ComboBox && SendMessageW(focused->hwnd, CB_GETDROPPEDSTATE, 0, 0))
    return false;
  if (repeated)
    return !(key == VK_RETURN && (focusedKind == Kind::EditBox || focusedKind == Kind::ListView));
  if (key == VK_RETURN && focused && (IsPushed(focusedKind) || IsLabel(focusedKind))) {
    Press(*w, *focused);
    return true;
  }
  const int code = key == VK_RETURN ? kKeyEnter : kKeyEscape;
  return Dispatch(w->id, EventKind::KeyPressed, 0, code, focused ? focused->number : 0) != 0;
}

bool Win32Toolkit::IsTabStopNow(const Win& w, size_t i) {
  const Ctl& c = w.ctls[i];
  if (!Usable(c.hwnd) || !IsTabStop(*w.form, *c.desc)) return false;
  if (c.desc->kind != Kind::RadioButton) return true;
  // A run of radio buttons is one stop: the checked one, or the first.
  const auto [first, end] = RadioRun(w.ctls, i);
  for (size_t r = first; r < end; ++r)
    if (Usable(w.ctls[r].hwnd) && SendMessageW(w.ctls[r].hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
      return r == i;
  for (size_t r = first; r < end; ++r)
    if (Usable(w.ctls[r].hwnd)) return r == i;
  return false;
}

void Win32Toolkit::NoteInput(const MSG& msg) {
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      lastInputWasKey_ = true;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      lastInputWasKey_ = false;
      break;
    default:
      break;
  }
}

void Win32Toolkit::MoveFocus(Win& w, int step) {
  std::vector<size_t> stops;
  for (size_t i = 0; i < w.ctls.size(); ++i)
    if (IsTabStopNow(w, i)) stops.push_back(i);
  if (stops.empty()) return;
  HWND focus = GetFocus();
  int at = -1;
  for (size_t s = 0; s < stops.size(); ++s) {
    HWND h = w.ctls[stops[s]].hwnd;
    if (h == focus || IsChild(h, focus)) at = int(s);
  }
  const int n = int(stops.size());
  const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
  ShowFocusCues(w.hwnd);
  FocusControl(w, w.ctls[stops[size_t(next)]]);
}

void Win32Toolkit::ShowWindowFocused(Win& w) {
  // A window opened from the keyboard shows the focus from the start, as
  // a dialog does; one opened by the mouse once the keyboard is used.
  if (lastInputWasKey_) ShowFocusCues(w.hwnd);
  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  // The program's windows open at the user's command, or at its start: a
  // window of another program in front then (at a first start under Wine,
  // the one that sets up its configuration) would take the first keys.
  HWND front = GetForegroundWindow();
  if (front != w.hwnd && !byHandle_.count(front)) SetForegroundWindow(w.hwnd);
  if (GetActiveWindow() != w.hwnd) return;
  HWND focus = GetFocus();
  if (!focus || focus == w.hwnd) FocusFirstStop(w);  // else the window's own choice
}

void Win32Toolkit::FocusFirstStop(Win& w) {
  for (size_t i = 0; i < w.ctls.size(); ++i) {
    if (!IsTabStopNow(w, i)) continue;
    FocusControl(w, w.ctls[i]);
    return;
  }
}

void Win32Toolkit::MoveInRadioRun(Win& w, Ctl& from, int step) {
  const size_t i = size_t(from.number - 1);
  const auto [first, end] = RadioRun(w.ctls, i);
  const size_t n = end - first;
  for (size_t k = 1; k < n; ++k) {
    const size_t r = first + (i - first + n + size_t(step > 0 ? k : n - k)) % n;
    if (!Usable(w.ctls[r].hwnd)) continue;
    ShowFocusCues(w.hwnd);
    FocusControl(w, w.ctls[r]);
    SendMessageW(w.ctls[r].hwnd, BM_CLICK, 0, 0);  // checks it, as the arrows do in a dialog
    return;
  }
}

void Win32Toolkit::FocusControl(Win&, Ctl& c) {
  ::SetFocus(c.hwnd);
  if (c.desc->kind == Kind::EditBox) SendMessageW(c.hwnd, EM_SETSEL, 0, -1);
  if (c.desc->kind == Kind::ListView) FocusARow(c);
}

void Win32Toolkit::Press(Win& w, Ctl& c) {
  const int id = w.id, number = c.number;
  if (!IsLabel(c.desc->kind)) {  // as a click: BN_CLICKED and STN_CLICKED are both 0
    SendMessageW(w.hwnd, WM_COMMAND, MAKEWPARAM(kControlIdBase + number, BN_CLICKED),
                 reinterpret_cast<LPARAM>(c.hwnd));
    return;
  }
  // A label acting as a button answers the mouse: a press and a release in
  // its middle, as a click.  The first may close the window.
  HWND label = c.hwnd;
  RECT r = {};
  GetClientRect(label, &r);
  const int x = r.right / 2, y = r.bottom / 2;
  Dispatch(id, EventKind::LeftButtonDown, number, x, y);
  Ctl* still = FindCtl(ControlRef{id, number});
  if (still && still->hwnd == label && IsWindow(label))
    Dispatch(id, EventKind::LeftButtonUp, number, x, y);
}

}  // namespace tk
