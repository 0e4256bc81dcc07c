// Presses a button of a running program the way a click does (BM_CLICK:
// the button's own clicked notification to its window), once the program
// is in the state the caller wants.  bench/playback_cpu.sh uses it to stop
// a player that has been playing, to measure what a stopped player costs.
//   press_button.exe WAIT_FOR BUTTON HOLD_MS [THEN]
// Waits for a visible button captioned WAIT_FOR (for example "暂停": the
// player plays), then HOLD_MS more, then presses the button captioned
// BUTTON; with THEN, waits until a button reads THEN (for example "播放":
// the press took).  Prints "pressed" and exits 0; 1 when a step does not
// come within 120 s.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  const wchar_t* caption;
  HWND found;
};

BOOL CALLBACK FindInWindow(HWND child, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  wchar_t cls[32] = {}, text[64] = {};
  GetClassNameW(child, cls, 32);
  GetWindowTextW(child, text, 64);
  if (lstrcmpiW(cls, L"Button") == 0 && IsWindowVisible(child) &&
      std::wstring(text) == search->caption) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK FindInTopLevel(HWND window, LPARAM context) {
  if (!IsWindowVisible(window)) return TRUE;
  EnumChildWindows(window, FindInWindow, context);
  return reinterpret_cast<Search*>(context)->found ? FALSE : TRUE;
}

HWND WaitForButton(const wchar_t* caption) {
  for (int waited = 0; waited < 120000; waited += 50) {
    Search search = {caption, nullptr};
    EnumWindows(FindInTopLevel, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(50);
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  if (!WaitForButton(argv[1])) return 1;
  Sleep(DWORD(_wtoi(argv[3])));
  HWND button = WaitForButton(argv[2]);
  if (!button) return 1;
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer);
  if (argc > 4 && !WaitForButton(argv[4])) return 1;
  std::printf("pressed\n");
  return 0;
}
