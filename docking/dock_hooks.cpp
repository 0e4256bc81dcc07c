// The docking window procedure: message dispatch and the snapping of a
// window that is dragged by its caption or resized by a border.
#include "docking/dock_geometry.h"
#include "docking/dock_internal.h"
#include "docking/docking.h"

namespace docking {
namespace {

DockSnapTargets TargetsFor(const DockState& s, int i, bool skipDocked) {
  DockSnapTargets t;
  t.horizontal = &s.dockHorizontalEdges;
  t.vertical = &s.dockVerticalEdges;
  t.windowCount = DockCount(s);
  t.self = i;
  t.distance = s.dockSnapDistance;
  t.isTarget.assign(t.windowCount, 0);
  for (int k = 1; k <= t.windowCount; ++k) {
    bool docked =
        k <= static_cast<int>(s.dockGroupOffsets.size()) && s.dockGroupOffsets[k - 1].docked != 0;
    t.isTarget[k - 1] = k != i && DockEnabled(s, k) && !(skipDocked && docked);
  }
  return t;
}

void PressOnFrame(player::App& app, int i, uintptr_t hitTest) {
  DockState& s = app.dock;
  // A press may start a move or a size: it snaps against where the windows
  // are now, whatever moved them since their edges were last read.
  RefreshDockEdges(app, 0);
  RefreshWorkAreaEdges(app);
  if (hitTest == kHtCaption) {
    tk::Rect r;
    if (ReadDockRect(app, i, &r)) {
      s.dockGrabX = app.ui.MouseX() - r.left;
      s.dockGrabY = app.ui.MouseY() - r.top;
      s.dockGrabWindow = i;
    }
  } else {
    DockFixedSides f;
    if (hitTest <= 17 && FixedSidesFromHitTest(static_cast<int>(hitTest), &f)) {
      s.dockLeftFixed = f.left;
      s.dockTopFixed = f.top;
      s.dockRightFixed = f.right;
      s.dockBottomFixed = f.bottom;
    }
  }
  if (DockGroupMode(s, i)) BeginMainWindowDrag(app);
}

void SnapMoving(player::App& app, int i, DockMsgRect* proposed) {
  DockState& s = app.dock;
  if (!proposed || proposed->left == tk::kMinimisedPos || proposed->top == tk::kMinimisedPos)
    return;
  const int w = proposed->right - proposed->left, h = proposed->bottom - proposed->top;
  const int x = app.ui.MouseX(), y = app.ui.MouseY();
  // The grab offset belongs to the move under way: taken at its first step
  // (mouse or keyboard), never borrowed from another window's press.
  if (s.dockGrabPending || s.dockGrabWindow != i) {
    s.dockGrabX = x - proposed->left;
    s.dockGrabY = y - proposed->top;
    s.dockGrabWindow = i;
    s.dockGrabPending = 0;
  }
  tk::Rect r;
  r.left = x - s.dockGrabX;
  r.top = y - s.dockGrabY;
  r.right = r.left + w;
  r.bottom = r.top + h;

  const bool group = DockGroupMode(s, i);
  std::vector<DockFollower> followers;
  if (group) {
    for (int j = 2; j <= DockCount(s) && j <= static_cast<int>(s.dockGroupOffsets.size()); ++j) {
      const DockGroupOffset& g = s.dockGroupOffsets[j - 1];
      tk::Rect rj;
      if (g.docked && ReadDockRect(app, j, &rj))
        followers.push_back({j, g.dx, g.dy, rj.right - rj.left, rj.bottom - rj.top});
    }
  }
  SnapMovingRect(r, TargetsFor(s, i, group), followers);
  *proposed = {r.left, r.top, r.right, r.bottom};
}

void SnapSizing(player::App& app, int i, uintptr_t edge, DockMsgRect* proposed) {
  DockState& s = app.dock;
  if (!proposed) return;
  DockFixedSides f;
  // The system names the dragged border; a press's flags are the fallback.
  if (edge > 8 || !FixedSidesFromSizingEdge(static_cast<int>(edge), &f))
    f = {s.dockLeftFixed != 0, s.dockTopFixed != 0, s.dockRightFixed != 0, s.dockBottomFixed != 0};
  DockSizeLimits limits;
  if (i <= static_cast<int>(s.dockLimits.size())) limits = s.dockLimits[i - 1];
  tk::Rect r{proposed->left, proposed->top, proposed->right, proposed->bottom};
  SnapSizingRect(r, TargetsFor(s, i, false), f, limits);
  *proposed = {r.left, r.top, r.right, r.bottom};
}

}  // namespace

intptr_t TK_STDCALL DockWindowProcEntry(tk::NativeHandle window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam) {
  player::App* app = player::CurrentApp();
  return app ? DockWindowProc(*app, window, message, wParam, lParam) : 0;
}

intptr_t DockWindowProc(player::App& app, tk::NativeHandle window, uint32_t message,
                        uintptr_t wParam, intptr_t lParam) {
  DockState& s = app.dock;
  const int n = DockCount(s);
  // The live registration of this handle; failing that, the latest
  // destroyed one, whose last messages still go to its own procedure.
  int live = 0, dead = 0;
  for (int i = 1; i <= n; ++i) {
    if (s.dockWindows[i - 1] != window) continue;
    if (DockEnabled(s, i)) {
      live = i;
      break;
    }
    dead = i;
  }
  const int i = live ? live : dead;
  if (live && s.dockHooksInstalled) HandleDockMessage(app, i, message, wParam, lParam);
  tk::WindowProc saved =
      i && i <= static_cast<int>(s.dockOldProcs.size()) ? s.dockOldProcs[i - 1] : nullptr;
  if (saved) return app.win.CallWindowProc(saved, window, message, wParam, lParam);
  return app.win.DefWindowProc(window, message, wParam, lParam);
}

void HandleDockMessage(player::App& app, int i, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) {
  DockState& s = app.dock;
  if (!DockEnabled(s, i) || i > DockCount(s)) return;
  switch (message) {
    case kWmMoving:
      SnapMoving(app, i, reinterpret_cast<DockMsgRect*>(lParam));
      break;
    case kWmMove:
      if (DockGroupMode(s, i)) {
        FollowMainWindow(app);
      } else {
        RefreshDockEdges(app, i);
        UpdateDockAdjacency(app, i);
      }
      break;
    case kWmNcLButtonDown:
      PressOnFrame(app, i, wParam);
      break;
    case kWmNcMouseMove:
      if (DockGroupMode(s, i)) EndMainWindowDrag(app);
      break;
    case kWmSize:
      RefreshDockEdges(app, 0);
      UpdateDockAdjacency(app, i);
      break;
    case kWmSizing:
      SnapSizing(app, i, wParam, reinterpret_cast<DockMsgRect*>(lParam));
      break;
    case kWmEnterSizeMove:
      // Also a move from the keyboard, which no press announces.
      RefreshDockEdges(app, 0);
      s.dockGrabPending = 1;
      break;
    case kWmExitSizeMove:
      // The main window's drag is over: the group is measured again from
      // where everybody ended, not only when the pointer next crosses its
      // frame.
      if (DockGroupMode(s, i)) EndMainWindowDrag(app);
      break;
    case kWmDestroy:
      SetDockWindowEnabled(app, i, 0);
      break;
    default:
      break;
  }
}

}  // namespace docking
