// The in-memory toolkit layer: windows, controls, files, registry, clock and
// audio controls without a screen, for the native tests.
//
// One Machine stands for one computer (file system, registry, named events,
// clock, the program's live windows).  A HeadlessPlatform is one process on
// it, so two platforms over one Machine simulate a second instance.  Tests
// drive time with HeadlessToolkit::Advance, which also fires due timers.
//
// The layer also defines the free functions of toolkit/platform.h (no script
// host, headless_platform.cpp) and the code page 936 part of
// toolkit/text_codec.h (glibc's GBK table, headless_text_codec.cpp).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "toolkit/platform.h"
#include "toolkit/toolkit.h"

namespace tk::headless {

// A queue that the GUI thread drains with RunPosted (the headless layer's
// dispatcher; tests drain and wait on it themselves).
class QueuedGuiDispatcher : public GuiDispatcher {
 public:
  void Post(std::function<void()> task) override;
  size_t RunPosted() override;
  void Close() override;
  // Waits until at least `count` tasks are queued, at most `timeoutMs`.
  bool WaitForQueued(size_t count, int timeoutMs);
  size_t Queued();

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
  bool closed_ = false;
};

// Thrown by HeadlessPlatform::ExitProcess in place of ending the process.
struct ProcessExit {
  int code;
};
// Thrown by HeadlessPlatform::WriteFile where the process is killed.
struct ProcessKilled {};

// How a file that the media player opens, and that reports a length, still
// fails to play: bytes that are no audio behind an audio name.
enum MediaFault : int {
  MediaPlays = 0,
  MediaEndsAtOnce = 1,  // a play ends at once, the position at the length
  MediaStalls = 2,      // it says it plays, the position never moves
};

struct Machine {
  struct Node {
    std::string path;  // as first created
    bool isDirectory = false;
    bool isLink = false;
    std::string linkTarget;  // links: the folder they lead to
    std::string bytes;
    int64_t mediaLengthMs = -1;  // >= 0: an audio file the player can open
    int mediaFault = 0;          // a MediaFault: how an opened file fails to play
    bool readOnly = false;       // the user's read-only mark: writes fail
    // Its real name has characters GBK cannot write; `path` shows them as
    // "?", the way the system's file search gives the name, and so names
    // no file.
    bool notGbk = false;
  };
  std::map<std::string, Node> files;           // key: FileKey(path)
  std::map<std::string, int64_t> registry;     // key: case-folded value name
  std::map<std::string, int> namedEvents;      // name -> owning process id
  std::map<NativeHandle, int> programWindows;  // live top-level windows -> process id
  int64_t clockMs = 0;
  uintptr_t nextHandle = 0x10000;
  int nextProcessId = 1;

