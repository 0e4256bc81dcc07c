// The contract cases against the in-memory layer: the user's doings are the
// layer's own test drivers.
#include "tests/contract/layer.h"
#include "toolkit/headless/headless.h"

namespace contract {
namespace {

// Runs the contract cases on the in-memory toolkit, where each user action calls the toolkit's own
// test driver directly.
class HeadlessLayer : public Layer {
 public:
  // Fields are built in declaration order, sys_ then ui_ then windows_, so each constructor
  // receives an object that is already built.
  HeadlessLayer() : ui_(sys_), windows_(ui_) {}
  const char* Name() const override { return "headless"; }
  tk::Toolkit& ui() override { return ui_; }
  void Minimise(int window) override { ui_.Minimise(window); }
  void PressCloseBox(int window) override { ui_.Close(window); }
  void ClickButton(tk::ControlRef button) override { ui_.Fire(button, tk::EventKind::Clicked); }
  bool RunUntil(const std::function<bool()>& done, int deadlineMs) override {
    // Advances the clock one millisecond at a time and checks done before each step; with a
    // deadline of 0 it never advances.
    for (int ms = 0; ms < deadlineMs && !done(); ++ms) ui_.Advance(1);
    // Checks once more, so a condition met on the last step still counts as success.
    return done();
  }
  tk::NativeWindows& windows() override { return windows_; }

 private:
  tk::headless::HeadlessPlatform sys_;
  tk::headless::HeadlessToolkit ui_;
  tk::headless::HeadlessWindows windows_;
};

}  // namespace

std::unique_ptr<Layer> MakeLayer() { return std::make_unique<HeadlessLayer>(); }

}  // namespace contract
