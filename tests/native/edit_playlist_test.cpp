// Editing the playlist: removing entries, duplicates, the recycle bin,
// Explorer, the list's keys, right click and timer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docking/docking.h"
#include "player/edit_playlist.h"
#include "player/explorer_command.h"
#include "player/row_colour.h"
#include "playback_fixture.h"

namespace {

using tk::Prop;
using Strings = std::vector<std::string>;

// First line of every saved list file. `Expected()` builds on it, and once the list is emptied the
// file holds exactly this text.
const char kHeader[] = "音乐播放器列表文件";

// Fixture over `PlayerWithSongs`. By default it has four songs, each of length 10000. Tests that
// need their own titles pass `kNoSongs` and then call `AddSong`.
struct Editor : PlayerWithSongs {
  explicit Editor(std::vector<int64_t> lengths = {10000, 10000, 10000, 10000})
      : PlayerWithSongs(std::move(lengths)) {}

  void Select(int row) {
    // A negative row clears the selection by passing an empty row list, rather than selecting row
    // -1.
    ui.SelectRows(List(), row < 0 ? std::vector<int>{} : std::vector<int>{row});
  }
  // Fires a key press on the list view. The tests use 46 for the Delete command and 13 for Enter;
  // any other code is expected to do nothing.
  void Key(int64_t code) { ui.Fire(List(), tk::EventKind::KeyPressed, code); }
  Strings Titles() {
    Strings out;
    // Column 1 holds the title shown for each row, for example "歌1", and is the column the
    // duplicate search compares.
    for (int r = 0; r < ui.RowCount(List()); ++r) out.push_back(ui.CellText(List(), r, 1));
    return out;
  }
  // The rows in the playing-row colours ({} when the list has no registration).
  Strings Marked() {
    // `rowColourLists` and `rowColourRows` are parallel: the entry at the list's index gives the
    // registered row as text. The tests show "-1" when no entry is current, and a row past the end
    // after the last entry went.
    const auto& rc = app.player.rowColour;
    for (size_t i = 0; i < rc.rowColourLists.size(); ++i)
      if (rc.rowColourLists[i] == List()) return {rc.rowColourRows[i]};
    return {};
  }
  // Reads the default list file from the run folder, so each check sees what was actually saved.
  std::string ListFile() { return File(Run("\\播放器默认列表.ini")); }
  // The list file as it should read for the list now in memory.
  std::string Expected() {
    // Header, then one line per song: CRLF, the path, "--歌词:" and the lyric path. This requires
    // `lyricPaths` to be at least as long as `songPaths`.
    std::string text = kHeader;
    for (size_t i = 0; i < app.player.songPaths.size(); ++i)
      text += "\r\n" + app.player.songPaths[i] + "--歌词:" + app.player.lyricPaths[i];
    return text;
  }
  // 1-based entry number, where 0 means no entry is current. Hence the many `songPaths[current -
  // 1]` lookups.
  int Current() { return app.player.currentSongIndex; }
  bool Disabled(const char* item) { return Int(item, Prop::Disabled) != 0; }
};

// --- 移除选中(&D) and the Delete key ---

TEST(RemoveSelected, KeepsThePlayingSongAndItsMark) {
  // `removedRow` is 0-based, `current` is the 1-based entry after the removal, and `mark` is the
  // 0-based row text the colours register.
  struct Case {
    int removedRow;
    int current;       // currentSongIndex after
    const char* mark;  // row in the playing-row colours
  } cases[] = {{0, 2, "1"}, {1, 2, "1"}, {3, 3, "2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removedRow);
    Editor t;
    // `DoubleClick` takes a 0-based row, so row 2 starts entry 3.
    t.DoubleClick(2);  // entry 3 plays
    t.Select(c.removedRow);
    t.Key(46);
    EXPECT_EQ(t.Current(), c.current);
    EXPECT_EQ(t.app.player.songPaths.size(), 3u);
    EXPECT_EQ(t.app.player.songPaths[size_t(c.current) - 1], t.Song(3));
    EXPECT_EQ(t.State(), tk::PlayerPlaying);
    EXPECT_EQ(t.Media().path(), t.Song(3));
    EXPECT_EQ(t.Marked(), Strings{c.mark});
    EXPECT_EQ(t.ui.RowCount(t.List()), 3);
    EXPECT_EQ(t.ListFile(), t.Expected());
  }
}

// When the playing entry is removed, the next entry slides into its number and is played. Entry 2
// stays current, now holding song 3, and the file no longer names song 2.
TEST(RemoveSelected, ThePlayingEntryStopsAndTheOneMovingUpPlays) {
  Editor t;
  t.DoubleClick(1);  // entry 2 plays
  t.Menu("移除选中(&D)");
  EXPECT_EQ(t.Titles(), (Strings{"歌1", "歌3", "歌4"}));
  EXPECT_EQ(t.Media().path(), t.Song(3));
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_EQ(t.Current(), 2);
  EXPECT_EQ(t.Marked(), Strings{"1"});
  EXPECT_EQ(t.ListFile(), t.Expected());
  EXPECT_EQ(t.ListFile().find(t.Song(2)), std::string::npos);
}

// Removing the playing last entry stops playback. The current number falls to 3, the entry before
// it, while the mark "3" is a 0-based row beyond the three rows left.
TEST(RemoveSelected, ThePlayingLastEntryStopsAndNothingFollows) {
  Editor t;
  t.DoubleClick(3);
  t.Key(46);
  EXPECT_EQ(t.State(), tk::PlayerStopped);
  EXPECT_EQ(t.Text("歌曲名标签"), "歌曲列表文件已被移除， 已停止播放");
  EXPECT_EQ(t.Current(), 3);
  EXPECT_EQ(t.Marked(), Strings{"3"});  // past the end: no row marked
  EXPECT_EQ(t.Titles(), (Strings{"歌1", "歌2", "歌3"}));

  // The next button picks up after the entry before the removed one.
  t.Click("下一曲按钮");
  EXPECT_EQ(t.State(), tk::PlayerStopped);
  t.Click("上一曲按钮");
  EXPECT_EQ(t.Media().path(), t.Song(2));
}

// In random mode the removal keeps playing some remaining entry. Only the range 1..3 and the
// agreement between path, current number and mark can be checked.
TEST(RemoveSelected, ThePlayingEntryInRandomModeGoesOnWithSomeEntry) {
  Editor t;
  t.DoubleClick(0);
  t.Mode("随机播放(&R)");
  t.Key(46);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  ASSERT_GE(t.Current(), 1);
  ASSERT_LE(t.Current(), 3);
  EXPECT_EQ(t.Media().path(), t.app.player.songPaths[size_t(t.Current()) - 1]);
  EXPECT_EQ(t.Marked(), Strings{std::to_string(t.Current() - 1)});
}

// Without a current entry the mark is still registered, at `current - 1` = -1. Nothing starts, yet
// the list is saved.
TEST(RemoveSelected, WithoutACurrentEntryNoRowIsMarkedAndNothingPlays) {
  Editor t;
  t.Select(1);
  t.Key(46);
  EXPECT_EQ(t.Titles(), (Strings{"歌1", "歌3", "歌4"}));
  EXPECT_EQ(t.Current(), 0);
  EXPECT_EQ(t.Marked(), Strings{"-1"});
  EXPECT_EQ(t.State(), tk::PlayerNothing);
  EXPECT_EQ(t.ListFile(), t.Expected());
}

// Neither the Delete key nor the menu item acts without a selection. There is no write, and the
// playing song goes on.
TEST(RemoveSelected, NoSelectionChangesNothing) {
  Editor t;
  t.DoubleClick(1);
  t.Select(-1);
  const size_t writes = t.sys.filesWritten.size();
  t.Key(46);
  t.Menu("移除选中(&D)");
  EXPECT_EQ(t.Titles().size(), 4u);
  EXPECT_EQ(t.sys.filesWritten.size(), writes);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
}

// --- 移除所有(&A) ---

TEST(RemoveAll, AnEmptyListSaysSo) {
  // With no rows the command only informs, using flags 0 and no title, and asks nothing.
  Editor t(kNoSongs);
  t.Menu("移除所有(&A)");
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_EQ(t.ui.boxes[0].text, "没有项目，无法删除！");
  EXPECT_EQ(t.ui.boxes[0].flags, 0);
  EXPECT_FALSE(t.ui.boxes[0].hasTitle);
}

// The first answer, No, must leave rows, playback and file untouched. Only the second answer, Yes,
// empties both path lists, stops and drops the colour registration.
TEST(RemoveAll, AsksAndOnlyYesEmptiesTheList) {
  Editor t;
  t.DoubleClick(1);
  t.ui.AnswerMessageBox(tk::IdNo);
  t.Menu("移除所有(&A)");
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_EQ(t.ui.boxes[0].text, "真的要删除全部项目吗？");
  EXPECT_EQ(t.ui.boxes[0].flags, 4);
  EXPECT_EQ(t.ui.boxes[0].title, "询问：");
  EXPECT_EQ(t.Titles().size(), 4u);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);

  t.ui.AnswerMessageBox(tk::IdYes);
  t.Menu("移除所有(&A)");
  EXPECT_TRUE(t.Titles().empty());
  EXPECT_TRUE(t.app.player.songPaths.empty());
  EXPECT_TRUE(t.app.player.lyricPaths.empty());
  EXPECT_EQ(t.Current(), 0);
  EXPECT_EQ(t.State(), tk::PlayerStopped);
  EXPECT_TRUE(t.Marked().empty());  // registration removed, none made
  EXPECT_EQ(t.ListFile(), kHeader);
}

// --- 去除重复(&S) ---

TEST(RemoveDuplicates, TheLaterCopyOfATitleGoesOncePerRowAndRun) {
  // Each song i is "c:\\i\\<title>.mp3"; the runs keep these entries.
  struct Case {
    // `afterOne` and `afterTwo` are the indices into `titles` still present after the first and
    // the second run. For example, {"A","A","A"} keeps 0 and 2, then only 0.
    Strings titles;
    std::vector<int> afterOne, afterTwo;
  } cases[] = {
      {{"A", "A", "A"}, {0, 2}, {0}},
      {{"A", "B", "A", "B"}, {0, 1}, {0, 1}},
      {{"A", "B", "C"}, {0, 1, 2}, {0, 1, 2}},
      {{"a", "A", "a"}, {0, 1}, {0, 1}},  // titles compare byte for byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.titles.size());
    Editor t(kNoSongs);
    Strings paths;
    for (size_t i = 0; i < c.titles.size(); ++i) {
      // Each song sits in its own folder, so paths never repeat. Only the title, taken from the
      // file name, can match.
      paths.push_back("c:\\" + std::to_string(i) + "\\" + c.titles[i] + ".mp3");
      t.AddSong(paths.back(), 1000);
    }
    // The same editor runs the command twice, checking that a second pass removes copies the first
    // one left.
    for (const std::vector<int>* kept : {&c.afterOne, &c.afterTwo}) {
      t.Menu("去除重复(&S)");
      Strings paths2, titles;
      for (int k : *kept) {
        paths2.push_back(paths[size_t(k)]);
        titles.push_back(c.titles[size_t(k)]);
      }
      EXPECT_EQ(t.app.player.songPaths, paths2);
      // Songs added by `AddSong` carry the lyric path " ", and removals must keep the two lists
      // aligned.
      EXPECT_EQ(t.app.player.lyricPaths, Strings(kept->size(), " "));
      EXPECT_EQ(t.Titles(), titles);
      EXPECT_FALSE(t.ui.waitCursor);
    }
  }
}

// With no duplicates nothing is written. Then with titles x,y,x,y,x, the second copies (c and d)
// go, e stays as the third x, and the whole list is written exactly once.
TEST(RemoveDuplicates, SavesOnceAndOnlyWhenSomethingWent) {
  Editor t(kNoSongs);
  for (const char* p : {"c:\\a\\x.mp3", "c:\\b\\y.mp3"}) t.AddSong(p, 1000);
  const size_t writes = t.sys.filesWritten.size();
  t.Menu("去除重复(&S)");
  EXPECT_EQ(t.sys.filesWritten.size(), writes);
  for (const char* p : {"c:\\c\\x.mp3", "c:\\d\\y.mp3", "c:\\e\\x.mp3"}) t.AddSong(p, 1000);
  t.Menu("去除重复(&S)");
  EXPECT_EQ(t.app.player.songPaths, (Strings{"c:\\a\\x.mp3", "c:\\b\\y.mp3", "c:\\e\\x.mp3"}));
  EXPECT_EQ(t.sys.filesWritten.size(), writes + 1);
  EXPECT_EQ(t.ListFile(), t.Expected());
}

TEST(RemoveDuplicates, KeepsTheCurrentEntryInStep) {
  // Worked first case: A,A,B with entry 3 playing and row 2 selected. Row 1 goes, so the song
  // becomes entry 2, marked "1", and the selection follows it to row 1.
  struct Case {
    Strings titles;
    int playRow;
    int selectRow;     // selected before the run
    int current;       // after
    int state;         // of the player after
    const char* mark;  // row in the playing-row colours
    // `selected` is the list's current row after the run, -1 when it was cleared.
    int selected;      // current row after
  } cases[] = {
      {{"A", "A", "B"}, 2, 2, 2, tk::PlayerPlaying, "1", 1},   // above: one row up
      {{"A", "B", "A"}, 1, 0, 2, tk::PlayerPlaying, "1", 0},   // below: unchanged
      {{"A", "A", "B"}, 1, 2, 2, tk::PlayerStopped, "1", -1},  // the playing copy goes
      {{"A", "B", "A"}, 2, 2, 3, tk::PlayerStopped, "2", -1},  // ... and was the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playRow);
    Editor t(kNoSongs);
    for (size_t i = 0; i < c.titles.size(); ++i)
      t.AddSong("c:\\" + std::to_string(i) + "\\" + c.titles[i] + ".mp3", 10000);
    t.DoubleClick(c.playRow);
    t.Select(c.selectRow);
    t.Menu("去除重复(&S)");
    EXPECT_EQ(t.Current(), c.current);
    EXPECT_EQ(t.State(), c.state);
    EXPECT_EQ(t.Marked(), Strings{c.mark});
    EXPECT_EQ(t.CurrentRow(), c.selected);
    if (c.state == tk::PlayerPlaying) {
      EXPECT_EQ(t.Media().path(), t.app.player.songPaths[size_t(c.current) - 1]);
    }
  }
}

// The playing second A goes, leaving entry 2 past the single remaining row. Next therefore has
// nothing to play.
TEST(RemoveDuplicates, AfterThePlayingLastCopyGoesNextPlaysNothing) {
  Editor t(kNoSongs);
  for (const char* p : {"c:\\1\\A.mp3", "c:\\2\\A.mp3"}) t.AddSong(p, 10000);
  t.DoubleClick(1);
  t.Menu("去除重复(&S)");
  EXPECT_EQ(t.Current(), 2);
  t.Click("下一曲按钮");
  EXPECT_EQ(t.State(), tk::PlayerStopped);
}

// The command as it first was: each row searched against the rows below it
// and every copy taken out where it lies.  Slow on long lists, but its end
// state is the one the one-pass run must reach.
void RemoveDuplicatesRowByRow(Editor& t) {
  // Reference implementation used as the oracle below. It works directly on the toolkit and player
  // state, with no menu command.
  tk::Toolkit& ui = t.ui;
  player::PlayerState& p = t.app.player;
  const tk::ControlRef list = t.List();
  // `n` is read once. Later passes can reach past the shrunken list; the size guard below skips
  // whatever they find.
  const int n = ui.RowCount(list);
  if (n < 2) return;
  ui.WaitCursor(true);
  bool removed = false;
  // Pass i searches the title of row i-1 in column 1, starting at row i, and removes the first
  // later match only. For A,A,A,A: pass 1 removes row 1, pass 2 removes the then-row 2, leaving
  // the 1st and 3rd copies.
  for (int i = 1; i <= n; ++i) {
    const int b = ui.FindRow(list, ui.CellText(list, i - 1, 1), i, true, 1);
    const int d = b + 1;
    if (b < 0 || d < 1 || size_t(d) > p.songPaths.size()) continue;
    // A removal above the playing entry shifts its number down by one, so it keeps pointing at the
    // same song.
    if (d < p.currentSongIndex) {
      --p.currentSongIndex;
    } else if (d == p.currentSongIndex) {
      player::StopPlaybackForRemovedSong(t.app);
      ui.SetInt(list, Prop::CurrentRow, -1);
      player::UnregisterListRowColours(t.app, list);
    }
    p.songPaths.erase(p.songPaths.begin() + (d - 1));
    // `lyricPaths` may be shorter than `songPaths`, so it is erased only where the entry exists.
    if (size_t(d) <= p.lyricPaths.size()) p.lyricPaths.erase(p.lyricPaths.begin() + (d - 1));
    ui.DeleteRow(list, d - 1);
    removed = true;
  }
  // The colours are re-registered at `current - 1` and the file is saved once, and only when some
  // row went. The fast command must match this write count too.
  if (removed) {
    player::UnregisterListRowColours(t.app, list);
    player::RegisterListRowColour(t.app, player::MainWindowRef(), list, p.currentSongIndex - 1,
                                  p.playingRowTextColour, p.playingRowBackColour);
    player::SavePlaylistFile(t.app);
  }
  ui.WaitCursor(false);
}

// The menu command and the row-by-row oracle start from identical lists. Both must end in the same
// state after each of two runs: paths, rows, playback, caption, marks, file contents and number of
// writes.
TEST(RemoveDuplicates, EndsAsTheRowByRowSearchOnTrickyLists) {
  struct Case {
    const char* name;
    Strings titles;
    int playRow;    // -1: nothing played
    int selectRow;  // selected before the run, -1 none
  } cases[] = {
      {"five copies", {"A", "A", "A", "A", "A"}, 2, 4},
      {"interleaved", {"A", "B", "A", "B", "A", "B", "A"}, 4, 1},
      {"playing copy goes, selection below", {"X", "A", "A", "B", "A", "A"}, 2, 5},
      {"playing copy and the next one go", {"A", "B", "A", "B", "A", "A"}, 3, 0},
      {"playing last copy", {"A", "B", "B"}, 2, 2},
      {"nothing played", {"A", "A", "C", "A", "C", "C"}, -1, 3},
      {"selected row goes", {"A", "A", "B"}, 0, 1},
      {"prefixes and case", {"AB", "A", "ab", "A", "AB", "Ab"}, 5, 2},
      {"empty titles", {"", "A", "", "", "A"}, 1, 4},
      {"GBK titles, trail bytes like ASCII", {"乗", "亅", "乗a", "乗", "亅", "乗"}, 4, 0},
      {"no copies", {"A", "B", "C"}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor fast(kNoSongs), oracle(kNoSongs);
    for (Editor* t : {&fast, &oracle}) {
      for (size_t i = 0; i < c.titles.size(); ++i)
        t->AddSong("c:\\" + std::to_string(i) + "\\" + c.titles[i] + ".mp3", 10000);
      // Both editors save before the runs, so the list files start equal. Later writes are counted
      // from here.
      player::SavePlaylistFile(t->app);
      if (c.playRow >= 0) t->DoubleClick(c.playRow);
      t->Select(c.selectRow);
    }
    const size_t fastWrites = fast.sys.filesWritten.size();
    const size_t oracleWrites = oracle.sys.filesWritten.size();
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run);
      fast.Menu("去除重复(&S)");
      RemoveDuplicatesRowByRow(oracle);
      EXPECT_EQ(fast.app.player.songPaths, oracle.app.player.songPaths);
      EXPECT_EQ(fast.app.player.lyricPaths, oracle.app.player.lyricPaths);
      EXPECT_EQ(fast.Titles(), oracle.Titles());
      // Column 0 is compared row by row as well, so the rows left carry the same text in every
      // shown column.
      for (int r = 0; r < oracle.ui.RowCount(oracle.List()); ++r)
        EXPECT_EQ(fast.ui.CellText(fast.List(), r, 0), oracle.ui.CellText(oracle.List(), r, 0))
            << r;
      EXPECT_EQ(fast.Current(), oracle.Current());
      EXPECT_EQ(fast.CurrentRow(), oracle.CurrentRow());
      EXPECT_EQ(fast.State(), oracle.State());
      EXPECT_EQ(fast.Media().path(), oracle.Media().path());
      EXPECT_EQ(fast.Caption(), oracle.Caption());
      EXPECT_EQ(fast.Marked(), oracle.Marked());
      EXPECT_EQ(fast.ListFile(), oracle.ListFile());
      EXPECT_EQ(fast.sys.filesWritten.size() - fastWrites,
                oracle.sys.filesWritten.size() - oracleWrites);
      EXPECT_FALSE(fast.ui.waitCursor);
    }
  }
}