  NativeHandle NewHandle() { return reinterpret_cast<NativeHandle>(nextHandle += 0x10); }
};

// The key of a path in the fake file system: absolute (relative paths are
// taken from `currentDirectory`), "\" separators, no "." / ".." parts, no
// trailing "\", ASCII letters folded (GBK double-byte characters untouched).
std::string FileKey(const std::string& path, const std::string& currentDirectory);
// Windows-style wildcard match (* and ?, case-insensitive for ASCII; a GBK
// character counts as one character).
bool WildcardMatch(const std::string& pattern, const std::string& name);

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::shared_ptr<Machine> machine = std::make_shared<Machine>());

  Machine& machine() { return *machine_; }
  const std::shared_ptr<Machine>& shared_machine() { return machine_; }
  int processId() const { return processId_; }

  // --- test set-up (creates missing parent folders; not logged as writes) ---
  void AddFile(const std::string& path, const std::string& bytes);
  void AddFolder(const std::string& path);
  // A junction at `path` that leads to the folder `target`.
  void AddLink(const std::string& path, const std::string& target);
  // An audio file that the fake media player opens, `lengthMs` long.
  void AddAudioFile(const std::string& path, int64_t lengthMs);
  // A file that opens with a length of `lengthMs` and then fails as `fault` says.
  void AddBrokenAudioFile(const std::string& path, int64_t lengthMs, MediaFault fault);
  int MediaFaultOf(const std::string& path);
  // Sets or clears the read-only mark of an existing file.
  void SetReadOnly(const std::string& path, bool readOnly);
  // The file or folder added at `shownPath` really has a name that GBK
  // cannot write, shown with "?": a file search lists it marked, and no
  // other call finds it by that path.
  void MarkNameOutsideGbk(const std::string& shownPath);
  // Removes a file (not a folder); false when there is none.
  bool RemoveFile(const std::string& path);
  // Bytes of a file, or nullopt when there is none.
  std::optional<std::string> FileBytes(const std::string& path);
  // -1 when the path is no audio file.
  int64_t AudioLengthMs(const std::string& path);

  // --- what this process did ---
  std::vector<std::string> filesWritten;    // WriteFile calls that succeeded
  std::vector<std::string> filesRead;       // ReadFile and ReadFileInPieces calls
  std::vector<std::string> foldersCreated;  // CreateDirectories calls
  std::vector<std::string> registryWritten, registryDeleted;
  std::vector<std::string> recycled, programsRun, shellOpened;
  // The files in the recycle bin: path as recycled -> the bytes it held.
  std::map<std::string, std::string> recycleBin;
  std::vector<NativeHandle> iconsOpened;
  bool exited = false;
  int exitCode = -1;

  // --- knobs ---
  std::string runDirectory = "c:\\orvik";
  std::string currentDirectory = "c:\\orvik";
  bool failWrites = false;                       // every WriteFile fails (disk full, locked...)
  WriteFault writeFault = WriteFault::DiskFull;  // the reason failWrites gives
  // Writes to these files (keys as FileKey) fail with the fault given.
  void FailWritesTo(const std::string& path, WriteFault fault);
  std::map<std::string, WriteFault> failingFiles;
  // Reads of these files (keys as FileKey) fail with the fault given, as a
  // file that another program holds open without sharing it.
  void FailReadsOf(const std::string& path, ReadFault fault);
  std::map<std::string, ReadFault> failingReads;
  // Every WriteFile call is counted here (those that fail too).  The call
  // that makes it `failAtWrite` (1 = the first) fails with `writeFault`.
  // At `killAtWrite` the process is killed in that write: the new bytes
  // stand whole beside the file (UnfinishedWritePath), the file is not
  // replaced, and ProcessKilled is thrown in place of going on.
  int writeCalls = 0;
  int failAtWrite = 0;
  int killAtWrite = 0;
  // Drive letters (lower case) that this PC does not have: nothing on them
  // exists, can be read, written or made.
  std::set<char> missingDrives;
  bool noRecycleBin = false;     // MoveToRecycleBin refuses and leaves the file
  size_t readPieceSize = 65536;  // ReadFileInPieces; small ones put a boundary anywhere

  // Runs (once) right after the next OpenNamedEvent has looked, as another
  // process starting at that moment would.
  std::function<void()> afterOpenNamedEvent;

  // --- HTTP: canned answers by exact address; any other address fails ---
  // Each answer is the bytes a server sends (status line, headers, an empty
  // line, the body) before it closes the connection; HttpGet takes them
  // through tk::RunHttpGet, as the Win32 layer takes a server's.
  // A whole answer of `status` with `bytes` as its body and its length.
  void AddHttpAnswer(const std::string& url, const std::string& bytes, int status = 200) {
    httpAnswers[url] = "HTTP/1.1 " + std::to_string(status) +
                       " X\r\nContent-Length: " + std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
  }
  // A redirect answer (`status`, no body) that names `location`.
  void AddHttpRedirect(const std::string& url, const std::string& location, int status = 302) {
    httpAnswers[url] = "HTTP/1.1 " + std::to_string(status) + " X\r\nLocation: " + location +
                       "\r\nContent-Length: 0\r\n\r\n";
  }
  // The answer exactly as given, true or not.
  void AddRawHttpAnswer(const std::string& url, const std::string& sent) {
    httpAnswers[url] = sent;
  }
  std::map<std::string, std::string> httpAnswers;
  std::vector<std::string> httpRequests;  // every address asked for, redirects too, in order
  // Runs (once) while the next request waits, as the events a real wait
  // lets through: a click, a close.
  std::function<void()> duringHttp;

  // --- Platform ---
  std::string RunDirectory() override { return runDirectory; }
  bool FileExists(const std::string& path) override;
  bool ReadFile(const std::string& path, std::string* bytes, ReadFault* fault) override;
  using Platform::ReadFile;
  // Pieces of `readPieceSize` bytes (the last one shorter).
  bool ReadFileInPieces(const std::string& path,
                        const std::function<bool(std::string_view piece)>& take,
                        ReadFault* fault) override;
  using Platform::ReadFileInPieces;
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
  bool ReadRegistryNumber(const std::string& name, int64_t* value) override;
  void WriteRegistryNumber(const std::string& name, int64_t value) override;
  void DeleteRegistryValue(const std::string& name) override;
  bool OpenNamedEvent(const std::string& name) override;
  bool CreateNamedEvent(const std::string& name) override;
  bool IsProgramMainWindow(NativeHandle window) override;
  void OpenIcon(NativeHandle window) override;
  [[noreturn]] void ExitProcess(int code) override;
  int64_t TickCountMs() override { return machine_->clockMs; }
  tk::HttpAnswer HttpGet(const std::string& url) override;
  // A QueuedGuiDispatcher.
  std::shared_ptr<GuiDispatcher> MakeGuiDispatcher() override;
  // The files are plain memory of the GUI thread, so a lookup takes the
  // bytes of `paths` with it instead of reading them later from its worker.
  std::shared_ptr<WorkerFiles> FilesForWorker(const std::vector<std::string>& paths) override;

 private:
  std::string Key(const std::string& path) const;
  // A write's checks and its bytes, neither counted nor logged.
  bool Store(const std::string& path, const std::string& bytes, WriteFault* fault);
  // The bytes ReadFile gives, or nullopt with *fault (optional) telling why.
  std::optional<std::string> Readable(const std::string& path, ReadFault* fault);
  bool OnMissingDrive(const std::string& key) const;
  // The node at `key` after following links in its folders, or nullptr.
  Machine::Node* Lookup(const std::string& key, std::string* resolvedKey = nullptr);
  void MakeFolders(const std::string& key);

  std::shared_ptr<Machine> machine_;
  int processId_;
};

