// "去除重复(&S)" on long lists against loading the same list (Windows only;
// run under Wine on a display).
//   remove_duplicates_bench.exe FOLDER [samples]
// For 10,000 and 200,000 entries, every title twice (the copies spread over
// the list): the time to load the list file into the real list view (the
// baseline), and the time of one run of the command, which must end with
// half the entries and the file saved once.  Medians of the samples and
// their ratio.  For reference the row-by-row search the command once did is
// timed once on 10,000 entries (on 200,000 it takes minutes).
#include "toolkit/win32/win_api.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "player/app.h"
#include "player/edit_playlist.h"
#include "player/main_window.h"
#include "player/row_colour.h"
#include "player/song_list.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

std::string PlaylistText(int entries) {
  std::string text = "音乐播放器列表文件";
  text.reserve(size_t(entries) * 48);
  for (int i = 0; i < entries; ++i) {
    // Entry i and entry i + entries / 2 share a title.
    text += "\r\nd:\\音乐\\" + std::to_string(i) + "\\歌曲" + std::to_string(i % (entries / 2)) +
            ".mp3--歌词: ";
  }
  return text;
}

// The command as it was: each row searched linearly against the rows below.
void RowByRow(player::App& app) {
  tk::Toolkit& ui = app.ui;
  const tk::ControlRef list = player::MainControl("超级列表框1");
  player::PlayerState& p = app.player;
  const int n = ui.RowCount(list);
  for (int i = 1; i <= n; ++i) {
    const int b = ui.FindRow(list, ui.CellText(list, i - 1, 1), i, true, 1);
    if (b < 0 || size_t(b) >= p.songPaths.size()) continue;
    p.songPaths.erase(p.songPaths.begin() + b);
    p.lyricPaths.erase(p.lyricPaths.begin() + b);
    ui.DeleteRow(list, b);
  }
  player::SavePlaylistFile(app);
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 0;
  if (!bench::FolderAndSamples(argc, argv, "remove_duplicates_bench", 3, &samples)) return 2;
  const std::string dir = argv[1];
  CreateDirectoryW(bench::Wide(dir).c_str(), nullptr);
  const std::string source = dir + "\\long.ini";

  bench::MainWindowBench b(dir);
  tk::Win32Toolkit& ui = b.ui;
  bench::FolderPlatform& sys = b.sys;
  player::App& app = b.app;
  const tk::ControlRef list = b.list;
  ui.SetInt(player::MainWindowRef(), tk::Prop::Visible, 1);

  std::printf("remove duplicates, every title twice, median of %d (ms)\n", samples);
  std::printf("%10s %12s %12s %8s\n", "entries", "load (base)", "remove", "ratio");
  for (int entries : {10000, 200000}) {
    sys.WriteFile(source, PlaylistText(entries));
    std::vector<double> loads, removes;
    for (int s = 0; s < samples; ++s) {
      auto start = bench::Clock::now();
      player::LoadPlaylistFile(app, source);
      ui.ProcessPendingEvents();
      loads.push_back(bench::MsSince(start));
      ui.SetInt(list, tk::Prop::CurrentRow, entries / 2);
      start = bench::Clock::now();
      player::RemoveDuplicatesMenuSelected(app);
      ui.ProcessPendingEvents();
      removes.push_back(bench::MsSince(start));
      if (ui.RowCount(list) != entries / 2 || int(app.player.songPaths.size()) != entries / 2) {
        std::fprintf(stderr, "%d rows left of %d\n", ui.RowCount(list), entries);
        return 1;
      }
    }
    const double load = bench::Median(loads), remove = bench::Median(removes);
    std::printf("%10d %12.1f %12.1f %8.2f\n", entries, load, remove, remove / load);
  }
  sys.WriteFile(source, PlaylistText(10000));
  player::LoadPlaylistFile(app, source);
  ui.ProcessPendingEvents();
  auto start = bench::Clock::now();
  RowByRow(app);
  ui.ProcessPendingEvents();
  std::printf("reference, row-by-row search on 10,000: %.1f ms (%d rows left)\n",
              bench::MsSince(start), ui.RowCount(list));
  DeleteFileW(bench::Wide(source).c_str());
  DeleteFileW(bench::Wide(dir + "\\播放器默认列表.ini").c_str());
  return 0;
}
