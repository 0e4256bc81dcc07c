// Loading a form: its window, its controls as child windows (with the
// subclasses that bring their events) and its menus.
#include "toolkit/win32/win32_toolkit.h"

#include <algorithm>
#include <cstring>

#include "toolkit/win32/win32_toolkit_internal.h"
#include "toolkit/win32/win32_platform.h"

namespace tk {

void Win32Toolkit::LoadWindow(const FormDesc& form, EventHandler handler) {
  if (IsLoaded(form.id)) return;
  auto owned = std::make_unique<Win>();
  Win& w = *owned;
  w.form = &form;
  w.id = form.id;
  const auto active = byHandle_.find(GetActiveWindow());
  if (active != byHandle_.end()) w.opener = active->second;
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
  HWND hwnd =
      CreateWindowExW(exStyle, kToolkitWindowClass, Wide(form.caption ? form.caption : "").c_str(),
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
    ShowWindowFocused(*alive);
    UpdateWindow(hwnd);
  }
}

HFONT Win32Toolkit::FontFor(Win& w, int height, bool bold, bool underline) {
  int key = height * 4 + (bold ? 2 : 0) + (underline ? 1 : 0);
  auto it = w.fonts.find(key);
  if (it != w.fonts.end()) return it->second;
  std::wstring face = Wide(w.form->fontName ? w.form->fontName : kDefaultFont);
  HFONT font = CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline, FALSE,
                           GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  w.fonts[key] = font;
  return font;
}

void Win32Toolkit::CreateControls(Win& w) {
  const FormDesc& form = *w.form;
  int formHeight = form.fontHeight > 0 ? form.fontHeight : kDefaultFontHeight;
  for (Ctl& c : w.ctls) {
    const ControlDesc& d = *c.desc;
    switch (d.kind) {
      case Kind::Timer:
        c.period = d.period;
        if (c.period > 0) StartTimer(w.hwnd, c.number, c.period);
        break;
      case Kind::MediaPlayer:
        c.player = std::make_unique<MciMediaPlayer>();
        break;
      case Kind::WaveRecorder:
        c.recorder = std::make_unique<WaveInRecorder>();
        break;
      case Kind::FileDialog:
        c.title = d.text ? d.text : "";
        break;
      default:
        break;
    }
  }

  // Controls later in the form lie above earlier ones, take the clicks
  // there and clip what lies beneath them.  This holds for transparent
  // labels too: they paint what lies beneath them themselves (see
  // PaintTransparent), so the system's clipping is all the clipping needed.
  // The system puts each new child at the bottom of its siblings, so the
  // controls are made from the last to the first: that order is the form's
  // without moving each one to the top afterwards (a round trip to the
  // window server per control, with the window not even shown yet).
  for (size_t i = w.ctls.size(); i-- > 0;) {
    Ctl& c = w.ctls[i];
    const ControlDesc& d = *c.desc;
    if (!HasWindow(d.kind)) continue;
    // A run of radio buttons in the form is one group.
    const bool startsGroup =
        d.kind == Kind::RadioButton && (i == 0 || w.ctls[i - 1].desc->kind != Kind::RadioButton);

    const auto [x, y] = PlaceInWindow(form, d);

    const wchar_t* cls = L"STATIC";
    DWORD style = WS_CHILD | ((d.flags & FlagHidden) ? 0 : WS_VISIBLE) | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    int height = d.height;
    std::wstring text = Wide(d.text ? d.text : "");
    switch (d.kind) {
      case Kind::Button:
      case Kind::PictureButton:
        cls = L"BUTTON";
        style |= BS_PUSHBUTTON;
        break;
      case Kind::CheckBox:
        cls = L"BUTTON";
        style |= BS_AUTOCHECKBOX;
        break;
      case Kind::RadioButton:
        cls = L"BUTTON";
        style |= BS_AUTORADIOBUTTON | (startsGroup ? WS_GROUP : 0);
        break;
      case Kind::GroupBox:
        cls = L"BUTTON";
        style |= BS_GROUPBOX;
        break;
      case Kind::ColourPicker:
        cls = L"BUTTON";
        style |= BS_OWNERDRAW;
        text.clear();
        break;
      case Kind::Label:
      case Kind::TransparentLabel:
        style |= SS_NOTIFY | SS_NOPREFIX |
                 ((d.flags & FlagCentre)   ? SS_CENTER
                  : (d.flags & FlagNoWrap) ? SS_LEFTNOWORDWRAP
                                           : SS_LEFT);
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
        style |= LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
        exStyle |= WS_EX_CLIENTEDGE;
        text.clear();
        break;
      case Kind::TrackBar:
        cls = TRACKBAR_CLASSW;
        style |= TBS_HORZ | TBS_NOTICKS;
        text.clear();
        break;
      case Kind::VerticalTrackBar:
        cls = TRACKBAR_CLASSW;
        style |= TBS_VERT | TBS_NOTICKS;
        text.clear();
        break;
      case Kind::EditBox:
        cls = L"EDIT";
        style |= ES_AUTOHSCROLL;
        if (d.flags & FlagMultiLine)
          style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
        if (d.flags & FlagPassword) style |= ES_PASSWORD;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case Kind::ComboBox:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL;
        height += 200;  // the drop-down part
        text.clear();
        break;
      default:
        break;
    }
    // The form says where Tab stops (a run of radio buttons is one stop).
    if (IsTabStop(form, d) && (d.kind != Kind::RadioButton || startsGroup)) style |= WS_TABSTOP;
    c.hwnd = CreateWindowExW(exStyle, cls, text.c_str(), style, x, y, d.width, height, w.hwnd,
                             reinterpret_cast<HMENU>(intptr_t(kControlIdBase + c.number)),
                             Instance(), nullptr);
    if (!c.hwnd) continue;
    c.windowTextKnown = KeepsItsText(d.kind);
    if (c.windowTextKnown) c.windowText = d.text ? d.text : "";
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
    // Labels (mouse, feedback) get FeedbackProc in front of their procedure:
    // the relay library sends a label two messages for every message of the
    // window it relays, and texts and paints come often, so their procedure
    // is found without a window property.  So do lists, check boxes and
    // radio buttons, whose focus the toolkit may draw (DrawsFocusForIt): a
    // list's own messages come as often.  Hyperlinks, edit boxes (keys) and
    // hand-cursor controls get a subclass; its data is the window id and
    // control number.
    bool hooked = false;
    if (IsLabel(d.kind) || d.kind == Kind::ListView || d.kind == Kind::CheckBox ||
        d.kind == Kind::RadioButton) {
      auto next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          c.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Toolkit::FeedbackProc)));
      if (next) g_feedbackHooks[c.hwnd] = FeedbackHook{next, w.id, c.number};
      hooked = next != nullptr;
    }
    if (!hooked && (IsLabel(d.kind) || d.kind == Kind::HyperLink || d.kind == Kind::EditBox ||
                    (d.flags & FlagHandCursor))) {
      DWORD_PTR ref = (DWORD_PTR(unsigned(w.id)) << 16) | DWORD_PTR(c.number);
      SetWindowSubclass(c.hwnd, &Win32Toolkit::ControlSubclassProc, 1, ref);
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

}  // namespace tk
