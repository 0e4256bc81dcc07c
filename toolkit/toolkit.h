// The window toolkit that the player's logic is written against.
//
// Two layers implement it: toolkit/win32 (the real program) and
// toolkit/headless (an in-memory layer for the native tests).  Every text
// that crosses this interface is GBK bytes; only the Win32 layer converts
// (code page 936) when it talks to the wide-character APIs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/media.h"

namespace tk {

// Where a minimised window is: its Left and Top read this (as the system
// parks iconic windows), and the logic tells a minimised window by it.
inline constexpr int kMinimisedPos = -32000;

// The message the relay library sends the program's two notification
// labels; a label raises it as a Feedback event.
inline constexpr uint32_t kRelayNotifyMessage = 0x8075;

// Properties of windows and controls (see form.h for the kinds).
// clang-format off
enum class Prop {
  Left, Top, Width, Height,  // pixels; a minimised window reads Top == kMinimisedPos
  Visible,                   // 0 / 1
  Caption,                   // text: window, button, label, menu item
  AlwaysOnTop,               // window: 0 / 1
  BackgroundPicture,         // window: text, path of a picture file ("" none)
  TextColour,                // label, canvas, list view: 0x00BBGGRR
  Checked,                   // menu item, check box, radio button: 0 / 1
  Disabled,                  // menu item (and any control): 0 / 1
  Period,                    // timer: ms, 0 stops it
  Maximum, Position,         // track bar
  Colour,                    // colour picker
  Text,                      // edit box text; combo box: chosen entry's text
  CurrentRow,                // list view: -1 none; writing -1 clears the selection
};
// clang-format on

// clang-format off
enum class EventKind {
  Created,          // window loaded (raised inside LoadWindow)
  CanBeClosed,      // answer 0 refuses the close
  SizeChanged, PositionChanged, GotFocus,
  RightButtonUp,    // window or label: right button released
  Tray,             // a = 1 left click, 3 right click
  Clicked,          // button; list view: the user's left click on it
  LeftButtonDown, LeftButtonUp,  // label
  Feedback,         // label: kRelayNotifyMessage arrived; a = wParam, b = lParam; answer = result
  DoubleClicked,    // list view
  KeyPressed,       // list view, edit box: a = key code.  The window itself: Enter or
                    // Esc pressed in it (see DialogKeys in routes.h), a = key code,
                    // b = the focused control's number (0 none); answer 1 = taken
  RightClicked,     // list view
  Tick,             // timer
  Changed,          // track bar, colour picker, edit box text
  EntrySelected,    // combo box
  MenuSelected,     // menu item
};
// clang-format on

// The key codes the toolkit itself gives meaning to (the platform's values).
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

struct Event {
  EventKind kind;
  ControlRef source;
  int64_t a = 0;
  int64_t b = 0;
};

// One handler per window; the answer matters for CanBeClosed and Feedback.
using EventHandler = std::function<int64_t(const Event&)>;

using NativeHandle = void*;  // HWND on Windows

// Message box flags and answers (the platform's values).
enum : int { MbOk = 0, MbYesNoCancel = 3, MbYesNo = 4, MbIconWarning = 48, MbIconInformation = 64 };
enum : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

// A file chosen in the open dialog, or a folder in the folder dialog.
struct PickedFile {
  std::string path;  // GBK
  // The path has characters that GBK cannot write: `path` shows each as "?"
  // and names no file the program can open.
  bool notGbk = false;
};

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // --- windows ---------------------------------------------------------
  // Loads the form modeless; the window exists on return and its Created
  // event has run.  Loading an already loaded window does nothing.
  virtual void LoadWindow(const FormDesc& form, EventHandler handler) = 0;
  virtual bool IsLoaded(int window) = 0;
  virtual void DestroyWindow(int window) = 0;
  virtual NativeHandle Handle(ControlRef ref) = 0;  // nullptr when not loaded
  virtual void SetFocus(ControlRef ref) = 0;
  virtual void Raise(int window) = 0;
  virtual void SetAlpha(NativeHandle window, int alpha) = 0;

