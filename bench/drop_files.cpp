// Dropping many files onto the playlist against adding the same files with
// the folder scan (Windows only; run under Wine on a display).
//   drop_files_bench.exe FOLDER [samples]
// Makes FOLDER\drop with 10,000 empty .mp3 files, then, in interleaved
// rounds, times:
//   drop N  - a drop of N of those files (a real DROPFILES block read with
//             DragQueryFileW) handled as the relay hands it to the player,
//             the list file written included;
//   scan    - the add-folder scan of the same 10,000 files with its one save.
// Each round starts from an empty list.  Medians of the samples; the ratio
// drop 10,000 / scan must stay at or below 1.  For reference, a drop of
// 1,000 is also timed with the list file written after every file.
#include "toolkit/win32/win_api.h"

#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "player/add_songs.h"
#include "player/app.h"
#include "player/dropped_files_win32.h"
#include "player/main_window.h"
#include "player/song_list.h"
#include "tests/win/drop_block.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

struct Bench : bench::MainWindowBench {
  explicit Bench(const std::string& dir) : MainWindowBench(dir) {
    app.drop = &player::Win32DropServices();
    app.player.dropRelayInstalled = true;  // the feedback is called directly below
  }

  // The two feedback events the relay raises for WM_DROPFILES.
  double Drop(const std::vector<std::wstring>& paths) {
    Empty();
    HGLOBAL block = MakeDrop(paths);
    auto start = bench::Clock::now();
    player::Label1Feedback(app, 0, player::kWmDropFiles);
    player::Label2Feedback(app, int64_t(reinterpret_cast<intptr_t>(block)), 0);
    return bench::MsSince(start);
  }

  // The drop as it was handled before: the list file written after each file.
  double DropSavingEach(const std::vector<std::string>& paths) {
    Empty();
    auto start = bench::Clock::now();
    for (const std::string& path : paths) {
      app.player.dropPathBuffer = path + '\0';
      player::AddDroppedFile(app);
      player::SavePlaylistFile(app);
    }
    return bench::MsSince(start);
  }

  double Scan(const std::string& folder) {
    Empty();
    auto start = bench::Clock::now();
    app.player.folderScanFileCount = 0;
    std::string f = folder;
    player::ScanFolderForMusicFiles(app, f);
    player::ScanSubfoldersRecursively(app, f);
    player::SavePlaylistFile(app);
    return bench::MsSince(start);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int samples = 0;
  if (!bench::FolderAndSamples(argc, argv, "drop_files_bench", 5, &samples)) return 2;
  const std::string root = argv[1];
  const std::string folder = root + "\\drop";
  CreateDirectoryW(bench::Wide(root).c_str(), nullptr);
  CreateDirectoryW(bench::Wide(folder).c_str(), nullptr);
  std::vector<std::wstring> wide;
  std::vector<std::string> gbk;
  for (int i = 0; i < 10000; ++i) {
    const std::string path = folder + "\\第" + std::to_string(i) + "首歌.mp3";
    gbk.push_back(path);
    wide.push_back(bench::Wide(path));
    HANDLE h =
        CreateFileW(wide.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  const std::vector<std::wstring> wide1000(wide.begin(), wide.begin() + 1000);
  const std::vector<std::string> gbk1000(gbk.begin(), gbk.begin() + 1000);

  Bench b(root);
  std::vector<double> drop1k, drop10k, scan, each1k;
  for (int round = 0; round < samples; ++round) {
    drop1k.push_back(b.Drop(wide1000));
    drop10k.push_back(b.Drop(wide));
    int dropped = b.ui.RowCount(b.list);
    scan.push_back(b.Scan(folder));
    int scanned = b.ui.RowCount(b.list);
    if (dropped != 10000 || scanned != 10000) {
      std::fprintf(stderr, "rows: drop %d, scan %d (10000 expected)\n", dropped, scanned);
      return 1;
    }
  }
  for (int round = 0; round < std::min(samples, 3); ++round)
    each1k.push_back(b.DropSavingEach(gbk1000));

  const double d1 = bench::Median(drop1k), d10 = bench::Median(drop10k), s = bench::Median(scan);
  const double e1 = bench::Median(each1k);
  std::printf("dropped files, median of %d rounds (ms)\n", samples);
  std::printf("  drop 1,000:                   %9.1f\n", d1);
  std::printf("  drop 10,000:                  %9.1f\n", d10);
  std::printf("  folder scan 10,000 (baseline):%9.1f\n", s);
  std::printf("  drop 10,000 / folder scan:    %9.2f  (target <= 1: %s)\n", d10 / s,
              d10 <= s ? "met" : "NOT met");
  std::printf("  reference, 1,000 saving after each file: %.1f ms (%.1fx the drop of 1,000)\n", e1,
              e1 / d1);
  for (const std::string& path : gbk) DeleteFileW(bench::Wide(path).c_str());
  RemoveDirectoryW(bench::Wide(folder).c_str());
  DeleteFileW(bench::Wide(root + "\\播放器默认列表.ini").c_str());
  return 0;
}
