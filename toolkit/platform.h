// Runtime services and the raw window operations the logic needs beside the
// toolkit: files, registry, single-instance marks, work for worker threads,
// the script host, and the window-procedure chain used by subclassing
// (docking, row colouring, the relay).  (Text conversion, whose code page 936
// part each layer also defines, is toolkit/text_codec.h.)
//
// Paths and names are GBK bytes.  The Win32 layer converts them with code
// page 936; the headless layer keeps an in-memory file system.
//
// The program links exactly one layer (toolkit/win32 or toolkit/headless),
// which implements these classes and defines the free functions below; the
// logic itself holds no platform code.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/http_answer.h"
#include "toolkit/toolkit.h"

#if defined(_WIN32) && !defined(_WIN64)
#define TK_STDCALL __stdcall
#else
#define TK_STDCALL
#endif

namespace tk {

// Hands work from worker threads to the GUI thread.
class GuiDispatcher {
 public:
  virtual ~GuiDispatcher() = default;
  // Any thread: queues `task` to run on the GUI thread.  After Close the
  // task is dropped (and freed) at once.
  virtual void Post(std::function<void()> task) = 0;
  // GUI thread: runs the tasks queued so far; gives how many ran.
  virtual size_t RunPosted() = 0;
  // GUI thread: frees the queued tasks; none runs from now on.
  virtual void Close() = 0;
};

// The files a worker thread reads (a lyrics lookup).
class WorkerFiles {
 public:
  virtual ~WorkerFiles() = default;
  // Both may be called on any thread.  IsFile: a file (not a folder) is
  // there.  Read: all its bytes.
  virtual bool IsFile(const std::string& path) = 0;
  virtual bool Read(const std::string& path, std::string* bytes) = 0;
};

struct FoundEntry {
  std::string name;  // entry name only, as the file system gives it
  bool isDirectory = false;
  bool isLink = false;  // a symbolic link or junction (reparse point)
  // The name has characters that GBK cannot write: `name` shows each as
  // "?" and names no file the program can open.
  bool notGbk = false;
};

// Why a write failed, as far as the system tells.
enum class WriteFault {
  None,
  DiskFull,        // no space left on the disk
  ReadOnlyVolume,  // the disk itself takes no writes (write-protected, mounted read-only)
  ReadOnlyFile,    // the file carries the read-only mark
  InUse,           // another program holds the file open or locked
  AccessDenied,    // the system refused (no permission, or held in a way it does not name)
  NoFolder,        // the folder it belongs in is not there
  Other,
};

// Why a read failed, as far as the system tells.
enum class ReadFault {
  None,
  Missing,       // nothing is there (nor, perhaps, its folder)
  IsFolder,      // a folder stands where the file should be
  InUse,         // another program holds the file open without sharing it, or locked
  AccessDenied,  // the system refused (no permission)
  Other,
};

// Where a write of `path` puts the new bytes before they replace the file: a
// process ended in the middle of a write may leave it behind.
inline std::string UnfinishedWritePath(const std::string& path) { return path + ".tmp"; }

class Platform {
 public:
  virtual ~Platform() = default;

  // The program's directory, without a trailing "\".  Every file of the
  // program is RunDirectory() + a literal starting with "\".
  virtual std::string RunDirectory() = 0;

