/*
 * Implements the Win32 platform services: reading, writing and listing files, making folders,
 * recycling, starting programs, registry numbers, named events for a single running instance, and
 * thin wrappers over raw window calls. Narrow paths and names go through Wide before any wide API
 * sees them, and names found on disk come back through NarrowName. A write goes first to the side
 * file named by UnfinishedWritePath and replaces the target only after a flush;
 * DiscardUnfinishedWrite later removes such a file or finishes a first save a kill cut short.
 * Failures are reported as ReadFault and WriteFault values mapped from the last Win32 error.
 */
#include "toolkit/win32/win32_platform.h"

#include <shellapi.h>

#include <cwchar>
#include <memory>

#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_gui_dispatch.h"
#include "toolkit/win32/win32_worker_files.h"

namespace tk {

const wchar_t kToolkitWindowClass[] = L"OrvikPlayerWindow";

namespace {

// Doubles the buffer until the name fits: starting at MAX_PATH (260), then 520, 1040 and so on.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &path[0], DWORD(path.size()));
    // A result equal to the buffer size means the name was cut short, so only a smaller count is
    // the whole path.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

// --- files ------------------------------------------------------------------------

std::string Win32Platform::RunDirectory() {
  std::wstring path = ModulePath();
  // The folder is everything before the last separator, without a trailing one; a path with no
  // separator gives "".
  size_t cut = path.find_last_of(L"\\/");
  return Narrow(cut == std::wstring::npos ? std::wstring() : path.substr(0, cut));
}

bool Win32Platform::FileExists(const std::string& path) {
  // An empty path is refused before any system call.
  return !path.empty() && GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// The path matters only for ERROR_ACCESS_DENIED, to tell a folder from a protected file. Callers
// reading an already open handle pass an empty path and get AccessDenied for that error.
ReadFault ReadFaultOf(DWORD error, const std::wstring& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
      return ReadFault::Missing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ReadFault::InUse;
    case ERROR_ACCESS_DENIED: {
      // Opening a folder as a file is refused the same way.
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ReadFault::IsFolder;
      return ReadFault::AccessDenied;
    }
    default:
      return ReadFault::Other;
  }
}

// The file opened for reading, or INVALID_HANDLE_VALUE with *fault set.
HANDLE OpenToRead(const std::string& path, DWORD flags, ReadFault* fault) {
  // Cleared first, so a successful open leaves None.
  if (fault) *fault = ReadFault::None;
  const std::wstring wide = Wide(path);
  // Text that converts to nothing is treated as a missing file, without asking the system.
  if (wide.empty()) {
    if (fault) *fault = ReadFault::Missing;
    return INVALID_HANDLE_VALUE;
  }
  // Sharing read and write lets a file still open for writing elsewhere be read.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE && fault) *fault = ReadFaultOf(GetLastError(), wide);
  return h;
}

}  // namespace

bool Win32Platform::ReadFile(const std::string& path, std::string* bytes, ReadFault* fault) {
  HANDLE h = OpenToRead(path, FILE_ATTRIBUTE_NORMAL, fault);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  // Sizes of 0x7FFFFFFF bytes (2 GB) or more are refused and reported as Other, since the whole
  // file must fit one string and one read.
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x7FFFFFFF;
  std::string out;
  if (ok) {
    out.resize(size_t(size.QuadPart));
    DWORD got = 0;
    // An empty file needs no read at all; otherwise a short count fails like a read error.
    ok = out.empty() ||
         (::ReadFile(h, &out[0], DWORD(out.size()), &got, nullptr) && got == out.size());
    if (!ok && fault) *fault = ReadFaultOf(GetLastError(), std::wstring());
  } else if (fault) {
    *fault = ReadFault::Other;
  }
  CloseHandle(h);
  // Swapping only on success leaves the caller's bytes as they were on any failure.
  if (ok) bytes->swap(out);
  return ok;
}

bool Win32Platform::ReadFileInPieces(const std::string& path,
                                     const std::function<bool(std::string_view piece)>& take,
                                     ReadFault* fault) {
  // Sequential-scan tells the cache the file is read front to back once.
  HANDLE h = OpenToRead(path, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, fault);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Every new page of memory costs the program a fault, so a piece's
  // buffer is small and the same for all of them.
  constexpr DWORD kPiece = 64 * 1024;
  std::unique_ptr<char[]> buffer(new char[kPiece]);
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(h, buffer.get(), kPiece, &got, nullptr)) {
      if (fault) *fault = ReadFaultOf(GetLastError(), std::wstring());
      ok = false;
      break;
    }
    // A zero count is the end of the file. A false from take also ends the loop, but it still
    // counts as success; only a failed read returns false.
    if (got == 0 || !take(std::string_view(buffer.get(), got))) break;
  }
  CloseHandle(h);
  return ok;
}

