// The real player started under Wine for the Windows tests: a platform with
// a run directory of the test's own, fresh run directories, the player
// started as the program starts it and closed again, and the message-loop
// and window-handle helpers the tests drive it with.
#pragma once

#include "toolkit/win32/win_api.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "player/app.h"
#include "player/main_window.h"
#include "player/startup.h"
#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace wintest {

// A new folder in the temp folder, named `prefix` (GBK), the process id and
// a count; its path in GBK.
inline std::string NewRunDirectory(const std::string& prefix) {
  static int count = 0;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring dir = std::wstring(temp) + tk::Wide(prefix) +
                           std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(++count);
  CreateDirectoryW(dir.c_str(), nullptr);
  return tk::Narrow(dir);
}

// The real platform with its files in `dir`, the player as the one instance
// whatever else this process has run, and shell opens and programs
// recorded instead of started.  Without `registry` the registry is left
// untouched.
class RunDirectoryPlatform : public tk::Win32Platform {
 public:
  explicit RunDirectoryPlatform(std::string dir, bool registry = true)
      : dir_(std::move(dir)), registry_(registry) {}
  std::string RunDirectory() override { return dir_; }
  bool OpenNamedEvent(const std::string&) override { return false; }
  bool CreateNamedEvent(const std::string&) override { return true; }
  void WriteRegistryNumber(const std::string& name, int64_t value) override {
    if (registry_) tk::Win32Platform::WriteRegistryNumber(name, value);
  }
  void DeleteRegistryValue(const std::string& name) override {
    if (registry_) tk::Win32Platform::DeleteRegistryValue(name);
  }
  bool ShellOpen(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  bool RunProgram(const std::string& commandLine) override {
    programsRun.push_back(commandLine);
    return true;
  }
  std::vector<std::string> opened;       // ShellOpen
  std::vector<std::string> programsRun;  // RunProgram

 private:
  std::string dir_;
  bool registry_;
};

// Runs the message loop of `ui` until `done` or `ms` pass; whether `done`.
template <class Done>
bool PumpUntil(tk::Win32Toolkit& ui, Done done, int ms) {
  const DWORD end = GetTickCount() + DWORD(ms);
  for (;;) {
    ui.ProcessPendingEvents();
    if (done()) return true;
    if (int(end - GetTickCount()) <= 0) return false;
    Sleep(10);
  }
}

// Runs the message loop of `ui` for `ms` milliseconds.
inline void Pump(tk::Win32Toolkit& ui, int ms) {
  PumpUntil(
      ui, [] { return false; }, ms);
}

// The player on the Win32 layers.  The arguments go to the platform (the
// run directory first).  Start() starts it as the program does; Close(), or
// the end of the object, closes its windows.
template <class Toolkit = tk::Win32Toolkit, class Platform = RunDirectoryPlatform>
class PlayerOnWindows {
 public:
  template <class... PlatformArgs>
  explicit PlayerOnWindows(PlatformArgs&&... args) : sys(std::forward<PlatformArgs>(args)...) {}
  ~PlayerOnWindows() { Close(); }
  PlayerOnWindows(const PlayerOnWindows&) = delete;
  PlayerOnWindows& operator=(const PlayerOnWindows&) = delete;

  // Whether the main window came up.
  bool Start() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls),
                                     ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    player::SetCurrentApp(&app);
    player::StartPlayer(app);
    return ui.IsLoaded(player::kMainWindow);
  }
  // The other windows first, then the main window with its song and tray
  // icon.
  void Close() {
    for (int window : {player::kLyricsDownloadWindow, player::kAboutWindow, player::kSettingsWindow,
                       player::kSongSearchWindow, player::kLyricsWindow}) {
      if (ui.IsLoaded(window)) ui.DestroyWindow(window);
    }
    if (ui.IsLoaded(player::kMainWindow)) {
      ui.Player(player::MainControl("媒体播放1")).Close();
      ui.RemoveTrayIcon(player::kMainWindow);
      ui.DestroyWindow(player::kMainWindow);
    }
    if (player::CurrentApp() == &app) player::SetCurrentApp(nullptr);
  }

  void Pump(int ms) { wintest::Pump(ui, ms); }
  template <class Done>
  bool PumpUntil(Done done, int ms) {
    return wintest::PumpUntil(ui, done, ms);
  }

  HWND Hwnd(tk::ControlRef ref) { return static_cast<HWND>(ui.Handle(ref)); }
  // The main window, or its control `name`.
  HWND Main(const char* name = nullptr) {
    return Hwnd(name ? player::MainControl(name) : player::MainWindowRef());
  }
  // A button of the main window as the user clicks it.
  void Click(const char* button) { SendMessageW(Main(button), BM_CLICK, 0, 0); }
  static std::wstring Text(HWND hwnd) {
    wchar_t buffer[512] = {};
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
  }

  Toolkit ui;
  Platform sys;
  tk::Win32NativeWindows win;
  player::App app{ui, sys, win};
};

// A test with the player started before it and closed after it.
template <class Toolkit = tk::Win32Toolkit, class Platform = RunDirectoryPlatform>
class PlayerTest : public ::testing::Test, public PlayerOnWindows<Toolkit, Platform> {
 protected:
  using PlayerOnWindows<Toolkit, Platform>::PlayerOnWindows;
  void SetUp() override { ASSERT_TRUE(this->Start()); }
  void TearDown() override { this->Close(); }
};

}  // namespace wintest
