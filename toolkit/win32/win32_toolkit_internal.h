// What the files of the Win32 toolkit layer (win32_toolkit*.cpp) share
// among themselves and nobody else: the records kept per window and per
// control, the ids and messages the layer gives its windows, the
// process-wide state its window procedures reach, and a few small helpers.
#pragma once

#include "toolkit/win32/win32_toolkit.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/cell_texts.h"
#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_media.h"

namespace tk {

// Named, not anonymous, because several files share one copy of the state;
// kept apart from the rest of tk so that none of these names can meet
// another file's.
namespace win32_internal {

constexpr int kControlIdBase = 1000;  // child window id = base + control number
constexpr int kMenuIdBase = 30000;    // menu command id = base + control number
constexpr UINT kSyncRowsMessage = WM_APP + 0x21;
constexpr UINT kAddTrayIconMessage = WM_APP + 0x23;  // the icon asked for before the first show
constexpr UINT kTrayMessage = Win32Toolkit::kTrayCallbackMessage;
const wchar_t kCanvasClass[] = L"OrvikCanvas";
const char kDefaultFont[] = "宋体";
constexpr int kDefaultFontHeight = 12;

inline Win32Toolkit* g_toolkit = nullptr;

// The outermost procedure of a label, list, check box or radio button
// (FeedbackProc): the procedure it replaced and the control's window id and
// number.  Kept here, in the process,
// because a window property (what comctl32's subclasses use) is a request to
// the window server on every message.
struct FeedbackHook {
  WNDPROC next;
  int window;
  int number;
};
inline std::unordered_map<HWND, FeedbackHook> g_feedbackHooks;

// What a timer's tick changes is brought to the screen when the tick is
// over, straight from our own pictures (no invalidation, no WM_PAINT, whose
// round trips to the window server cost more than the painting): canvases
// drawn on, only when their drawing differs from what they show (a tick that
// clears and redraws the same text shows nothing anew), and transparent
// labels whose text or colour changed.
inline int g_tickDepth = 0;
inline std::vector<ControlRef> g_drawnCanvases;
inline std::vector<ControlRef> g_changedLabels;
inline uint64_t g_canvasDrawings = 0;

// Windows delivers timers on its clock tick (about 15.6 ms), so a shorter
// period ticks at that rate anyway; ask for no more than that, which also
// spares Wine, whose timers would otherwise fire every 10 ms.
constexpr int kTimerTickMs = 16;

inline void StartTimer(HWND window, int number, int periodMs) {
  SetTimer(window, UINT_PTR(kControlIdBase + number), UINT(std::max(periodMs, kTimerTickMs)),
           nullptr);
}

inline bool IsLabel(Kind k) { return k == Kind::Label || k == Kind::TransparentLabel; }
// Controls whose text only the program writes (not the user).
inline bool KeepsItsText(Kind k) {
  switch (k) {
    case Kind::Button:
    case Kind::PictureButton:
    case Kind::Label:
    case Kind::TransparentLabel:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::GroupBox:
    case Kind::HyperLink:
      return true;
    default:
      return false;
  }
}
inline bool IsTrackBar(Kind k) { return k == Kind::TrackBar || k == Kind::VerticalTrackBar; }
inline bool IsMenuKind(Kind k) {
  return k == Kind::Menu || k == Kind::MenuItem || k == Kind::MenuSeparator;
}
inline bool HasWindow(Kind k) {
  switch (k) {
    case Kind::Timer:
    case Kind::Menu:
    case Kind::MenuItem:
    case Kind::MenuSeparator:
    case Kind::FileDialog:
    case Kind::MediaPlayer:
    case Kind::WaveRecorder:
      return false;
    default:
      return true;
  }
}

inline std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring text(size_t(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, &text[0], n + 1);
  return Narrow(text.data(), size_t(n > 0 ? n : 0));
}

// From now on the window shows where the focus is: the system hides the
// focus rectangle until the keyboard is used in the window.
inline void ShowFocusCues(HWND window) {
  SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

// Whether a control that the system draws no focus for should show a focus
// rectangle now: it has the focus, and its window shows focus rectangles.
inline bool ShowsFocus(HWND control) {
  return GetFocus() == control && !(SendMessageW(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

// A rectangle of a child window in its parent's client coordinates.
inline RECT ChildRect(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

inline HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

}  // namespace win32_internal
using namespace win32_internal;

struct Win32Toolkit::Ctl {
  const ControlDesc* desc = nullptr;
  int number = 0;  // 1-based place in the form
  HWND hwnd = nullptr;
  HFONT font = nullptr;  // owned by the window's font cache
  COLORREF textColour = 0;
  // List view: the rows' texts, row-major, `columns` cells a row.
  CellTexts cells;
  int columns = 1, rows = 0, shownRows = 0;
  bool syncPending = false;
  // The selected and the focused row as the control's notifications report
  // them (-1 none): reading them asks the control nothing, and moving the
  // selection touches only the rows it changes.
  int selectedRow = -1, focusedRow = -1;
  int lastPosition = 0;    // track bar, as the toolkit gives it
  int trackMaximum = 100;  // track bar
  int period = 0;          // timer
  // A timer slower than a running one of the system's tick in the same
  // window has no system timer of its own: it ticks, at its own period,
  // within that one's ticks (each timer wakes the program apart, a round
  // trip to the window server each time under Wine).  `due`: when it ticks
  // next (GetTickCount).
  bool riding = false;
  DWORD due = 0;
  // Menus: a Menu owns `menu`; a submenu and an item sit in `owner`.
  HMENU menu = nullptr, owner = nullptr;
  UINT commandId = 0;
  bool checked = false, disabled = false;
  std::string caption;
  // Labels, buttons and the like: the text last written, so that writing
  // it again costs nothing (only the program changes these texts).
  std::string windowText;
  bool windowTextKnown = false;
  COLORREF colour = 0;  // colour picker
  // Canvas: the drawing kept in a memory bitmap.
  HDC canvasDc = nullptr;
  HBITMAP canvasBitmap = nullptr;
  HGDIOBJ canvasOldBitmap = nullptr;
  int canvasWidth = 0, canvasHeight = 0;
  // What was drawn since the last clear, and what it was when the canvas
  // was last invalidated: equal, the screen already shows the bitmap.
  std::string canvasOps, canvasShownOps;
  std::string title, text;  // file dialog title / filter; hyperlink address
  std::unique_ptr<MciMediaPlayer> player;
  std::unique_ptr<WaveInRecorder> recorder;
};

struct Win32Toolkit::Win {
  const FormDesc* form = nullptr;
  int id = 0;
  HWND hwnd = nullptr;
  std::shared_ptr<EventHandler> handler;
  std::vector<Ctl> ctls;
  std::map<int, HFONT> fonts;  // key: height * 4 + bold * 2 + underline
  bool ready = false;          // events flow from the created event on
  bool shown = false;
  bool wantVisible = true;   // Visible written before the first show
  HWND lastFocus = nullptr;  // the control that had the focus when the window was left
  int opener = 0;            // the window of ours that was active when it was loaded (0: none)
  bool tray = false;
  bool trayPending = false;  // asked for while the window was being made
  std::string trayTip;       // the tip it will get
  std::string backgroundPath;
  HBITMAP background = nullptr;
  int backgroundWidth = 0, backgroundHeight = 0;
  // Kept for the window's life rather than made per paint: under Wine every
  // DC or bitmap made compatible with a screen DC looks the display up in
  // the window server again.  The background picture selected into a DC of
  // its own (made at its first paint), and the off-screen picture in which
  // the transparent labels are put together (grown to the largest label).
  HDC backgroundDc = nullptr;
  HGDIOBJ backgroundDcOld = nullptr;
  HDC scratchDc = nullptr;
  HBITMAP scratchBitmap = nullptr;
  HGDIOBJ scratchDcOld = nullptr;
  int scratchWidth = 0, scratchHeight = 0;
};

}  // namespace tk