// The media player "媒体播放1" without sound: files are the platform's audio
// files; the position follows the machine clock while playing.
class FakeMediaPlayer : public MediaPlayer {
 public:
  explicit FakeMediaPlayer(HeadlessPlatform& sys) : sys_(sys) {}
  bool Open(const std::string& path) override;
  void Play(int64_t fromMs) override;
  void Pause() override;
  void Stop() override;
  void Close() override;
  int State() override;
  int64_t PositionMs() override;
  int64_t LengthSeconds() override;
  void SetVolume(int left, int right) override;

  const std::string& path() const { return path_; }
  int volumeLeft = -1, volumeRight = -1;
  std::vector<std::string> opened;  // every Open call's path, in order

 private:
  void Update();
  HeadlessPlatform& sys_;
  std::string path_;
  int state_ = PlayerNothing;
  int64_t lengthMs_ = 0;
  int fault_ = MediaPlays;
  int64_t positionMs_ = 0;  // position at startClock_ while playing
  int64_t startClock_ = 0;
};

// The wave recorder "录音1": counts recorded time on the machine clock and
// saves a PCM WAV file of silence of that length.
class FakeRecorder : public WaveRecorder {
 public:
  explicit FakeRecorder(HeadlessPlatform& sys) : sys_(sys) {}
  void SetFormat(int channels, int sampleRate, int bitsPerSample) override;
  void Start() override;
  void Pause() override;
  void Resume() override;
  int State() override;
  bool StopAndSave(const std::string& path, bool overwrite) override;
  std::string SpoolFile() override { return spool_; }

  int channels = 0, sampleRate = 0, bitsPerSample = 0;  // 0: never set
  std::string spoolFolder = "c:\\temp";  // where recordings are written while they run
  bool paused() const { return paused_; }
  int64_t RecordedMs() const;
  std::vector<std::string> saved;  // paths of successful saves
  bool failStart = false;          // Start() finds no sound input device

 private:
  HeadlessPlatform& sys_;
  bool recording_ = false, paused_ = false;
  int64_t recordedMs_ = 0, resumedAt_ = 0;
  std::string spool_;
  int spoolCount_ = 0;
};

class HeadlessToolkit : public Toolkit {
 public:
  explicit HeadlessToolkit(HeadlessPlatform& sys);
  ~HeadlessToolkit() override;

  // --- driving it from a test ---
  // Routes the event to its window's handler; 0 when the window is not loaded.
  int64_t Fire(const Event& event);
  int64_t Fire(ControlRef source, EventKind kind, int64_t a = 0, int64_t b = 0) {
    return Fire(Event{kind, source, a, b});
  }
  // The user closes the window: CanBeClosed, then destroy unless refused.
  void Close(int window);
  // Moves the machine clock on, firing each due timer tick in time order.
  void Advance(int64_t ms);
  // Moves and sizes at once (one PositionChanged / SizeChanged for a window).
  void SetPlace(ControlRef ref, int x, int y, int width, int height);
  // The user minimises the window: Left and Top read -32000, as Windows parks
  // it, and Width and Height the size it comes back with.  Writing Left or
  // Top (other than -32000) brings it back there; a size written meanwhile
  // is the one it comes back with.
  void Minimise(int window);
  // Selects exactly `rows` of a list view (the user's clicks).  CurrentRow
  // reads the first selected row (-1 none); writing it selects that row
  // alone, -1 clears, other out-of-range values are ignored.
  void SelectRows(ControlRef list, const std::vector<int>& rows);

