// Raw windows for the headless layer: rectangles from the toolkit's
// properties and a window-procedure chain per window.
#include <algorithm>
#include <mutex>

#include "toolkit/headless/headless.h"

namespace tk::headless {
namespace {

constexpr uint32_t kRelayMessage = 0x8075;  // the relay library's message to a label

// What reached the default procedure, per window handle.  The procedure is a
// plain function, so its log lives here; handles are unique per machine.
std::mutex gLogLock;
std::map<NativeHandle, std::vector<HeadlessWindows::Message>> gLog;
// gInstances counts live HeadlessWindows objects; when the last one goes, gLog is cleared so a
// fresh set starts empty.
int gInstances = 0;

intptr_t TK_STDCALL DefaultWindowProc(NativeHandle window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam) {
  std::lock_guard<std::mutex> lock(gLogLock);
  gLog[window].push_back(HeadlessWindows::Message{message, wParam, lParam});
  return 0;
}

}  // namespace

HeadlessWindows::HeadlessWindows(HeadlessToolkit& ui) : ui_(ui) {
  std::lock_guard<std::mutex> lock(gLogLock);
  ++gInstances;
}

HeadlessWindows::~HeadlessWindows() {
  std::lock_guard<std::mutex> lock(gLogLock);
  if (--gInstances == 0) gLog.clear();
}

WindowProc HeadlessWindows::DefaultProc() { return &DefaultWindowProc; }

// Foreign windows draw handles from the same machine counter as toolkit controls, so the two never
// collide. They exist only in foreign_.
NativeHandle HeadlessWindows::AddWindow(const std::string& className, Rect rect) {
  NativeHandle h = ui_.platform().machine().NewHandle();
  foreign_[h] = Foreign{className, rect};
  return h;
}

std::vector<HeadlessWindows::Message> HeadlessWindows::DefaultMessages(NativeHandle window) {
  std::lock_guard<std::mutex> lock(gLogLock);
  auto it = gLog.find(window);
  return it == gLog.end() ? std::vector<Message>{} : it->second;
}

bool HeadlessWindows::IsWindow(NativeHandle window) {
  // A null handle is never a window; otherwise the handle must belong to a toolkit control or a
  // foreign window.
  return window && (!ui_.FromHandle(window).IsNull() || foreign_.count(window));
}

WindowProc HeadlessWindows::GetWindowProc(NativeHandle window) {
  if (!IsWindow(window)) return nullptr;
  auto it = procs_.find(window);
  // A window with no installed procedure reports DefaultWindowProc, so chains always end there.
  return it == procs_.end() ? &DefaultWindowProc : it->second;
}

// Returns the previous procedure so the caller can chain to it through CallWindowProc. Unknown
// handles are refused and give nullptr.
WindowProc HeadlessWindows::SetWindowProc(NativeHandle window, WindowProc proc) {
  if (!IsWindow(window)) return nullptr;
  WindowProc old = GetWindowProc(window);
  procs_[window] = proc;
  return old;
}

// BottomProc ends every chain. The relay message sent to a label becomes a Feedback event and the
// handler's result is returned; every other message is only logged.
intptr_t HeadlessWindows::BottomProc(NativeHandle window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam) {
  const ControlRef ref = ui_.FromHandle(window);
  if (message == kRelayMessage && ui_.TakesFeedback(ref))
    return intptr_t(ui_.Fire(ref, EventKind::Feedback, int64_t(wParam), int64_t(lParam)));
  return DefaultWindowProc(window, message, wParam, lParam);
}

intptr_t HeadlessWindows::CallWindowProc(WindowProc proc, NativeHandle window, uint32_t message,
                                         uintptr_t wParam, intptr_t lParam) {
  // Forwarding to DefaultWindowProc through here reaches BottomProc, so relay feedback still
  // arrives. A null procedure gives 0.
  if (proc == &DefaultWindowProc) return BottomProc(window, message, wParam, lParam);
  return proc ? proc(window, message, wParam, lParam) : 0;
}

intptr_t HeadlessWindows::DefWindowProc(NativeHandle window, uint32_t message, uintptr_t wParam,
                                        intptr_t lParam) {
  // Unlike the chain's end, this path only logs and never raises Feedback.
  return DefaultWindowProc(window, message, wParam, lParam);
}

intptr_t HeadlessWindows::SendMessage(NativeHandle window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam) {
  WindowProc proc = GetWindowProc(window);
  if (proc == &DefaultWindowProc) return BottomProc(window, message, wParam, lParam);
  return proc ? proc(window, message, wParam, lParam) : 0;
}

// Foreign windows answer first. A control's rectangle is offset by its window's position: a window
// at (100,50) and a control at (10,20) sized 30×40 give (110,70,140,110).
bool HeadlessWindows::GetWindowRect(NativeHandle window, Rect* rect) {
  auto f = foreign_.find(window);
  if (f != foreign_.end()) {
    *rect = f->second.rect;
    return true;
  }
  ControlRef ref = ui_.FromHandle(window);
  if (ref.IsNull()) return false;
  ControlRef top{ref.window, 0};
  int left = int(ui_.GetInt(ref, Prop::Left)), y = int(ui_.GetInt(ref, Prop::Top));
  if (!ref.IsWindow()) {  // a control: inside its window (no frame in this layer)
    left += int(ui_.GetInt(top, Prop::Left));
    y += int(ui_.GetInt(top, Prop::Top));
  }
  *rect = Rect{left, y, left + int(ui_.GetInt(ref, Prop::Width)),
               y + int(ui_.GetInt(ref, Prop::Height))};
  return true;
}

bool HeadlessWindows::MoveWindow(NativeHandle window, int x, int y, int width, int height,
                                 bool repaint) {
  auto f = foreign_.find(window);
  if (f != foreign_.end()) {
    f->second.rect = Rect{x, y, x + width, y + height};
    return true;
  }
  ControlRef ref = ui_.FromHandle(window);
  if (ref.IsNull()) return false;
  // The toolkit raises its moved / sized events as the window changes.
  ui_.SetPlace(ref, x, y, width, height);
  return true;
}

// Returns the first foreign window with that class in foreign_ order. Toolkit windows never match.
NativeHandle HeadlessWindows::FindWindow(const std::string& className) {
  for (auto& [h, f] : foreign_) {
    if (f.className == className) return h;
  }
  return nullptr;
}

}  // namespace tk::headless

