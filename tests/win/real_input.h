// Real input through the system's queue, as a user gives it: the pointer
// at screen pixels, keys going down and up.  Nothing here waits: each test
// waits for what its input must bring about.
#pragma once

#include "toolkit/win32/win_api.h"

#include <cstdint>

namespace real_input {

// One mouse input at screen (x, y): the place goes with every input, so a
// button can never land where the pointer was before.
inline void MouseAt(int x, int y, DWORD buttons = 0) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = LONG((int64_t(x) * 65536 + w - 1) / w);
  in.mi.dy = LONG((int64_t(y) * 65536 + h - 1) / h);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
  SendInput(1, &in, sizeof(INPUT));
}

// `key` going down, or up.
inline void Key(WORD key, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof(INPUT));
}

}  // namespace real_input
