// Top-level windows for the docking tests: rectangles and procedure chains,
// with MoveWindow delivering WM_MOVE / WM_SIZE through the chain inside the
// call, and destruction delivering WM_DESTROY then WM_NCDESTROY, as the
// system does.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "docking/dock_geometry.h"
#include "toolkit/platform.h"

namespace docking::testing {

// Every message that reached a window's own (first) procedure.
inline std::vector<std::pair<tk::NativeHandle, uint32_t>>& BaseLog() {
  // Function-local static, so every fake window set shares one log; tests clear it themselves
  // before each case.
  static std::vector<std::pair<tk::NativeHandle, uint32_t>> log;
  return log;
}

inline intptr_t TK_STDCALL BaseProc(tk::NativeHandle w, uint32_t m, uintptr_t, intptr_t) {
  BaseLog().push_back({w, m});
  return 7;  // distinguishable from the default procedure's 0
}

// Counts the logged pairs for window w and message m; each match adds the bool as 1.
inline int BaseCount(tk::NativeHandle w, uint32_t m) {
  int n = 0;
  for (auto& e : BaseLog()) n += e.first == w && e.second == m;
  return n;
}

// Windows live in a map keyed by handle. A destroyed window stays there with alive false, so
// IsWindow, SendMessage, GetWindowRect and MoveWindow refuse it, while At and RectOf still read
// it.
class DockFakeWindows : public tk::NativeWindows {
 public:
  struct Win {
    tk::Rect rect;
    tk::WindowProc proc = &BaseProc;
    bool alive = true;
    std::string className;
    // Counts every MoveWindow call, including one that changes nothing.
    int moves = 0;  // MoveWindow calls
  };

  tk::NativeHandle Add(tk::Rect r, const std::string& className = "") {
    // The counter steps by 0x10 from 0x5000, so the first handle is 0x5010 and each later Add gets
    // a new value.
    return Revive(reinterpret_cast<tk::NativeHandle>(next_ += 0x10), r, className);
  }
  // A new window under an old (destroyed) window's handle value.
  tk::NativeHandle Revive(tk::NativeHandle h, tk::Rect r, const std::string& className = "") {
    // Replaces the whole entry: the procedure goes back to BaseProc, the window is alive again and
    // moves restarts at 0.
    wins_[h] = Win{r, &BaseProc, true, className, 0};
    return h;
  }
  void Destroy(tk::NativeHandle h) {
    // Both messages are sent while the window is still alive, so they pass through its current
    // procedure chain; it is marked dead only afterwards.
    SendMessage(h, kWmDestroy, 0, 0);
    SendMessage(h, 0x0082 /* WM_NCDESTROY */, 0, 0);
    wins_[h].alive = false;
  }
  Win& At(tk::NativeHandle h) { return wins_[h]; }
  tk::Rect RectOf(tk::NativeHandle h) { return wins_[h].rect; }
  void SetRect(tk::NativeHandle h, tk::Rect r) { wins_[h].rect = r; }  // no messages
  int defaultCalls = 0;
  uint32_t lastDefaultMessage = 0;

  // Answers the previous procedure, or nullptr without any change for an unknown or destroyed
  // window.
  tk::WindowProc SetWindowProc(tk::NativeHandle w, tk::WindowProc proc) override {
    if (!IsWindow(w)) return nullptr;
    tk::WindowProc old = wins_[w].proc;
    wins_[w].proc = proc;
    return old;
  }
  tk::WindowProc GetWindowProc(tk::NativeHandle w) override {
    return IsWindow(w) ? wins_[w].proc : nullptr;
  }
  intptr_t CallWindowProc(tk::WindowProc proc, tk::NativeHandle w, uint32_t m, uintptr_t wp,
                          intptr_t lp) override {
    return proc ? proc(w, m, wp, lp) : 0;
  }
  // Records the call and always answers 0.
  intptr_t DefWindowProc(tk::NativeHandle, uint32_t m, uintptr_t, intptr_t) override {
    ++defaultCalls;
    lastDefaultMessage = m;
    return 0;
  }
  intptr_t SendMessage(tk::NativeHandle w, uint32_t m, uintptr_t wp, intptr_t lp) override {
    auto it = wins_.find(w);
    // An unknown window, a destroyed one or one without a procedure answers 0 without any call.
    if (it == wins_.end() || !it->second.alive || !it->second.proc) return 0;
    return it->second.proc(w, m, wp, lp);
  }
  bool IsWindow(tk::NativeHandle w) override {
    auto it = wins_.find(w);
    return it != wins_.end() && it->second.alive;
  }
  bool GetWindowRect(tk::NativeHandle w, tk::Rect* r) override {
    if (!IsWindow(w)) return false;
    *r = wins_[w].rect;
    return true;
  }
  bool MoveWindow(tk::NativeHandle w, int x, int y, int width, int height, bool) override {
    if (!IsWindow(w)) return false;
    Win& win = wins_[w];
    ++win.moves;
    tk::Rect old = win.rect;
    // The new rectangle is stored before the messages go out, so a procedure reading it during
    // WM_MOVE or WM_SIZE sees the new place. Moving {0,0,100,100} to x 10 with the same size sends
    // WM_MOVE only.
    win.rect = tk::Rect{x, y, x + width, y + height};
    if (old.left != x || old.top != y) SendMessage(w, kWmMove, 0, 0);
    if (old.right - old.left != width || old.bottom - old.top != height)
      SendMessage(w, kWmSize, 0, 0);
    return true;
  }
  tk::NativeHandle FindWindow(const std::string& className) override {
    // Walks the map in handle order and answers the first live window with that class, or nullptr
    // if there is none.
    for (auto& [h, win] : wins_)
      if (win.alive && win.className == className) return h;
    return nullptr;
  }
  tk::Rect ScreenRect() override { return tk::Rect{0, 0, 1024, 768}; }

 private:
  std::map<tk::NativeHandle, Win> wins_;
  uintptr_t next_ = 0x5000;
};

}  // namespace docking::testing