// A pure helper marks every second, fourth, ... copy of each title, comparing bytes exactly. For
// A,B,A,A,B,B the 2nd A at row 2 and the 2nd B at row 4 go.
TEST(RemoveDuplicates, TheRowsThatGoAreEachTitlesEvenCopies) {
  struct Case {
    Strings titles;
    std::vector<bool> goes;
  } cases[] = {
      {{}, {}},
      {{"A"}, {false}},
      {{"A", "A", "A", "A"}, {false, true, false, true}},
      {{"A", "B", "A", "A", "B", "B"}, {false, false, true, false, true, false}},
      {{"a", "A", "a"}, {false, false, true}},
      {{"歌", "歌 ", "歌"}, {false, false, true}},
  };
  for (const Case& c : cases) EXPECT_EQ(player::DuplicateRowsToRemove(c.titles), c.goes);
}

// --- 删除到回收站(&P) ---

struct RecycleBin : ::testing::Test {
  // Every recycle-bin test starts with a lyrics folder set, entry 4 playing and row 1 (entry 2)
  // selected.
  RecycleBin() {
    t.app.player.lyricsFolder = "d:\\lrc\\";
    t.DoubleClick(3);  // entry 4 plays
    t.Select(1);       // entry 2 is chosen
  }
  void Answer(int answer) {
    // Writes are counted before the command, so each check covers only what this answer caused.
    writes = t.sys.filesWritten.size();
    t.ui.AnswerMessageBox(answer);
    t.Menu("删除到回收站(&P)");
  }
  const tk::headless::HeadlessToolkit::ShownBox& LastBox() { return t.ui.boxes.back(); }
  Editor t;
  size_t writes = 0;  // files written before the last command
};

