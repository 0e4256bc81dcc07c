// The toolkit object itself: registering the window classes, keeping the
// loaded windows and finding them and their controls again, handing events
// to their handlers, and the few calls that belong to no control.
#include "toolkit/win32/win32_toolkit.h"

#include <shellapi.h>

#include <algorithm>

#include "toolkit/win32/win32_toolkit_internal.h"
#include "toolkit/win32/win32_platform.h"

namespace tk {

Win32Toolkit::Win32Toolkit()
    : nullPlayer_(std::make_unique<NullMediaPlayer>()),
      nullRecorder_(std::make_unique<NullWaveRecorder>()) {
  g_toolkit = this;
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES |
                                               ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &Win32Toolkit::WindowProc;
  wc.hInstance = Instance();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kToolkitWindowClass;
  icon_ = static_cast<HICON>(
      LoadImageW(Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  if (!icon_) icon_ = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  wc.hIcon = icon_;
  RegisterClassExW(&wc);

  WNDCLASSEXW cc = {};
  cc.cbSize = sizeof(cc);
  cc.lpfnWndProc = &Win32Toolkit::CanvasProc;
  cc.hInstance = Instance();
  cc.hCursor = wc.hCursor;
  cc.lpszClassName = kCanvasClass;
  RegisterClassExW(&cc);
}

Win32Toolkit::~Win32Toolkit() {
  while (!windows_.empty()) {
    HWND hwnd = windows_.begin()->second->hwnd;
    if (hwnd && IsWindow(hwnd)) ::DestroyWindow(hwnd);  // WM_NCDESTROY releases it
    if (!windows_.empty() && windows_.begin()->second->hwnd == hwnd) {
      byHandle_.erase(hwnd);  // its window is gone already
      windows_.erase(windows_.begin());
    }
  }
  if (g_toolkit == this) g_toolkit = nullptr;
}

bool Win32Toolkit::IsLoaded(int window) { return FindWin(window) != nullptr; }

void Win32Toolkit::DestroyWindow(int window) {
  Win* w = FindWin(window);
  if (w) DestroyPassingActivation(w->hwnd);  // WM_NCDESTROY releases the rest
}

void Win32Toolkit::DestroyPassingActivation(HWND hwnd) {
  const bool active = GetActiveWindow() == hwnd;
  const auto found = byHandle_.find(hwnd);
  const Win* closing = found == byHandle_.end() ? nullptr : FindWin(found->second);
  const int opener = closing ? closing->opener : 0;
  ::DestroyWindow(hwnd);
  if (!active) return;
  auto usable = [hwnd](const Win* w) {
    return w && w->hwnd != hwnd && IsWindowVisible(w->hwnd) && IsWindowEnabled(w->hwnd) &&
           !IsIconic(w->hwnd);
  };
  // The window that opened it gets the activation back, as the window that
  // opens a dialog does: the system would hand it to the next window in
  // its order, which may be another window of ours that stays on top (the
  // user's next key would then go there), or a window of another program
  // (Wine: the taskbar), which leaves a keyboard user with no window of
  // the program at all.
  HWND next = nullptr;
  if (const Win* w = opener ? FindWin(opener) : nullptr; usable(w)) next = w->hwnd;
  if (!next) {
    HWND now = GetActiveWindow();
    if (now && byHandle_.count(now)) return;  // the system gave it to one of ours
    // Else the one that had it before, as on Windows.
    for (auto it = activated_.rbegin(); it != activated_.rend() && !next; ++it)
      if (const Win* w = FindWin(*it); usable(w)) next = w->hwnd;
  }
  if (next && GetActiveWindow() != next) SetForegroundWindow(next);
}

void Win32Toolkit::NoteActivated(int window) {
  activated_.erase(std::remove(activated_.begin(), activated_.end(), window), activated_.end());
  if (FindWin(window)) activated_.push_back(window);
}

void Win32Toolkit::ReleaseWindow(HWND hwnd) {
  auto found = byHandle_.find(hwnd);
  if (found == byHandle_.end()) return;
  int id = found->second;
  byHandle_.erase(found);
  activated_.erase(std::remove(activated_.begin(), activated_.end(), id), activated_.end());
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  Win& w = *it->second;
  if (w.tray) TrayIcon(w, NIM_DELETE, "");
  for (Ctl& c : w.ctls) {
    if (c.canvasDc) {
      SelectObject(c.canvasDc, c.canvasOldBitmap);
      DeleteObject(c.canvasBitmap);
      DeleteDC(c.canvasDc);
    }
    if (c.desc->kind == Kind::Menu && !c.owner && c.menu) DestroyMenu(c.menu);  // and its submenus
  }
  for (auto& f : w.fonts) DeleteObject(f.second);
  ReleasePaintDcs(w);
  if (w.background) DeleteObject(w.background);
  // Keep the window's data alive until its event handler has returned: the
  // handler may be the one that destroyed the window.
  std::unique_ptr<Win> gone = std::move(it->second);
  windows_.erase(it);
  gone.reset();
  if (quitWhenLastWindowCloses_ && windows_.empty()) PostQuitMessage(0);
}

Win32Toolkit::Win* Win32Toolkit::FindWin(int window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.get();
}

Win32Toolkit::Ctl* Win32Toolkit::FindCtl(ControlRef ref) {
  Win* w = FindWin(ref.window);
  if (!w || ref.control < 1 || size_t(ref.control) > w->ctls.size()) return nullptr;
  return &w->ctls[size_t(ref.control) - 1];
}

Win32Toolkit::Ctl* Win32Toolkit::FindList(ControlRef ref) {
  Ctl* c = FindCtl(ref);
  return c && c->desc->kind == Kind::ListView && c->hwnd ? c : nullptr;
}

NativeHandle Win32Toolkit::Handle(ControlRef ref) {
  if (ref.IsWindow()) {
    Win* w = FindWin(ref.window);
    return w ? w->hwnd : nullptr;
  }
  Ctl* c = FindCtl(ref);
  return c ? c->hwnd : nullptr;
}

void Win32Toolkit::SetFocus(ControlRef ref) {
  HWND h = static_cast<HWND>(Handle(ref));
  if (h) ::SetFocus(h);
}

void Win32Toolkit::Raise(int window) {
  Win* w = FindWin(window);
  if (w) SetWindowPos(w->hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Toolkit::SetAlpha(NativeHandle window, int alpha) {
  HWND h = static_cast<HWND>(window);
  if (!h || !IsWindow(h)) return;
  LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
  if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrW(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  SetLayeredWindowAttributes(h, 0, BYTE(std::clamp(alpha, 0, 255)), LWA_ALPHA);
}

int64_t Win32Toolkit::Dispatch(int window, EventKind kind, int control, int64_t a, int64_t b) {
  Win* w = FindWin(window);
  if (!w || !w->ready || !w->handler || !*w->handler) return 0;
  // A copy: the handler may destroy its own window while it runs.
  std::shared_ptr<EventHandler> handler = w->handler;
  if (kind != EventKind::Tick) return (*handler)(Event{kind, ControlRef{window, control}, a, b});
  struct TickScope {
    Win32Toolkit* self;
    explicit TickScope(Win32Toolkit* s) : self(s) { ++g_tickDepth; }
    ~TickScope() {
      --g_tickDepth;
      self->ShowTickChanges();
    }
  } scope(this);
  return (*handler)(Event{kind, ControlRef{window, control}, a, b});
}

bool Win32Toolkit::HasCarrierTimer(const Win& w) {
  return std::any_of(w.ctls.begin(), w.ctls.end(), [](const Ctl& c) {
    return c.desc->kind == Kind::Timer && c.period > 0 && c.period <= kTimerTickMs;
  });
}

void Win32Toolkit::TickRidingTimers(int window) {
  const DWORD now = GetTickCount();
  Win* w = FindWin(window);
  // The tick that brought us here may have stopped the timer that carries
  // the others: they went back to system timers of their own then, and
  // must not be made to ride on nothing.
  if (!w || !HasCarrierTimer(*w)) return;
  for (size_t i = 0; i < w->ctls.size(); ++i) {
    Ctl& c = w->ctls[i];
    if (c.desc->kind != Kind::Timer || c.period <= kTimerTickMs) continue;
    if (!c.riding) {  // started with the window, on its own: from now on it rides
      KillTimer(w->hwnd, UINT_PTR(kControlIdBase + c.number));
      c.riding = true;
      c.due = now + DWORD(c.period);
      continue;
    }
    if (int(now - c.due) < 0) continue;
    // Due times keep to the period on average; one far behind (a busy
    // program) starts afresh rather than catching up in a burst.
    c.due += DWORD(c.period);
    if (int(now - c.due) >= 0) c.due = now + DWORD(c.period);
    Dispatch(window, EventKind::Tick, c.number);
    // So may this tick, or it may have closed the window.
    w = FindWin(window);
    if (!w || !HasCarrierTimer(*w)) return;
  }
}

void Win32Toolkit::WaitCursor(bool on) {
  waitCursor_ = on;
  SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(on ? IDC_WAIT : IDC_ARROW)));
}

void Win32Toolkit::ProcessPendingEvents() { HandleWaitingMessages(); }

void Win32Toolkit::HandleThreadMessage(const MSG& msg) {
  if (Win32Toolkit* self = g_toolkit) {
    self->NoteInput(msg);
    if (self->TranslateDialogKey(msg)) return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

bool Win32Toolkit::HandleWaitingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));  // leave it for the outermost loop
      return false;
    }
    HandleThreadMessage(msg);
  }
  return true;
}

int Win32Toolkit::ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int Win32Toolkit::ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

int Win32Toolkit::MouseX() {
  POINT p = {};
  GetCursorPos(&p);
  return p.x;
}

int Win32Toolkit::MouseY() {
  POINT p = {};
  GetCursorPos(&p);
  return p.y;
}

MediaPlayer& Win32Toolkit::Player(ControlRef control) {
  Ctl* c = FindCtl(control);
  return c && c->player ? static_cast<MediaPlayer&>(*c->player) : *nullPlayer_;
}

WaveRecorder& Win32Toolkit::Recorder(ControlRef control) {
  Ctl* c = FindCtl(control);
  return c && c->recorder ? static_cast<WaveRecorder&>(*c->recorder) : *nullRecorder_;
}

}  // namespace tk
