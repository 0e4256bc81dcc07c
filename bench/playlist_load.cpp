// Loading a long playlist file into the real list view (Windows only).
//
// For 10,000 and 100,000 entries: the time LoadPlaylistFile takes, and the
// time from loading the main window until its first paint with the list
// filled, against the same paint with an empty list.  Run it under Wine on
// a display:  playlist_load_bench.exe [folder for the temporary files]
#include "toolkit/win32/win_api.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "player/app.h"
#include "player/main_window.h"
#include "player/song_list.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string PlaylistText(int entries) {
  std::string text = "音乐播放器列表文件";
  text.reserve(size_t(entries) * 60);
  for (int i = 1; i <= entries; ++i) {
    text += "\r\nd:\\音乐\\歌手" + std::to_string(i % 97) + "\\第" + std::to_string(i) +
            "首歌 - 很长的歌曲名称.mp3--歌词: ";
  }
  return text;
}

// Creates the main window, loads `entries` entries from a file in `folder`
// and paints it once.  Gives the load and first-paint times.
void Run(player::App& app, tk::Win32Toolkit& ui, const std::string& folder, int entries,
         double* loadMs, double* paintMs) {
  const std::string file = folder + "\\bench_list_" + std::to_string(entries) + ".ini";
  if (entries > 0) app.sys.WriteFile(file, PlaylistText(entries));
  app.player.songPaths.clear();
  app.player.lyricPaths.clear();

  Clock::time_point start = Clock::now();
  ui.LoadWindow(player::MainWindowForm(), [](const tk::Event&) -> int64_t { return 1; });
  Clock::time_point loadStart = Clock::now();
  if (entries > 0) player::LoadPlaylistFile(app, file);
  Clock::time_point loaded = Clock::now();
  HWND window = static_cast<HWND>(ui.Handle(player::MainWindowRef()));
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Clock::time_point painted = Clock::now();
  *loadMs = Ms(loadStart, loaded);
  *paintMs = Ms(start, painted);
  if (ui.RowCount(player::MainControl("超级列表框1")) != entries)
    std::printf("  ! the list holds %d rows\n", ui.RowCount(player::MainControl("超级列表框1")));
  ui.DestroyWindow(player::kMainWindow);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  if (entries > 0) DeleteFileA(file.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_LISTVIEW_CLASSES |
                                                         ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  tk::Win32Toolkit ui;
  tk::Win32Platform sys;
  tk::Win32NativeWindows win;
  player::App app(ui, sys, win);
  player::SetCurrentApp(&app);
  const std::string folder = argc > 1 ? argv[1] : sys.RunDirectory();

  // Medians of several samples; the empty list's first paint is the
  // baseline of the filled lists' paints.
  constexpr int kSamples = 5;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  double load = 0, paint = 0;
  Run(app, ui, folder, 0, &load, &paint);  // warms up the classes and fonts
  std::vector<double> emptyPaints;
  for (int i = 0; i < kSamples; ++i) {
    Run(app, ui, folder, 0, &load, &paint);
    emptyPaints.push_back(paint);
  }
  const double emptyPaint = median(emptyPaints);
  std::printf("medians of %d samples\nempty list: first paint %.1f ms\n", kSamples, emptyPaint);
  double load10k = 0;
  for (int entries : {10000, 100000}) {
    std::vector<double> loads, paints;
    for (int i = 0; i < kSamples; ++i) {
      Run(app, ui, folder, entries, &load, &paint);
      loads.push_back(load);
      paints.push_back(paint);
    }
    load = median(loads);
    paint = median(paints);
    std::printf(
        "%6d entries: LoadPlaylistFile %.1f ms, first paint %.1f ms = %.2fx the empty list's\n",
        entries, load, paint, emptyPaint > 0 ? paint / emptyPaint : 0.0);
    if (entries == 10000) load10k = load;
  }
  std::printf("100k / 10k load time: %.2f (linear is 10)\n", load10k > 0 ? load / load10k : 0.0);
  player::SetCurrentApp(nullptr);
  return 0;
}