// Lyrics file beside song 2: same folder and stem, with the ".lrc" ending.
std::string Beside() { return "c:\\音乐\\歌2.lrc"; }

// The current entry is refused both while it plays and after Stop, because Stop leaves it current.
TEST_F(RecycleBin, TheCurrentEntryIsRefusedPlayingOrNot) {
  for (bool stopped : {false, true}) {
    if (stopped) t.Click("停止按钮");
    t.Select(3);
    t.Menu("删除到回收站(&P)");
    EXPECT_EQ(LastBox().text, "无法删除正在播放的歌曲");
    EXPECT_EQ(LastBox().flags, 0);
    EXPECT_EQ(LastBox().title, "文件删除提示");
    EXPECT_TRUE(t.sys.recycled.empty());
    EXPECT_EQ(t.Titles().size(), 4u);
  }
}

// No removes nothing and writes nothing. Yes recycles the song, deletes its row and moves the
// playing entry from 4 to 3, marked on row "2".
TEST_F(RecycleBin, ASongWithoutLyricsGoesOnlyOnYes) {
  Answer(tk::IdNo);
  EXPECT_EQ(LastBox().text, "是否删除此歌曲文件到回收站！\n\n" + t.Song(2));
  EXPECT_EQ(LastBox().flags, 4);
  EXPECT_EQ(LastBox().title, "文件删除提示");
  EXPECT_TRUE(t.sys.recycled.empty());
  EXPECT_EQ(t.Titles().size(), 4u);
  EXPECT_EQ(t.sys.filesWritten.size(), writes);

  Answer(tk::IdYes);
  EXPECT_EQ(t.sys.recycled, Strings{t.Song(2)});
  EXPECT_FALSE(t.sys.FileExists(t.Song(2)));
  EXPECT_EQ(t.Titles(), (Strings{"歌1", "歌3", "歌4"}));
  EXPECT_EQ(t.Current(), 3);  // the playing entry, one row higher
  EXPECT_EQ(t.Media().path(), t.Song(4));
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_EQ(t.Marked(), Strings{"2"});
  EXPECT_EQ(t.ListFile(), t.Expected());
}

