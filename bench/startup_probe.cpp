// Starts a program and reports when its first shown top-level window
// answers messages: the time from CreateProcess to that answer, and how many
// modules (the program and its DLLs) the process has loaded by then.
//   startup_probe.exe FOLDER PROGRAM HOLD_MS
// Prints "ready MS MODULES" (and the modules' names on stderr), then keeps
// the program running for HOLD_MS (the caller reads its resident set
// meanwhile) and ends it (by force: nothing it would save on closing is
// wanted, and the list file stays as it was).  Exit
// status 0 when the window answered, 1 when it did not within 120 s.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

struct Search {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindShown(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process || !IsWindowVisible(window)) return TRUE;
  if (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) return TRUE;
  search->found = window;
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const std::wstring folder = argv[1];
  std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
  const DWORD hold = DWORD(_wtoi(argv[3]));

  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &info))
    return 1;
  Search search = {info.dwProcessId, nullptr};
  DWORD_PTR answer = 0;
  double ms = 0;
  for (;;) {
    QueryPerformanceCounter(&now);
    ms = 1000.0 * double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    if (ms > 120000 || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) {
      TerminateProcess(info.hProcess, 1);
      return 1;
    }
    search.found = nullptr;
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
    if (search.found &&
        SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer))
      break;
    Sleep(1);
  }
  QueryPerformanceCounter(&now);
  ms = 1000.0 * double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
  HMODULE modules[1024];
  DWORD bytes = 0;
  EnumProcessModules(info.hProcess, modules, sizeof(modules), &bytes);
  std::printf("ready %.1f %lu\n", ms, static_cast<unsigned long>(bytes / sizeof(HMODULE)));
  std::fflush(stdout);
  for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 1024; ++i) {  // their names, for a look
    wchar_t name[MAX_PATH] = {};
    if (GetModuleBaseNameW(info.hProcess, modules[i], name, MAX_PATH))
      std::fwprintf(stderr, L"%ls\n", name);
  }

  Sleep(hold);
  TerminateProcess(info.hProcess, 0);
  WaitForSingleObject(info.hProcess, 30000);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 0;
}
