// Two real player.exe processes in one prefix: the second one restores the
// first one's window and ends without a window of its own.
//
// The program is ORVIK_PLAYER_EXE, or the player.exe of the same build tree
// (..\toolkit\win32\player.exe beside this test's folder).  It runs from a
// fresh folder, so that its settings and playlist files start empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/win32/win_api.h"
#include <psapi.h>
#include <shellapi.h>

#include "toolkit/win32/gbk_text.h"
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

}  // namespace
}  // namespace wintest
