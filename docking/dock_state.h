// Run-wide state of the docking module (owned by docking/).
#pragma once

#include <cstdint>

namespace docking {

struct DockState {
  int32_t dockSnapDistance = 0;
};

}  // namespace docking
