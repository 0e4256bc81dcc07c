// The file system itself, read from a lookup's worker thread.
#include "toolkit/win32/win32_worker_files.h"

#include "toolkit/win32/win_api.h"

#include "toolkit/text_codec.h"

namespace tk {
namespace {

// Larger files are no lyrics; they are not read into memory.
const LONGLONG kMaxLyricsFileBytes = 64ll << 20;

class Win32Files : public WorkerFiles {
 public:
  bool IsFile(const std::string& path) override {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool Read(const std::string& path, std::string* bytes) override {
    bytes->clear();
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxLyricsFileBytes;
    if (ok) {
      bytes->resize(size_t(size.QuadPart));
      size_t done = 0;
      while (ok && done < bytes->size()) {
        DWORD got = 0;
        ok = ReadFile(file, &(*bytes)[done], DWORD(bytes->size() - done), &got, nullptr) && got > 0;
        done += got;
      }
      bytes->resize(done);
    }
    CloseHandle(file);
    return ok;
  }
};

}  // namespace

std::shared_ptr<WorkerFiles> MakeWin32WorkerFiles() { return std::make_shared<Win32Files>(); }

}  // namespace tk