  // --- files -------------------------------------------------------------
  virtual bool FileExists(const std::string& path) = 0;  // files and folders
  // All the file's bytes; false when it cannot be read, and *fault
  // (optional) tells why (None after a success).
  virtual bool ReadFile(const std::string& path, std::string* bytes, ReadFault* fault) = 0;
  bool ReadFile(const std::string& path, std::string* bytes) {
    return ReadFile(path, bytes, nullptr);
  }
  // The file's bytes handed to `take` in their order, a piece at a time (no
  // piece is empty), so that a long file is never held whole; `take` returns
  // false to stop there.  False when the file cannot be opened or a read
  // fails, *fault (optional) telling why; what was handed over before stands.
  virtual bool ReadFileInPieces(const std::string& path,
                                const std::function<bool(std::string_view piece)>& take,
                                ReadFault* fault) = 0;
  bool ReadFileInPieces(const std::string& path,
                        const std::function<bool(std::string_view piece)>& take) {
    return ReadFileInPieces(path, take, nullptr);
  }
  // Replaces the file atomically: a failed write leaves the old one intact,
  // and *fault (optional) tells why it failed (None after a success).  A
  // file the user made read-only is never replaced: the write fails.
  virtual bool WriteFile(const std::string& path, const std::string& bytes, WriteFault* fault) = 0;
  bool WriteFile(const std::string& path, const std::string& bytes) {
    return WriteFile(path, bytes, nullptr);
  }
  // What a write of `path` cut short by the end of its process left beside
  // the file (UnfinishedWritePath): removed when the file is there, which
  // stays untouched; when the file is not, the left-over takes its place,
  // since it may then be the only copy of the file there is.
  virtual void DiscardUnfinishedWrite(const std::string& path) = 0;
  // The file exists and carries the read-only mark.
  virtual bool IsReadOnly(const std::string& path) { return false; }
  virtual bool CreateDirectories(const std::string& path) = 0;
  // Entries matching `pattern` (a path whose last part may hold * and ?;
  // case-insensitive), "." and ".." included as the platform gives them.
  // directoriesOnly keeps folders alone.
  virtual std::vector<FoundEntry> FindFiles(const std::string& pattern, bool directoriesOnly) = 0;
  // What names the folder itself, the same by every path that leads to it
  // (links and junctions followed); "" when it cannot be told.
  virtual std::string FolderIdentity(const std::string& /*folder*/) { return std::string(); }
  // True only when the file has gone to the recycle bin.  Where no bin can
  // take it the file stays and the answer is false: it is never deleted for
  // good without the user confirming that in the system's own warning.
  virtual bool MoveToRecycleBin(const std::string& path) = 0;
  // Does not wait.  A program named without a folder ("explorer.exe ...")
  // is the system's own, taken from the Windows or system folder only:
  // never one placed beside this program or in the current folder.
  virtual bool RunProgram(const std::string& commandLine) = 0;
  virtual bool ShellOpen(const std::string& path) = 0;

  // --- registry values directly under HKEY_CURRENT_USER ----------------------
  virtual bool ReadRegistryNumber(const std::string& name, int64_t* value) = 0;
  virtual void WriteRegistryNumber(const std::string& name, int64_t value) = 0;
  virtual void DeleteRegistryValue(const std::string& name) = 0;

  // --- single instance ---------------------------------------------------------
  // OpenEventA(EVENT_ALL_ACCESS, FALSE, name) succeeded: another instance runs.
  virtual bool OpenNamedEvent(const std::string& name) = 0;
  // CreateEventA(NULL, FALSE, FALSE, name); held until the process ends.
  // False when the event was there already: another instance made it after
  // OpenNamedEvent looked (two starts at the same moment).  An event that
  // cannot be made at all gives true: the program runs as it would without
  // the guard.
  virtual bool CreateNamedEvent(const std::string& name) = 0;
  // True when `window` is a live top-level window of this program (checked
  // before a second instance touches it).
  virtual bool IsProgramMainWindow(NativeHandle window) = 0;
  virtual void OpenIcon(NativeHandle window) = 0;

  // --- process -------------------------------------------------------------------
  [[noreturn]] virtual void ExitProcess(int code) = 0;
  virtual int64_t TickCountMs() = 0;