// When lyrics are found the question offers three answers. Yes sends both files, No the song only,
// and Cancel nothing, keeping all four rows.
TEST(RecycleBinChoices, LyricsBesideTheSongAreAskedAbout) {
  struct Case {
    int answer;
    Strings recycled;
    size_t rowsAfter;
  } cases[] = {{tk::IdYes, {"c:\\音乐\\歌2.mp3", "c:\\音乐\\歌2.lrc"}, 3},
               {tk::IdNo, {"c:\\音乐\\歌2.mp3"}, 3},
               {tk::IdCancel, {}, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Editor u;
    u.Select(1);
    u.sys.AddFile(Beside(), "[00:01]x");
    u.ui.AnswerMessageBox(c.answer);
    u.Menu("删除到回收站(&P)");
    ASSERT_EQ(u.ui.boxes.size(), 1u);
    EXPECT_EQ(u.ui.boxes[0].text,
              "发现歌词文件，是否连歌词一起删除到回收站！\n\n" + u.Song(2) + "\n" + Beside());
    EXPECT_EQ(u.ui.boxes[0].flags, 3);
    EXPECT_EQ(u.ui.boxes[0].title, "文件删除提示");
    EXPECT_EQ(u.sys.recycled, c.recycled);
    EXPECT_EQ(u.Titles().size(), c.rowsAfter);
  }
}

// Lyric lookup order: the bound file first, then the one beside the song, then the lyrics folder.
// Each case removes the higher choices, and without any lyrics the plain question is asked.
TEST(RecycleBinChoices, TheLyricsFileIsTheOneTheLyricsLookupWouldShow) {
  // The bound file first, then the one beside the song, then the lyrics folder.
  const std::string bound = "e:\\绑定.lrc", folder = "d:\\lrc\\歌2.lrc";
  struct Case {
    bool hasBound, hasBeside, hasFolder;
    std::string expected;
  } cases[] = {{true, true, true, bound},
               {false, true, true, Beside()},
               {false, false, true, folder},
               {false, false, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Editor u;
    u.app.player.lyricsFolder = "d:\\lrc\\";
    // The binding is set in every case; when the bound file does not exist the lookup falls
    // through to the next place.
    u.app.player.lyricPaths[1] = bound;
    if (c.hasBound) u.sys.AddFile(bound, "x");
    if (c.hasBeside) u.sys.AddFile(Beside(), "x");
    if (c.hasFolder) u.sys.AddFile(folder, "x");
    u.Select(1);
    u.ui.AnswerMessageBox(tk::IdYes);
    u.Menu("删除到回收站(&P)");
    Strings expected{u.Song(2)};
    if (!c.expected.empty()) expected.push_back(c.expected);
    EXPECT_EQ(u.sys.recycled, expected);
    // The question names the file that would go with the song.
    ASSERT_EQ(u.ui.boxes.size(), 1u);
    EXPECT_EQ(u.ui.boxes[0].text, c.expected.empty()
                                      ? "是否删除此歌曲文件到回收站！\n\n" + u.Song(2)
                                      : "发现歌词文件，是否连歌词一起删除到回收站！\n\n" +
                                            u.Song(2) + "\n" + c.expected);
  }
}

// Any file can be bound as a song's lyrics in the list file: a note bound
// so is named in the question before it goes with the song.
TEST(RecycleBinChoices, ABoundFileThatIsNoLyricsIsNamedInTheQuestion) {
  // The bound `.txt` is still offered as lyrics. Answering No recycles the song only, and the note
  // stays on disk.
  Editor u;
  const std::string note = "c:\\文档\\笔记.txt";
  u.sys.AddFile(note, "买菜");
  u.app.player.lyricPaths[1] = note;
  u.Select(1);
  u.ui.AnswerMessageBox(tk::IdNo);
  u.Menu("删除到回收站(&P)");
  ASSERT_EQ(u.ui.boxes.size(), 1u);
  EXPECT_EQ(u.ui.boxes[0].text,
            "发现歌词文件，是否连歌词一起删除到回收站！\n\n" + u.Song(2) + "\nc:\\文档\\笔记.txt");
  EXPECT_EQ(u.sys.recycled, Strings{u.Song(2)});
  EXPECT_TRUE(u.sys.FileExists(note));
}

TEST_F(RecycleBin, AFailedMoveChangesNothing) {
  t.sys.AddFile(Beside(), "x");
  // The song path no longer exists, so the move fails.
  t.app.player.songPaths[1] = "c:\\音乐\\不在了.mp3";
  t.app.player.lyricPaths[1] = Beside();
  Answer(tk::IdYes);
  // Flags 3 shows the lyrics question was asked. After the song fails, the lyrics stay as well and
  // nothing is saved.
  EXPECT_EQ(LastBox().flags, 3);        // asked about the lyrics, said yes
  EXPECT_TRUE(t.sys.recycled.empty());  // the song failed: nor the lyrics
  EXPECT_TRUE(t.sys.FileExists(Beside()));
  EXPECT_EQ(t.Titles().size(), 4u);
  EXPECT_EQ(t.Current(), 4);
  EXPECT_EQ(t.sys.filesWritten.size(), writes);
  EXPECT_EQ(t.ui.boxes.size(), 1u);  // no message about the failure
}

TEST(RecycleBinChoices, AFileNoBinTakesStaysWithItsEntryAndTheUserIsTold) {
  // Yes with lyrics beside the song, No (the song alone), and a song without
  // lyrics: whatever was asked, the song stays on the disk and in the list.
  struct Case {
    bool lyrics;
    int answer;
  } cases[] = {{true, tk::IdYes}, {true, tk::IdNo}, {false, tk::IdYes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lyrics << " " << c.answer);
    Editor u;
    u.DoubleClick(3);
    if (c.lyrics) u.sys.AddFile(Beside(), "[00:01]x");
    u.Select(1);
    // With no recycle bin, every variant ends in a second box reporting that nothing was deleted.
    // The row, the playback and the list file are all kept.
    u.sys.noRecycleBin = true;
    const size_t writes = u.sys.filesWritten.size();
    u.ui.AnswerMessageBox(c.answer);
    u.Menu("删除到回收站(&P)");
    ASSERT_EQ(u.ui.boxes.size(), 2u);
    EXPECT_EQ(u.ui.boxes[1].text, "歌曲文件无法移到回收站，没有删除！");
    EXPECT_EQ(u.ui.boxes[1].flags, 0);
    EXPECT_EQ(u.ui.boxes[1].title, "文件删除提示");
    EXPECT_TRUE(u.sys.recycled.empty());
    EXPECT_TRUE(u.sys.FileExists(u.Song(2)));
    EXPECT_EQ(u.sys.FileExists(Beside()), c.lyrics);
    EXPECT_EQ(u.Titles().size(), 4u);
    EXPECT_EQ(u.Current(), 4);
    EXPECT_EQ(u.State(), tk::PlayerPlaying);
    EXPECT_EQ(u.sys.filesWritten.size(), writes);  // the list file stays as it was
  }
}

// Entry 2 is replaced by a folder holding a song. Even after Yes neither the folder nor its
// content goes, and the row stays.
TEST_F(RecycleBin, AFolderInTheListIsNeverRecycled) {
  t.sys.AddFile("c:\\歌单\\一.mp3", "x");
  t.app.player.songPaths[1] = "c:\\歌单";
  Answer(tk::IdYes);
  EXPECT_TRUE(t.sys.recycled.empty());
  EXPECT_TRUE(t.sys.FileExists("c:\\歌单\\一.mp3"));
  EXPECT_EQ(t.Titles().size(), 4u);
}

// A removal below the playing entry keeps its number at 1 and its mark on row "0".
TEST(RecycleBinChoices, BelowThePlayingEntryTheIndexStays) {
  Editor u;
  u.DoubleClick(0);
  u.Select(2);
  u.ui.AnswerMessageBox(tk::IdYes);
  u.Menu("删除到回收站(&P)");
  EXPECT_EQ(u.Titles(), (Strings{"歌1", "歌2", "歌4"}));
  EXPECT_EQ(u.Current(), 1);
  EXPECT_EQ(u.Marked(), Strings{"0"});
}

// --- 定位文件(&K) ---

TEST(LocateFile, ShowsTheSelectedOrPlayingSongInExplorer) {
  Editor t;
  // The command picks the selection first, then the paused or playing entry, and does nothing when
  // neither exists. Five calls give three commands.
  t.Menu("定位文件(&K)");  // nothing selected, nothing playing
  EXPECT_TRUE(t.sys.programsRun.empty());

  t.Select(1);
  t.Menu("定位文件(&K)");
  t.DoubleClick(2);
  t.Select(-1);
  t.Menu("定位文件(&K)");  // playing
  t.Click("播放暂停按钮");
  t.Menu("定位文件(&K)");  // paused
  t.Click("停止按钮");
  t.Menu("定位文件(&K)");  // stopped: nothing
  EXPECT_EQ(t.sys.programsRun, (Strings{"explorer.exe  /select,\"c:\\音乐\\歌2.mp3\"",
                                        "explorer.exe  /select,\"c:\\音乐\\歌3.mp3\"",
                                        "explorer.exe  /select,\"c:\\音乐\\歌3.mp3\""}));
}

// Each path is checked twice: by the command builder alone and through the menu. Paths that could
// close the quote or break the line give an empty command, and then nothing is run.
TEST(LocateFile, APathCannotChangeTheCommand) {
  struct Case {
    std::string path, command;
  } cases[] = {
      {"d:\\a, b\\c d.mp3", "explorer.exe  /select,\"d:\\a, b\\c d.mp3\""},
      {"d:\\x\\\x81\x5C", "explorer.exe  /select,\"d:\\x\\\x81\x5C\""},  // trail byte 0x5C
      {"d:\\a\" /root,c:\\.mp3", ""},
      {"d:\\a\x81\" /root,c:\\.mp3", ""},  // a stray lead byte before the quote
      {"d:\\a\\b\x81", ""},                // and one at the end
      {"d:\\a\\", ""},
      {"d:\\a\r\nb.mp3", ""},
      {"d:\\a\tb.mp3", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(player::ExplorerSelectCommand(c.path), c.command);
    Editor t(kNoSongs);
    // The song is added with length -1; only its path matters here.
    t.AddSong(c.path, -1);
    t.Select(0);
    t.Menu("定位文件(&K)");
    EXPECT_EQ(t.sys.programsRun, c.command.empty() ? Strings{} : Strings{c.command});
  }
}

// --- the list's keys, right click and timer ---

TEST(PlaylistKeys, EnterRestartsTheSelectedRowFromItsBeginning) {
  Editor t;
  t.DoubleClick(1);
  // After 3000 of play, Enter must restart the selected row at position 0. It then switches to
  // entry 4 once row 3 is selected.
  t.ui.Advance(3000);
  ASSERT_GE(t.Media().PositionMs(), 3000);
  t.Key(13);
  EXPECT_EQ(t.Media().path(), t.Song(2));
  EXPECT_EQ(t.Media().PositionMs(), 0);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);

  t.Select(3);
  t.Key(13);
  EXPECT_EQ(t.Media().path(), t.Song(4));
  EXPECT_EQ(t.Current(), 4);

  t.Key(65);  // any other key: nothing
  EXPECT_EQ(t.Titles().size(), 4u);
  EXPECT_EQ(t.Media().path(), t.Song(4));
}

// Enter with no selection still starts playback, on some entry numbered 1 or more.
TEST(PlaylistKeys, EnterWithoutASelectionPlaysSomeEntry) {
  Editor t;
  t.Key(13);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_GE(t.Current(), 1);
}

TEST(PlaylistRightClick, PopsUpTheDeleteMenuWithItsItemsUpToDate) {
  Editor t;
  // The tick after `Advance` sets the items from the empty selection, so "移除选中(&D)" starts
  // disabled.
  t.ui.Advance(10);
  ASSERT_TRUE(t.Disabled("移除选中(&D)"));
  t.Select(2);  // the click selects the row; no tick yet
  t.ui.mouseX = 40;
  t.ui.mouseY = 300;
  // The right click refreshes the items before popping up the "删除" menu at the mouse. Without
  // that, the remove item would still be disabled from the last tick.
  t.ui.Fire(t.List(), tk::EventKind::RightClicked);
  ASSERT_EQ(t.ui.popups.size(), 1u);
  EXPECT_EQ(t.ui.popups[0].how, tk::headless::HeadlessToolkit::Popup::AtMouse);
  EXPECT_EQ(t.ui.popups[0].menu, t.C("删除"));
  EXPECT_FALSE(t.Disabled("移除选中(&D)"));
}

TEST(ListTimer, EnablesTheItemsByRowsAndSelection) {
  // The booleans are the expected disabled states. "Remove all" needs one row, "remove duplicates"
  // needs two, and the three selection items need a selected row.
  struct Case {
    int songs;
    int selected;
    bool removeAll, duplicates, bySelection;  // disabled
  } cases[] = {{0, -1, true, true, true},
               {1, -1, false, true, true},
               {1, 0, false, true, false},
               {2, -1, false, false, true},
               {2, 1, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.songs) + " " + std::to_string(c.selected));
    Editor t(std::vector<int64_t>(size_t(c.songs), 1000));
    t.Select(c.selected);
    t.ui.Advance(10);
    EXPECT_EQ(t.Disabled("移除所有(&A)"), c.removeAll);
    EXPECT_EQ(t.Disabled("去除重复(&S)"), c.duplicates);
    for (const char* item : {"移除选中(&D)", "删除到回收站(&P)", "定位文件(&K)"})
      EXPECT_EQ(t.Disabled(item), c.bySelection) << item;
  }
}

TEST(ListTimer, PutsDockingBackInFront) {
  Editor t;
  const tk::NativeHandle main = t.ui.Handle(t.Main());
  // At start docking's procedure is the main window's procedure.
  ASSERT_EQ(t.win.GetWindowProc(main), &docking::DockWindowProcEntry);
  // Something installs itself over docking, as row colouring does when it
  // subclasses its parent again.
  t.win.SetWindowProc(main, &player::RowColourWindowProcEntry);
  ASSERT_NE(t.win.GetWindowProc(main), &docking::DockWindowProcEntry);
  // One tick puts docking back over the row colouring procedure.
  t.ui.Advance(10);
  EXPECT_EQ(t.win.GetWindowProc(main), &docking::DockWindowProcEntry);
  // Row colouring still answers behind docking.
  player::ListCustomDraw draw = {};
  draw.hdr.hwndFrom = t.ui.Handle(t.List());
  draw.hdr.code = player::kNmCustomDraw;
  draw.dwDrawStage = player::kCddsPrepaint;
  EXPECT_EQ(t.win.SendMessage(main, player::kWmNotify, 0, reinterpret_cast<intptr_t>(&draw)),
            player::kCdrfNotifyItemDraw);
}

}  // namespace
