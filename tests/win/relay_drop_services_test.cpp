// The Windows drop services: GBK paths out of a real DROPFILES block.
#include "toolkit/win32/win_api.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drop_block.h"
#include "player/dropped_files_win32.h"

namespace {

TEST(DropServices, GivesTheDroppedPathsAsGbk) {
  player::DropServices& shell = player::Win32DropServices();
  HGLOBAL block = MakeDrop(
      {L"c:\\音乐\\周杰伦 - 晴天.mp3", L"d:\\b.txt", L"d:\\\x266B\x266C.mp3" /* no GBK form */});
  uintptr_t drop = reinterpret_cast<uintptr_t>(block);

  EXPECT_EQ(shell.DragQueryFile(drop, player::kDragQueryCount, nullptr, 0), 3u);

  const std::string first = "c:\\音乐\\周杰伦 - 晴天.mp3";  // GBK bytes
  ASSERT_EQ(shell.DragQueryFile(drop, 0, nullptr, 0), first.size());
  std::string buffer(256, ' ');
  EXPECT_EQ(shell.DragQueryFile(drop, 0, &buffer[0], 256), first.size());
  EXPECT_EQ(buffer.substr(0, first.size() + 1), first + '\0');

  // A buffer too small gets what fits and its zero.
  EXPECT_EQ(shell.DragQueryFile(drop, 1, &buffer[0], 5), 4u);
  EXPECT_EQ(buffer.substr(0, 5), std::string("d:\\b\0", 5));

  // Not writable in GBK, or no such file: nothing.
  EXPECT_EQ(shell.DragQueryFile(drop, 2, nullptr, 0), 0u);
  EXPECT_EQ(shell.DragQueryFile(drop, 2, &buffer[0], 256), 0u);
  EXPECT_EQ(shell.DragQueryFile(drop, 3, nullptr, 0), 0u);
  // The path GBK cannot write is named, as the user will be shown it; the
  // others are not.
  EXPECT_EQ(shell.PathOutsideGbk(drop, 2), "d:\\??.mp3");
  EXPECT_EQ(shell.PathOutsideGbk(drop, 0), "");
  EXPECT_EQ(shell.PathOutsideGbk(drop, 3), "");

  shell.DragFinish(drop);  // frees the block
  EXPECT_EQ(GlobalFlags(block), UINT(GMEM_INVALID_HANDLE));
}

// Taking dropped files is the window's WS_EX_ACCEPTFILES, switched on and
// off without touching its other extended styles.
TEST(DropServices, AcceptingFilesSwitchesTheWindowsStyle) {
  player::DropServices& shell = player::Win32DropServices();
  HWND window = CreateWindowExW(WS_EX_CLIENTEDGE | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 0, 0,
                                10, 10, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  auto style = [window] { return GetWindowLongPtrW(window, GWL_EXSTYLE); };
  const LONG_PTR others = style() & (WS_EX_CLIENTEDGE | WS_EX_TOOLWINDOW);
  ASSERT_EQ(style() & WS_EX_ACCEPTFILES, 0);
  for (bool accept : {true, true, false, false, true}) {
    SCOPED_TRACE(accept);
    shell.DragAcceptFiles(window, accept);
    EXPECT_EQ((style() & WS_EX_ACCEPTFILES) != 0, accept);
    EXPECT_EQ(style() & (WS_EX_CLIENTEDGE | WS_EX_TOOLWINDOW), others);
  }
  DestroyWindow(window);
}

}  // namespace
