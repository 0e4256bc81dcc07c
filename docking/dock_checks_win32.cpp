// Checks that the docking module's portable message values and structures
// are the platform's own.
#include "toolkit/win32/win_api.h"

#include <cstddef>
#include <type_traits>

#include "docking/dock_geometry.h"
#include "docking/docking.h"

namespace docking {

static_assert(kWmDestroy == WM_DESTROY && kWmMove == WM_MOVE && kWmSize == WM_SIZE, "messages");
static_assert(kWmNcMouseMove == WM_NCMOUSEMOVE && kWmNcLButtonDown == WM_NCLBUTTONDOWN, "messages");
static_assert(kWmSizing == WM_SIZING && kWmMoving == WM_MOVING, "messages");
static_assert(kWmEnterSizeMove == WM_ENTERSIZEMOVE && kWmExitSizeMove == WM_EXITSIZEMOVE,
              "messages");
static_assert(kHtCaption == HTCAPTION && HTLEFT == 10 && HTRIGHT == 11 && HTTOP == 12 &&
                  HTTOPLEFT == 13 && HTTOPRIGHT == 14 && HTBOTTOM == 15 && HTBOTTOMLEFT == 16 &&
                  HTBOTTOMRIGHT == 17,
              "hit-test codes");
static_assert(WMSZ_LEFT == 1 && WMSZ_RIGHT == 2 && WMSZ_TOP == 3 && WMSZ_TOPLEFT == 4 &&
                  WMSZ_TOPRIGHT == 5 && WMSZ_BOTTOM == 6 && WMSZ_BOTTOMLEFT == 7 &&
                  WMSZ_BOTTOMRIGHT == 8,
              "sizing edges");
static_assert(sizeof(DockMsgRect) == sizeof(RECT) &&
                  offsetof(DockMsgRect, left) == offsetof(RECT, left) &&
                  offsetof(DockMsgRect, top) == offsetof(RECT, top) &&
                  offsetof(DockMsgRect, right) == offsetof(RECT, right) &&
                  offsetof(DockMsgRect, bottom) == offsetof(RECT, bottom),
              "RECT layout");
// The docking procedure is installed as a real WNDPROC, and procedures and
// handles are held at their full pointer size.
static_assert(std::is_same<decltype(&DockWindowProcEntry), tk::WindowProc>::value, "procedure");
static_assert(sizeof(tk::NativeHandle) == sizeof(HWND), "handles");

}  // namespace docking
