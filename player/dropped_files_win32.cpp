// The drop services on Windows: winrelay.dll and the shell's drop calls.
#include "toolkit/win32/win_api.h"

#include <shellapi.h>

#include <string>

#include "player/dropped_files.h"

namespace player {

namespace {

using WinRelayProc = LONG_PTR(WINAPI*)(HWND target, HWND notify1, HWND notify2);

// winrelay.dll from the program's own folder: the bare name would also be
// looked for in the current folder and along PATH.
WinRelayProc LoadWinRelay() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
    if (n == 0) return nullptr;
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  path.resize(path.find_last_of(L"\\/") + 1);
  path += L"winrelay.dll";
  HMODULE library = LoadLibraryW(path.c_str());
  if (!library) return nullptr;
  auto relay = reinterpret_cast<WinRelayProc>(
      reinterpret_cast<void*>(GetProcAddress(library, "WinRelay")));
  if (!relay) FreeLibrary(library);
  return relay;  // the library stays loaded for the run
}

class Win32Drop final : public DropServices {
 public:
  bool WinRelay(tk::NativeHandle target, tk::NativeHandle notify1,
                tk::NativeHandle notify2) override {
    if (!loadTried_) {
      loadTried_ = true;
      relay_ = LoadWinRelay();
    }
    if (!relay_) return false;
    relay_(static_cast<HWND>(target), static_cast<HWND>(notify1), static_cast<HWND>(notify2));
    return true;
  }

  void DragAcceptFiles(tk::NativeHandle window, bool accept) override {
    ::DragAcceptFiles(static_cast<HWND>(window), accept ? TRUE : FALSE);
  }

  uint32_t DragQueryFile(uintptr_t drop, uint32_t index, char* buffer, uint32_t size) override {
    HDROP handle = reinterpret_cast<HDROP>(drop);
    if (index == kDragQueryCount) return ::DragQueryFileW(handle, index, nullptr, 0);
    UINT wideLength = ::DragQueryFileW(handle, index, nullptr, 0);
    if (wideLength == 0) return 0;
    std::wstring wide(size_t(wideLength) + 1, L'\0');
    wideLength = ::DragQueryFileW(handle, index, &wide[0], UINT(wide.size()));
    if (wideLength == 0) return 0;
    // A path that GBK cannot write would come out with '?' in it: a file
    // that does not exist.  Such a path is not given at all.
    BOOL lossy = FALSE;
    int length = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), int(wideLength),
                                     nullptr, 0, nullptr, &lossy);
    if (length <= 0 || lossy) return 0;
    std::string gbk(size_t(length), '\0');
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), int(wideLength), &gbk[0],
                        length, nullptr, nullptr);
    if (!buffer || size == 0) return uint32_t(length);
    uint32_t copied = uint32_t(length) < size ? uint32_t(length) : size - 1;
    gbk.copy(buffer, copied);
    buffer[copied] = '\0';
    return copied;
  }

  void DragFinish(uintptr_t drop) override { ::DragFinish(reinterpret_cast<HDROP>(drop)); }

 private:
  bool loadTried_ = false;
  WinRelayProc relay_ = nullptr;
};

}  // namespace

DropServices& Win32DropServices() {
  static Win32Drop services;
  return services;
}

}  // namespace player
