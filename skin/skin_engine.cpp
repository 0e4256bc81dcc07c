// SkinH_EL.dll: draws the windows of the calling thread in a skin's colours.
//
// Export (plain name, see skin_engine.def):
//   int __stdcall SkinH_AttachRes(const void* data, int size, const char* password,
//                                 int, int, int);
// `data`/`size` is one skin block (skin_format.h).  The colours are copied
// before the call returns; a later call replaces the skin.  `password` and
// the three integers are accepted and ignored (skins are not encrypted).
// Gives 1 when the skin was applied, 0 when the bytes were refused (nothing
// changes then).
//
// How it draws, without taking a place in any top-level window's procedure
// chain (the program's own subclassing — docking, row colouring — installs,
// removes and reorders procedures there at will):
// - A top-level window of a class that the program itself registered, with
//   a background brush, is skinned by giving its class the skin's
//   background brush; DefWindowProc erases with it.
// - Its controls (statics, buttons, edits, combo boxes, track bars) get a
//   procedure of the engine's own in front of theirs (LayerProc), found in
//   a table of the engine's, not in a window property: a property is a
//   request to the window server on every message, and labels get many
//   (texts, paints, the relay's notices).  Whoever chains procedures over
//   it later stays in front of it; it is never taken out from under them.
//   While a control paints, the parent's procedure is swapped
//   for ColourProc for just that call: ColourProc passes every message on
//   to the parent's own chain and then puts the skin's colours into the
//   WM_CTLCOLOR* answers, and draws track bars by custom draw.  Texts whose
//   colour the program chose itself (not the system's default) keep it.
// - Push buttons are drawn by the subclass itself.
// - List views get the skin's background by LVM_SETBKCOLOR and
//   LVM_SETTEXTBKCOLOR only: their text colour and any custom-drawn row
//   colours stay the program's, and the list view's own procedure and
//   user data are not touched.
// - A thread hook (WH_CBT, HCBT_CREATEWND) skins windows created later on
//   the thread.  A CBT hook runs only at such events, not at every message
//   sent on the thread, so it costs nothing while a song plays.  A list
//   view created later gets its colours once its own creation is done.
// Dialog windows (#32770: message boxes, common dialogs) are left as the
// system draws them.
#include <windows.h>
#include <commctrl.h>
#include <stdint.h>

#include "skin/skin_format.h"

namespace {

struct Engine {
  skin::SkinColours colours = {};
  HBRUSH brush[skin::kSkinColourCount] = {};
  bool active = false;
  HHOOK hook = nullptr;
  DWORD hookThread = 0;
};
Engine g;

COLORREF Colour(int which) { return COLORREF(g.colours.colour[which]); }
HBRUSH Brush(int which) { return g.brush[which]; }

enum class ControlType {
  None,
  Static,
  PushButton,
  Button,
  Edit,
  ComboBox,
  ListBox,
  TrackBar,
  ListView
};

ControlType TypeOf(HWND window) {
  wchar_t name[64] = {};
  if (!GetClassNameW(window, name, 64)) return ControlType::None;
  if (!lstrcmpiW(name, L"Static")) return ControlType::Static;
  if (!lstrcmpiW(name, L"Button")) {
    LONG_PTR type = GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) return ControlType::PushButton;
    if (type == BS_OWNERDRAW) return ControlType::None;  // the program draws it
    return ControlType::Button;
  }
  if (!lstrcmpiW(name, L"Edit")) return ControlType::Edit;
  if (!lstrcmpiW(name, L"ComboBox")) return ControlType::ComboBox;
  if (!lstrcmpiW(name, L"ListBox")) return ControlType::ListBox;
  if (!lstrcmpiW(name, TRACKBAR_CLASSW)) return ControlType::TrackBar;
  if (!lstrcmpiW(name, WC_LISTVIEWW)) return ControlType::ListView;
  return ControlType::None;
}

// A text colour that nobody chose: the system's own.
bool IsDefaultTextColour(COLORREF c) {
  return c == GetSysColor(COLOR_WINDOWTEXT) || c == GetSysColor(COLOR_BTNTEXT);
}

