#include "toolkit/win32/win32_toolkit.h"

#include <commdlg.h>
#include <ocidl.h>
#include <olectl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "toolkit/cell_texts.h"
#include "toolkit/win32/gbk_text.h"
#include "toolkit/win32/win32_media.h"
#include "toolkit/win32/win32_platform.h"

namespace tk {

namespace {

constexpr int kControlIdBase = 1000;   // child window id = base + control number
constexpr int kMenuIdBase = 30000;     // menu command id = base + control number
constexpr UINT kSyncRowsMessage = WM_APP + 0x21;
constexpr UINT kTrayMessage = Win32Toolkit::kTrayCallbackMessage;
constexpr UINT kFeedbackMessage = 0x8075;  // sent to labels by the relay library
constexpr int kMinimisedTop = kMinimisedPos;  // the toolkit's own definition
const wchar_t kCanvasClass[] = L"OrvikCanvas";
const char kDefaultFont[] = "宋体";
constexpr int kDefaultFontHeight = 12;

Win32Toolkit* g_toolkit = nullptr;

// A label's outermost procedure (FeedbackProc): the procedure it replaced
// and the label's window id and control number.  Kept here, in the process,
// because a window property (what comctl32's subclasses use) is a request to
// the window server on every message.
struct FeedbackHook {
  WNDPROC next;
  int window;
  int number;
};
std::unordered_map<HWND, FeedbackHook> g_feedbackHooks;

// Canvases drawn on while a timer's tick runs are invalidated when the tick
// is over, and only when their drawing differs from what they show: a tick
// that clears and redraws the same text repaints nothing.
int g_tickDepth = 0;
std::vector<ControlRef> g_drawnCanvases;
uint64_t g_canvasDrawings = 0;

// Windows delivers timers on its clock tick (about 15.6 ms), so a shorter
// period ticks at that rate anyway; ask for no more than that, which also
// spares Wine, whose timers would otherwise fire every 10 ms.
constexpr int kTimerTickMs = 16;

void StartTimer(HWND window, int number, int periodMs) {
  SetTimer(window, UINT_PTR(kControlIdBase + number), UINT(std::max(periodMs, kTimerTickMs)), nullptr);
}

bool IsLabel(Kind k) { return k == Kind::Label || k == Kind::TransparentLabel; }
// Controls whose text only the program writes (not the user).
bool KeepsItsText(Kind k) {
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
bool IsTrackBar(Kind k) { return k == Kind::TrackBar || k == Kind::VerticalTrackBar; }
bool IsMenuKind(Kind k) {
  return k == Kind::Menu || k == Kind::MenuItem || k == Kind::MenuSeparator;
}
bool HasWindow(Kind k) {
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

std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLengthW(hwnd);
  std::wstring text(size_t(n) + 1, L'\0');
  n = GetWindowTextW(hwnd, &text[0], n + 1);
  return Narrow(text.data(), size_t(n > 0 ? n : 0));
}

// A rectangle of a child window in its parent's client coordinates.
RECT ChildRect(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

}  // namespace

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
  int lastPosition = 0;  // track bar, as the toolkit gives it
  int trackMaximum = 100;  // track bar
  int period = 0;        // timer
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
  bool wantVisible = true;     // Visible written before the first show
  bool tray = false;
  std::string backgroundPath;
  HBITMAP background = nullptr;
  int backgroundWidth = 0, backgroundHeight = 0;
};

// --- set-up ---------------------------------------------------------------------------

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
  icon_ = static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0,
                                        LR_DEFAULTSIZE | LR_SHARED));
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

