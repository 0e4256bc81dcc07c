// The Win32 runtime services: files with GBK names, atomic writes, folders,
// searches, the registry, named events, the program-window check and the
// window-procedure chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "toolkit/win32/win_api.h"
#include <shellapi.h>
#include <tlhelp32.h>

#include <set>
#include <vector>

#include "player/explorer_command.h"

#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"
#include "test_files.h"

namespace wintest {
namespace {

// A fresh folder under the temp folder, as a GBK path without a trailing "\".
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir = std::wstring(temp) + L"orvik_platform_" +
                       std::to_wstring(GetCurrentProcessId()) + L"_" +
                       std::to_wstring(GetTickCount());
    CreateDirectoryW(dir.c_str(), nullptr);
    root = tk::Narrow(dir);
  }
  void TearDown() override { RemoveTree(tk::Wide(root)); }
  std::string root;
  tk::Win32Platform sys;
};

TEST_F(PlatformTest, WriteReplacesAtomicallyAndReadsBack) {
  std::string path = root + "\\播放器默认列表.ini";
  std::string first = "音乐播放器列表文件\r\nc:\\歌\\a.mp3--歌词: ";
  ASSERT_TRUE(sys.WriteFile(path, first));
  std::string bytes;
  ASSERT_TRUE(sys.ReadFile(path, &bytes));
  EXPECT_EQ(bytes, first);
  // The name is the right Unicode on disk.
  EXPECT_NE(GetFileAttributesW(
                (tk::Wide(root) + L"\\\u64AD\u653E\u5668\u9ED8\u8BA4\u5217\u8868.ini").c_str()),
            INVALID_FILE_ATTRIBUTES);

  ASSERT_TRUE(sys.WriteFile(path, "音乐播放器列表文件"));
  ASSERT_TRUE(sys.ReadFile(path, &bytes));
  EXPECT_EQ(bytes, "音乐播放器列表文件");
  EXPECT_FALSE(sys.FileExists(path + ".tmp"));  // nothing left beside it
  ASSERT_TRUE(sys.WriteFile(path, ""));
  ASSERT_TRUE(sys.ReadFile(path, &bytes));
  EXPECT_EQ(bytes, "");
}

