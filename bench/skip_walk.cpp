// The walk over missing songs that starts a song, on the real main window
// (Windows only; run under Wine on a display).
//   skip_walk_bench.exe FOLDER [samples]
// A walk over the same 2,000 missing entries at the end of a list of 2,000
// rows (the baseline) and of 200,000 rows: a step must cost the same on any
// list, so the ratio stays near 1.  Then the walk over a whole list of
// 200,000 missing songs (what autoplay meets when a drive is gone), and the
// longest time the window went without answering meanwhile.  Medians.
#include "toolkit/win32/win_api.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_util.h"
#include "player/app.h"
#include "player/main_window.h"
#include "player/playback.h"
#include "player/song_list.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

struct Bench : bench::MainWindowBench {
  explicit Bench(const std::string& dir) : MainWindowBench(dir) {
    ui.SetInt(player::MainWindowRef(), tk::Prop::Visible, 1);
  }
  void Fill(int rows) {
    Empty();
    for (int i = 0; i < rows; ++i)
      player::AddSongToPlaylist(app, "q:\\不在\\第" + std::to_string(i) + "首.mp3");
    ui.ProcessPendingEvents();
  }
  // Walks from entry `first` to the end; the selection starts on its row.
  double Walk(int first) {
    ui.SetInt(list, tk::Prop::CurrentRow, first - 1);
    app.player.skipDirection = 0;
    auto start = bench::Clock::now();
    player::PlaySongAt(app, first);
    return bench::MsSince(start);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int samples = 0;
  if (!bench::FolderAndSamples(argc, argv, "skip_walk_bench", 5, &samples)) return 2;
  CreateDirectoryW(bench::Wide(argv[1]).c_str(), nullptr);
  Bench b(argv[1]);
  const int walked = 2000;

  std::vector<double> small, big;
  b.Fill(walked);
  b.Walk(1);  // warm-up: the first look for a missing drive costs more
  for (int s = 0; s < samples; ++s) {
    b.Fill(walked);
    small.push_back(b.Walk(1));
    b.Fill(200000);
    big.push_back(b.Walk(200000 - walked + 1));
  }
  const double ms = bench::Median(small), mb = bench::Median(big);
  std::printf("walk over %d missing entries, median of %d (ms)\n", walked, samples);
  std::printf("  list of %6d rows (baseline): %8.1f  (%.1f us a step)\n", walked, ms,
              ms * 1000 / walked);
  std::printf("  list of %6d rows:            %8.1f  (%.1f us a step)\n", 200000, mb,
              mb * 1000 / walked);
  std::printf("  ratio 200,000 / 2,000:          %8.2f  (target: about 1)\n", mb / ms);

  // For reference: what each step once cost, the selection cleared by one
  // state write to every row of the list.
  for (int rows : {walked, 200000}) {
    b.Fill(rows);
    HWND listWindow = static_cast<HWND>(b.ui.Handle(b.list));
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    auto start = bench::Clock::now();
    for (int i = 0; i < 20; ++i)
      SendMessageW(listWindow, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&item));
    std::printf("  reference, one state write to all %6d rows: %.2f ms\n", rows,
                bench::MsSince(start) / 20);
  }

  // A whole list of missing songs, with a thread that keeps asking the
  // main window for an answer and notes the longest wait.
  b.Fill(200000);
  HWND main = static_cast<HWND>(b.ui.Handle(player::MainWindowRef()));
  std::atomic<bool> walking{true};
  std::atomic<double> longest{0};
  std::thread asker([&] {
    while (walking) {
      auto start = bench::Clock::now();
      DWORD_PTR result = 0;
      SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
      const double waited = bench::MsSince(start);
      if (walking && waited > longest) longest = waited;
      Sleep(5);
    }
  });
  const double whole = b.Walk(1);
  walking = false;
  b.ui.ProcessPendingEvents();
  asker.join();
  std::printf(
      "walk over all 200,000 missing entries: %.1f ms, the window answered within %.1f ms "
      "at the longest\n",
      whole, longest.load());
  DeleteFileW(bench::Wide(std::string(argv[1]) + "\\播放器默认列表.ini").c_str());
  return 0;
}