void Win32Toolkit::LoadWindow(const FormDesc& form, EventHandler handler) {
  if (IsLoaded(form.id)) return;
  auto owned = std::make_unique<Win>();
  Win& w = *owned;
  w.form = &form;
  w.id = form.id;
  w.handler = std::make_shared<EventHandler>(std::move(handler));
  w.ctls.resize(form.controls.size());
  for (size_t i = 0; i < form.controls.size(); ++i) {
    w.ctls[i].desc = &form.controls[i];
    w.ctls[i].number = int(i) + 1;
  }
  windows_[form.id] = std::move(owned);

  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  if (form.flags & FormSizable) style |= WS_THICKFRAME;
  if (!(form.flags & FormNoMaximise)) style |= WS_MAXIMIZEBOX;
  if (form.flags & FormNoCaption) style = WS_POPUP | WS_BORDER;
  DWORD exStyle = 0;
  if (form.flags & FormToolWindow) exStyle |= WS_EX_TOOLWINDOW;
  if (form.flags & FormLayered) exStyle |= WS_EX_LAYERED;
  if (form.flags & FormTopMost) exStyle |= WS_EX_TOPMOST;
  HWND hwnd = CreateWindowExW(exStyle, kToolkitWindowClass, Wide(form.caption ? form.caption : "").c_str(),
                              style, CW_USEDEFAULT, 0, form.width, form.height, nullptr, nullptr,
                              Instance(), reinterpret_cast<LPVOID>(intptr_t(form.id)));
  if (!hwnd) {
    windows_.erase(form.id);
    return;
  }
  if (exStyle & WS_EX_LAYERED) SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
  SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  CreateControls(w);
  BuildMenus(w);
  if (defaultTitle_.empty() && form.caption) defaultTitle_ = form.caption;

  w.ready = true;
  Dispatch(form.id, EventKind::Created, 0);
  Win* alive = FindWin(form.id);
  if (!alive || alive->hwnd != hwnd) return;  // the created event destroyed it
  alive->shown = true;
  if (alive->wantVisible) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
  }
}

HFONT Win32Toolkit::FontFor(Win& w, int height, bool bold, bool underline) {
  int key = height * 4 + (bold ? 2 : 0) + (underline ? 1 : 0);
  auto it = w.fonts.find(key);
  if (it != w.fonts.end()) return it->second;
  std::wstring face = Wide(w.form->fontName ? w.form->fontName : kDefaultFont);
  HFONT font = CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline, FALSE,
                           GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  w.fonts[key] = font;
  return font;
}

