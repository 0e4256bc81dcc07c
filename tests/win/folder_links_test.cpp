// The folder scan on the real file system, across symbolic links to
// folders made on the host (tests/win/make_media.sh): a linked music folder
// is scanned, each folder once, and links that lead back up end.
#include "toolkit/win32/win_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/add_songs.h"
#include "player/app.h"
#include "player/main_window.h"
#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

TEST(FolderLinks, ALinkedFolderIsScannedOnceAndLoopsEnd) {
  const char* media = std::getenv("ORVIK_TEST_MEDIA");
  if (!media) GTEST_SKIP() << "ORVIK_TEST_MEDIA is not set";
  const std::string root = std::string(media) + "\\links";
  if (GetFileAttributesW(tk::Wide(root).c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "no links tree in the media folder";

  tk::Win32Toolkit ui;
  tk::Win32Platform sys;
  tk::Win32NativeWindows win;
  player::App app(ui, sys, win);
  player::SetCurrentApp(&app);
  ui.LoadWindow(player::MainWindowForm(), [](const tk::Event&) -> int64_t { return 0; });

  // What this system reports for a link to a folder.
  for (const tk::FoundEntry& e : sys.FindFiles(root + "\\library\\*", true))
    std::printf("[ info ] library\\%s: directory %d, link %d\n", e.name.c_str(), e.isDirectory,
                e.isLink);
  EXPECT_EQ(sys.FolderIdentity(root + "\\library\\linked"), sys.FolderIdentity(root + "\\music"));
  EXPECT_EQ(sys.FolderIdentity(root + "\\music\\album\\up"), sys.FolderIdentity(root + "\\music"));
  EXPECT_NE(sys.FolderIdentity(root + "\\music"), sys.FolderIdentity(root + "\\library"));
  EXPECT_NE(sys.FolderIdentity(root + "\\music"), "");

  std::string folder = root + "\\library";
  app.player.folderScanFileCount = 0;
  player::ScanFolderForMusicFiles(app, folder);
  player::ScanSubfoldersRecursively(app, folder);
  std::vector<std::string> got = app.player.songPaths;
  std::sort(got.begin(), got.end());
  std::vector<std::string> expected = {root + "\\library\\linked\\album\\t.wma",
                                       root + "\\library\\linked\\m.mp3",
                                       root + "\\library\\own\\a.mp3"};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(app.player.folderScanFileCount, 3);

  ui.DestroyWindow(player::kMainWindow);
  player::SetCurrentApp(nullptr);
}

}  // namespace
