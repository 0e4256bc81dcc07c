// Files dropped onto the playlist, reported through the relay labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "player/dropped_files.h"
#include "player/names_outside_gbk.h"
#include "player/song_list.h"
#include "test_app.h"

namespace {

using tk::EventKind;
using tk::Prop;

// The relay library and the shell's drop calls, in memory.
struct FakeDrop : player::DropServices {
  struct RelayCall {
    tk::NativeHandle target, notify1, notify2;
  };
  bool libraryPresent = true;
  std::vector<RelayCall> relayCalls;
  std::vector<std::pair<tk::NativeHandle, bool>> accepted;
  std::map<uintptr_t, std::vector<std::string>> drops;  // not yet finished
  // Paths GBK cannot write, as shown with "?", by their index in the drop:
  // DragQueryFile gives nothing for them.
  std::map<uintptr_t, std::map<uint32_t, std::string>> outsideGbk;
  std::vector<uintptr_t> finished;
  std::vector<uint32_t> sizesGiven;  // buffer sizes of the path queries
  int finishedDropQueries = 0;

  bool WinRelay(tk::NativeHandle target, tk::NativeHandle n1, tk::NativeHandle n2) override {
    relayCalls.push_back({target, n1, n2});
    return libraryPresent;
  }
  void DragAcceptFiles(tk::NativeHandle window, bool accept) override {
    accepted.push_back({window, accept});
  }
  uint32_t DragQueryFile(uintptr_t drop, uint32_t index, char* buffer, uint32_t size) override {
    auto it = drops.find(drop);
    if (it == drops.end()) {
      ++finishedDropQueries;
      return 0;
    }
    const std::vector<std::string>& files = it->second;
    if (index == player::kDragQueryCount) return uint32_t(files.size());
    if (index >= files.size() || outsideGbk[drop].count(index)) return 0;
    const std::string& path = files[index];
    if (!buffer) return uint32_t(path.size());
    sizesGiven.push_back(size);
    size_t n = std::min<size_t>(path.size(), size - 1);
    path.copy(buffer, n);
    buffer[n] = '\0';
    return uint32_t(n);
  }
  std::string PathOutsideGbk(uintptr_t drop, uint32_t index) override {
    auto it = outsideGbk.find(drop);
    if (!drops.count(drop) || it == outsideGbk.end() || !it->second.count(index)) return "";
    return it->second.at(index);
  }
  void DragFinish(uintptr_t drop) override {
    finished.push_back(drop);
    drops.erase(drop);
  }
};

class Drop : public ::testing::Test {
 protected:
  void SetUp() override { t.app.drop = &shell; }

  tk::NativeHandle ListHandle() { return t.ui.Handle(t.C("超级列表框1")); }

  // What the relay reports for one message of the list view: "标签1" first,
  // then "标签2"; gives the answer of "标签2".
  int64_t Relay(uint32_t message, int64_t wParam, int64_t lParam) {
    EXPECT_EQ(t.ui.Fire(t.C("标签1"), EventKind::Feedback,
                        int64_t(reinterpret_cast<intptr_t>(ListHandle())), message),
              0);
    return t.ui.Fire(t.C("标签2"), EventKind::Feedback, wParam, lParam);
  }

  // Explorer drops `files` onto the list view; gives the drop handle.
  uintptr_t DropFiles(const std::vector<std::string>& files) {
    uintptr_t handle = nextDrop++;
    shell.drops[handle] = files;
    EXPECT_EQ(Relay(player::kWmDropFiles, int64_t(handle), 0), 0);
    return handle;
  }

  int PlaylistWrites() {
    std::string file = player::PlaylistFilePath(t.app);
    return int(std::count(t.sys.filesWritten.begin(), t.sys.filesWritten.end(), file));
  }