void Win32Toolkit::CreateControls(Win& w) {
  const FormDesc& form = *w.form;
  int formHeight = form.fontHeight > 0 ? form.fontHeight : kDefaultFontHeight;
  bool previousWasRadio = false;
  for (Ctl& c : w.ctls) {
    const ControlDesc& d = *c.desc;
    bool isRadio = d.kind == Kind::RadioButton;
    bool startsGroup = isRadio && !previousWasRadio;
    previousWasRadio = isRadio;
    switch (d.kind) {
      case Kind::Timer:
        c.period = d.period;
        if (c.period > 0) StartTimer(w.hwnd, c.number, c.period);
        continue;
      case Kind::MediaPlayer:
        c.player = std::make_unique<MciMediaPlayer>();
        continue;
      case Kind::WaveRecorder:
        c.recorder = std::make_unique<WaveInRecorder>();
        continue;
      case Kind::FileDialog:
        c.title = d.text ? d.text : "";
        continue;
      default:
        break;
    }
    if (!HasWindow(d.kind)) continue;

    // Controls inside a group box are placed relative to it.
    int x = d.x, y = d.y;
    for (const char* parent = d.parent; parent;) {
      const ControlDesc* group = nullptr;
      for (const ControlDesc& g : form.controls)
        if (g.kind == Kind::GroupBox && std::strcmp(g.name, parent) == 0) group = &g;
      if (!group || group == &d) break;
      x += group->x;
      y += group->y;
      parent = group->parent;
    }

    // Controls later in the form lie above earlier ones, take the clicks
    // there and clip what lies beneath them.  This holds for transparent
    // labels too: they paint what lies beneath them themselves (see
    // PaintTransparent), so the system's clipping is all the clipping needed.
    const wchar_t* cls = L"STATIC";
    DWORD style = WS_CHILD | ((d.flags & FlagHidden) ? 0 : WS_VISIBLE) | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    int height = d.height;
    std::wstring text = Wide(d.text ? d.text : "");
    switch (d.kind) {
      case Kind::Button:
      case Kind::PictureButton:
        cls = L"BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP;
        break;
      case Kind::CheckBox:
        cls = L"BUTTON";
        style |= BS_AUTOCHECKBOX | WS_TABSTOP;
        break;
      case Kind::RadioButton:
        cls = L"BUTTON";
        style |= BS_AUTORADIOBUTTON | (startsGroup ? WS_GROUP | WS_TABSTOP : 0);
        break;
      case Kind::GroupBox:
        cls = L"BUTTON";
        style |= BS_GROUPBOX;
        break;
      case Kind::ColourPicker:
        cls = L"BUTTON";
        style |= BS_OWNERDRAW | WS_TABSTOP;
        text.clear();
        break;
      case Kind::Label:
      case Kind::TransparentLabel:
        style |= SS_NOTIFY | SS_NOPREFIX |
                 ((d.flags & FlagCentre) ? SS_CENTER : (d.flags & FlagNoWrap) ? SS_LEFTNOWORDWRAP : SS_LEFT);
        break;
      case Kind::HyperLink:
        style |= SS_NOTIFY | SS_NOPREFIX;
        c.textColour = RGB(0, 0, 255);
        break;
      case Kind::Canvas:
        cls = kCanvasClass;
        text.clear();
        break;
      case Kind::ListView:
        cls = WC_LISTVIEWW;
        style |= LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_TABSTOP;
        exStyle |= WS_EX_CLIENTEDGE;
        text.clear();
        break;
      case Kind::TrackBar:
        cls = TRACKBAR_CLASSW;
        style |= TBS_HORZ | TBS_NOTICKS | WS_TABSTOP;
        text.clear();
        break;
      case Kind::VerticalTrackBar:
        cls = TRACKBAR_CLASSW;
        style |= TBS_VERT | TBS_NOTICKS | WS_TABSTOP;
        text.clear();
        break;
      case Kind::EditBox:
        cls = L"EDIT";
        style |= ES_AUTOHSCROLL | WS_TABSTOP;
        if (d.flags & FlagMultiLine) style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
        if (d.flags & FlagPassword) style |= ES_PASSWORD;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case Kind::ComboBox:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        height += 200;  // the drop-down part
        text.clear();
        break;
      default:
        break;
    }
    c.hwnd = CreateWindowExW(exStyle, cls, text.c_str(), style, x, y, d.width, height, w.hwnd,
                             reinterpret_cast<HMENU>(intptr_t(kControlIdBase + c.number)),
                             Instance(), nullptr);
    if (!c.hwnd) continue;
    c.windowTextKnown = KeepsItsText(d.kind);
    if (c.windowTextKnown) c.windowText = d.text ? d.text : "";
    SetWindowPos(c.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    c.font = FontFor(w, d.fontHeight > 0 ? d.fontHeight : formHeight, (d.flags & FlagBold) != 0,
                     d.kind == Kind::HyperLink);
    SendMessageW(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(c.font), FALSE);

    switch (d.kind) {
      case Kind::ListView: {
        SendMessageW(c.hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE,
                     LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                     LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        c.columns = std::max<int>(1, int(d.columns.size()));
        for (size_t i = 0; i < d.columns.size(); ++i) {
          std::wstring title = Wide(d.columns[i]);
          LVCOLUMNW col = {};
          col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
          col.pszText = &title[0];
          col.cx = i < d.columnWidths.size() ? d.columnWidths[i] : 100;
          col.iSubItem = int(i);
          SendMessageW(c.hwnd, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&col));
        }
        c.textColour = COLORREF(SendMessageW(c.hwnd, LVM_GETTEXTCOLOR, 0, 0));
        break;
      }
      case Kind::TrackBar:
      case Kind::VerticalTrackBar:
        SendMessageW(c.hwnd, TBM_SETRANGE, TRUE, MAKELPARAM(0, c.trackMaximum));
        SendMessageW(c.hwnd, TBM_SETPOS, TRUE, TrackPosition(c, 0));
        break;
      case Kind::ComboBox: {
        for (const char* entry : d.columns) {
          std::wstring e = Wide(entry);
          SendMessageW(c.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
        }
        std::wstring chosen = Wide(d.text ? d.text : "");
        LRESULT at = SendMessageW(c.hwnd, CB_FINDSTRINGEXACT, WPARAM(-1),
                                  reinterpret_cast<LPARAM>(chosen.c_str()));
        if (!chosen.empty() && at != CB_ERR) SendMessageW(c.hwnd, CB_SETCURSEL, WPARAM(at), 0);
        break;
      }
      case Kind::Canvas: {
        HDC screen = GetDC(nullptr);
        c.canvasDc = CreateCompatibleDC(screen);
        c.canvasWidth = std::max(1, d.width);
        c.canvasHeight = std::max(1, d.height);
        c.canvasBitmap = CreateCompatibleBitmap(screen, c.canvasWidth, c.canvasHeight);
        ReleaseDC(nullptr, screen);
        c.canvasOldBitmap = SelectObject(c.canvasDc, c.canvasBitmap);
        RECT all = {0, 0, c.canvasWidth, c.canvasHeight};
        FillRect(c.canvasDc, &all, GetSysColorBrush(COLOR_BTNFACE));
        break;
      }
      default:
        break;
    }
    // Labels (mouse, feedback), hyperlinks, edit boxes (keys) and hand-cursor
    // controls get a subclass; its data is the window id and control number.
    if (IsLabel(d.kind) || d.kind == Kind::HyperLink || d.kind == Kind::EditBox ||
        (d.flags & FlagHandCursor)) {
      DWORD_PTR ref = (DWORD_PTR(unsigned(w.id)) << 16) | DWORD_PTR(c.number);
      SetWindowSubclass(c.hwnd, &Win32Toolkit::ControlSubclassProc, 1, ref);
    }
    // The relay library sends a label two messages for every message of the
    // window it relays: they reach FeedbackProc first, which answers them
    // without passing through the subclasses beneath (the skin's and ours).
    if (IsLabel(d.kind)) {
      auto next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          c.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Toolkit::FeedbackProc)));
      if (next) g_feedbackHooks[c.hwnd] = FeedbackHook{next, w.id, c.number};
    }
  }
}