  // --- scripted answers (used first in, first out) ---
  void AnswerMessageBox(int answer) { boxAnswers_.push_back(answer); }
  void AnswerOpenFiles(const std::vector<std::string>& paths) {
    std::vector<PickedFile> files;
    for (const std::string& path : paths) files.push_back(PickedFile{path, false});
    filesAnswers_.push_back(std::move(files));
  }
  // Files of which some have names GBK cannot write.
  void AnswerPickedFiles(std::vector<PickedFile> files) {
    filesAnswers_.push_back(std::move(files));
  }
  void AnswerBrowseForFolder(std::string path, bool notGbk = false) {
    folderAnswers_.push_back(PickedFile{std::move(path), notGbk});
  }
  // nullopt: the user cancels.  notGbk: the chosen file's name has
  // characters GBK cannot write (`path` shows them as "?").
  void AnswerOpenFile(std::optional<std::string> path, bool notGbk = false) {
    if (path)
      fileAnswers_.push_back(PickedFile{std::move(*path), notGbk});
    else
      fileAnswers_.push_back(std::nullopt);
  }

  // --- what was shown ---
  struct ShownBox {
    std::string text;
    int flags;
    bool hasTitle;
    std::string title;
  };
  std::vector<ShownBox> boxes;
  struct ShownDialog {
    enum Kind { OpenFile, OpenFiles, BrowseForFolder } kind;
    std::string title, filter;
  };
  std::vector<ShownDialog> dialogs;
  struct Popup {
    enum How { AtMouse, AtPoint, FromTray } how;
    ControlRef menu;
    int x, y;
  };
  std::vector<Popup> popups;
  struct CanvasOp {
    enum Kind { Clear, Text } kind;
    int x = 0, y = 0;
    std::string text;
    int64_t colour = 0;  // the canvas's text colour when written
  };
  const std::vector<CanvasOp>& CanvasLog(ControlRef canvas);
  struct ListMessage {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  const std::vector<ListMessage>& ListMessages(ControlRef list);
  bool TrayShown(int window) const;
  std::string TrayTip(int window) const;  // of the current or last icon
  bool waitCursor = false;
  int waitCursorChanges = 0;
  int pendingEventRuns = 0;
  ControlRef focused;
  std::vector<int> raised;
  std::map<NativeHandle, int> alpha;
  // Every alpha change in order, with whether the window was visible then.
  struct AlphaStep {
    NativeHandle window;
    int alpha;
    bool visible;
  };
  std::vector<AlphaStep> alphaSteps;
  std::vector<ControlRef> textWrites;  // every SetText call's control, in order
  int screenWidth = 1024, screenHeight = 768, mouseX = 0, mouseY = 0;

  FakeMediaPlayer& FakePlayer(ControlRef control);
  FakeRecorder& FakeWaveRecorder(ControlRef control);
  // The control behind a native handle; null ref when none.
  ControlRef FromHandle(NativeHandle handle) const;
  // Labels take the relay library's message as their Feedback event.
  bool TakesFeedback(ControlRef ref);
  HeadlessPlatform& platform() { return sys_; }

