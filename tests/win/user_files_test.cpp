// Files of the user's on the real Win32 layer: a read-only file is never
// replaced, also by the real player.exe at its exit; a recording is written
// to disk while it runs and survives a save that fails.
#include "toolkit/win32/win_api.h"

#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_media.h"
#include "toolkit/win32/win32_platform.h"
#include "player_fixture.h"
#include "test_files.h"

namespace wintest {
namespace {

std::string Bytes(const std::string& path) {
  tk::Win32Platform sys;
  std::string b;
  sys.ReadFile(path, &b);
  return b;
}

void MarkReadOnly(const std::string& path, bool on) {
  std::wstring w = tk::Wide(path);
  DWORD a = GetFileAttributesW(w.c_str());
  SetFileAttributesW(w.c_str(),
                     on ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~DWORD(FILE_ATTRIBUTE_READONLY)));
}

TEST(UserFiles, AReadOnlyFileIsNeverReplaced) {
  tk::Win32Platform sys;
  const std::string dir = NewRunDirectory("只读");
  const std::string path = dir + "\\设置.INI";
  ASSERT_TRUE(sys.WriteFile(path, "old"));
  EXPECT_FALSE(sys.IsReadOnly(path));
  MarkReadOnly(path, true);
  EXPECT_TRUE(sys.IsReadOnly(path));
  EXPECT_FALSE(sys.WriteFile(path, "new"));
  EXPECT_EQ(Bytes(path), "old");
  EXPECT_TRUE(sys.IsReadOnly(path));
  EXPECT_EQ(GetFileAttributesW(tk::Wide(path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  MarkReadOnly(path, false);
  EXPECT_TRUE(sys.WriteFile(path, "new"));
  EXPECT_EQ(Bytes(path), "new");
  DeleteFileW(tk::Wide(path).c_str());
  RemoveDirectoryW(tk::Wide(dir).c_str());
}

// The reason of a failed write, as the player tells it; nothing left behind.
TEST(UserFiles, AFailedWriteGivesItsReason) {
  tk::Win32Platform sys;
  const std::string dir = NewRunDirectory("原因");
  const std::string path = dir + "\\播放器默认列表.ini";
  tk::WriteFault fault = tk::WriteFault::Other;
  ASSERT_TRUE(sys.WriteFile(path, "old", &fault));
  EXPECT_EQ(fault, tk::WriteFault::None);

  MarkReadOnly(path, true);
  EXPECT_FALSE(sys.WriteFile(path, "new", &fault));
  EXPECT_EQ(fault, tk::WriteFault::ReadOnlyFile);
  MarkReadOnly(path, false);

  EXPECT_FALSE(sys.WriteFile(dir + "\\没有\\a.ini", "new", &fault));
  EXPECT_EQ(fault, tk::WriteFault::NoFolder);

  // Another program holds the file open and shares nothing.
  HANDLE held = CreateFileW(tk::Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(sys.WriteFile(path, "new", &fault));
  EXPECT_TRUE(fault == tk::WriteFault::InUse || fault == tk::WriteFault::AccessDenied)
      << int(fault);
  CloseHandle(held);
  EXPECT_EQ(Bytes(path), "old");
  EXPECT_EQ(GetFileAttributesW(tk::Wide(path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);

  // What a killed save leaves is removed; the file stays.
  ASSERT_TRUE(sys.WriteFile(path + ".tmp", "cut"));
  sys.DiscardUnfinishedWrite(path);
  EXPECT_EQ(GetFileAttributesW(tk::Wide(path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Bytes(path), "old");
  // With no file, what a killed first save left is all there is: it
  // becomes the file.
  const std::string first = dir + "\\设置.INI";
  ASSERT_TRUE(sys.WriteFile(first + ".tmp", "first"));
  sys.DiscardUnfinishedWrite(first);
  EXPECT_EQ(GetFileAttributesW(tk::Wide(first + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Bytes(first), "first");
  DeleteFileW(tk::Wide(first).c_str());
  DeleteFileW(tk::Wide(path).c_str());
  RemoveDirectoryW(tk::Wide(dir).c_str());
}

// Why a read failed: no file, a folder in its place, a file another
// program holds open without sharing it.
TEST(UserFiles, AFailedReadGivesItsReason) {
  tk::Win32Platform sys;
  const std::string dir = NewRunDirectory("读取");
  const std::string path = dir + "\\设置.INI";
  std::string bytes;
  tk::ReadFault fault = tk::ReadFault::None;
  EXPECT_FALSE(sys.ReadFile(path, &bytes, &fault));
  EXPECT_EQ(fault, tk::ReadFault::Missing);
  ASSERT_TRUE(sys.WriteFile(path, "old"));
  EXPECT_TRUE(sys.ReadFile(path, &bytes, &fault));
  EXPECT_EQ(fault, tk::ReadFault::None);
  HANDLE held = CreateFileW(tk::Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(sys.ReadFile(path, &bytes, &fault));
  EXPECT_EQ(fault, tk::ReadFault::InUse);
  fault = tk::ReadFault::None;
  EXPECT_FALSE(sys.ReadFileInPieces(
      path, [](std::string_view) { return true; }, &fault));
  EXPECT_EQ(fault, tk::ReadFault::InUse);
  CloseHandle(held);
  const std::string folder = dir + "\\播放器默认列表.ini";
  ASSERT_TRUE(CreateDirectoryW(tk::Wide(folder).c_str(), nullptr));
  EXPECT_FALSE(sys.ReadFile(folder, &bytes, &fault));
  EXPECT_EQ(fault, tk::ReadFault::IsFolder);
  RemoveDirectoryW(tk::Wide(folder).c_str());
  DeleteFileW(tk::Wide(path).c_str());
  RemoveDirectoryW(tk::Wide(dir).c_str());
}

// An event made already (by another start at the same moment) is told.
TEST(UserFiles, MakingAnEventThatIsThereAlreadyFails) {
  tk::Win32Platform first, second;
  // A name of this test's own: an event lives as long as the process, and
  // the other event tests of this process make theirs.
  const std::string name = "Orvik同时启动测试" + std::to_string(GetCurrentProcessId());
  EXPECT_FALSE(second.OpenNamedEvent(name));
  EXPECT_TRUE(first.CreateNamedEvent(name));
  EXPECT_FALSE(second.CreateNamedEvent(name));
}

struct Boxes {
  DWORD pid;
  std::vector<HWND> found;
};
BOOL CALLBACK CollectBox(HWND hwnd, LPARAM lp) {
  auto* b = reinterpret_cast<Boxes*>(lp);
  wchar_t cls[16] = {};
  GetClassNameW(hwnd, cls, 16);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == b->pid && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(hwnd))
    b->found.push_back(hwnd);
  return TRUE;
}
BOOL CALLBACK FindMain(HWND hwnd, LPARAM lp) {
  auto* b = reinterpret_cast<Boxes*>(lp);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == b->pid && wcscmp(cls, tk::kToolkitWindowClass) == 0 && IsWindowVisible(hwnd))
    b->found.push_back(hwnd);
  return TRUE;
}

TEST(UserFiles, ThePlayerExitsWithoutReplacingReadOnlySettingsOrList) {
  const std::wstring source = PlayerExe();
  ASSERT_NE(GetFileAttributesW(source.c_str()), INVALID_FILE_ATTRIBUTES);
  const std::string dir = NewRunDirectory("只读播放器");
  const std::wstring exe = tk::Wide(dir) + L"\\player.exe";
  ASSERT_TRUE(CopyFileW(source.c_str(), exe.c_str(), FALSE));
  tk::Win32Platform sys;
  const std::string settings = dir + "\\设置.INI", list = dir + "\\播放器默认列表.ini";
  const std::string settingsBytes =
      "[界面布局]\r\n启动窗口左边=120\r\n启动窗口顶边=60\r\n音量位置=33\r\n[列表文件]\r\n模式=顺序播放\r\n"
      "[皮肤选择]\r\n第几=0\r\n";
  const std::string listBytes = "音乐播放器列表文件\r\nc:\\没有\\这首.mp3--歌词: ";
  ASSERT_TRUE(sys.WriteFile(settings, settingsBytes));
  ASSERT_TRUE(sys.WriteFile(list, listBytes));
  MarkReadOnly(settings, true);
  MarkReadOnly(list, true);

  std::wstring line = L"\"" + exe + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                             tk::Wide(dir).c_str(), &si, &pi));
  Boxes main{pi.dwProcessId, {}};
  for (int waited = 0; waited < 30000 && main.found.empty(); waited += 50) {
    EnumWindows(&FindMain, reinterpret_cast<LPARAM>(&main));
    if (main.found.empty()) Sleep(50);
  }
  ASSERT_FALSE(main.found.empty()) << "the player shows no window";
  PostMessageW(main.found[0], WM_CLOSE, 0, 0);
  // Exit saves the settings: the user is told once, and answers.
  int told = 0;
  DWORD wait = WAIT_TIMEOUT;
  for (int waited = 0; waited < 30000 && wait != WAIT_OBJECT_0; waited += 50) {
    Boxes boxes{pi.dwProcessId, {}};
    EnumWindows(&CollectBox, reinterpret_cast<LPARAM>(&boxes));
    for (HWND box : boxes.found) {
      ++told;
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      for (int i = 0; i < 100 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(20);
    }
    wait = WaitForSingleObject(pi.hProcess, 50);
  }
  ASSERT_EQ(wait, WAIT_OBJECT_0) << "the player did not end";
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Bytes(settings), settingsBytes);
  EXPECT_EQ(Bytes(list), listBytes);
  EXPECT_TRUE(sys.IsReadOnly(settings));
  EXPECT_TRUE(sys.IsReadOnly(list));
}

// The text of a message box of the player.
std::wstring BoxText(HWND box) {
  wchar_t text[1024] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 1024);
  return text;
}

// 设置.INI cannot be read while the real player.exe starts: another
// program holds it open without sharing it, or a folder stands in its
// place.  The player says so at start, naming the file and the reason, and
// does not write over it at its exit, also when the other program has let
// it go by then.
TEST(UserFiles, ThePlayerTellsOfSettingsItCannotReadAndKeepsThem) {
  const std::wstring source = PlayerExe();
  ASSERT_NE(GetFileAttributesW(source.c_str()), INVALID_FILE_ATTRIBUTES);
  const struct {
    bool folder;
    const wchar_t* reason;
  } cases[] = {{false, L"文件正被其他程序使用"}, {true, L"同名的文件夹占据了文件的位置"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder ? "folder" : "held");
    const std::string dir = NewRunDirectory("设置被占用");
    const std::wstring exe = tk::Wide(dir) + L"\\player.exe";
    ASSERT_TRUE(CopyFileW(source.c_str(), exe.c_str(), FALSE));
    tk::Win32Platform sys;
    const std::string settings = dir + "\\设置.INI";
    const std::string settingsBytes =
        "[界面布局]\r\n启动窗口左边=600\r\n启动窗口顶边=60\r\n音量位置=20\r\n"
        "[列表文件]\r\n模式=顺序播放\r\n[皮肤选择]\r\n第几=0\r\n";
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.folder) {
      ASSERT_TRUE(CreateDirectoryW(tk::Wide(settings).c_str(), nullptr));
    } else {
      ASSERT_TRUE(sys.WriteFile(settings, settingsBytes));
      held = CreateFileW(tk::Wide(settings).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }

    std::wstring line = L"\"" + exe + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                               tk::Wide(dir).c_str(), &si, &pi));
    // Every box is read and answered until the player has ended; the main
    // window is closed once the first box has been answered.
    std::vector<std::wstring> told;
    bool closed = false;
    DWORD wait = WAIT_TIMEOUT;
    // A bound on a loaded machine, not a timing: the player starts and ends
    // in seconds.
    const DWORD end = GetTickCount() + 180000;
    while (int(end - GetTickCount()) > 0 && wait != WAIT_OBJECT_0) {
      Boxes boxes{pi.dwProcessId, {}};
      EnumWindows(&CollectBox, reinterpret_cast<LPARAM>(&boxes));
      for (HWND box : boxes.found) {
        told.push_back(BoxText(box));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 100 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(20);
      }
      if (!closed && !told.empty()) {
        Boxes main{pi.dwProcessId, {}};
        EnumWindows(&FindMain, reinterpret_cast<LPARAM>(&main));
        if (!main.found.empty()) {
          // The other program lets go before the exit saves.
          if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
          held = INVALID_HANDLE_VALUE;
          PostMessageW(main.found[0], WM_CLOSE, 0, 0);
          closed = true;
        }
      }
      wait = WaitForSingleObject(pi.hProcess, 50);
    }
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    if (wait != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    std::string said;
    for (const std::wstring& text : told) said += tk::Narrow(text) + "\n";
    ASSERT_EQ(wait, WAIT_OBJECT_0) << "the player did not end; it said:\n" << said;
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    ASSERT_EQ(told.size(), 1u) << said;
    EXPECT_NE(told[0].find(std::wstring(L"（") + c.reason + L"）：" + tk::Wide(settings)),
              std::wstring::npos)
        << tk::Narrow(told[0]);
    if (c.folder) {
      const DWORD attributes = GetFileAttributesW(tk::Wide(settings).c_str());
      EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
      RemoveDirectoryW(tk::Wide(settings).c_str());
    } else {
      EXPECT_EQ(Bytes(settings), settingsBytes);
    }
  }
}

uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

int64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA d = {};
  if (!GetFileAttributesExW(tk::Wide(path).c_str(), GetFileExInfoStandard, &d)) return -1;
  return int64_t(d.nFileSizeHigh) << 32 | d.nFileSizeLow;
}

TEST(RecordingSpool, AFailedSaveKeepsTheAudioInTheNamedFile) {
  tk::WaveInRecorder recorder;
  recorder.SetFormat(2, 8000, 16);
  recorder.Start();
  ASSERT_EQ(recorder.State(), 1) << "no sound input device";
  const std::string spool = recorder.SpoolFile();
  ASSERT_FALSE(spool.empty());
  // Samples reach the file while the recording runs.
  const DWORD end = GetTickCount() + 30000;
  while (FileSize(spool) <= 44 && int(end - GetTickCount()) > 0) Sleep(20);
  ASSERT_GT(FileSize(spool), 44) << "nothing recorded";
  const std::string nowhere = NewRunDirectory("录音") + "\\没有的文件夹\\x.wav";
  EXPECT_FALSE(recorder.StopAndSave(nowhere, true));
  EXPECT_EQ(recorder.State(), 0);
  ASSERT_EQ(recorder.SpoolFile(), spool);
  const std::string b = Bytes(spool);
  ASSERT_GE(b.size(), 44u);
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  EXPECT_EQ(Le32(b, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(b, 24), 8000u);
  EXPECT_EQ(b.substr(36, 4), "data");
  EXPECT_EQ(Le32(b, 40), b.size() - 44);
  EXPECT_GT(b.size(), 44u);
  DeleteFileW(tk::Wide(spool).c_str());
}

// What the process holds in memory: its private bytes where the system
// counts them, else its working set.
size_t MemoryInUse() {
  PROCESS_MEMORY_COUNTERS_EX m = {};
  m.cb = sizeof(m);
  K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m),
                          sizeof(m));
  return m.PrivateUsage ? m.PrivateUsage : m.WorkingSetSize;
}

// An hour at 8000 Hz is over 100 MB: the recording must not grow in memory.
TEST(RecordingSpool, MemoryStaysFlatWhileALongRecordingRuns) {
  tk::WaveInRecorder recorder;
  recorder.SetFormat(2, 8000, 16);
  recorder.Start();
  ASSERT_EQ(recorder.State(), 1) << "no sound input device";
  const std::string spool = recorder.SpoolFile();
  // Measured from when the device and its buffers run.
  const int64_t start = 1 << 20, target = start + (8 << 20);
  DWORD end = GetTickCount() + 120000;
  while (FileSize(spool) < start && int(end - GetTickCount()) > 0) Sleep(100);
  ASSERT_GE(FileSize(spool), start) << "the input device delivered too little in time";
  const size_t before = MemoryInUse();
  ASSERT_GT(before, 0u);
  // The old way held every sample in memory (and a second copy at save):
  // 8 MB more recorded meant at least 8 MB more memory.
  end = GetTickCount() + 240000;
  while (FileSize(spool) < target && int(end - GetTickCount()) > 0) Sleep(100);
  const int64_t recorded = FileSize(spool) - 44;
  const size_t after = MemoryInUse();
  std::printf("recorded %lld bytes, memory in use %zu -> %zu\n", (long long)recorded, before,
              after);
  ASSERT_GE(recorded, target - 44) << "the input device delivered too little in time";
  EXPECT_LT(int64_t(after) - int64_t(before), int64_t(4 << 20));
  const std::string saved = NewRunDirectory("录音") + "\\长录音.wav";
  ASSERT_TRUE(recorder.StopAndSave(saved, true));
  EXPECT_EQ(recorder.SpoolFile(), "");
  EXPECT_EQ(GetFileAttributesW(tk::Wide(spool).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_GE(FileSize(saved), target);
  DeleteFileW(tk::Wide(saved).c_str());
}

}  // namespace
}  // namespace wintest