void Win32Toolkit::BuildMenus(Win& w) {
  auto menuNamed = [&](const char* name) -> Ctl* {
    if (!name) return nullptr;
    for (Ctl& c : w.ctls)
      if (c.desc->kind == Kind::Menu && std::strcmp(c.desc->name, name) == 0) return &c;
    return nullptr;
  };
  for (Ctl& c : w.ctls)
    if (c.desc->kind == Kind::Menu) c.menu = CreatePopupMenu();
  for (Ctl& c : w.ctls) {
    Kind k = c.desc->kind;
    if (!IsMenuKind(k)) continue;
    Ctl* parent = menuNamed(c.desc->parent);
    if (!parent || parent == &c) continue;  // a top-level menu
    c.owner = parent->menu;
    c.commandId = UINT(kMenuIdBase + c.number);
    c.caption = c.desc->text ? c.desc->text : "";
    if (k == Kind::MenuSeparator) {
      AppendMenuW(c.owner, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    std::wstring caption = Wide(c.caption);
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE;
    info.fType = MFT_STRING;
    info.wID = c.commandId;
    info.dwTypeData = &caption[0];
    if (k == Kind::Menu) {
      info.fMask |= MIIM_SUBMENU;
      info.hSubMenu = c.menu;
    }
    InsertMenuItemW(c.owner, UINT(GetMenuItemCount(c.owner)), TRUE, &info);
  }
}

bool Win32Toolkit::IsLoaded(int window) { return FindWin(window) != nullptr; }

void Win32Toolkit::DestroyWindow(int window) {
  Win* w = FindWin(window);
  if (w) ::DestroyWindow(w->hwnd);  // WM_NCDESTROY releases the rest
}

void Win32Toolkit::ReleaseWindow(HWND hwnd) {
  auto found = byHandle_.find(hwnd);
  if (found == byHandle_.end()) return;
  int id = found->second;
  byHandle_.erase(found);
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
      self->InvalidateDrawnCanvases();
    }
  } scope(this);
  return (*handler)(Event{kind, ControlRef{window, control}, a, b});
}