  TestApp t;
  FakeDrop shell;
  uintptr_t nextDrop = 0x5000;
};

TEST_F(Drop, StartUpRelaysTheListToTheTwoLabelsAndAcceptsDrops) {
  t.Start();
  ASSERT_EQ(shell.relayCalls.size(), 1u);
  EXPECT_EQ(shell.relayCalls[0].target, ListHandle());
  EXPECT_EQ(shell.relayCalls[0].notify1, t.ui.Handle(t.C("标签1")));
  EXPECT_EQ(shell.relayCalls[0].notify2, t.ui.Handle(t.C("标签2")));
  ASSERT_EQ(shell.accepted.size(), 1u);
  EXPECT_EQ(shell.accepted[0], std::make_pair(ListHandle(), true));
  EXPECT_EQ(t.app.player.dropPathBuffer, std::string(255, ' '));
}

TEST_F(Drop, WithoutTheRelayLibraryDroppingStaysOff) {
  shell.libraryPresent = false;
  t.Start();
  EXPECT_EQ(shell.relayCalls.size(), 1u);
  EXPECT_TRUE(shell.accepted.empty());
  // Whatever still reports a drop is not read.
  uintptr_t drop = DropFiles({"c:\\a.mp3"});
  EXPECT_TRUE(t.app.player.songPaths.empty());
  EXPECT_EQ(shell.drops.count(drop), 1u);
}

TEST_F(Drop, StartsWithoutAnyDropServices) {
  t.app.drop = nullptr;
  t.Start();
  EXPECT_TRUE(t.ui.IsLoaded(player::kMainWindow));
  EXPECT_EQ(Relay(player::kWmDropFiles, 0x77, 0), 0);
  EXPECT_TRUE(t.app.player.songPaths.empty());
}

TEST(DropCases, AddsTheAcceptedEndingsInDropOrderAndSavesOncePerDrop) {
  struct Case {
    std::vector<std::string> dropped;
    std::vector<std::string> added;
  } cases[] = {
      {{"c:\\m\\a.mp3", "c:\\m\\b.txt", "c:\\m\\c.flac"}, {"c:\\m\\a.mp3", "c:\\m\\c.flac"}},
      // Endings in any letter case, as the system compares names.
      {{"d:\\X.MP3", "d:\\x.ogg", "d:\\y.FLAC", "d:\\z.Wav"},
       {"d:\\X.MP3", "d:\\y.FLAC", "d:\\z.Wav"}},
      {{"d:\\x.ogg", "d:\\x.MP4", "d:\\x.TXT"}, {}},
      {{"1.ape", "2.wma", "3.wav", "4.flac", "5.mp3", "d:\\歌曲.wav"},
       {"1.ape", "2.wma", "3.wav", "4.flac", "5.mp3", "d:\\歌曲.wav"}},
      // A path that cannot be read is skipped.
      {{"", "e:\\ok.mp3"}, {"e:\\ok.mp3"}},
  };
  for (const Case& c : cases) {
    TestApp fresh;
    FakeDrop services;
    fresh.app.drop = &services;
    fresh.Start();
    int writesBefore = int(fresh.sys.filesWritten.size());
    services.drops[0x99] = c.dropped;
    fresh.ui.Fire(fresh.C("标签1"), EventKind::Feedback, 0, player::kWmDropFiles);
    EXPECT_EQ(fresh.ui.Fire(fresh.C("标签2"), EventKind::Feedback, 0x99, 0), 0);

    EXPECT_EQ(fresh.app.player.songPaths, c.added);
    EXPECT_EQ(fresh.app.player.lyricPaths, std::vector<std::string>(c.added.size(), " "));
    EXPECT_EQ(fresh.ui.RowCount(fresh.C("超级列表框1")), int(c.added.size()));
    EXPECT_EQ(services.finished, std::vector<uintptr_t>{0x99});
    std::string file = player::PlaylistFilePath(fresh.app);
    std::vector<std::string> writes(fresh.sys.filesWritten.begin() + writesBefore,
                                    fresh.sys.filesWritten.end());
    // One write of the whole list for the drop, none when nothing was added.
    EXPECT_EQ(writes, std::vector<std::string>(c.added.empty() ? 0 : 1, file));
    std::string expected = "音乐播放器列表文件";
    for (const std::string& path : c.added) expected += "\r\n" + path + "--歌词: ";
    EXPECT_EQ(fresh.File(file), c.added.empty() ? "" : expected);
  }
}

// A song whose name GBK cannot write is refused as by the dialog and the
// folder scan: named in one message.
TEST_F(Drop, SongsWhoseNamesGbkCannotWriteAreNamedInOneMessage) {
  t.Start();
  shell.drops[0x77] = {"c:\\m\\a.mp3", "", "c:\\m\\b.flac", "", ""};
  shell.outsideGbk[0x77] = {{1, "c:\\m\\b?r.mp3"}, {3, "c:\\m\\?.txt"}, {4, "c:\\m\\??.wav"}};
  Relay(player::kWmDropFiles, 0x77, 0);
  EXPECT_EQ(t.app.player.songPaths, (std::vector<std::string>{"c:\\m\\a.mp3", "c:\\m\\b.flac"}));
  EXPECT_EQ(shell.finished, std::vector<uintptr_t>{0x77});
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_EQ(t.ui.boxes[0].text, player::NamesOutsideGbkText({"c:\\m\\b?r.mp3", "c:\\m\\??.wav"}));
  EXPECT_EQ(t.ui.boxes[0].flags, tk::MbIconWarning);
}

TEST_F(Drop, APathLongerThanTheBufferIsAddedWhole) {
  t.Start();
  std::string longPath = "c:\\";
  for (int i = 0; i < 150; ++i) longPath += "歌";
  longPath += ".mp3";  // 307 bytes
  DropFiles({longPath, "c:\\short.mp3"});
  EXPECT_EQ(t.app.player.songPaths, (std::vector<std::string>{longPath, "c:\\short.mp3"}));
  EXPECT_EQ(t.app.player.dropPathBuffer, std::string(256, ' '));
  EXPECT_EQ(shell.sizesGiven, (std::vector<uint32_t>{308, 256}));
}

TEST_F(Drop, ADropOntoAnEmptyListEnablesTheRemoveItems) {
  t.Start();
  const char* items[] = {"移除选中(&D)", "移除所有(&A)", "删除到回收站(&P)"};
  for (const char* item : items) EXPECT_EQ(t.Int(item, Prop::Disabled), 1) << item;

  DropFiles({"c:\\a.txt"});
  for (const char* item : items) EXPECT_EQ(t.Int(item, Prop::Disabled), 1) << item;

  DropFiles({"c:\\a.mp3"});
  for (const char* item : items) EXPECT_EQ(t.Int(item, Prop::Disabled), 0) << item;
  EXPECT_EQ(t.Int("去除重复(&S)", Prop::Disabled), 1);
  EXPECT_FALSE(t.ui.waitCursor);
  EXPECT_EQ(t.ui.waitCursorChanges, 2);
}

TEST_F(Drop, OtherMessagesPassUntouchedAndAFinishedDropIsNeverReadAgain) {
  t.Start();
  for (uint32_t message : {0x000Fu /* WM_PAINT */, 0x0200u /* WM_MOUSEMOVE */, 0x1004u})
    EXPECT_EQ(Relay(message, 0x5000, 0x1234), 0);
  EXPECT_TRUE(shell.finished.empty());

  uintptr_t drop = DropFiles({"c:\\a.txt"});  // nothing added: the id stays WM_DROPFILES
  EXPECT_EQ(shell.finished, std::vector<uintptr_t>{drop});
  // "标签2" told again without a new report to "标签1".
  EXPECT_EQ(t.ui.Fire(t.C("标签2"), EventKind::Feedback, int64_t(drop), 0), 0);
  EXPECT_EQ(shell.finished, std::vector<uintptr_t>{drop});
  EXPECT_EQ(shell.finishedDropQueries, 0);
  EXPECT_EQ(t.app.player.relayedMessageId, 0);
}

TEST(DropEndings, AreTheLastCharactersInAnyLetterCase) {
  struct Case {
    const char* path;
    bool accepted;
  } cases[] = {
      {"a.mp3", true},
      {"a.ape", true},
      {"a.wma", true},
      {"a.wav", true},
      {"a.flac", true},
      {"amp3", true},
      {"mp3", true},
      {"a.MP3", true},
      {"UPPER.MP3", true},
      {"a.Flac", true},
      {"A.APE", true},
      {"a.wMa", true},
      {"a.WAV", true},
      {"音乐.FLAC", true},
      {"a.ogg", false},
      {"a.OGG", false},
      {"a.mp3 ", false},
      {"a.mp4", false},
      {"lac", false},
      {"", false},
      {"音乐.flac", true},
      // The second byte of a double-byte character is no letter of the
      // ending, in either case: these end in a character and then "p3".
      {"a\x81mp3", false},
      {"a\x81MP3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(player::IsDroppableSong(c.path), c.accepted) << c.path;
}

TEST(DropBuffer, TextEndsAtTheFirstZero) {
  EXPECT_EQ(player::DropBufferText(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(player::DropBufferText("   "), "   ");
  EXPECT_EQ(player::DropBufferText(""), "");
}

}  // namespace