namespace {

// A folder never counts as read-only here, even with that attribute set.
bool ReadOnlyFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace

bool Win32Platform::IsReadOnly(const std::string& path) {
  return !path.empty() && ReadOnlyFile(Wide(path));
}

namespace {

WriteFault WriteFaultOf(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return WriteFault::DiskFull;
    case ERROR_WRITE_PROTECT:
      return WriteFault::ReadOnlyVolume;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return WriteFault::InUse;
    case ERROR_ACCESS_DENIED:
      return WriteFault::AccessDenied;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return WriteFault::NoFolder;
    default:
      return WriteFault::Other;
  }
}

}  // namespace

bool Win32Platform::WriteFile(const std::string& path, const std::string& bytes,
                              WriteFault* fault) {
  if (fault) *fault = WriteFault::None;
  auto fail = [&](WriteFault why) {
    if (fault) *fault = why;
    return false;
  };
  std::wstring target = Wide(path);
  // A path that converts to nothing is reported as NoFolder.
  if (target.empty()) return fail(WriteFault::NoFolder);
  // Some systems let the rename below replace a read-only file; the user
  // marked it so that it stays as it is.
  if (ReadOnlyFile(target)) {
    // Callers that look at the last error see access denied, as from a refused open.
    SetLastError(ERROR_ACCESS_DENIED);
    return fail(WriteFault::ReadOnlyFile);
  }
  std::wstring temp = Wide(UnfinishedWritePath(path));
  // CREATE_ALWAYS empties any stale side file; share mode 0 keeps others out while it is written.
  HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(WriteFaultOf(GetLastError()));
  DWORD written = 0, error = ERROR_SUCCESS;
  // Empty bytes skip the write and leave an empty file.
  if (!bytes.empty()) {
    if (!::WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr))
      error = GetLastError();
    else if (written != bytes.size())
      error = ERROR_DISK_FULL;  // a short write without an error: no room for the rest
  }
  // The flush puts the bytes on disk before the old file is replaced, so a crash cannot leave a
  // named but empty file.
  if (error == ERROR_SUCCESS && !FlushFileBuffers(h)) error = GetLastError();
  CloseHandle(h);
  bool ok = error == ERROR_SUCCESS;
  WriteFault why = ok ? WriteFault::None : WriteFaultOf(error);
  // Checked again because the file may have been marked read-only during the write.
  if (ok && ReadOnlyFile(target)) {  // marked while the bytes were written
    ok = false;
    why = WriteFault::ReadOnlyFile;
  }
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move itself is on disk.
  if (ok && !MoveFileExW(temp.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
    why = WriteFaultOf(error);
  }
  // On any failure the side file is removed and the saved error is set again, since DeleteFileW
  // may overwrite the last error.
  if (!ok) {
    DeleteFileW(temp.c_str());
    SetLastError(error);
    return fail(why);
  }
  return true;
}

void Win32Platform::DiscardUnfinishedWrite(const std::string& path) {
  const std::wstring target = Wide(path);
  if (target.empty()) return;
  const std::wstring temp = Wide(UnfinishedWritePath(path));
  // With the real file present, any side file is an abandoned write and is dropped.
  if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
    DeleteFileW(temp.c_str());
    return;
  }
  // A first save killed before its bytes took the file's name: they are all
  // there is of the file.
  const DWORD attributes = GetFileAttributesW(temp.c_str());
  // No replace flag: the move only gives the side file the name nobody holds.
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
}

