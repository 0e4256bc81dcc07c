// What the layer paints itself: transparent labels, the window's background
// picture and the canvases' drawings (kept in memory bitmaps).
#include "toolkit/win32/win32_toolkit.h"

#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <cstring>

#include "toolkit/win32/win32_toolkit_internal.h"
#include "toolkit/win32/win32_platform.h"

namespace tk {

namespace {

bool Showing(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// Whether painting a control of the window now can show: the window is
// shown and not minimised.  (Reading its own style asks the window server
// nothing, unlike IsWindowVisible.)
bool WindowShowing(HWND window) {
  return (GetWindowLongPtrW(window, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE)) == WS_VISIBLE;
}

// Calls `f(above, overlap)` for each visible transparent label later in the
// window's form than control `number` (so above it) that overlaps `hwnd`:
// the labels that show it through.  `overlap` is in the window's client
// coordinates.
template <class Window, class F>
void ForEachTransparentAbove(Window& w, int number, HWND hwnd, F f) {
  const RECT own = ChildRect(hwnd);
  for (size_t i = size_t(number); i < w.ctls.size(); ++i) {
    auto& above = w.ctls[i];
    if (above.desc->kind != Kind::TransparentLabel || !above.hwnd || !Showing(above.hwnd)) continue;
    RECT r = ChildRect(above.hwnd), both = {};
    if (IntersectRect(&both, &r, &own)) f(above, both);
  }
}

// The background picture leaves the DC it is kept selected in.
template <class Window>
void ReleaseBackgroundDc(Window& w) {
  if (!w.backgroundDc) return;
  SelectObject(w.backgroundDc, w.backgroundDcOld);
  DeleteDC(w.backgroundDc);
  w.backgroundDc = nullptr;
}

}  // namespace

// A transparent label paints itself again, and so does every transparent
// label above it that shows it through.  Nothing else repaints: the label
// draws what lies beneath it itself.  Within a timer's tick the labels are
// painted when it ends (ShowTickChanges).
void Win32Toolkit::RefreshTransparent(Win& w, Ctl& c) {
  if (!c.hwnd) return;
  if (g_tickDepth > 0 && WindowShowing(w.hwnd)) {
    const ControlRef ref{w.id, c.number};
    if (std::find(g_changedLabels.begin(), g_changedLabels.end(), ref) == g_changedLabels.end())
      g_changedLabels.push_back(ref);
    return;
  }
  if (Showing(c.hwnd)) InvalidateRect(c.hwnd, nullptr, FALSE);
  ForEachTransparentAbove(w, c.number, c.hwnd, [](Ctl& above, RECT overlap) {
    const RECT r = ChildRect(above.hwnd);
    OffsetRect(&overlap, -r.left, -r.top);
    InvalidateRect(above.hwnd, &overlap, FALSE);
  });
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
  if (!w.scratchDc || width > w.scratchWidth || height > w.scratchHeight) {
    const int scratchWidth = std::max(width, w.scratchWidth);
    const int scratchHeight = std::max(height, w.scratchHeight);
    HBITMAP bitmap = CreateCompatibleBitmap(target, scratchWidth, scratchHeight);
    if (!bitmap) return;
    if (!w.scratchDc) {
      w.scratchDc = CreateCompatibleDC(target);
      if (!w.scratchDc) {
        DeleteObject(bitmap);
        return;
      }
      w.scratchDcOld = SelectObject(w.scratchDc, bitmap);
    } else {
      SelectObject(w.scratchDc, bitmap);
      DeleteObject(w.scratchBitmap);
    }
    w.scratchBitmap = bitmap;
    w.scratchWidth = scratchWidth;
    w.scratchHeight = scratchHeight;
  }
  HDC dc = w.scratchDc;
  // Whatever the painting below leaves in the DC (colours, modes, fonts,
  // clipping) is undone at the end: each label starts from a fresh DC's
  // state, clipped to its own size as a bitmap of that size would be.
  const int fresh = SaveDC(dc);
  IntersectClipRect(dc, 0, 0, width, height);
  SetViewportOrgEx(dc, -own.left, -own.top, nullptr);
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
  // The static control draws the text (in the colour WM_CTLCOLORSTATIC gives),
  // reached through the procedures beneath ours.
  auto hook = g_feedbackHooks.find(c.hwnd);
  if (hook != g_feedbackHooks.end())
    CallWindowProcW(hook->second.next, c.hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  else
    DefSubclassProc(c.hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  if (ShowsFocus(c.hwnd)) {  // a label acting as a button, reached by Tab
    RECT whole = {0, 0, width, height};
    DrawFocusRect(dc, &whole);
  }
  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  RestoreDC(dc, fresh);
}

void Win32Toolkit::PaintTransparentNow(Win& w, Ctl& c) {
  if (!c.hwnd || !Showing(c.hwnd)) return;
  HDC dc = GetDC(c.hwnd);
  if (!dc) return;
  PaintTransparent(w, c, dc);
  ReleaseDC(c.hwnd, dc);
}

void Win32Toolkit::ReleasePaintDcs(Win& w) {
  ReleaseBackgroundDc(w);
  if (w.scratchDc) {
    SelectObject(w.scratchDc, w.scratchDcOld);
    DeleteObject(w.scratchBitmap);
    DeleteDC(w.scratchDc);
    w.scratchDc = nullptr;
    w.scratchBitmap = nullptr;
    w.scratchWidth = w.scratchHeight = 0;
  }
}

void Win32Toolkit::LoadBackground(Win& w, const std::string& path) {
  ReleaseBackgroundDc(w);  // it holds the old picture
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
  if (!w.backgroundDc) {
    w.backgroundDc = CreateCompatibleDC(dc);
    if (!w.backgroundDc) return;
    w.backgroundDcOld = SelectObject(w.backgroundDc, w.background);
  }
  for (int y = 0; y < client.bottom; y += w.backgroundHeight)  // tiled
    for (int x = 0; x < client.right; x += w.backgroundWidth)
      BitBlt(dc, x, y, w.backgroundWidth, w.backgroundHeight, w.backgroundDc, 0, 0, SRCCOPY);
}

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

void Win32Toolkit::ShowTickChanges() {
  std::vector<ControlRef> drawn;
  drawn.swap(g_drawnCanvases);
  for (ControlRef ref : drawn) {
    Win* w = FindWin(ref.window);
    Ctl* c = FindCtl(ref);
    if (!w || !c || !c->canvasDc || c->canvasOps == c->canvasShownOps) continue;
    c->canvasShownOps = c->canvasOps;
    if (!WindowShowing(w->hwnd)) {
      InvalidateRect(c->hwnd, nullptr, FALSE);  // painted whenever it shows
      continue;
    }
    if (!Showing(c->hwnd)) continue;  // showing it paints it
    if (HDC dc = GetDC(c->hwnd)) {
      BitBlt(dc, 0, 0, c->canvasWidth, c->canvasHeight, c->canvasDc, 0, 0, SRCCOPY);
      ReleaseDC(c->hwnd, dc);
    }
  }
  // Each changed label, and every transparent label above it that shows it
  // through, painted once, from the bottom up.
  std::vector<ControlRef> changed;
  changed.swap(g_changedLabels);
  std::vector<ControlRef> paint;
  for (ControlRef ref : changed) {
    Win* w = FindWin(ref.window);
    Ctl* c = FindCtl(ref);
    if (!w || !c || !c->hwnd) continue;
    if (!WindowShowing(w->hwnd)) {  // hidden or minimised since the change
      RefreshTransparent(*w, *c);
      continue;
    }
    paint.push_back(ref);
    ForEachTransparentAbove(*w, c->number, c->hwnd, [&](Ctl& above, const RECT&) {
      paint.push_back(ControlRef{ref.window, above.number});
    });
  }
  std::sort(paint.begin(), paint.end(), [](ControlRef a, ControlRef b) {
    return a.window != b.window ? a.window < b.window : a.control < b.control;
  });
  paint.erase(std::unique(paint.begin(), paint.end()), paint.end());
  for (ControlRef ref : paint) {
    Win* w = FindWin(ref.window);
    Ctl* c = FindCtl(ref);
    if (w && c) PaintTransparentNow(*w, *c);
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

}  // namespace tk