TEST_F(PlatformTest, FailedWriteKeepsTheOldFileAndReportsFailure) {
  std::string path = root + "\\设置.INI";
  ASSERT_TRUE(sys.WriteFile(path, "old"));
  // The file is held open without sharing: it cannot be replaced.
  HANDLE h =
      CreateFileW(tk::Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(sys.WriteFile(path, "new"));
  CloseHandle(h);
  std::string bytes;
  ASSERT_TRUE(sys.ReadFile(path, &bytes));
  EXPECT_EQ(bytes, "old");
  EXPECT_FALSE(sys.FileExists(path + ".tmp"));
  // A folder that does not exist.
  EXPECT_FALSE(sys.WriteFile(root + "\\没有\\x.ini", "x"));
  EXPECT_FALSE(sys.ReadFile(root + "\\没有.ini", &bytes));
}

// A file read in pieces comes whole and in order, in pieces of a bounded
// size with none empty, for each size around the piece's; the reader can
// stop after any piece; a missing file reads as a failure.
TEST_F(PlatformTest, ReadingInPiecesGivesTheWholeFileInOrder) {
  const std::string path = root + "\\播放器默认列表.ini";
  for (size_t size :
       {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(300000)}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(i * 7 + i / 251);
    ASSERT_TRUE(sys.WriteFile(path, bytes));
    std::string joined;
    size_t pieces = 0, largest = 0;
    ASSERT_TRUE(sys.ReadFileInPieces(path, [&](std::string_view piece) {
      EXPECT_FALSE(piece.empty());
      joined.append(piece);
      largest = std::max(largest, piece.size());
      ++pieces;
      return true;
    }));
    EXPECT_TRUE(joined == bytes);
    EXPECT_LE(largest, size_t(65536));
    if (size > 65536) {  // stopped after the first piece
      size_t taken = 0;
      EXPECT_TRUE(sys.ReadFileInPieces(path, [&](std::string_view piece) {
        taken += piece.size();
        return false;
      }));
      EXPECT_EQ(taken, largest);
      EXPECT_GT(pieces, 1u);
    }
  }
  int calls = 0;
  EXPECT_FALSE(sys.ReadFileInPieces(root + "\\没有.ini", [&](std::string_view) {
    ++calls;
    return true;
  }));
  EXPECT_EQ(calls, 0);
}

TEST_F(PlatformTest, CreateDirectoriesSplitsOnCharactersNotBytes) {
  // "運" and "誠" end in the byte 0x5C, the byte of "\".
  ASSERT_EQ(std::string("運").back(), '\\');
  std::string path = root + "\\lrc\\運\\誠實";
  ASSERT_TRUE(sys.CreateDirectories(path));
  EXPECT_TRUE(sys.FileExists(path));
  DWORD attributes = GetFileAttributesW((tk::Wide(root) + L"\\lrc\\\u904B\\\u8AA0\u5BE6").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(sys.CreateDirectories(path + "\\"));  // already there
  // A file in the way is a failure.
  ASSERT_TRUE(sys.WriteFile(root + "\\文件", "x"));
  EXPECT_FALSE(sys.CreateDirectories(root + "\\文件\\下"));
}

TEST_F(PlatformTest, FindFilesMatchesCaseInsensitivelyAndMarksFolders) {
  ASSERT_TRUE(sys.WriteFile(root + "\\一.mp3", "x"));
  ASSERT_TRUE(sys.WriteFile(root + "\\二.MP3", "x"));
  ASSERT_TRUE(sys.WriteFile(root + "\\三.wav", "x"));
  ASSERT_TRUE(sys.CreateDirectories(root + "\\目录"));

  std::vector<std::string> names;
  for (const tk::FoundEntry& e : sys.FindFiles(root + "\\*.mp3", false)) {
    EXPECT_FALSE(e.isDirectory);
    EXPECT_FALSE(e.isLink);
    names.push_back(e.name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"二.MP3", "一.mp3"}));

  names.clear();
  for (const tk::FoundEntry& e : sys.FindFiles(root + "\\*", true)) {
    EXPECT_TRUE(e.isDirectory);
    names.push_back(e.name);
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "目录"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "三.wav"), names.end());
  EXPECT_TRUE(sys.FindFiles(root + "\\没有\\*", false).empty());
}

// A name GBK cannot write is marked and shown with "?", never fitted to
// another name ("bar.mp3") that would be taken for a file of its own.
TEST_F(PlatformTest, FindFilesMarksNamesGbkCannotWrite) {
  const std::wstring dir = tk::Wide(root) + L"\\outside";
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  for (const wchar_t* name : {L"\\b\u00E5r.mp3", L"\\\uD55C.mp3", L"\\\u597D.mp3"}) {
    HANDLE h = CreateFileW((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  std::vector<std::pair<std::string, bool>> found;
  for (const tk::FoundEntry& e : sys.FindFiles(root + "\\outside\\*.mp3", false))
    found.push_back({e.name, e.notGbk});
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::pair<std::string, bool>>{
                       {"?.mp3", true}, {"b?r.mp3", true}, {"好.mp3", false}}));
}

TEST_F(PlatformTest, RecycleBinTakesExistingFilesOnly) {
  std::string song = root + "\\回收.mp3";
  ASSERT_TRUE(sys.WriteFile(song, "x"));
  EXPECT_TRUE(sys.MoveToRecycleBin(song));
  EXPECT_FALSE(sys.FileExists(song));
  EXPECT_FALSE(sys.MoveToRecycleBin(song));  // gone already
  EXPECT_FALSE(sys.MoveToRecycleBin(""));
}

TEST_F(PlatformTest, RunProgramStartsWithoutWaiting) {
  std::string marker = root + "\\运行.txt";
  EXPECT_TRUE(sys.RunProgram("cmd.exe /c echo x> \"" + marker + "\""));
  for (int i = 0; i < 200 && !sys.FileExists(marker); ++i) Sleep(25);
  EXPECT_TRUE(sys.FileExists(marker));
  EXPECT_FALSE(sys.RunProgram("c:\\没有\\这个程序.exe"));
}

// Copies of a stand-in program (it leaves "<its path>.ran" when it runs)
// planted as explorer.exe and cmd.exe beside this program and in the
// current folder, taken away again at the end.
class PlantedProgramsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    wchar_t module[MAX_PATH];
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring beside(module);
    beside.resize(beside.find_last_of(L'\\'));
    const std::wstring standIn = beside + L"\\marker_program.exe";
    ASSERT_NE(GetFileAttributesW(standIn.c_str()), INVALID_FILE_ATTRIBUTES)
        << "marker_program.exe beside the tests";
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    oldCurrent = current;
    const std::wstring here = tk::Wide(root);
    ASSERT_TRUE(SetCurrentDirectoryW(here.c_str()));
    for (const std::wstring& folder : {beside, here}) {
      for (const wchar_t* name : {L"\\explorer.exe", L"\\cmd.exe"}) {
        ASSERT_TRUE(CopyFileW(standIn.c_str(), (folder + name).c_str(), FALSE));
        planted.push_back(folder + name);
      }
    }
  }
  void TearDown() override {
    SetCurrentDirectoryW(oldCurrent.c_str());
    for (const std::wstring& p : planted) {
      DeleteFileW(p.c_str());
      DeleteFileW((p + L".ran").c_str());
    }
    PlatformTest::TearDown();
  }
  // The planted copies that ran.
  std::vector<std::wstring> Ran() {
    std::vector<std::wstring> ran;
    for (const std::wstring& p : planted)
      if (GetFileAttributesW((p + L".ran").c_str()) != INVALID_FILE_ATTRIBUTES) ran.push_back(p);
    return ran;
  }
  static std::set<DWORD> ExplorerProcesses() {
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
      if (lstrcmpiW(entry.szExeFile, L"explorer.exe") == 0) ids.insert(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
  }
  template <class Done>
  static bool WaitFor(Done done, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > ms) return false;
      Sleep(20);
    }
    return true;
  }

  std::wstring oldCurrent;
  std::vector<std::wstring> planted;
};

