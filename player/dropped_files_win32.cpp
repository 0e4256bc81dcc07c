// The drop services on Windows: winrelay.dll and the shell's drop calls.
#include "toolkit/win32/win_api.h"

#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "player/dropped_files_win32.h"
#include "toolkit/text_codec.h"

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
  auto relay =
      reinterpret_cast<WinRelayProc>(reinterpret_cast<void*>(GetProcAddress(library, "WinRelay")));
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

  // What the shell's DragAcceptFiles does, without loading the shell at
  // start: the window's extended style says whether it takes dropped files.
  void DragAcceptFiles(tk::NativeHandle window, bool accept) override {
    HWND handle = static_cast<HWND>(window);
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    const LONG_PTR wanted =
        accept ? style | WS_EX_ACCEPTFILES : style & ~LONG_PTR(WS_EX_ACCEPTFILES);
    if (wanted != style) SetWindowLongPtrW(handle, GWL_EXSTYLE, wanted);
  }

  uint32_t DragQueryFile(uintptr_t drop, uint32_t index, char* buffer, uint32_t size) override {
    HDROP handle = reinterpret_cast<HDROP>(drop);
    if (index == kDragQueryCount) return ::DragQueryFileW(handle, index, nullptr, 0);
    // A path that GBK cannot write would come out with '?' in it: a file
    // that does not exist.  Such a path is not given at all.
    bool notGbk = false;
    const std::string gbk = tk::NarrowName(WidePath(drop, index), &notGbk);
    if (gbk.empty() || notGbk) return 0;
    if (!buffer || size == 0) return uint32_t(gbk.size());
    uint32_t copied = gbk.size() < size ? uint32_t(gbk.size()) : size - 1;
    gbk.copy(buffer, copied);
    buffer[copied] = '\0';
    return copied;
  }

  std::string PathOutsideGbk(uintptr_t drop, uint32_t index) override {
    bool notGbk = false;
    std::string shown = tk::NarrowName(WidePath(drop, index), &notGbk);
    return notGbk ? shown : std::string();
  }

  void DragFinish(uintptr_t drop) override {
    if (drop == readDrop_) {
      readDrop_ = 0;
      paths_.clear();
    }
    ::DragFinish(reinterpret_cast<HDROP>(drop));
  }

 private:
  // The paths of the drop block (DROPFILES, then the paths, each ended by a
  // zero, and one more zero), wide or in the ANSI code page.  Left empty
  // when the block cannot be read whole; the shell's call answers then.
  void ReadDrop(HDROP handle) {
    readDrop_ = 0;
    paths_.clear();
    const SIZE_T bytes = GlobalSize(handle);
    const auto* header = static_cast<const DROPFILES*>(GlobalLock(handle));
    if (!header) return;
    bool whole = false;
    if (bytes >= sizeof(DROPFILES) && header->pFiles >= sizeof(DROPFILES) &&
        header->pFiles < bytes) {
      const char* at = reinterpret_cast<const char*>(header) + header->pFiles;
      const char* end = reinterpret_cast<const char*>(header) + bytes;
      if (header->fWide) {
        const wchar_t* p = reinterpret_cast<const wchar_t*>(at);
        const wchar_t* last = reinterpret_cast<const wchar_t*>(end - (end - at) % sizeof(wchar_t));
        while (p < last && *p) {
          const wchar_t* start = p;
          while (p < last && *p) ++p;
          if (p == last) break;
          paths_.emplace_back(start, p);
          ++p;
        }
        whole = p < last;
      } else {
        const char* p = at;
        while (p < end && *p) {
          const char* start = p;
          while (p < end && *p) ++p;
          if (p == end) break;
          int n = MultiByteToWideChar(CP_ACP, 0, start, int(p - start), nullptr, 0);
          std::wstring path(size_t(n > 0 ? n : 0), L'\0');
          if (n > 0) MultiByteToWideChar(CP_ACP, 0, start, int(p - start), &path[0], n);
          paths_.push_back(std::move(path));
          ++p;
        }
        whole = p < end;
      }
    }
    GlobalUnlock(handle);
    if (whole) {
      readDrop_ = reinterpret_cast<uintptr_t>(handle);
    } else {
      paths_.clear();
    }
  }

  // Path `index` of the drop as the shell has it; "" when there is none.
  std::wstring WidePath(uintptr_t drop, uint32_t index) {
    HDROP handle = reinterpret_cast<HDROP>(drop);
    // The shell finds path i by walking the i paths before it, so a drop of
    // n files read path by path costs the square of n: the paths are read
    // once per drop instead.
    if (drop != readDrop_) ReadDrop(handle);
    if (readDrop_ == drop && index < paths_.size()) return paths_[index];
    UINT length = ::DragQueryFileW(handle, index, nullptr, 0);
    if (length == 0) return std::wstring();
    std::wstring wide(size_t(length) + 1, L'\0');
    wide.resize(::DragQueryFileW(handle, index, &wide[0], UINT(wide.size())));
    return wide;
  }

  uintptr_t readDrop_ = 0;
  std::vector<std::wstring> paths_;
  bool loadTried_ = false;
  WinRelayProc relay_ = nullptr;
};

}  // namespace

DropServices& Win32DropServices() {
  static Win32Drop services;
  return services;
}

}  // namespace player