bool Win32Platform::CreateDirectories(const std::string& path) {
  // Split the wide text: a GBK trail byte may be 0x5C, the byte of "\".
  std::wstring full = Wide(path);
  while (!full.empty() && IsSeparator(full.back())) full.pop_back();
  if (full.empty()) return false;
  // Each prefix ending at a separator is visited, and the full path last: "C:\a\b" checks "C:\a",
  // then "C:\a\b".
  for (size_t i = 0; i <= full.size(); ++i) {
    if (i < full.size() && !IsSeparator(full[i])) continue;
    std::wstring part = full.substr(0, i);
    // An empty prefix (a leading separator) and a bare drive such as "C:" are taken as existing.
    if (part.empty() || (part.size() == 2 && part[1] == L':')) continue;  // root, drive
    DWORD attributes = GetFileAttributesW(part.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      // A file standing where a folder belongs ends the walk with false.
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
      continue;
    }
    // ERROR_ALREADY_EXISTS is accepted: another process may make the folder between the check and
    // the create.
    if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  return true;
}

std::vector<FoundEntry> Win32Platform::FindFiles(const std::string& pattern, bool directoriesOnly) {
  std::vector<FoundEntry> found;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(Wide(pattern).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return found;
  do {
    FoundEntry e;
    e.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // In a do-while, continue jumps to the loop's condition, so FindNextFileW still runs for a
    // skipped file.
    if (directoriesOnly && !e.isDirectory) continue;
    // Exact: a best-fit look-alike would name another file.
    e.name = NarrowName(data.cFileName, std::wcslen(data.cFileName), &e.notGbk);
    found.push_back(std::move(e));
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return found;
}

std::string Win32Platform::FolderIdentity(const std::string& folder) {
  // The volume and the file index of the folder the path ends in: opening
  // it follows every link and junction on the way.
  HANDLE h = CreateFileW(Wide(folder).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  BY_HANDLE_FILE_INFORMATION info = {};
  const bool ok = GetFileInformationByHandle(h, &info) != 0 &&
                  (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(h);
  if (!ok) return std::string();
  // Gives "serial:index". For serial 1234, index high 1 and low 5: "1234:4294967301". Two paths
  // reaching one folder through a junction give the same text; "" means no folder could be opened.
  return std::to_string(info.dwVolumeSerialNumber) + ":" +
         std::to_string((uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

bool Win32Platform::MoveToRecycleBin(const std::string& path) {
  std::wstring file = Wide(path);
  if (file.empty()) return false;
  // The recycle bin wants a full path; the list ends with two NULs.
  wchar_t full[MAX_PATH * 4];
  DWORD n = GetFullPathNameW(file.c_str(), MAX_PATH * 4, full, nullptr);
  // n is the length needed when the buffer is too small, so n at or above the size is a failure
  // too.
  if (n == 0 || n >= MAX_PATH * 4) return false;
  if (GetFileAttributesW(full) == INVALID_FILE_ATTRIBUTES) return false;
  // Network shares and removable or optical drives keep no recycle bin: the
  // shell would delete the file for good.
  wchar_t volume[MAX_PATH * 4];
  if (!GetVolumePathNameW(full, volume, MAX_PATH * 4)) return false;
  // Only fixed drives pass, so a file the shell would erase outright is left alone and false
  // returned.
  if (GetDriveTypeW(volume) != DRIVE_FIXED) return false;
  std::wstring from(full, n);
  // This NUL plus the one c_str() adds make the two NULs that end pFrom's list.
  from.push_back(L'\0');
  SHFILEOPSTRUCTW op = {};
  op.hwnd = GetActiveWindow();  // the shell's warning belongs to the player's window
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // FOF_WANTNUKEWARNING: when the bin still cannot take the file (disabled,
  // too small, the file too big) the shell asks before deleting it for good
  // instead of doing so silently.
  op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_WANTNUKEWARNING | FOF_SILENT | FOF_NOERRORUI;
  // A nonzero result or a user cancel both count as failure.
  if (SHFileOperationW(&op) != 0 || op.fAnyOperationsAborted) return false;
  // A shell that reports success but left the file in place has not
  // recycled it.
  return GetFileAttributesW(full) == INVALID_FILE_ATTRIBUTES;
}

namespace {

// The program part of a command line: up to the first blank, or inside the
// leading double quotes.
std::wstring ProgramWord(const std::wstring& commandLine) {
  const size_t start = commandLine.find_first_not_of(L" \t");
  if (start == std::wstring::npos) return L"";
  if (commandLine[start] == L'"') {
    const size_t end = commandLine.find(L'"', start + 1);
    return end == std::wstring::npos ? L"" : commandLine.substr(start + 1, end - start - 1);
  }
  const size_t end = commandLine.find_first_of(L" \t", start);
  return commandLine.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

bool NamesAFolder(const std::wstring& program) {
  // Any backslash, slash or colon marks a path, not a bare program name.
  return program.find_first_of(L"\\/:") != std::wstring::npos;
}

}  // namespace

std::wstring SystemProgramPath(const std::wstring& commandLine) {
  std::wstring name = ProgramWord(commandLine);
  if (name.empty() || NamesAFolder(name)) return L"";
  // A name with no dot gets ".exe": "tool" becomes "tool.exe".
  if (name.find(L'.') == std::wstring::npos) name += L".exe";
  wchar_t folder[MAX_PATH];
  // Pass 0 looks in the Windows folder, pass 1 in the system folder; the first existing file wins.
  for (int which = 0; which < 2; ++which) {
    const UINT len =
        which == 0 ? GetWindowsDirectoryW(folder, MAX_PATH) : GetSystemDirectoryW(folder, MAX_PATH);
    // A length of MAX_PATH or more means the folder did not fit, so that place is skipped.
    if (len == 0 || len >= MAX_PATH) continue;
    std::wstring candidate(folder, len);
    // A root folder such as "C:\" already ends in a separator.
    if (!IsSeparator(candidate.back())) candidate += L'\\';
    candidate += name;
    const DWORD attributes = GetFileAttributesW(candidate.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return candidate;
  }
  return L"";
}

bool Win32Platform::RunProgram(const std::string& commandLine) {
  std::wstring line = Wide(commandLine);
  // CreateProcessW looks for a bare name in this program's folder and the
  // current folder before the system's: a bare name runs the system's file,
  // named in full, or nothing.
  std::wstring program;
  const std::wstring word = ProgramWord(line);
  // A blank line or a name with a path leaves program empty, so CreateProcessW parses the line
  // itself; a bare name found nowhere starts nothing.
  if (!word.empty() && !NamesAFolder(word)) {
    program = SystemProgramPath(line);
    if (program.empty()) return false;
  }
  line.push_back(L'\0');  // CreateProcessW may write into the command line
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(program.empty() ? nullptr : program.c_str(), &line[0], nullptr, nullptr,
                      FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  // Both handles are closed at once: the child runs on and is not waited for.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

bool Win32Platform::ShellOpen(const std::string& path) {
  HINSTANCE r =
      ShellExecuteW(nullptr, L"open", Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW reports success with a value above 32.
  return reinterpret_cast<INT_PTR>(r) > 32;
}

// --- registry -----------------------------------------------------------------------

bool Win32Platform::ReadRegistryNumber(const std::string& name, int64_t* value) {
  // The name is a value directly under HKEY_CURRENT_USER, with no subkey.
  std::wstring key = Wide(name);
  BYTE data[128] = {};
  // The size leaves one wide character of the zeroed buffer unused, so a REG_SZ stored without a
  // terminator still ends in NUL. Larger data makes the query fail and false is returned.
  DWORD type = 0, size = sizeof(data) - sizeof(wchar_t);
  if (RegQueryValueExW(HKEY_CURRENT_USER, key.c_str(), nullptr, &type, data, &size) !=
      ERROR_SUCCESS)
    return false;
  if (type == REG_DWORD && size == 4) {
    DWORD v;
    memcpy(&v, data, 4);
    *value = v;
    return true;
  }
  if (type == REG_QWORD && size == 8) {
    uint64_t v;
    memcpy(&v, data, 8);
    *value = int64_t(v);
    return true;
  }
  if (type == REG_SZ) {
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data);
    *value = int64_t(_wcstoi64(text, nullptr, 10));
    return true;
  }
  return false;
}

void Win32Platform::WriteRegistryNumber(const std::string& name, int64_t value) {
  std::wstring text = std::to_wstring(value);
  // The size counts the terminating NUL. A failed write goes unreported.
  RegSetValueExW(HKEY_CURRENT_USER, Wide(name).c_str(), 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(text.c_str()),
                 DWORD((text.size() + 1) * sizeof(wchar_t)));
}

void Win32Platform::DeleteRegistryValue(const std::string& name) {
  RegDeleteValueW(HKEY_CURRENT_USER, Wide(name).c_str());
}

// --- single instance ------------------------------------------------------------------

bool Win32Platform::OpenNamedEvent(const std::string& name) {
  // True when another instance already made the event; the handle is kept in events_.
  HANDLE h = OpenEventW(EVENT_ALL_ACCESS, FALSE, Wide(name).c_str());
  if (!h) return false;
  events_.push_back(h);
  return true;
}

bool Win32Platform::CreateNamedEvent(const std::string& name) {
  // Auto-reset and unsignaled. A null handle lets the program run as if it were the first
  // instance.
  HANDLE h = CreateEventW(nullptr, FALSE, FALSE, Wide(name).c_str());
  if (!h) return true;  // no guard to be had: run as without one
  // Another instance made it since OpenNamedEvent looked.
  const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
  // The handle is kept either way, so the event lasts as long as this process.
  events_.push_back(h);
  return made;
}

bool Win32Platform::IsProgramMainWindow(NativeHandle window) {
  HWND hwnd = static_cast<HWND>(window);
  if (!hwnd || !::IsWindow(hwnd)) return false;
  // Only windows whose parent is the desktop count.
  if (GetAncestor(hwnd, GA_PARENT) != GetDesktopWindow()) return false;  // top-level only
  wchar_t cls[64] = {};
  // Names longer than 63 characters are cut by the buffer and cannot match.
  if (GetClassNameW(hwnd, cls, 64) && std::wcscmp(cls, kToolkitWindowClass) == 0) return true;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return false;
  wchar_t image[MAX_PATH * 4];
  DWORD size = MAX_PATH * 4;
  // The process's image path is compared with this program's path, ignoring case; a process that
  // cannot be opened gives false.
  bool same = QueryFullProcessImageNameW(process, 0, image, &size) &&
              _wcsicmp(image, ModulePath().c_str()) == 0;
  CloseHandle(process);
  return same;
}

void Win32Platform::OpenIcon(NativeHandle window) { ::OpenIcon(static_cast<HWND>(window)); }

void Win32Platform::ExitProcess(int code) { ::ExitProcess(UINT(code)); }

int64_t Win32Platform::TickCountMs() { return int64_t(GetTickCount64()); }

std::shared_ptr<GuiDispatcher> Win32Platform::MakeGuiDispatcher() {
  return MakeWin32GuiDispatcher();
}

std::shared_ptr<WorkerFiles> Win32Platform::FilesForWorker(const std::vector<std::string>&) {
  return MakeWin32WorkerFiles();
}

// --- raw windows ------------------------------------------------------------------------

WindowProc Win32NativeWindows::SetWindowProc(NativeHandle window, WindowProc proc) {
  // Returns the window's previous procedure; a failed call returns 0, which becomes a null
  // procedure.
  return reinterpret_cast<WindowProc>(
      SetWindowLongPtrW(static_cast<HWND>(window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

WindowProc Win32NativeWindows::GetWindowProc(NativeHandle window) {
  return reinterpret_cast<WindowProc>(GetWindowLongPtrW(static_cast<HWND>(window), GWLP_WNDPROC));
}

intptr_t Win32NativeWindows::CallWindowProc(WindowProc proc, NativeHandle window, uint32_t message,
                                            uintptr_t wParam, intptr_t lParam) {
  return CallWindowProcW(reinterpret_cast<WNDPROC>(proc), static_cast<HWND>(window), message,
                         wParam, lParam);
}

intptr_t Win32NativeWindows::DefWindowProc(NativeHandle window, uint32_t message, uintptr_t wParam,
                                           intptr_t lParam) {
  return DefWindowProcW(static_cast<HWND>(window), message, wParam, lParam);
}

intptr_t Win32NativeWindows::SendMessage(NativeHandle window, uint32_t message, uintptr_t wParam,
                                         intptr_t lParam) {
  return SendMessageW(static_cast<HWND>(window), message, wParam, lParam);
}

bool Win32NativeWindows::IsWindow(NativeHandle window) {
  // A null handle is refused before IsWindow is asked.
  return window && ::IsWindow(static_cast<HWND>(window));
}

bool Win32NativeWindows::GetWindowRect(NativeHandle window, Rect* rect) {
  RECT r;
  if (!window || !::GetWindowRect(static_cast<HWND>(window), &r)) return false;
  *rect = Rect{r.left, r.top, r.right, r.bottom};
  return true;
}

bool Win32NativeWindows::MoveWindow(NativeHandle window, int x, int y, int width, int height,
                                    bool repaint) {
  return window && ::MoveWindow(static_cast<HWND>(window), x, y, width, height, repaint);
}

NativeHandle Win32NativeWindows::FindWindow(const std::string& className) {
  return FindWindowW(Wide(className).c_str(), nullptr);
}

Rect Win32NativeWindows::ScreenRect() {
  // The size of the primary monitor only.
  return Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Rect Win32NativeWindows::WorkAreaNear(const Rect& place) {
  RECT r = {place.left, place.top, place.right, place.bottom};
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  // The monitor nearest the rectangle is used even when the rectangle lies off every screen; its
  // work area leaves out the taskbar.
  HMONITOR monitor = MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST);
  if (monitor && GetMonitorInfoW(monitor, &info))
    return Rect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  RECT work;
  // When no monitor answers, the primary work area is used, then the whole primary screen.
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
    return Rect{work.left, work.top, work.right, work.bottom};
  return ScreenRect();
}

}  // namespace tk
