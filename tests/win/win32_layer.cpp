// The contract cases against the Win32 layer: the user's doings are the real
// messages, sent as the system sends them for a click or the close box.
#include "tests/contract/layer.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace contract {
namespace {

class Win32Layer : public Layer {
 public:
  const char* Name() const override { return "win32"; }
  tk::Toolkit& ui() override { return ui_; }
  void Minimise(int window) override {
    HWND hwnd = Hwnd(tk::ControlRef{window, 0});
    ShowWindow(hwnd, SW_MINIMIZE);
    // The minimise may finish through posted messages: wait for it, not for a time.
    RunUntil([hwnd] { return IsIconic(hwnd) != FALSE; }, 10000);
    ui_.ProcessPendingEvents();
  }
  void PressCloseBox(int window) override {
    SendMessageW(Hwnd(tk::ControlRef{window, 0}), WM_CLOSE, 0, 0);
  }
  void ClickButton(tk::ControlRef button) override { SendMessageW(Hwnd(button), BM_CLICK, 0, 0); }
  bool RunUntil(const std::function<bool()>& done, int deadlineMs) override {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < DWORD(deadlineMs)) {
      ui_.ProcessPendingEvents();
      Sleep(1);
    }
    return done();
  }
  tk::NativeWindows& windows() override { return windows_; }

 private:
  HWND Hwnd(tk::ControlRef ref) { return static_cast<HWND>(ui_.Handle(ref)); }
  tk::Win32Toolkit ui_;
  tk::Win32NativeWindows windows_;
};

}  // namespace

std::unique_ptr<Layer> MakeLayer() { return std::make_unique<Win32Layer>(); }

}  // namespace contract
