// The GUI-thread dispatcher on Windows: a message-only window of the GUI
// thread, woken by a posted message, runs the queued tasks from the
// thread's own message loop (also inside menus and dialogs).
#include "toolkit/win32/win32_gui_dispatch.h"

#include "toolkit/win32/win_api.h"

#include <deque>
#include <mutex>

namespace tk {
namespace {

const wchar_t kClassName[] = L"OrvikLyricsDispatch";
const UINT kWakeMessage = WM_APP + 0x4C;

class Win32GuiDispatcher : public GuiDispatcher {
 public:
  Win32GuiDispatcher() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                              nullptr);
    if (window_) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Win32GuiDispatcher() override { Close(); }

  void Post(std::function<void()> task) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!window_) return;  // closed
    tasks_.push_back(std::move(task));
    // Posted under the lock: Close cannot destroy the window in between.
    PostMessageW(window_, kWakeMessage, 0, 0);
  }

  size_t RunPosted() override {
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!window_) return 0;
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
    return tasks.size();
  }

  void Close() override {
    std::deque<std::function<void()>> dropped;
    HWND window;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      window = window_;
      window_ = nullptr;
      dropped.swap(tasks_);
    }
    // Only the GUI thread closes; a last reference released by a worker
    // finds the window gone already.
    if (window) DestroyWindow(window);
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWakeMessage) {
      auto* self = reinterpret_cast<Win32GuiDispatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      if (self) self->RunPosted();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  HWND window_ = nullptr;
};

}  // namespace

std::shared_ptr<GuiDispatcher> MakeWin32GuiDispatcher() {
  return std::make_shared<Win32GuiDispatcher>();
}

}  // namespace tk