namespace tk::headless {

// With no work areas the whole screen is returned. Strict comparisons keep the earlier area on
// ties. Example: overlaps of 100 and 400 pick the second area.
Rect HeadlessWindows::WorkAreaNear(const Rect& place) {
  if (workAreas.empty()) return screen;
  // Most overlap first; with none, the least distance between the rectangles.
  auto overlap = [&](const Rect& a) {
    // The widths are computed in 64 bits so products of large coordinates cannot overflow.
    int64_t w = int64_t(std::min(a.right, place.right)) - std::max(a.left, place.left);
    int64_t h = int64_t(std::min(a.bottom, place.bottom)) - std::max(a.top, place.top);
    return w > 0 && h > 0 ? w * h : 0;
  };
  auto distance = [&](const Rect& a) {
    int64_t dx =
        std::max<int64_t>({0, int64_t(a.left) - place.right, int64_t(place.left) - a.right});
    int64_t dy =
        std::max<int64_t>({0, int64_t(a.top) - place.bottom, int64_t(place.top) - a.bottom});
    // The squared distance keeps the same order as the true distance without taking a root.
    return dx * dx + dy * dy;
  };
  const Rect* best = &workAreas.front();
  for (const Rect& a : workAreas) {
    if (overlap(a) > overlap(*best) ||
        (overlap(*best) == 0 && overlap(a) == 0 && distance(a) < distance(*best)))
      best = &a;
  }
  return *best;
}

}  // namespace tk::headless