TEST_F(PlantedProgramsTest, ABareNameRunsTheSystemsProgramNeverOnePlantedBesideOrHere) {
  // The system's cmd.exe writes this file; a planted one would leave its mark.
  const std::string out = root + "\\系统命令.txt";
  ASSERT_TRUE(sys.RunProgram("cmd.exe /c echo x> \"" + out + "\""));
  ASSERT_TRUE(WaitFor([&] { return sys.FileExists(out) || !Ran().empty(); }, 60000));
  EXPECT_TRUE(sys.FileExists(out));
  EXPECT_TRUE(Ran().empty());
}

TEST_F(PlantedProgramsTest, LocatingAFileStartsTheExplorerOfTheWindowsFolder) {
  const std::string song = root + "\\歌, 一.mp3";
  ASSERT_TRUE(sys.WriteFile(song, "ID3"));
  const std::string command = player::ExplorerSelectCommand(song);
  wchar_t windows[MAX_PATH];
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  ASSERT_GT(n, 0u);
  const std::wstring systemExplorer = std::wstring(windows, n) + L"\\explorer.exe";
  EXPECT_EQ(lstrcmpiW(tk::SystemProgramPath(tk::Wide(command)).c_str(), systemExplorer.c_str()), 0);

  // Run for real: a new explorer.exe process is the system's, and no planted
  // copy left its mark.
  const std::set<DWORD> before = ExplorerProcesses();
  ASSERT_TRUE(sys.RunProgram(command));
  DWORD started = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (DWORD id : ExplorerProcesses())
          if (!before.count(id)) started = id;
        return started != 0 || !Ran().empty();
      },
      60000));
  EXPECT_TRUE(Ran().empty());
  ASSERT_NE(started, 0u);
  HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, started);
  ASSERT_TRUE(process);
  wchar_t image[MAX_PATH * 2] = {};
  DWORD size = MAX_PATH * 2;
  const bool named = QueryFullProcessImageNameW(process, 0, image, &size);
  TerminateProcess(process, 0);
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
  ASSERT_TRUE(named);
  // The system's own file, in the Windows folder (Wine names its built-in
  // one in the system folder below it).
  EXPECT_EQ(CompareStringOrdinal(image, int(n) + 1, (std::wstring(windows, n) + L"\\").c_str(),
                                 int(n) + 1, TRUE),
            CSTR_EQUAL)
      << tk::Narrow(image);
  for (const std::wstring& p : planted)
    EXPECT_NE(lstrcmpiW(image, p.c_str()), 0) << tk::Narrow(image);
}

