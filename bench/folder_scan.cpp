// Scanning a folder tree for music files against plainly listing the same
// tree (Windows only; run under Wine on a display).
//   folder_scan_bench.exe FOLDER
// Makes FOLDER\tree with 10,000 music files (10 x 10 folders of 100 files,
// the five kinds in turn), then times, best of five runs each:
//   listing - a depth-first FindFirstFileW / FindNextFileW walk of the tree;
//   scan    - the add-folder scan, every file added to the real list view.
#include "toolkit/win32/win_api.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "player/add_songs.h"
#include "player/app.h"
#include "player/main_window.h"

namespace {

using bench::Clock;
using bench::Wide;

int MakeTree(const std::wstring& root) {
  static const wchar_t* const kinds[] = {L".mp3", L".ape", L".flac", L".wav", L".wma"};
  CreateDirectoryW(root.c_str(), nullptr);
  int made = 0;
  for (int a = 0; a < 10; ++a) {
    std::wstring top = root + L"\\歌手" + std::to_wstring(a);
    CreateDirectoryW(top.c_str(), nullptr);
    for (int b = 0; b < 10; ++b) {
      std::wstring album = top + L"\\专辑" + std::to_wstring(b);
      CreateDirectoryW(album.c_str(), nullptr);
      for (int c = 0; c < 100; ++c) {
        std::wstring file = album + L"\\第" + std::to_wstring(c) + L"首" + kinds[c % 5];
        HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
          CloseHandle(h);
          ++made;
        }
      }
    }
  }
  return made;
}

int ListTree(const std::wstring& folder) {
  int files = 0;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      ++files;
    } else if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0) {
      files += ListTree(folder + L"\\" + data.cFileName);
    }
  } while (FindNextFileW(h, &data));
  FindClose(h);
  return files;
}

template <class F>
double BestOfFive(F run) {
  double best = 1e300;
  for (int i = 0; i < 5; ++i) {
    auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: folder_scan_bench FOLDER\n");
    return 2;
  }
  const std::string root = std::string(argv[1]) + "\\tree";
  const int made = MakeTree(Wide(root));

  int listed = 0;
  const double listMs = BestOfFive([&] { listed = ListTree(Wide(root)); });

  bench::MainWindowBench b(argv[1]);
  tk::Win32Toolkit& ui = b.ui;
  player::App& app = b.app;
  int added = 0;
  const double scanMs = BestOfFive([&] {
    ui.DeleteAllRows(b.list);
    app.player.songPaths.clear();
    app.player.lyricPaths.clear();
    app.player.folderScanFileCount = 0;
    std::string folder = root;
    player::ScanFolderForMusicFiles(app, folder);
    player::ScanSubfoldersRecursively(app, folder);
    added = app.player.folderScanFileCount;
  });
  ui.ProcessPendingEvents();
  std::printf("files made %d, listed %d, added %d (rows %d)\n", made, listed, added,
              ui.RowCount(b.list));
  std::printf("listing: %.1f ms   scan: %.1f ms   scan / listing: %.2f\n", listMs, scanMs,
              scanMs / listMs);
  return 0;
}