  // --- Toolkit ---
  void LoadWindow(const FormDesc& form, EventHandler handler) override;
  bool IsLoaded(int window) override;
  void DestroyWindow(int window) override;
  NativeHandle Handle(ControlRef ref) override;
  void SetFocus(ControlRef ref) override { focused = ref; }
  void Raise(int window) override { raised.push_back(window); }
  void SetAlpha(NativeHandle window, int value) override;
  int64_t GetInt(ControlRef ref, Prop prop) override;
  void SetInt(ControlRef ref, Prop prop, int64_t value) override;
  std::string GetText(ControlRef ref, Prop prop) override;
  void SetText(ControlRef ref, Prop prop, const std::string& value) override;
  int MessageBox(const std::string& text, int flags, const std::string* title) override;
  void PopupMenuAtMouse(ControlRef menu) override;
  void PopupMenuAt(ControlRef menu, int screenX, int screenY) override;
  void PopupMenuFromTray(ControlRef menu) override;
  void SetTrayIcon(int window, const std::string& tip) override;
  void RemoveTrayIcon(int window) override;
  void WaitCursor(bool on) override;
  void ProcessPendingEvents() override { ++pendingEventRuns; }
  int ScreenWidth() override { return screenWidth; }
  int ScreenHeight() override { return screenHeight; }
  int MouseX() override { return mouseX; }
  int MouseY() override { return mouseY; }
  int RowCount(ControlRef list) override;
  std::string CellText(ControlRef list, int row, int column) override;
  void SetCellText(ControlRef list, int row, int column, const std::string& text) override;
  int AppendRow(ControlRef list) override;
  void ReserveRows(ControlRef list, int rows, size_t textBytes) override;
  void DeleteRow(ControlRef list, int row) override;
  void DeleteAllRows(ControlRef list) override;
  int FindRow(ControlRef list, const std::string& text, int startRow, bool exact,
              int column) override;
  void MakeRowVisible(ControlRef list, int row) override;
  bool IsRowSelected(ControlRef list, int row) override;
  intptr_t SendListMessage(ControlRef list, uint32_t message, uintptr_t wParam,
                           intptr_t lParam) override;
  void ClearCanvas(ControlRef canvas) override;
  void WriteCanvasText(ControlRef canvas, int x, int y, const std::string& text) override;
  void ChooseComboEntry(ControlRef combo, const std::string& text) override;
  bool OpenFileDialog(ControlRef dialog, const std::string& title, const std::string& filter,
                      PickedFile* file) override;
  std::vector<PickedFile> OpenFilesDialog(const std::string& title,
                                          const std::string& filter) override;
  PickedFile BrowseForFolder(const std::string& title) override;
  MediaPlayer& Player(ControlRef control) override { return FakePlayer(control); }
  WaveRecorder& Recorder(ControlRef control) override { return FakeWaveRecorder(control); }

  int visibleRow = -1;  // last MakeRowVisible

 private:
  struct Control {
    Kind kind = Kind::Label;
    uint32_t flags = 0;  // the form's ControlFlags
    NativeHandle handle = nullptr;
    std::map<Prop, int64_t> ints;
    std::string text;  // caption / text share one slot, as a window text does
    std::string picture;
    std::vector<std::vector<std::string>> rows;
    int columns = 1;                   // list view: its columns, at least one
    std::vector<std::string> entries;  // combo box: the entries it offers
    std::set<int> selected;
    std::vector<CanvasOp> canvas;
    std::vector<ListMessage> messages;
    int64_t nextTick = 0;                   // timers with a period: when the next tick is due
    bool minimised = false;                 // windows: Minimise until placed again
    int64_t normalLeft = 0, normalTop = 0;  // where a minimised window comes back
  };
  struct Window {
    FormDesc form;
    EventHandler handler;
    std::vector<Control> controls;  // [0] is the window itself
  };
  Control* Find(ControlRef ref);
  Control* FindList(ControlRef ref);

  HeadlessPlatform& sys_;
  std::map<int, std::shared_ptr<Window>> windows_;
  std::map<NativeHandle, ControlRef> handles_;
  std::map<std::pair<int, int>, std::unique_ptr<FakeMediaPlayer>> players_;
  std::map<std::pair<int, int>, std::unique_ptr<FakeRecorder>> recorders_;
  std::map<int, std::pair<bool, std::string>> tray_;
  std::deque<int> boxAnswers_;
  std::deque<std::vector<PickedFile>> filesAnswers_;
  std::deque<PickedFile> folderAnswers_;
  std::deque<std::optional<PickedFile>> fileAnswers_;
};

// Raw windows: every toolkit window and control, plus windows a test adds
// (such as the taskbar).  Each starts with a default procedure that answers
// 0 and records what reached it.
class HeadlessWindows : public NativeWindows {
 public:
  explicit HeadlessWindows(HeadlessToolkit& ui);
  ~HeadlessWindows() override;

  // A window of another program (found by class name), e.g. "Shell_TrayWnd".
  NativeHandle AddWindow(const std::string& className, Rect rect);
  struct Message {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  // Messages that reached the default procedure of `window`.
  std::vector<Message> DefaultMessages(NativeHandle window);
  static WindowProc DefaultProc();
  Rect screen{0, 0, 1024, 768};
  // The screens' work areas; none: the screen above is the only one, all work area.
  std::vector<Rect> workAreas;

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
  Rect ScreenRect() override { return screen; }
  Rect WorkAreaNear(const Rect& place) override;

 private:
  struct Foreign {
    std::string className;
    Rect rect;
  };
  // The procedure beneath every subclass of a window: a label answers the
  // relay library's message with its Feedback event, as the real one does.
  intptr_t BottomProc(NativeHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  HeadlessToolkit& ui_;
  std::map<NativeHandle, WindowProc> procs_;
  std::map<NativeHandle, Foreign> foreign_;
};

}  // namespace tk::headless
