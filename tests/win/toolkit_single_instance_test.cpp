// Two real player.exe processes in one prefix: the second one restores the
// first one's window and ends without a window of its own.
//
// The program is ORVIK_PLAYER_EXE, or the player.exe of the same build tree
// (..\dist\player.exe beside this test's folder).  It runs from a
// fresh folder, so that its settings and playlist files start empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/win32/win_api.h"
#include <psapi.h>
#include <shellapi.h>

#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_platform.h"
#include "test_files.h"

namespace wintest {
namespace {

struct Found {
  DWORD pid;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectProgramWindow(HWND hwnd, LPARAM lp) {
  auto* f = reinterpret_cast<Found*>(lp);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (wcscmp(cls, tk::kToolkitWindowClass) == 0 && (f->pid == 0 || owner == f->pid))
    f->windows.push_back(hwnd);
  return TRUE;
}

// The toolkit's top-level windows of process `pid` (0: of any process).
std::vector<HWND> ProgramWindows(DWORD pid) {
  Found found{pid, {}};
  EnumWindows(&CollectProgramWindow, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

// The import directory of a PE image whose optional header is `Header`
// (IMAGE_OPTIONAL_HEADER32 or 64), or nullptr when the header says it has none.
template <typename Header>
const IMAGE_DATA_DIRECTORY* ImportDirectory(const char* optional) {
  const auto* header = reinterpret_cast<const Header*>(optional);
  if (header->NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT) return nullptr;
  return &header->DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
}

// The DLLs a program's file names in its import directory: those the
// loader maps before the program runs (delay-loaded ones are not there).
// Reads both kinds of image: PE32 (the i686 build) and PE32+ (x86_64).
std::vector<std::string> ImportedDlls(const std::wstring& exe) {
  std::vector<std::string> names;
  std::string image;
  if (!tk::Win32Platform().ReadFile(tk::Narrow(exe), &image)) return names;
  auto at = [&image](size_t offset, size_t size) {
    return offset + size <= image.size() ? image.data() + offset : nullptr;
  };
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
  if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return names;
  // The signature and the file header are alike in both kinds; the
  // optional header that follows differs in size and layout.
  const size_t nt = size_t(dos->e_lfanew);
  const auto* signature = reinterpret_cast<const DWORD*>(at(nt, sizeof(DWORD)));
  if (!signature || *signature != IMAGE_NT_SIGNATURE) return names;
  const auto* fileHeader =
      reinterpret_cast<const IMAGE_FILE_HEADER*>(at(nt + sizeof(DWORD), sizeof(IMAGE_FILE_HEADER)));
  if (!fileHeader) return names;
  const size_t optional = nt + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
  const auto* magic = reinterpret_cast<const WORD*>(at(optional, sizeof(WORD)));
  const IMAGE_DATA_DIRECTORY* importDirectory = nullptr;
  if (magic && *magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC &&
      at(optional, sizeof(IMAGE_OPTIONAL_HEADER64)))
    importDirectory = ImportDirectory<IMAGE_OPTIONAL_HEADER64>(image.data() + optional);
  else if (magic && *magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC &&
           at(optional, sizeof(IMAGE_OPTIONAL_HEADER32)))
    importDirectory = ImportDirectory<IMAGE_OPTIONAL_HEADER32>(image.data() + optional);
  if (!importDirectory) return names;
  const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
      at(optional + fileHeader->SizeOfOptionalHeader,
         sizeof(IMAGE_SECTION_HEADER) * fileHeader->NumberOfSections));
  if (!sections) return names;
  auto file = [&](DWORD rva) -> size_t {  // a virtual address as a place in the file
    for (WORD i = 0; i < fileHeader->NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER& s = sections[i];
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + s.SizeOfRawData)
        return rva - s.VirtualAddress + s.PointerToRawData;
    }
    return image.size();
  };
  for (size_t d = file(importDirectory->VirtualAddress);; d += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto* entry =
        reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(at(d, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
    if (!entry || entry->Name == 0) break;
    const size_t name = file(entry->Name);
    if (!at(name, 1)) break;
    std::string text(image.data() + name, strnlen(image.data() + name, image.size() - name));
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    names.push_back(text);
  }
  return names;
}

PROCESS_INFORMATION Start(const std::wstring& exe, const std::wstring& dir) {
  std::wstring line = L"\"" + exe + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  EXPECT_TRUE(CreateProcessW(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                             dir.c_str(), &si, &pi));
  return pi;
}

HWND WaitForVisibleWindow(DWORD pid, int ms) {
  for (int waited = 0; waited < ms; waited += 100) {
    for (HWND h : ProgramWindows(pid))
      if (IsWindowVisible(h)) return h;
    Sleep(100);
  }
  return nullptr;
}

TEST(SingleInstance, SecondStartRestoresTheFirstWindowAndEnds) {
  std::wstring source = PlayerExe();
  ASSERT_NE(GetFileAttributesW(source.c_str()), INVALID_FILE_ATTRIBUTES)
      << "player.exe not found: " << tk::Narrow(source);
  ASSERT_TRUE(ProgramWindows(0).empty()) << "a player is already running";
  {
    tk::Win32Platform probe;  // a player on another desktop holds the event
    ASSERT_FALSE(probe.OpenNamedEvent("Orvik乐播放器")) << "a player is already running";
  }

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring dir = std::wstring(temp) + L"orvik_instance_" + std::to_wstring(GetTickCount());
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  std::wstring exe = dir + L"\\player.exe";
  ASSERT_TRUE(CopyFileW(source.c_str(), exe.c_str(), FALSE));

  PROCESS_INFORMATION first = Start(exe, dir);
  HWND main = WaitForVisibleWindow(first.dwProcessId, 30000);
  ASSERT_NE(main, nullptr) << "the first instance shows no window";
  tk::Win32Platform sys;
  int64_t temp_value = 0;
  ASSERT_TRUE(sys.ReadRegistryNumber("temp", &temp_value));
  EXPECT_EQ(reinterpret_cast<HWND>(intptr_t(temp_value)), main);

  ShowWindow(main, SW_MINIMIZE);
  for (int i = 0; i < 50 && !IsIconic(main); ++i) Sleep(20);
  ASSERT_TRUE(IsIconic(main));

  std::string settingsBefore, settingsAfter;
  std::string settings = tk::Narrow(dir) + "\\设置.INI";
  EXPECT_TRUE(sys.ReadFile(settings, &settingsBefore));  // the first run wrote it

  PROCESS_INFORMATION second = Start(exe, dir);
  bool secondShowedAWindow = false;
  DWORD wait = WAIT_TIMEOUT;
  for (int waited = 0; waited < 30000 && wait != WAIT_OBJECT_0; waited += 10) {
    for (HWND h : ProgramWindows(second.dwProcessId))
      secondShowedAWindow |= IsWindowVisible(h) != 0;
    wait = WaitForSingleObject(second.hProcess, 10);
  }
  ASSERT_EQ(wait, WAIT_OBJECT_0) << "the second instance keeps running";
  EXPECT_FALSE(secondShowedAWindow);
  EXPECT_TRUE(sys.ReadFile(settings, &settingsAfter));
  EXPECT_EQ(settingsAfter, settingsBefore);
  DWORD code = 1;
  GetExitCodeProcess(second.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(second.hThread);
  CloseHandle(second.hProcess);

  // One window in all, the first one's, and it is restored.
  std::vector<HWND> windows = ProgramWindows(0);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0], main);
  for (int i = 0; i < 50 && IsIconic(main); ++i) Sleep(20);
  EXPECT_FALSE(IsIconic(main));
  EXPECT_TRUE(sys.ReadRegistryNumber("temp", &temp_value));
  EXPECT_EQ(reinterpret_cast<HWND>(intptr_t(temp_value)), main);

  // Closing the first one ends it and removes its mark.
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(first.hProcess, 30000), WAIT_OBJECT_0);
  GetExitCodeProcess(first.hProcess, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(sys.ReadRegistryNumber("temp", &temp_value));
  CloseHandle(first.hThread);
  CloseHandle(first.hProcess);

  RemoveTree(dir);
}

// The DLLs that only later commands need (common dialogs, HTTP, COM
// automation, sound) are not loaded while the player starts with nothing to
// play: they load at their first use.
TEST(SingleInstance, DllsOfLaterCommandsAreNotLoadedAtStart) {
  std::wstring source = PlayerExe();
  ASSERT_NE(GetFileAttributesW(source.c_str()), INVALID_FILE_ATTRIBUTES)
      << "player.exe not found: " << tk::Narrow(source);
  ASSERT_TRUE(ProgramWindows(0).empty()) << "a player is already running";
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring dir = std::wstring(temp) + L"orvik_modules_" + std::to_wstring(GetTickCount());
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  std::wstring exe = dir + L"\\player.exe";
  ASSERT_TRUE(CopyFileW(source.c_str(), exe.c_str(), FALSE));

  PROCESS_INFORMATION player = Start(exe, dir);
  HWND main = WaitForVisibleWindow(player.dwProcessId, 30000);
  ASSERT_NE(main, nullptr) << "the player shows no window";
  HMODULE modules[1024];
  DWORD bytes = 0;
  ASSERT_TRUE(EnumProcessModules(player.hProcess, modules, sizeof(modules), &bytes));
  std::vector<std::wstring> names;
  for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 1024; ++i) {
    wchar_t name[MAX_PATH] = {};
    if (GetModuleBaseNameW(player.hProcess, modules[i], name, MAX_PATH))
      names.push_back(_wcslwr(name));
  }
  EXPECT_GT(names.size(), 3u);  // the program, ntdll, kernel32, user32...
  for (const wchar_t* later : {L"comdlg32.dll", L"winhttp.dll", L"oleaut32.dll", L"winmm.dll"}) {
    SCOPED_TRACE(tk::Narrow(later));
    EXPECT_EQ(std::count(names.begin(), names.end(), std::wstring(later)), 0);
  }

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(player.hProcess, 30000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(player.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(player.hThread);
  CloseHandle(player.hProcess);
  RemoveTree(dir);
}

// The shell's first use is the tray icon, after the main window has shown:
// player.exe does not have the loader map it (and the DLLs it brings)
// before the program runs.
TEST(SingleInstance, TheShellIsNotLoadedBeforeTheProgramRuns) {
  std::wstring exe = PlayerExe();
  ASSERT_NE(GetFileAttributesW(exe.c_str()), INVALID_FILE_ATTRIBUTES)
      << "player.exe not found: " << tk::Narrow(exe);
  const std::vector<std::string> dlls = ImportedDlls(exe);
  // Nothing read proves nothing about the shell.
  ASSERT_FALSE(dlls.empty()) << "no import table read from " << tk::Narrow(exe);
  EXPECT_NE(std::find(dlls.begin(), dlls.end(), "user32.dll"), dlls.end());
  EXPECT_NE(std::find(dlls.begin(), dlls.end(), "comctl32.dll"), dlls.end());
  EXPECT_EQ(std::find(dlls.begin(), dlls.end(), "shell32.dll"), dlls.end());
}

}  // namespace
}  // namespace wintest