  // --- properties ------------------------------------------------------
  virtual int64_t GetInt(ControlRef ref, Prop prop) = 0;
  virtual void SetInt(ControlRef ref, Prop prop, int64_t value) = 0;
  virtual std::string GetText(ControlRef ref, Prop prop) = 0;
  virtual void SetText(ControlRef ref, Prop prop, const std::string& value) = 0;

  // --- message boxes, menus, tray ---------------------------------------
  // title == nullptr: the toolkit's default title.  Returns IdOk, IdYes...
  virtual int MessageBox(const std::string& text, int flags, const std::string* title) = 0;
  virtual void PopupMenuAtMouse(ControlRef menu) = 0;
  virtual void PopupMenuAt(ControlRef menu, int screenX, int screenY) = 0;
  virtual void PopupMenuFromTray(ControlRef menu) = 0;
  // Sets (or changes the tip of) the window's tray icon: the program's icon.
  virtual void SetTrayIcon(int window, const std::string& tip) = 0;
  virtual void RemoveTrayIcon(int window) = 0;

  // --- misc -------------------------------------------------------------
  virtual void WaitCursor(bool on) = 0;
  virtual void ProcessPendingEvents() = 0;
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  virtual int MouseX() = 0;
  virtual int MouseY() = 0;

  // --- list view ----------------------------------------------------------
  // Rows out of range never crash: reads give "", writes are ignored.
  virtual int RowCount(ControlRef list) = 0;
  virtual std::string CellText(ControlRef list, int row, int column) = 0;
  virtual void SetCellText(ControlRef list, int row, int column, const std::string& text) = 0;
  virtual int AppendRow(ControlRef list) = 0;  // gives the new row's number
  // Room for `rows` more rows whose cells' texts take about `textBytes` in
  // all, asked for before a long run of appends so that they do not move
  // the rows already held again and again.  Changes nothing that is shown.
  virtual void ReserveRows(ControlRef list, int rows, size_t textBytes) = 0;
  virtual void DeleteRow(ControlRef list, int row) = 0;
  virtual void DeleteAllRows(ControlRef list) = 0;
  // Column `column` of rows from `startRow` on: equal (exact) or starting
  // with (not exact) `text`.  Gives the row or -1.
  virtual int FindRow(ControlRef list, const std::string& text, int startRow, bool exact,
                      int column) = 0;
  virtual void MakeRowVisible(ControlRef list, int row) = 0;
  virtual bool IsRowSelected(ControlRef list, int row) = 0;
  virtual intptr_t SendListMessage(ControlRef list, uint32_t message, uintptr_t wParam,
                                   intptr_t lParam) = 0;

  // --- canvas, combo box ----------------------------------------------------
  virtual void ClearCanvas(ControlRef canvas) = 0;
  virtual void WriteCanvasText(ControlRef canvas, int x, int y, const std::string& text) = 0;
  virtual void ChooseComboEntry(ControlRef combo, const std::string& text) = 0;

  // --- dialogs ---------------------------------------------------------------
  // The file dialog control's title, filter and file name are its properties
  // (Caption, Text, and the answer here: file->path, which also gives the
  // name the dialog starts with).  The chosen name is converted exactly;
  // file->notGbk tells a name GBK cannot write.  False when cancelled.
  virtual bool OpenFileDialog(ControlRef dialog, const std::string& title,
                              const std::string& filter, PickedFile* file) = 0;
  // Filter: "label|pattern|label|pattern..." (the toolkit's own syntax).
  // The chosen files in the dialog's order; none when cancelled.
  virtual std::vector<PickedFile> OpenFilesDialog(const std::string& title,
                                                  const std::string& filter) = 0;
  // The chosen folder; an empty path when cancelled.
  virtual PickedFile BrowseForFolder(const std::string& title) = 0;

  // --- the two audio controls of a form ----------------------------------------
  virtual MediaPlayer& Player(ControlRef control) = 0;
  virtual WaveRecorder& Recorder(ControlRef control) = 0;
};

}  // namespace tk
