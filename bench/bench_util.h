// Small helpers shared by the Windows benchmarks: samples and their median,
// a platform whose run directory is a folder of the benchmark's own, and
// GBK/UTF-16 conversion.
#pragma once

#include "toolkit/win32/win_api.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "player/app.h"
#include "player/main_window.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  return n == 0 ? 0 : n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

inline std::wstring Wide(const std::string& gbk) {
  int n = MultiByteToWideChar(936, 0, gbk.data(), int(gbk.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(936, 0, gbk.data(), int(gbk.size()), &w[0], n);
  return w;
}

// The real platform with the list and settings files in `dir`.
class FolderPlatform : public tk::Win32Platform {
 public:
  explicit FolderPlatform(std::string dir) : dir_(std::move(dir)) {}
  std::string RunDirectory() override { return dir_; }

 private:
  std::string dir_;
};

// The player's state over the real Win32 layer with its main window loaded
// and no routes: a benchmark calls the routines it times directly.  The list
// and settings files are in `dir`.
struct MainWindowBench {
  tk::Win32Toolkit ui;
  FolderPlatform sys;
  tk::Win32NativeWindows win;
  player::App app;
  const tk::ControlRef list = player::MainControl(player::main_form::kPlaylist);

  explicit MainWindowBench(const std::string& dir) : sys(dir), app(ui, sys, win) {
    player::SetCurrentApp(&app);
    ui.LoadWindow(player::MainWindowForm(), [](const tk::Event&) -> int64_t { return 0; });
  }
  ~MainWindowBench() {
    ui.DestroyWindow(player::kMainWindow);
    player::SetCurrentApp(nullptr);
  }
  MainWindowBench(const MainWindowBench&) = delete;
  MainWindowBench& operator=(const MainWindowBench&) = delete;

  // An empty list: no entries, no rows.
  void Empty() {
    ui.DeleteAllRows(list);
    app.player.songPaths.clear();
    app.player.lyricPaths.clear();
    ui.ProcessPendingEvents();
  }
};

// The arguments every benchmark takes, "FOLDER [samples]": false, after the
// usage line, when FOLDER is missing; else the samples (at least 1).
inline bool FolderAndSamples(int argc, char** argv, const char* program, int fallback,
                             int* samples) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [samples]\n", program);
    return false;
  }
  *samples = argc > 2 ? std::max(1, std::atoi(argv[2])) : fallback;
  return true;
}

}  // namespace bench