// The skin's part of a WM_CTLCOLOR* answer; `given` is what the window's
// own chain answered.
LRESULT Recolour(UINT message, HDC dc, HWND control, LRESULT given) {
  if (!g.active || !dc) return given;
  bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  if (message == WM_CTLCOLORSTATIC && TypeOf(control) == ControlType::Edit)
    field = true;  // read-only
  if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORLISTBOX && message != WM_CTLCOLORSTATIC &&
      message != WM_CTLCOLORBTN && message != WM_CTLCOLORDLG)
    return given;
  if (IsDefaultTextColour(GetTextColor(dc)))
    SetTextColor(dc, Colour(field ? skin::kFieldText : skin::kText));
  // A transparent answer (the hollow brush) stays transparent: the skinned
  // background behind the control shows through.
  if (given && reinterpret_cast<HGDIOBJ>(given) == GetStockObject(NULL_BRUSH)) return given;
  int back = field ? skin::kFieldBack : skin::kWindowBack;
  SetBkColor(dc, Colour(back));
  return reinterpret_cast<LRESULT>(Brush(back));
}

// Track bars: groove and thumb in the skin's colours.
LRESULT DrawTrackBar(NMCUSTOMDRAW* draw) {
  switch (draw->dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      RECT r = draw->rc;
      if (draw->dwItemSpec == TBCD_CHANNEL) {
        FillRect(draw->hdc, &r, Brush(skin::kTrackChannel));
        FrameRect(draw->hdc, &r, Brush(skin::kFrame));
        return CDRF_SKIPDEFAULT;
      }
      if (draw->dwItemSpec == TBCD_THUMB) {
        bool pressed = (draw->uItemState & CDIS_SELECTED) != 0;
        FillRect(draw->hdc, &r, Brush(pressed ? skin::kHighlight : skin::kTrackThumb));
        FrameRect(draw->hdc, &r, Brush(skin::kFrame));
        return CDRF_SKIPDEFAULT;
      }
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

// --- the parent swap --------------------------------------------------------------------

struct Swap {
  HWND parent;
  WNDPROC saved;
};
// Swaps in force.  One that someone else chained over cannot be undone;
// it keeps its slot so that ColourProc can still pass that parent's
// messages on.
Swap swaps[32];

LRESULT CALLBACK ColourProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC saved = nullptr;
  for (const Swap& s : swaps)
    if (s.parent == window) saved = s.saved;
  if (!saved) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NOTIFY && g.active && lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == UINT(NM_CUSTOMDRAW) && TypeOf(header->hwndFrom) == ControlType::TrackBar)
      return DrawTrackBar(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
  }
  LRESULT given = CallWindowProcW(saved, window, message, wParam, lParam);
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    return Recolour(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), given);
  return given;
}

// Puts ColourProc in front of `parent` for the life of the object.  Nested
// swaps of the same parent leave the outer one in force.
class ParentSwap {
 public:
  explicit ParentSwap(HWND parent) {
    if (!parent || !g.active) return;
    // A swap of this parent already in force (an outer paint), or stuck
    // under someone else's procedure: leave it at that.
    for (Swap& s : swaps) {
      if (s.parent && !IsWindow(s.parent)) s = Swap{};
      if (s.parent == parent) return;
    }
    for (Swap& s : swaps) {
      if (s.parent) continue;
      s.parent = parent;
      s.saved = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ColourProc)));
      if (!s.saved) {
        s.parent = nullptr;
        return;
      }
      slot_ = &s;
      return;
    }
  }
  ~ParentSwap() {
    if (!slot_) return;
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(slot_->parent, GWLP_WNDPROC));
    if (current != ColourProc || !IsWindow(slot_->parent)) {
      if (!IsWindow(slot_->parent)) *slot_ = Swap{};
      return;  // chained over: stays, see `swaps`
    }
    SetWindowLongPtrW(slot_->parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(slot_->saved));
    *slot_ = Swap{};
  }
  ParentSwap(const ParentSwap&) = delete;
  ParentSwap& operator=(const ParentSwap&) = delete;

 private:
  Swap* slot_ = nullptr;
};

// --- controls -----------------------------------------------------------------------------

