// The Win32 toolkit layer: the program's windows as real Win32 windows.
//
// Controls are child windows of the standard classes (BUTTON, STATIC, EDIT,
// COMBOBOX, the common controls' list view and track bar); the canvas is a
// small double-buffered class of our own.  Per-window and per-control data
// live in this object, keyed by window id; no control's GWLP_USERDATA slot is
// ever touched (the relay library keeps its saved procedure there).
//
// One instance exists per process (window procedures find it through a
// process-wide pointer); it must be created and used on the GUI thread.
//
// The class is defined in several files, one job each (what they share
// among themselves is in win32_toolkit_internal.h):
//   win32_toolkit.cpp             set-up, the loaded windows and their lookup,
//                                 handing events to the handlers, the rest
//   win32_toolkit_forms.cpp       loading a form: window, controls, menus
//   win32_toolkit_properties.cpp  GetInt/SetInt/GetText/SetText
//   win32_toolkit_painting.cpp    transparent labels, background, canvases
//   win32_toolkit_list_view.cpp   the list view's rows
//   win32_toolkit_menus.cpp       pop-up menus and the tray icon
//   win32_toolkit_dialogs.cpp     message boxes and the common dialogs
//   win32_toolkit_messages.cpp    the window procedures
//   win32_toolkit_keyboard.cpp    Tab, Enter and Esc as in a dialog
#pragma once

#include "toolkit/win32/win_api.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolkit/toolkit.h"

namespace tk {

class MciMediaPlayer;
class WaveInRecorder;

class Win32Toolkit : public Toolkit {
 public:
  Win32Toolkit();
  ~Win32Toolkit() override;
  Win32Toolkit(const Win32Toolkit&) = delete;
  Win32Toolkit& operator=(const Win32Toolkit&) = delete;

  // When on, destroying the last loaded window ends the message loop
  // (PostQuitMessage(0)).  The program turns it on; tests leave it off.
  void SetQuitWhenLastWindowCloses(bool on) { quitWhenLastWindowCloses_ = on; }
  // Title of message boxes shown without one; default: the caption of the
  // first window ever loaded.
  void SetDefaultMessageTitle(const std::string& title) { defaultTitle_ = title; }

  void LoadWindow(const FormDesc& form, EventHandler handler) override;
  bool IsLoaded(int window) override;
  void DestroyWindow(int window) override;
  NativeHandle Handle(ControlRef ref) override;
  void SetFocus(ControlRef ref) override;
  void Raise(int window) override;
  void SetAlpha(NativeHandle window, int alpha) override;

  int64_t GetInt(ControlRef ref, Prop prop) override;
  void SetInt(ControlRef ref, Prop prop, int64_t value) override;
  std::string GetText(ControlRef ref, Prop prop) override;
  void SetText(ControlRef ref, Prop prop, const std::string& value) override;

  int MessageBox(const std::string& text, int flags, const std::string* title) override;
  void PopupMenuAtMouse(ControlRef menu) override;
  void PopupMenuAt(ControlRef menu, int screenX, int screenY) override;
  void PopupMenuFromTray(ControlRef menu) override;
  void SetTrayIcon(int window, const std::string& tip) override;
  void RemoveTrayIcon(int window) override;

  void WaitCursor(bool on) override;
  void ProcessPendingEvents() override;
  int ScreenWidth() override;
  int ScreenHeight() override;
  int MouseX() override;
  int MouseY() override;

  int RowCount(ControlRef list) override;
  std::string CellText(ControlRef list, int row, int column) override;
  void SetCellText(ControlRef list, int row, int column, const std::string& text) override;
  int AppendRow(ControlRef list) override;
  void ReserveRows(ControlRef list, int rows, size_t textBytes) override;
  void DeleteRow(ControlRef list, int row) override;
  void DeleteAllRows(ControlRef list) override;
  int FindRow(ControlRef list, const std::string& text, int startRow, bool exact,
              int column) override;
  void MakeRowVisible(ControlRef list, int row) override;
  bool IsRowSelected(ControlRef list, int row) override;
  intptr_t SendListMessage(ControlRef list, uint32_t message, uintptr_t wParam,
                           intptr_t lParam) override;

  void ClearCanvas(ControlRef canvas) override;
  void WriteCanvasText(ControlRef canvas, int x, int y, const std::string& text) override;
  void ChooseComboEntry(ControlRef combo, const std::string& text) override;

  bool OpenFileDialog(ControlRef dialog, const std::string& title, const std::string& filter,
                      PickedFile* file) override;
  std::vector<PickedFile> OpenFilesDialog(const std::string& title,
                                          const std::string& filter) override;
  PickedFile BrowseForFolder(const std::string& title) override;

  MediaPlayer& Player(ControlRef control) override;
  WaveRecorder& Recorder(ControlRef control) override;

  // The tray icon's callback message to its window (lParam: the mouse message).
  static constexpr UINT kTrayCallbackMessage = WM_APP + 0x22;

  // The keyboard of a dialog in the program's windows: Tab, Shift+Tab,
  // arrows in a run of radio buttons, Enter on a button, Enter and Esc for
  // the window (its KeyPressed event).  True when it took the message,
  // which is then not dispatched.
  bool TranslateDialogKey(const MSG& msg);

