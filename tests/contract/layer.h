// One toolkit layer as the contract cases drive it.  The cases in
// toolkit_contract_test.cpp are compiled into both test programs: against
// the in-memory layer natively and against the Win32 layer under Wine, so
// that what the logic relies on holds the same in both and the fake cannot
// drift from the real thing.
//
// Each test program defines MakeLayer() once (tests/native/headless_layer.cpp,
// tests/win/win32_layer.cpp).  A layer offers the toolkit itself, its raw
// windows, and the few things the user does to a window for which the
// toolkit interface has no call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/platform.h"
#include "toolkit/toolkit.h"

namespace contract {

class Layer {
 public:
  virtual ~Layer() = default;
  virtual const char* Name() const = 0;
  virtual tk::Toolkit& ui() = 0;

  // The user minimises the loaded window; on return it is minimised.
  virtual void Minimise(int window) = 0;
  // The user presses the window's close box (the answer to CanBeClosed decides).
  virtual void PressCloseBox(int window) = 0;
  // The user clicks a button.
  virtual void ClickButton(tk::ControlRef button) = 0;
  // Lets time pass, events (timer ticks) running, until `done` holds or
  // `deadlineMs` have passed; gives `done` at the end.  The in-memory layer
  // moves its clock; the real one waits on the real clock.
  virtual bool RunUntil(const std::function<bool()>& done, int deadlineMs) = 0;
  // The raw windows beneath the toolkit: a message sent there reaches a
  // window as one from outside the toolkit does (the relay library's).
  virtual tk::NativeWindows& windows() = 0;
};

// A fresh layer with no window loaded.
std::unique_ptr<Layer> MakeLayer();

}  // namespace contract