void PaintPushButton(HWND button, HDC given) {
  PAINTSTRUCT ps;
  HDC dc = given ? given : BeginPaint(button, &ps);
  RECT r;
  GetClientRect(button, &r);
  LRESULT state = SendMessageW(button, BM_GETSTATE, 0, 0);
  bool pressed = (state & BST_PUSHED) != 0;
  bool enabled = IsWindowEnabled(button) != FALSE;
  FillRect(dc, &r, Brush(pressed ? skin::kHighlight : skin::kFace));
  FrameRect(dc, &r, Brush(skin::kFrame));

  wchar_t text[256] = {};
  int length = GetWindowTextW(button, text, 256);
  HGDIOBJ oldFont = nullptr;
  if (HFONT font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)))
    oldFont = SelectObject(dc, font);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF textColour = pressed ? Colour(skin::kHighlightText) : Colour(skin::kText);
  if (!enabled) {  // halfway between text and face
    COLORREF t = Colour(skin::kText), f = Colour(skin::kFace);
    textColour = RGB((GetRValue(t) + GetRValue(f)) / 2, (GetGValue(t) + GetGValue(f)) / 2,
                     (GetBValue(t) + GetBValue(f)) / 2);
  }
  COLORREF oldColour = SetTextColor(dc, textColour);
  RECT textRect = r;
  if (pressed) OffsetRect(&textRect, 1, 1);
  DrawTextW(dc, text, length, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
  if (GetFocus() == button && !(SendMessageW(button, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
    InflateRect(&r, -3, -3);
    DrawFocusRect(dc, &r);
  }
  if (!given) EndPaint(button, &ps);
}

// Messages after which buttons and combo boxes may have drawn themselves
// directly (not through WM_PAINT), in the system's colours.
bool MayDrawDirectly(UINT message) {
  switch (message) {
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_CLICK:
    case BM_SETSTYLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_CAPTURECHANGED:
    case WM_UPDATEUISTATE:
    case WM_MOUSEWHEEL:
    case WM_COMMAND:
    case CB_SETCURSEL:
    case CB_SELECTSTRING:
    case CB_SHOWDROPDOWN:
      return true;
    default:
      return false;
  }
}

void ColourListView(HWND list) {
  SendMessageW(list, LVM_SETBKCOLOR, 0, LPARAM(Colour(skin::kFieldBack)));
  SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, LPARAM(Colour(skin::kFieldBack)));
  InvalidateRect(list, nullptr, TRUE);
}

// --- the controls' procedure layer ---------------------------------------------------------

struct Layer {
  HWND window;  // null: a free slot
  WNDPROC next;
  ControlType kind;
};
// Slots are reused as windows go; a thread's windows never come near this
// many at once (a control beyond it keeps the system's colours).
const int kLayerSlots = 1024;
Layer layers[kLayerSlots];
int layersUsed = 0;  // no slot at or past this one is taken

Layer* FindLayer(HWND window) {
  for (int i = 0; i < layersUsed; ++i)
    if (layers[i].window == window) return &layers[i];
  return nullptr;
}

LRESULT CALLBACK LayerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void AddLayer(HWND window, ControlType kind) {
  if (Layer* known = FindLayer(window)) {  // skinned already: a new skin only recolours
    known->kind = kind;
    return;
  }
  // A slot whose window went without its last message reaching us is free.
  int slot = 0;
  while (slot < kLayerSlots && layers[slot].window && IsWindow(layers[slot].window)) ++slot;
  if (slot == kLayerSlots) return;
  auto next = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LayerProc)));
  if (!next) return;
  layers[slot] = Layer{window, next, kind};
  if (slot >= layersUsed) layersUsed = slot + 1;
}

void FreeLayer(Layer* layer) {
  *layer = Layer{};
  while (layersUsed > 0 && !layers[layersUsed - 1].window) --layersUsed;
}

LRESULT CALLBACK LayerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Layer* layer = FindLayer(window);
  if (!layer) return DefWindowProcW(window, message, wParam, lParam);
  const WNDPROC next = layer->next;
  const ControlType kind = layer->kind;
  if (message == WM_NCDESTROY) {
    FreeLayer(layer);
    return CallWindowProcW(next, window, message, wParam, lParam);
  }
  if (kind == ControlType::ListView) {
    // In front only until its creation is done: then coloured and left
    // alone (its procedure belongs to the program and the relay).  Nobody
    // has chained over it that early; if someone has, it stays, passing on.
    LRESULT result = CallWindowProcW(next, window, message, wParam, lParam);
    if (message == WM_CREATE) {
      if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == LayerProc) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
        if (Layer* still = FindLayer(window)) FreeLayer(still);
      } else if (Layer* still = FindLayer(window)) {
        still->kind = ControlType::None;
      }
      if (result != -1 && g.active) ColourListView(window);
    }
    return result;
  }
  if (kind == ControlType::None || !g.active)
    return CallWindowProcW(next, window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      if (kind == ControlType::PushButton) {
        PaintPushButton(window, reinterpret_cast<HDC>(wParam));
        return 0;
      }
      [[fallthrough]];
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT:
    case WM_NCPAINT: {
      ParentSwap swap(GetParent(window));
      return CallWindowProcW(next, window, message, wParam, lParam);
    }
    case WM_CTLCOLOREDIT:  // a combo box passes its parts' requests on
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return Recolour(message, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                      CallWindowProcW(next, window, message, wParam, lParam));
    default:
      break;
  }
  LRESULT result = CallWindowProcW(next, window, message, wParam, lParam);
  if ((kind == ControlType::PushButton || kind == ControlType::Button ||
       kind == ControlType::ComboBox) &&
      MayDrawDirectly(message) && IsWindow(window) && IsWindowVisible(window))
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return result;
}

