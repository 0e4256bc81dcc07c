// The least a windowed program does: one class, one shown top-level window,
// a message loop.  bench/playback_cpu.sh compares the player's start-up time
// and resident set with this one's.
//   minimal_window.exe
#include <windows.h>

#include "bench/plain_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  if (!bench::RegisterPlainWindowClass(instance, L"MinimalWindow")) return 1;
  HWND window = CreateWindowExW(0, L"MinimalWindow", L"minimal", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                100, 50, 560, 420, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  UpdateWindow(window);
  return bench::RunMessageLoop();
}
