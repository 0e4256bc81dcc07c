// The skin services on Windows: the engine image held as resource 201
// (RCDATA) of the program, and SkinH_EL.dll bound by its full path.
#include "toolkit/win32/win_api.h"

#include <string>

#include "player/skin_win32.h"
#include "toolkit/text_codec.h"

namespace player {

namespace {

// int __stdcall SkinH_AttachRes(data, size, password, 0, 0, 0)
using AttachResProc = int(WINAPI*)(const void* data, int size, const char* password, int, int, int);

class Win32Skin final : public SkinEngine {
 public:
  std::string EngineImage() override {
    HMODULE program = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(201), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!found) return {};
    DWORD size = SizeofResource(program, found);
    HGLOBAL loaded = LoadResource(program, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return {};
    return std::string(static_cast<const char*>(bytes), size);
  }

  void SetFileAttributes(const std::string& path, uint32_t attributes) override {
    std::wstring wide = tk::Wide(path);
    if (!wide.empty()) ::SetFileAttributesW(wide.c_str(), attributes);
  }

  bool AttachRes(const std::string& libraryPath, const void* data, int size) override {
    if (!attach_) {  // bound at the first call that finds it
      std::wstring wide = tk::Wide(libraryPath);
      HMODULE library = wide.empty() ? nullptr : LoadLibraryW(wide.c_str());
      if (library) {
        attach_ = reinterpret_cast<AttachResProc>(
            reinterpret_cast<void*>(GetProcAddress(library, "SkinH_AttachRes")));
        if (!attach_) FreeLibrary(library);  // otherwise kept for the run
      }
    }
    if (!attach_) return false;
    attach_(data, size, "", 0, 0, 0);
    return true;
  }

 private:
  AttachResProc attach_ = nullptr;
};

}  // namespace

SkinEngine& Win32SkinEngine() {
  static Win32Skin services;
  return services;
}

}  // namespace player