void SkinControl(HWND control) {
  ControlType kind = TypeOf(control);
  switch (kind) {
    case ControlType::None:
      return;
    case ControlType::ListView:
      ColourListView(control);
      return;
    default:
      AddLayer(control, kind);
      return;
  }
}

BOOL CALLBACK SkinControlEnum(HWND control, LPARAM) {
  SkinControl(control);
  return TRUE;
}

// --- top-level windows ----------------------------------------------------------------------

// A window whose class the program registered and erases with a brush.
bool IsSkinnableRoot(HWND window) {
  if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) return false;
  if (HINSTANCE(GetClassLongPtrW(window, GCLP_HMODULE)) != GetModuleHandleW(nullptr)) return false;
  return GetClassLongPtrW(window, GCLP_HBRBACKGROUND) != 0;
}

bool IsSkinnedRoot(HWND window) {
  return g.active && window &&
         HBRUSH(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)) == Brush(skin::kWindowBack);
}

void SkinRoot(HWND root) {
  SetClassLongPtrW(root, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(Brush(skin::kWindowBack)));
  EnumChildWindows(root, SkinControlEnum, 0);
  RedrawWindow(root, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

struct RootSearch {
  HBRUSH oldBack;
  HWND found[64];
  int count;
};

BOOL CALLBACK FindRootsEnum(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<RootSearch*>(context);
  bool take = search->oldBack
                  ? HBRUSH(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)) == search->oldBack
                  : IsSkinnableRoot(window);
  if (take && search->count < 64) search->found[search->count++] = window;
  return TRUE;
}

// A window being created: its class, style and parent are known, its own
// WM_CREATE has not run yet.
LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND && g.active) {
    HWND window = reinterpret_cast<HWND>(wParam);
    if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) {
      if (IsSkinnableRoot(window))
        SetClassLongPtrW(window, GCLP_HBRBACKGROUND,
                         reinterpret_cast<LONG_PTR>(Brush(skin::kWindowBack)));
    } else if (IsSkinnedRoot(GetAncestor(window, GA_ROOT))) {
      const ControlType kind = TypeOf(window);
      if (kind != ControlType::None) AddLayer(window, kind);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

extern "C" int WINAPI SkinH_AttachRes(const void* data, int size, const char* password, int, int,
                                      int) {
  (void)password;
  skin::SkinColours colours;
  if (!skin::ParseSkin(data, size, &colours)) return 0;

  HBRUSH brushes[skin::kSkinColourCount] = {};
  for (int i = 0; i < skin::kSkinColourCount; ++i) {
    brushes[i] = CreateSolidBrush(COLORREF(colours.colour[i]));
    if (!brushes[i]) {
      for (HBRUSH b : brushes)
        if (b) DeleteObject(b);
      return 0;
    }
  }

  // The windows to recolour: those of the old skin, or on the first call
  // every skinnable top-level window of the thread.
  RootSearch roots = {g.active ? Brush(skin::kWindowBack) : nullptr, {}, 0};
  EnumThreadWindows(GetCurrentThreadId(), FindRootsEnum, reinterpret_cast<LPARAM>(&roots));

  HBRUSH old[skin::kSkinColourCount];
  for (int i = 0; i < skin::kSkinColourCount; ++i) {
    old[i] = g.brush[i];
    g.brush[i] = brushes[i];
  }
  g.colours = colours;
  g.active = true;

  if (!g.hook || g.hookThread != GetCurrentThreadId()) {
    if (g.hook) UnhookWindowsHookEx(g.hook);
    g.hook = SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
    g.hookThread = g.hook ? GetCurrentThreadId() : 0;
  }
  for (int i = 0; i < roots.count; ++i) SkinRoot(roots.found[i]);
  for (HBRUSH b : old)
    if (b) DeleteObject(b);
  return 1;
}