  // --- HTTP ----------------------------------------------------------------------
  // The answer to a GET of `url` ("http://host[:port]/path?query", ASCII),
  // run by tk::RunHttpGet (toolkit/http_answer.h), which holds every rule of
  // what comes back: a body only of a success (2xx) and only when it came
  // whole (one Content-Length, and that many bytes), redirects followed only
  // within the server asked, and the reason when nothing usable came.
  //
  // The deadline covers the whole request (name lookup, connection, headers
  // and body, every redirect), so a server that accepts and never answers,
  // or trickles its answer a byte at a time, costs at most that long
  // (kNoConnection).  An answer of the lyrics service is a few kilobytes,
  // which a working server sends in well under a second; 15 s leaves a slow
  // name lookup and a poor link their time and still ends a dead wait long
  // before a user gives up on the program.
  //
  // The calling thread's window messages are handled while it waits, so the
  // windows repaint and can be closed, and other event handlers may run
  // before this returns (the caller must look again at what they may have
  // changed).  A quit request ends the wait at once, as a failure.
  static constexpr int64_t kHttpDeadlineMs = 15000;
  virtual HttpAnswer HttpGet(const std::string& /*url*/) { return HttpAnswer(); }

  // --- worker threads --------------------------------------------------------------
  // The dispatcher of the calling thread, which must be the GUI thread.  The
  // Win32 layer runs the tasks from the thread's message loop (also inside
  // menus and dialogs); the headless layer queues them until RunPosted.
  virtual std::shared_ptr<GuiDispatcher> MakeGuiDispatcher() = 0;
  // The files of one lookup, made on the GUI thread, read from a worker
  // later: the file system itself on Windows; the headless layer's files
  // are memory of the GUI thread, so it takes the bytes of `paths` at once.
  virtual std::shared_ptr<WorkerFiles> FilesForWorker(const std::vector<std::string>& paths) = 0;
};

// --- script host ----------------------------------------------------------------------
// An argument or result of a script function: a GBK text or a number.
struct ScriptValue {
  bool isText = false;
  std::string text;  // GBK
  double number = 0;

  static ScriptValue Text(std::string value) { return {true, std::move(value), 0}; }
  static ScriptValue Number(int32_t value) { return {false, {}, double(value)}; }
};

// A script host that has been given its script.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Calls the named function (GBK name) with the arguments; nullopt when
  // the call failed.
  virtual std::optional<ScriptValue> Run(const std::string& function,
                                         const std::vector<ScriptValue>& args) = 0;
};

// Also free functions, for the same reason.  The Win32 layer's host is the
// COM object "ScriptControl" (JScript); the headless layer has none.
// EnterScriptApartment: CoInitialize (NULL) on Windows (true when it
// succeeded, so that it must be balanced by LeaveScriptApartment); true
// and nothing elsewhere.
bool EnterScriptApartment();
void LeaveScriptApartment();
// "ScriptControl" with "Language" = "JScript" and `code` added; nullptr
// when it cannot be made (always in the headless layer).
std::shared_ptr<ScriptHost> CreateScriptControlHost(const std::string& code);

// The window-procedure chain and window rectangles, as the platform has them.
using WindowProc = intptr_t(TK_STDCALL*)(NativeHandle, uint32_t, uintptr_t, intptr_t);

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class NativeWindows {
 public:
  virtual ~NativeWindows() = default;
  // Installs `proc` as the window procedure; gives the one it replaced.
  virtual WindowProc SetWindowProc(NativeHandle window, WindowProc proc) = 0;
  virtual WindowProc GetWindowProc(NativeHandle window) = 0;
  virtual intptr_t CallWindowProc(WindowProc proc, NativeHandle window, uint32_t message,
                                  uintptr_t wParam, intptr_t lParam) = 0;
  virtual intptr_t DefWindowProc(NativeHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) = 0;
  virtual intptr_t SendMessage(NativeHandle window, uint32_t message, uintptr_t wParam,
                               intptr_t lParam) = 0;
  virtual bool IsWindow(NativeHandle window) = 0;
  virtual bool GetWindowRect(NativeHandle window, Rect* rect) = 0;
  virtual bool MoveWindow(NativeHandle window, int x, int y, int width, int height,
                          bool repaint) = 0;
  // FindWindowA(className, NULL).
  virtual NativeHandle FindWindow(const std::string& className) = 0;
  virtual Rect ScreenRect() = 0;  // the primary screen
  // The work area (the screen without the taskbar) of the screen that holds
  // most of `place`, or of the one nearest to it when none does.
  virtual Rect WorkAreaNear(const Rect& place) { return ScreenRect(); }
};

}  // namespace tk