TEST_F(PlatformTest, RunDirectoryIsTheProgramsFolder) {
  std::string dir = sys.RunDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_NE(dir.back(), '\\');
  wchar_t module[MAX_PATH];
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  EXPECT_EQ(tk::Wide(dir) + L"\\" + (wcsrchr(module, L'\\') + 1), std::wstring(module));
}

TEST(Registry, NumbersRoundTripAndDelete) {
  tk::Win32Platform sys;
  const std::string name = "orvik_test_温度";
  int64_t value = 0;
  sys.DeleteRegistryValue(name);
  EXPECT_FALSE(sys.ReadRegistryNumber(name, &value));
  for (int64_t v : {int64_t(0), int64_t(0x1A2B3C), int64_t(-5), int64_t(0x7FFFFFFF12345LL)}) {
    sys.WriteRegistryNumber(name, v);
    ASSERT_TRUE(sys.ReadRegistryNumber(name, &value));
    EXPECT_EQ(value, v);
  }
  // A DWORD written by another tool reads too.
  DWORD dword = 77;
  RegSetValueExW(HKEY_CURRENT_USER, tk::Wide(name).c_str(), 0, REG_DWORD,
                 reinterpret_cast<const BYTE*>(&dword), sizeof(dword));
  ASSERT_TRUE(sys.ReadRegistryNumber(name, &value));
  EXPECT_EQ(value, 77);
  sys.DeleteRegistryValue(name);
  EXPECT_FALSE(sys.ReadRegistryNumber(name, &value));
}

TEST(NamedEvents, SecondOpenSeesTheFirstCreate) {
  tk::Win32Platform first, second;
  std::string name = "Orvik测试事件" + std::to_string(GetCurrentProcessId());
  EXPECT_FALSE(second.OpenNamedEvent(name));
  EXPECT_TRUE(first.CreateNamedEvent(name));
  EXPECT_TRUE(second.OpenNamedEvent(name));
  EXPECT_FALSE(second.OpenNamedEvent(name + "2"));
}

TEST(ProgramWindow, OnlyLiveTopLevelWindowsOfThisProgram) {
  tk::Win32Platform sys;
  tk::Win32Toolkit ui;
  static const tk::FormDesc form{
      9,       "W", "窗口",
      200,     100, 0,
      nullptr, 0,   {tk::ControlDesc{"按钮", tk::Kind::Button, 5, 5, 50, 20, "按钮"}}};
  ui.LoadWindow(form, [](const tk::Event&) -> int64_t { return 1; });
  tk::NativeHandle window = ui.Handle(tk::ControlRef{9, 0});
  EXPECT_TRUE(sys.IsProgramMainWindow(window));
  EXPECT_FALSE(sys.IsProgramMainWindow(ui.Handle(tk::ControlRef{9, 1})));  // a child
  EXPECT_FALSE(sys.IsProgramMainWindow(nullptr));
  EXPECT_FALSE(sys.IsProgramMainWindow(GetDesktopWindow()));
  EXPECT_FALSE(sys.IsProgramMainWindow(reinterpret_cast<tk::NativeHandle>(uintptr_t(0x7654320))));
  ui.DestroyWindow(9);
  EXPECT_FALSE(sys.IsProgramMainWindow(window));  // stale
}

// The docking finds the program's windows by the toolkit's window class.
TEST(NativeWindows, FindWindowFindsTheToolkitsWindowClass) {
  tk::Win32NativeWindows windows;
  tk::Win32Toolkit ui;
  static const tk::FormDesc form{
      9,       "W", "窗口",
      200,     100, 0,
      nullptr, 0,   {tk::ControlDesc{"标签", tk::Kind::Label, 5, 5, 50, 20, ""}}};
  ui.LoadWindow(form, [](const tk::Event&) -> int64_t { return 1; });
  EXPECT_EQ(windows.FindWindow("OrvikPlayerWindow"), ui.Handle(tk::ControlRef{9, 0}));
}

}  // namespace
}  // namespace wintest
