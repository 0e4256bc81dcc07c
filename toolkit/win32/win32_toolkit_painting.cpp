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
  // The static control draws the text (in the colour WM_CTLCOLORSTATIC gives),
  // reached through the procedures beneath ours.
  auto hook = g_feedbackHooks.find(c.hwnd);
  if (hook != g_feedbackHooks.end())
    CallWindowProcW(hook->second.next, c.hwnd, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  else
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

}  // namespace tk