  // What every message loop of the GUI thread does with each message it
  // takes from the queue (the program's own loop, ProcessPendingEvents and
  // the wait of an HTTP request): the toolkit of the thread notes whether
  // the user last used the keyboard or the mouse and hands keys to
  // TranslateDialogKey; what that does not take is translated and
  // dispatched.  Without a toolkit the message is only dispatched.
  static void HandleThreadMessage(const MSG& msg);
  // Handles the messages waiting in the thread's queue, each as above.
  // False when one was WM_QUIT: it is posted again for the outermost loop,
  // and the messages behind it stay waiting.
  static bool HandleWaitingMessages();

  // The pop-up menu of a Menu control (nullptr for anything else).
  HMENU MenuHandle(ControlRef menu);

  // The tray tip as it is handed to the shell (GBK, cut to fit).
  static std::string TrayTipText(const std::string& tip);
  // "label|pattern|label|pattern" -> the double-NUL-terminated filter of the
  // common dialogs.
  static std::wstring DialogFilter(const std::string& filter);
  // The full paths in the answer buffer of a multi-select open dialog: one
  // full path, or the folder followed by the names (double-NUL terminated);
  // names GBK cannot write are marked, not fitted to another file's name.
  static std::vector<PickedFile> SelectedFiles(const wchar_t* buffer);

  struct Ctl;
  struct Win;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK CanvasProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK ControlSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                              UINT_PTR id, DWORD_PTR ref);
  static LRESULT CALLBACK FeedbackProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // What both procedures above do for a control's messages; `next` is the
  // procedure beneath a label's, null beneath a comctl32 subclass.
  static LRESULT ControlMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, int window, int number,
                                WNDPROC next);

  // The controls whose focus rectangle the toolkit draws, and where.
  static bool DrawsFocusForIt(const Ctl& c);
  static RECT FocusRectOf(const Ctl& c);

  LRESULT HandleWindowMessage(Win& w, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT HandleNotify(Win& w, NMHDR* hdr, bool* handled);
  LRESULT HandleCommand(Win& w, WPARAM wp, LPARAM lp);
  void HandleScroll(Win& w, HWND control);

  Win* FindWin(int window);
  Ctl* FindCtl(ControlRef ref);
  Ctl* FindList(ControlRef ref);
  int64_t Dispatch(int window, EventKind kind, int control, int64_t a = 0, int64_t b = 0);
  // Timers: whether a timer of the window ticks at the system's tick (and
  // carries the slower ones), and the slower ones' ticks that are due.
  static bool HasCarrierTimer(const Win& w);
  void TickRidingTimers(int window);

  // Keyboard navigation (win32_toolkit_keyboard.cpp).
  static bool IsTabStopNow(const Win& w, size_t i);
  // Keeps in mind whether the last input was a key or a mouse button.
  void NoteInput(const MSG& msg);
  void MoveFocus(Win& w, int step);
  void MoveInRadioRun(Win& w, Ctl& from, int step);
  void FocusControl(Win& w, Ctl& c);
  // Shows a window just loaded.  When it is active with no control
  // focused, its first tab stop takes the focus, as in a dialog.
  void ShowWindowFocused(Win& w);
  void FocusFirstStop(Win& w);
  void Press(Win& w, Ctl& c);

  void CreateControls(Win& w);
  HFONT FontFor(Win& w, int height, bool bold, bool underline);
  void BuildMenus(Win& w);
  void SyncRows(Ctl& c);
  // A list shows its focus on its focused row; one with rows but none
  // focused would show nothing, so its selected row (or its first) takes
  // the focus, the selection unchanged.
  static void FocusARow(Ctl& c);
  void ScheduleRowSync(Win& w, Ctl& c);
  void RefreshTransparent(Win& w, Ctl& c);
  void PaintTransparent(Win& w, Ctl& c, HDC dc);
  static int TrackPosition(const Ctl& c, int native);
  // Paints a visible transparent label now, through a DC of its own.
  void PaintTransparentNow(Win& w, Ctl& c);
  void CanvasDrawn(Ctl& c, ControlRef canvas);
  // Brings what the tick now ending changed to the screen.
  void ShowTickChanges();
  void PaintBackground(Win& w, HDC dc);
  // The DCs a window keeps for painting (its background's, its scratch).
  static void ReleasePaintDcs(Win& w);
  void LoadBackground(Win& w, const std::string& path);
  void ReleaseWindow(HWND hwnd);
  // Destroys a window; when it was the active one and the system passes the
  // activation to no window of the program, the window active before it
  // gets it back.
  void DestroyPassingActivation(HWND hwnd);
  void NoteActivated(int window);
  void PopupMenu(ControlRef menu, int x, int y, bool fromTray);
  void TrayIcon(Win& w, DWORD action, const std::string& tip);
  void AddPendingTrayIcon(Win& w);

  std::map<int, std::unique_ptr<Win>> windows_;
  std::unordered_map<HWND, int> byHandle_;
  std::vector<int> activated_;  // loaded windows' ids, the most recently activated last
  bool quitWhenLastWindowCloses_ = false;
  bool waitCursor_ = false;
  bool lastInputWasKey_ = false;  // see NoteInput
  std::string defaultTitle_;
  HICON icon_ = nullptr;
  std::unique_ptr<MediaPlayer> nullPlayer_;
  std::unique_ptr<WaveRecorder> nullRecorder_;
};

}  // namespace tk