// --- properties -----------------------------------------------------------------------------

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
      case Prop::Left: return iconic ? kMinimisedTop : r.left;
      case Prop::Top: return iconic ? kMinimisedTop : r.top;
      case Prop::Width: return r.right - r.left;
      case Prop::Height: return r.bottom - r.top;
      case Prop::Visible: return w->shown ? (IsWindowVisible(h) ? 1 : 0) : (w->wantVisible ? 1 : 0);
      case Prop::AlwaysOnTop: return (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0;
      case Prop::Disabled: return IsWindowEnabled(h) ? 0 : 1;
      default: return 0;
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
    case Prop::TextColour: return c->textColour;
    case Prop::Checked:
      if (k == Kind::MenuItem) return c->checked ? 1 : 0;
      if (k == Kind::CheckBox || k == Kind::RadioButton)
        return SendMessageW(c->hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
      return 0;
    case Prop::Disabled:
      if (IsMenuKind(k)) return c->disabled ? 1 : 0;
      return c->hwnd && !IsWindowEnabled(c->hwnd) ? 1 : 0;
    case Prop::Period: return c->period;
    case Prop::Maximum:
      return c->hwnd && (k == Kind::TrackBar || k == Kind::VerticalTrackBar)
                 ? SendMessageW(c->hwnd, TBM_GETRANGEMAX, 0, 0)
                 : 0;
    case Prop::Position:
      return c->hwnd && IsTrackBar(k)
                 ? TrackPosition(*c, int(SendMessageW(c->hwnd, TBM_GETPOS, 0, 0)))
                 : 0;
    case Prop::Colour: return c->colour;
    case Prop::CurrentRow:
      return k == Kind::ListView && c->hwnd ? c->selectedRow : -1;
    default: return 0;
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
          bool move = (prop == Prop::Left || prop == Prop::Top) && v != kMinimisedTop;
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
        CheckMenuItem(c->owner, c->commandId, MF_BYCOMMAND | (c->checked ? MF_CHECKED : MF_UNCHECKED));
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
          EnableMenuItem(c->owner, c->commandId, MF_BYCOMMAND | (c->disabled ? MF_GRAYED : MF_ENABLED));
      } else if (c->hwnd && (IsWindowEnabled(c->hwnd) != FALSE) != (v == 0)) {
        EnableWindow(c->hwnd, v == 0);
      }
      return;
    case Prop::Period:
      if (k != Kind::Timer || !w) return;
      c->period = std::max(0, v);
      if (c->period > 0)
        StartTimer(w->hwnd, c->number, c->period);
      else
        KillTimer(w->hwnd, UINT_PTR(kControlIdBase + c->number));
      return;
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
  if (k == Kind::FileDialog) return prop == Prop::Caption ? c->title : prop == Prop::Text ? c->text : "";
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

// A transparent label paints itself again, and so does every transparent
// label above it that shows it through.  Nothing else repaints: the label
// draws what lies beneath it itself.
void Win32Toolkit::RefreshTransparent(Win& w, Ctl& c) {
  if (!c.hwnd) return;
  if (GetWindowLongPtrW(c.hwnd, GWL_STYLE) & WS_VISIBLE) InvalidateRect(c.hwnd, nullptr, FALSE);
  RECT own = ChildRect(c.hwnd);
  for (size_t i = size_t(c.number); i < w.ctls.size(); ++i) {
    Ctl& above = w.ctls[i];
    if (above.desc->kind != Kind::TransparentLabel || !above.hwnd ||
        !(GetWindowLongPtrW(above.hwnd, GWL_STYLE) & WS_VISIBLE))
      continue;
    RECT r = ChildRect(above.hwnd), both = {};
    if (!IntersectRect(&both, &r, &own)) continue;
    OffsetRect(&both, -r.left, -r.top);
    InvalidateRect(above.hwnd, &both, FALSE);
  }
}

// A transparent label's picture, made off screen and shown at once (so no
// old text ever shows through the new one): the window's background, then
// every control beneath the label that it overlaps, in their order, then
// the label's own text without a background.  Controls above it are left
// out by the system's clipping.
void Win32Toolkit::PaintTransparent(Win& w, Ctl& c, HDC target) {
  RECT client = {};
  GetClientRect(c.hwnd, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  const RECT own = ChildRect(c.hwnd);
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  POINT origin = {};
  SetViewportOrgEx(dc, -own.left, -own.top, &origin);
  SendMessageW(w.hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  for (int i = 0; i + 1 < c.number; ++i) {
    Ctl& below = w.ctls[size_t(i)];
    if (!below.hwnd || !(GetWindowLongPtrW(below.hwnd, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r = ChildRect(below.hwnd), both = {};
    if (!IntersectRect(&both, &r, &own)) continue;
    SetViewportOrgEx(dc, r.left - own.left, r.top - own.top, nullptr);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, 0, r.right - r.left, r.bottom - r.top);
    SendMessageW(below.hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
  SetViewportOrgEx(dc, 0, 0, nullptr);
  // The static control draws the text (in the colour WM_CTLCOLORSTATIC gives).
  DefSubclassProc(c.hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void Win32Toolkit::LoadBackground(Win& w, const std::string& path) {
  if (w.background) DeleteObject(w.background);
  w.background = nullptr;
  w.backgroundWidth = w.backgroundHeight = 0;
  w.backgroundPath = path;
  std::string bytes;
  Win32Platform files;
  if (!path.empty() && files.ReadFile(path, &bytes) && !bytes.empty()) {
    // The system's picture decoder (BMP, JPEG, GIF, ICO) over the file's bytes.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory) {
      std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
      GlobalUnlock(memory);
      IStream* stream = nullptr;
      if (SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        IPicture* picture = nullptr;
        if (SUCCEEDED(OleLoadPicture(stream, LONG(bytes.size()), FALSE, IID_IPicture,
                                     reinterpret_cast<void**>(&picture)))) {
          OLE_HANDLE handle = 0;
          SHORT type = 0;
          if (SUCCEEDED(picture->get_Type(&type)) && type == PICTYPE_BITMAP &&
              SUCCEEDED(picture->get_Handle(&handle))) {
            w.background = static_cast<HBITMAP>(
                CopyImage(reinterpret_cast<HANDLE>(uintptr_t(handle)), IMAGE_BITMAP, 0, 0, 0));
            BITMAP info = {};
            if (w.background && GetObjectW(w.background, sizeof(info), &info)) {
              w.backgroundWidth = info.bmWidth;
              w.backgroundHeight = info.bmHeight;
            }
          }
          picture->Release();
        }
        stream->Release();
      } else {
        GlobalFree(memory);
      }
    }
  }
  InvalidateRect(w.hwnd, nullptr, TRUE);
}

void Win32Toolkit::PaintBackground(Win& w, HDC dc) {
  RECT client;
  GetClientRect(w.hwnd, &client);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, w.background);
  for (int y = 0; y < client.bottom; y += w.backgroundHeight)  // tiled
    for (int x = 0; x < client.right; x += w.backgroundWidth)
      BitBlt(dc, x, y, w.backgroundWidth, w.backgroundHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

// --- message boxes, menus, tray ------------------------------------------------------------

int Win32Toolkit::MessageBox(const std::string& text, int flags, const std::string* title) {
  InvalidateDrawnCanvases();  // what a tick drew shows while the box waits
  HWND owner = GetActiveWindow();
  return MessageBoxW(owner, Wide(text).c_str(), Wide(title ? *title : defaultTitle_).c_str(),
                     UINT(flags));
}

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
  return CutGbk(tip, 127);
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
  if (w->tray)
    TrayIcon(*w, NIM_MODIFY, tip);
  else
    TrayIcon(*w, NIM_ADD, tip);
}

void Win32Toolkit::RemoveTrayIcon(int window) {
  Win* w = FindWin(window);
  if (w && w->tray) TrayIcon(*w, NIM_DELETE, "");
}

// --- misc ---------------------------------------------------------------------------------

void Win32Toolkit::WaitCursor(bool on) {
  waitCursor_ = on;
  SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(on ? IDC_WAIT : IDC_ARROW)));
}

void Win32Toolkit::ProcessPendingEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(int(msg.wParam));  // leave it for the message loop
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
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

// --- list view ----------------------------------------------------------------------------
//
// The list view holds no texts: it is an owner-data list that asks for each
// cell as it paints (LVN_GETDISPINFO), so loading many rows costs only the
// vector's appends.  The control's row count follows the data lazily: one
// posted message after a run of appends, or at once before any operation
// that needs the control to know the rows.

void Win32Toolkit::SyncRows(Ctl& c) {
  c.syncPending = false;
  if (c.shownRows == c.rows || !c.hwnd) return;
  bool growing = c.rows > c.shownRows;
  c.shownRows = c.rows;
  SendMessageW(c.hwnd, LVM_SETITEMCOUNT, WPARAM(c.rows),
               growing ? LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL : 0);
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
    if (*tracked == row) *tracked = -1;
    else if (*tracked > row) --*tracked;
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

// --- canvas, combo box -------------------------------------------------------------------------

void Win32Toolkit::CanvasDrawn(Ctl& c, ControlRef canvas) {
  if (c.canvasOps.size() > 4096) c.canvasOps = "#" + std::to_string(++g_canvasDrawings);
  if (g_tickDepth > 0) {
    if (std::find(g_drawnCanvases.begin(), g_drawnCanvases.end(), canvas) == g_drawnCanvases.end())
      g_drawnCanvases.push_back(canvas);
    return;
  }
  if (c.canvasOps == c.canvasShownOps) return;
  c.canvasShownOps = c.canvasOps;
  InvalidateRect(c.hwnd, nullptr, FALSE);
}

void Win32Toolkit::InvalidateDrawnCanvases() {
  std::vector<ControlRef> drawn;
  drawn.swap(g_drawnCanvases);
  for (ControlRef ref : drawn) {
    Ctl* c = FindCtl(ref);
    if (!c || !c->canvasDc || c->canvasOps == c->canvasShownOps) continue;
    c->canvasShownOps = c->canvasOps;
    InvalidateRect(c->hwnd, nullptr, FALSE);
  }
}

void Win32Toolkit::ClearCanvas(ControlRef canvas) {
  Ctl* c = FindCtl(canvas);
  if (!c || !c->canvasDc) return;
  RECT all = {0, 0, c->canvasWidth, c->canvasHeight};
  FillRect(c->canvasDc, &all, GetSysColorBrush(COLOR_BTNFACE));
  c->canvasOps = "C" + std::to_string(GetSysColor(COLOR_BTNFACE)) + "\n";
  CanvasDrawn(*c, canvas);
}

void Win32Toolkit::WriteCanvasText(ControlRef canvas, int x, int y, const std::string& text) {
  Ctl* c = FindCtl(canvas);
  if (!c || !c->canvasDc) return;
  std::wstring wide = Wide(text);
  HGDIOBJ oldFont = SelectObject(c->canvasDc, c->font);
  SetTextColor(c->canvasDc, c->textColour);
  // Text on the canvas's own background: writing the same text again at the
  // same place leaves it as it was.
  SetBkMode(c->canvasDc, OPAQUE);
  SetBkColor(c->canvasDc, GetSysColor(COLOR_BTNFACE));
  TextOutW(c->canvasDc, x, y, wide.c_str(), int(wide.size()));
  SelectObject(c->canvasDc, oldFont);
  c->canvasOps += "T" + std::to_string(x) + "," + std::to_string(y) + "," +
                  std::to_string(c->textColour) + "," +
                  std::to_string(reinterpret_cast<uintptr_t>(c->font)) + "," +
                  std::to_string(GetSysColor(COLOR_BTNFACE)) + ":" + text + "\n";
  CanvasDrawn(*c, canvas);
}

void Win32Toolkit::ChooseComboEntry(ControlRef combo, const std::string& text) {
  Ctl* c = FindCtl(combo);
  if (!c || c->desc->kind != Kind::ComboBox || !c->hwnd) return;
  std::wstring wide = Wide(text);
  LRESULT at = SendMessageW(c->hwnd, CB_FINDSTRINGEXACT, WPARAM(-1),
                            reinterpret_cast<LPARAM>(wide.c_str()));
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

// --- dialogs ---------------------------------------------------------------------------------

std::wstring Win32Toolkit::DialogFilter(const std::string& filter) {
  std::wstring out;
  size_t start = 0;
  while (start <= filter.size() && !filter.empty()) {
    size_t bar = filter.find('|', start);
    std::string part = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    out += Wide(part);
    out.push_back(L'\0');
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  out.push_back(L'\0');
  return out;
}

namespace {

// The common open dialog over `buffer` (which holds the initial name and
// receives the answer).  False when cancelled.
bool ShowOpenDialog(const std::string& title, const std::string& filter, DWORD extraFlags,
                    std::vector<wchar_t>* buffer) {
  std::wstring wideFilter = Win32Toolkit::DialogFilter(filter);
  std::wstring wideTitle = Wide(title);
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filter.empty() ? nullptr : wideFilter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer->data();
  ofn.nMaxFile = DWORD(buffer->size());
  ofn.lpstrTitle = wideTitle.empty() ? nullptr : wideTitle.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_NOCHANGEDIR | extraFlags;
  return GetOpenFileNameW(&ofn) != FALSE;
}

}  // namespace

bool Win32Toolkit::OpenFileDialog(ControlRef dialog, const std::string& title,
                                  const std::string& filter, std::string* fileName) {
  Ctl* c = FindCtl(dialog);
  if (c) {
    c->title = title;
    c->text = filter;
  }
  std::vector<wchar_t> buffer(32768, L'\0');
  std::wstring initial = Wide(fileName ? *fileName : "");
  if (initial.size() < buffer.size()) std::copy(initial.begin(), initial.end(), buffer.begin());
  if (!ShowOpenDialog(title, filter, 0, &buffer)) return false;
  if (fileName) *fileName = Narrow(buffer.data(), std::wcslen(buffer.data()));
  return true;
}

std::vector<std::string> Win32Toolkit::OpenFilesDialog(const std::string& title,
                                                       const std::string& filter) {
  // 1 MB of names: thousands of files at once.
  std::vector<wchar_t> buffer(512 * 1024, L'\0');
  if (!ShowOpenDialog(title, filter, OFN_ALLOWMULTISELECT, &buffer)) return {};
  return SelectedFiles(buffer.data());
}

std::vector<std::string> Win32Toolkit::SelectedFiles(const wchar_t* buffer) {
  std::vector<std::string> paths;
  std::wstring first = buffer;
  if (first.empty()) return paths;
  const wchar_t* p = buffer + first.size() + 1;
  if (*p == L'\0') {
    paths.push_back(Narrow(first));
    return paths;
  }
  if (first.back() != L'\\') first.push_back(L'\\');  // a drive root has it already
  while (*p) {
    std::wstring name = p;
    p += name.size() + 1;
    paths.push_back(Narrow(first + name));
  }
  return paths;
}

std::string Win32Toolkit::BrowseForFolder(const std::string& title) {
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  wchar_t display[MAX_PATH] = {};
  std::wstring wideTitle = Wide(title);
  BROWSEINFOW info = {};
  info.hwndOwner = GetActiveWindow();
  info.pszDisplayName = display;
  info.lpszTitle = wideTitle.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  std::string folder;
  if (LPITEMIDLIST item = SHBrowseForFolderW(&info)) {
    wchar_t path[MAX_PATH * 2] = {};
    if (SHGetPathFromIDListW(item, path)) folder = Narrow(path, std::wcslen(path));
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return folder;
}

MediaPlayer& Win32Toolkit::Player(ControlRef control) {
  Ctl* c = FindCtl(control);
  return c && c->player ? static_cast<MediaPlayer&>(*c->player) : *nullPlayer_;
}

WaveRecorder& Win32Toolkit::Recorder(ControlRef control) {
  Ctl* c = FindCtl(control);
  return c && c->recorder ? static_cast<WaveRecorder&>(*c->recorder) : *nullRecorder_;
}

// --- window procedures ---------------------------------------------------------------------------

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
      if (c && c->hwnd == child &&
          (IsLabel(c->desc->kind) || c->desc->kind == Kind::HyperLink)) {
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
      if (c && c->desc->kind == Kind::Timer) Dispatch(id, EventKind::Tick, number);
      return 0;
    }
    case kSyncRowsMessage:
      for (Ctl& c : w.ctls)
        if (c.syncPending) SyncRows(c);
      return 0;
    case kTrayMessage:
      if (LOWORD(lp) == WM_LBUTTONUP) Dispatch(id, EventKind::Tray, 0, 1);
      if (LOWORD(lp) == WM_RBUTTONUP) Dispatch(id, EventKind::Tray, 0, 3);
      return 0;
    case WM_CLOSE: {
      // The handler decides; 0 keeps the window.
      int64_t answer = w.ready && w.handler && *w.handler
                           ? Dispatch(id, EventKind::CanBeClosed, 0)
                           : 1;
      Win* alive = FindWin(id);
      if (answer != 0 && alive && alive->hwnd == hwnd) ::DestroyWindow(hwnd);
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
        LRESULT r = DefWindowProcW(hwnd, msg, wp, lp);
        Dispatch(id, EventKind::GotFocus, 0);
        return r;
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
      std::string cell = CutGbk(
          c->cells.Text(size_t(item.iItem) * size_t(c->columns) + size_t(item.iSubItem)),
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
          if (now) *t.row = change.iItem;
          else if (*t.row == change.iItem) *t.row = -1;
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
      if (wp) {  // drawn into a given DC (beneath a transparent label)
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
  if (msg == WM_NCDESTROY) g_feedbackHooks.erase(found);
  Win32Toolkit* self = g_toolkit;
  if (msg == kFeedbackMessage && self) {
    Ctl* c = self->FindCtl(ControlRef{hook.window, hook.number});
    if (c && c->hwnd == hwnd)
      return LRESULT(self->Dispatch(hook.window, EventKind::Feedback, hook.number, int64_t(wp),
                                    int64_t(lp)));
  }
  return CallWindowProcW(hook.next, hwnd, msg, wp, lp);
}

LRESULT CALLBACK Win32Toolkit::ControlSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                                   UINT_PTR, DWORD_PTR ref) {
  Win32Toolkit* self = g_toolkit;
  int window = int(ref >> 16);
  int number = int(ref & 0xFFFF);
  Ctl* c = self ? self->FindCtl(ControlRef{window, number}) : nullptr;
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &Win32Toolkit::ControlSubclassProc, 1);
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  if (!c || c->hwnd != hwnd) return DefSubclassProc(hwnd, msg, wp, lp);
  Kind k = c->desc->kind;
  bool label = IsLabel(k);
  EventKind kind;
  switch (msg) {
    case kFeedbackMessage:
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
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace tk
