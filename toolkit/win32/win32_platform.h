// Runtime services and raw window operations of the Win32 layer.
//
// Paths and names arrive as GBK bytes and are converted with code page 936;
// only the wide-character APIs are called.
#pragma once

#include "toolkit/win32/win_api.h"

#include <string>
#include <vector>

#include "toolkit/platform.h"

namespace tk {

// The full path of the program a command line starts with, when it names a
// bare program ("explorer.exe ..."): the file of that name in the Windows
// folder, else in the system folder; "" when it names a folder or neither
// holds it.
std::wstring SystemProgramPath(const std::wstring& commandLine);

class Win32Platform : public Platform {
 public:
  Win32Platform() = default;
  ~Win32Platform() override = default;

  std::string RunDirectory() override;
  bool FileExists(const std::string& path) override;
  bool ReadFile(const std::string& path, std::string* bytes, ReadFault* fault) override;
  using Platform::ReadFile;
  // Pieces of at most 64 KB, read into one buffer used again for each.
  bool ReadFileInPieces(const std::string& path,
                        const std::function<bool(std::string_view piece)>& take,
                        ReadFault* fault) override;
  using Platform::ReadFileInPieces;
  // Writes "<path>.tmp" beside the file, then moves it over the old one.
  bool WriteFile(const std::string& path, const std::string& bytes, WriteFault* fault) override;
  using Platform::WriteFile;
  void DiscardUnfinishedWrite(const std::string& path) override;
  bool IsReadOnly(const std::string& path) override;
  bool CreateDirectories(const std::string& path) override;
  std::vector<FoundEntry> FindFiles(const std::string& pattern, bool directoriesOnly) override;
  std::string FolderIdentity(const std::string& folder) override;
  bool MoveToRecycleBin(const std::string& path) override;
  bool RunProgram(const std::string& commandLine) override;
  bool ShellOpen(const std::string& path) override;

  // Values are kept as REG_SZ decimal text (readable by a 32-bit and a 64-bit
  // build alike); DWORD and QWORD values are read too.
  bool ReadRegistryNumber(const std::string& name, int64_t* value) override;
  void WriteRegistryNumber(const std::string& name, int64_t value) override;
  void DeleteRegistryValue(const std::string& name) override;

  bool OpenNamedEvent(const std::string& name) override;
  bool CreateNamedEvent(const std::string& name) override;
  // A live top-level window whose process runs this same program file, or
  // whose class is the toolkit's window class.
  bool IsProgramMainWindow(NativeHandle window) override;
  void OpenIcon(NativeHandle window) override;

  [[noreturn]] void ExitProcess(int code) override;
  int64_t TickCountMs() override;

  // WinHTTP (win32_http.cpp) on a thread of its own, while this thread
  // handles its window messages; the request ends at httpDeadlineMs.
  HttpAnswer HttpGet(const std::string& url) override;
  int64_t httpDeadlineMs = kHttpDeadlineMs;  // tests shorten it

  std::shared_ptr<GuiDispatcher> MakeGuiDispatcher() override;
  std::shared_ptr<WorkerFiles> FilesForWorker(const std::vector<std::string>& paths) override;

 private:
  std::vector<HANDLE> events_;  // held open for the whole run
};

class Win32NativeWindows : public NativeWindows {
 public:
  WindowProc SetWindowProc(NativeHandle window, WindowProc proc) override;
  WindowProc GetWindowProc(NativeHandle window) override;
  intptr_t CallWindowProc(WindowProc proc, NativeHandle window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) override;
  intptr_t DefWindowProc(NativeHandle window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam) override;
  intptr_t SendMessage(NativeHandle window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam) override;
  bool IsWindow(NativeHandle window) override;
  bool GetWindowRect(NativeHandle window, Rect* rect) override;
  bool MoveWindow(NativeHandle window, int x, int y, int width, int height, bool repaint) override;
  NativeHandle FindWindow(const std::string& className) override;
  Rect ScreenRect() override;
  Rect WorkAreaNear(const Rect& place) override;
};

// The class name of every top-level window the toolkit creates.
extern const wchar_t kToolkitWindowClass[];

}  // namespace tk
