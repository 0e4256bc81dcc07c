// The song list and its file.
#include <gtest/gtest.h>

#include "player/song_list.h"
#include "test_app.h"

namespace {

using player::AddSongToPlaylist;
using player::LoadPlaylistFile;
using player::SavePlaylistFile;

const char kHeader[] = "音乐播放器列表文件";

struct PlaylistTest : ::testing::Test {
  PlaylistTest() { t.ui.LoadWindow(player::MainWindowForm(), nullptr); }
  std::string ListFile() { return t.File(t.Run("\\播放器默认列表.ini")); }
  tk::ControlRef list = TestApp::C("超级列表框1");
  std::string Cell(int row, int column) { return t.ui.CellText(list, row, column); }
  TestApp t;
};

TEST_F(PlaylistTest, SavesByteForByte) {
  SavePlaylistFile(t.app);
  EXPECT_EQ(ListFile(), kHeader);  // the header alone, no line break

  AddSongToPlaylist(t.app, "c:\\音乐\\a.mp3");
  SavePlaylistFile(t.app);
  EXPECT_EQ(ListFile(), std::string(kHeader) + "\r\nc:\\音乐\\a.mp3--歌词: ");

  AddSongToPlaylist(t.app, "d:\\b.flac", "d:\\b.lrc");
  SavePlaylistFile(t.app);
  EXPECT_EQ(ListFile(),
            std::string(kHeader) + "\r\nc:\\音乐\\a.mp3--歌词: \r\nd:\\b.flac--歌词:d:\\b.lrc");
}

TEST_F(PlaylistTest, LoadsWhatWasSaved) {
  AddSongToPlaylist(t.app, "c:\\音乐\\a.mp3");
  AddSongToPlaylist(t.app, "d:\\b.flac", "d:\\b.lrc");
  SavePlaylistFile(t.app);
  t.app.player.songPaths.clear();
  t.app.player.lyricPaths.clear();
  t.ui.DeleteAllRows(list);
  t.app.player.currentSongIndex = 2;

  LoadPlaylistFile(t.app);
  EXPECT_EQ(t.app.player.songPaths, (std::vector<std::string>{"c:\\音乐\\a.mp3", "d:\\b.flac"}));
  EXPECT_EQ(t.app.player.lyricPaths, (std::vector<std::string>{" ", "d:\\b.lrc"}));
  ASSERT_EQ(t.ui.RowCount(list), 2);
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(0, 1), "a");
  EXPECT_EQ(Cell(1, 0), "2");
  EXPECT_EQ(Cell(1, 1), "b.");
  EXPECT_EQ(t.app.player.currentSongIndex, 2);  // loading keeps the current entry
  EXPECT_TRUE(t.ui.boxes.empty());
  EXPECT_EQ(t.sys.filesWritten.size(), 1u);  // the save above; loading writes nothing
}

TEST_F(PlaylistTest, EmptyListFileLoadsEmpty) {
  AddSongToPlaylist(t.app, "c:\\x.mp3");
  t.sys.AddFile(t.Run("\\播放器默认列表.ini"), kHeader);
  LoadPlaylistFile(t.app);
  EXPECT_TRUE(t.app.player.songPaths.empty());
  EXPECT_TRUE(t.app.player.lyricPaths.empty());
  EXPECT_EQ(t.ui.RowCount(list), 0);
}

// The file is read in pieces; the sizes put a piece boundary at every place
// of the header and the lines (inside a "\r\n", a double-byte character,
// the lyrics mark), and one piece holds a whole small file.
const size_t kPieceSizes[] = {1, 2, 3, 7, 65536};

TEST_F(PlaylistTest, WrongHeaderIsRefusedAndTheListKept) {
  for (const std::string& bad :
       {std::string(""), std::string("音乐播放器列表文件 \r\nc:\\y.mp3--歌词: "),
        std::string("header\r\nc:\\y.mp3--歌词: "), std::string("音乐播放器列表文件x"),
        std::string("音乐播放器列表文件\rc:\\y.mp3--歌词: ")})
    for (size_t piece : kPieceSizes) {
      SCOPED_TRACE(bad + " in pieces of " + std::to_string(piece));
      TestApp u;
      u.sys.readPieceSize = piece;
      u.ui.LoadWindow(player::MainWindowForm(), nullptr);
      AddSongToPlaylist(u.app, "c:\\x.mp3");
      u.sys.AddFile(u.Run("\\播放器默认列表.ini"), bad);
      LoadPlaylistFile(u.app);
      ASSERT_EQ(u.ui.boxes.size(), 1u);
      // The next save writes over the file: its bytes are kept beside it.
      const std::string kept = u.Run("\\播放器默认列表(无法读取).ini");
      if (bad.empty()) {
        EXPECT_EQ(u.ui.boxes[0].text, "列表载入失败！");
        EXPECT_FALSE(u.sys.FileExists(kept));
      } else {
        EXPECT_EQ(u.ui.boxes[0].text, "列表载入失败！\r\n无法读取的列表文件已原样另存为：" + kept);
        EXPECT_EQ(u.File(kept), bad);
      }
      EXPECT_EQ(u.ui.boxes[0].flags, 48);
      ASSERT_TRUE(u.ui.boxes[0].hasTitle);
      EXPECT_EQ(u.ui.boxes[0].title, "错误！");
      EXPECT_EQ(u.app.player.songPaths, std::vector<std::string>{"c:\\x.mp3"});
      EXPECT_EQ(u.ui.RowCount(list), 1);
    }
}

TEST_F(PlaylistTest, MissingFileLeavesTheListSilently) {
  AddSongToPlaylist(t.app, "c:\\x.mp3");
  LoadPlaylistFile(t.app);
  EXPECT_EQ(t.app.player.songPaths.size(), 1u);
  EXPECT_TRUE(t.ui.boxes.empty());
}

TEST_F(PlaylistTest, OddLinesNeitherFailNorStop) {
  // An empty line is skipped; a line without the lyrics mark is a song with
  // no lyrics; a third part after a second mark is ignored.
  t.sys.AddFile(
      t.Run("\\播放器默认列表.ini"),
      std::string(kHeader) +
          "\r\nc:\\a.mp3--歌词: \r\n\r\nc:\\bare.mp3\r\nc:\\c.ape--歌词:c:\\c.lrc--歌词:x\r\n"
          "c:\\d.wma--歌词: ");
  LoadPlaylistFile(t.app);
  EXPECT_EQ(t.app.player.songPaths,
            (std::vector<std::string>{"c:\\a.mp3", "c:\\bare.mp3", "c:\\c.ape", "c:\\d.wma"}));
  EXPECT_EQ(t.app.player.lyricPaths, (std::vector<std::string>{" ", " ", "c:\\c.lrc", " "}));
  EXPECT_EQ(Cell(3, 0), "4");
  EXPECT_EQ(Cell(1, 1), "bare");
}

// Each file's entries: the arrays, and the rows' numbers and titles.
TEST_F(PlaylistTest, LoadsEachKindOfLine) {
  struct Case {
    const char* name;
    std::string body;  // after the header
    std::vector<std::string> songs, lyrics, titles;
  } cases[] = {
      {"header alone", "", {}, {}, {}},
      {"one entry, no lyrics",
       "\r\nc:\\音乐\\晴天.mp3--歌词: ",
       {"c:\\音乐\\晴天.mp3"},
       {" "},
       {"晴天"}},
      {"lyrics bound",
       "\r\nd:\\a.wma--歌词:d:\\lrc\\a.lrc",
       {"d:\\a.wma"},
       {"d:\\lrc\\a.lrc"},
       {"a"}},
      {"empty lyrics part", "\r\nd:\\b.mp3--歌词:", {"d:\\b.mp3"}, {""}, {"b"}},
      {"no mark", "\r\nd:\\c.mp3", {"d:\\c.mp3"}, {" "}, {"c"}},
      // Lines that name no file are no entries.
      {"mark first", "\r\n--歌词:x.lrc", {}, {}, {}},
      {"only the mark, between entries",
       "\r\nc:\\1.mp3--歌词: \r\n--歌词:\r\n  --歌词: \r\nc:\\2.mp3",
       {"c:\\1.mp3", "c:\\2.mp3"},
       {" ", " "},
       {"1", "2"}},
      {"empty lines and a line break at the end",
       "\r\n\r\nc:\\1.mp3--歌词: \r\n\r\n\r\nc:\\2.mp3--歌词: \r\n",
       {"c:\\1.mp3", "c:\\2.mp3"},
       {" ", " "},
       {"1", "2"}},
      {"a lone LF is part of the line",
       "\r\nc:\\a\nb.mp3--歌词:l\nm",
       {"c:\\a\nb.mp3"},
       {"l\nm"},
       {"a\nb"}},
      {"third part ignored",
       "\r\nc:\\d.ape--歌词:c:\\d.lrc--歌词:--歌词:y",
       {"c:\\d.ape"},
       {"c:\\d.lrc"},
       {"d"}},
      // The second byte of a double-byte character (0x81 0x5C) is no separator.
      {"GBK trail byte", "\r\nc:\\\x81\\x.wav--歌词: ", {"c:\\\x81\\x.wav"}, {" "}, {"\x81\\x"}},
      {"short path", "\r\nab--歌词: ", {"ab"}, {" "}, {""}},
      {"a lone CR before a line break",
       "\r\nc:\\e.mp3\r--歌词:e\r\r\nc:\\f.mp3--歌词: ",
       {"c:\\e.mp3\r", "c:\\f.mp3"},
       {"e\r", " "},
       {"e.", "f"}},
  };
  for (const Case& c : cases)
    for (size_t piece : kPieceSizes) {
      SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
      TestApp u;
      u.sys.readPieceSize = piece;
      u.ui.LoadWindow(player::MainWindowForm(), nullptr);
      // A longer list before: loading replaces all of it.
      for (int i = 0; i < 4; ++i) AddSongToPlaylist(u.app, "c:\\old" + std::to_string(i) + ".mp3");
      u.sys.AddFile(u.Run("\\播放器默认列表.ini"), kHeader + c.body);
      LoadPlaylistFile(u.app);
      EXPECT_TRUE(u.ui.boxes.empty());
      EXPECT_EQ(u.app.player.songPaths, c.songs);
      EXPECT_EQ(u.app.player.lyricPaths, c.lyrics);
      ASSERT_EQ(u.ui.RowCount(list), int(c.titles.size()));
      for (size_t r = 0; r < c.titles.size(); ++r) {
        EXPECT_EQ(u.ui.CellText(list, int(r), 0), std::to_string(r + 1));
        EXPECT_EQ(u.ui.CellText(list, int(r), 1), c.titles[r]);
      }
    }
}

TEST_F(PlaylistTest, RunningNumbersAreNeverRenumbered) {
  AddSongToPlaylist(t.app, "c:\\1.mp3");
  AddSongToPlaylist(t.app, "c:\\2.mp3");
  AddSongToPlaylist(t.app, "c:\\3.mp3");
  // Remove the first entry as the list editing does: row and both arrays.
  t.ui.DeleteRow(list, 0);
  t.app.player.songPaths.erase(t.app.player.songPaths.begin());
  t.app.player.lyricPaths.erase(t.app.player.lyricPaths.begin());
  AddSongToPlaylist(t.app, "c:\\4.mp3");
  ASSERT_EQ(t.ui.RowCount(list), 3);
  EXPECT_EQ(Cell(0, 0), "2");
  EXPECT_EQ(Cell(1, 0), "3");
  EXPECT_EQ(Cell(2, 0), "3");
  EXPECT_EQ(Cell(2, 1), "4");
}

TEST(SongTitle, CutsFourBytesThenTakesTheName) {
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"c:\\music\\a.mp3", "a"},
      {"b.flac", "b."},
      {"c:\\歌曲\\周 - 晴天.ape", "周 - 晴天"},
      {"c:\\x\\.mp3", ""},
      {"abc", ""},  // shorter than the cut: no title, no crash
      {"", ""},
      // "\" as the second byte of a GBK character is no separator.
      {"c:\\\x81\\x.wav", "\x81\\x"},
  };
  for (const Case& c : cases) EXPECT_EQ(player::SongTitle(c.path), c.title) << c.path;
}

TEST_F(PlaylistTest, FailedSaveKeepsTheOldFileAndIsToldOnceWithItsReason) {
  const struct {
    tk::WriteFault fault;
    const char* reason;
  } cases[] = {
      {tk::WriteFault::DiskFull, "磁盘空间已满"},
      {tk::WriteFault::ReadOnlyVolume, "磁盘为只读（写保护）"},
      {tk::WriteFault::InUse, "文件正被其他程序使用"},
      {tk::WriteFault::AccessDenied, "拒绝访问（没有写入权限，或文件被其他程序占用）"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    TestApp u;
    u.ui.LoadWindow(player::MainWindowForm(), nullptr);
    const std::string path = u.Run("\\播放器默认列表.ini");
    AddSongToPlaylist(u.app, "c:\\a.mp3");
    SavePlaylistFile(u.app);
    const std::string before = u.File(path);
    AddSongToPlaylist(u.app, "c:\\b.mp3");
    u.sys.FailWritesTo(path, c.fault);
    SavePlaylistFile(u.app);
    SavePlaylistFile(u.app);  // told once a run
    EXPECT_EQ(u.File(path), before);
    ASSERT_EQ(u.ui.boxes.size(), 1u);
    EXPECT_EQ(u.ui.boxes[0].text, std::string(c.reason) + "，无法保存：" + path);
  }
}

// Lists saved by an editor as UTF-8 load as the same list, and are written
// back as GBK at the next save.
TEST_F(PlaylistTest, Utf8ListsLoadAndAreSavedAsGbk) {
  const std::string utf8 =
      u8"音乐播放器列表文件\r\nc:\\音乐\\晴天.mp3--歌词:c:\\lrc\\晴天.lrc"
      u8"\r\n--歌词:\r\nd:\\b.mp3--歌词: ";
  const std::string gbk =
      std::string(kHeader) + "\r\nc:\\音乐\\晴天.mp3--歌词:c:\\lrc\\晴天.lrc\r\nd:\\b.mp3--歌词: ";
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8})
    for (size_t piece : kPieceSizes) {
      SCOPED_TRACE((bytes == utf8 ? "no mark" : "mark") + std::string(" in pieces of ") +
                   std::to_string(piece));
      TestApp u;
      u.sys.readPieceSize = piece;
      u.ui.LoadWindow(player::MainWindowForm(), nullptr);
      const std::string path = u.Run("\\播放器默认列表.ini");
      u.sys.AddFile(path, bytes);
      LoadPlaylistFile(u.app);
      EXPECT_TRUE(u.ui.boxes.empty());
      EXPECT_EQ(u.app.player.songPaths,
                (std::vector<std::string>{"c:\\音乐\\晴天.mp3", "d:\\b.mp3"}));
      EXPECT_EQ(u.app.player.lyricPaths, (std::vector<std::string>{"c:\\lrc\\晴天.lrc", " "}));
      ASSERT_EQ(u.ui.RowCount(list), 2);
      EXPECT_EQ(u.ui.CellText(list, 0, 1), "晴天");
      EXPECT_TRUE(u.sys.filesWritten.empty());
      SavePlaylistFile(u.app);
      EXPECT_EQ(u.File(path), gbk);
    }
}

// A file that looks like a UTF-8 list but is not one whole (a broken
// sequence, a character GBK cannot write) is refused and kept, not half read.
TEST_F(PlaylistTest, ABrokenUtf8ListIsRefusedKeptAndOnlyThenWrittenOver) {
  const std::string head = u8"\xEF\xBB\xBF音乐播放器列表文件\r\nc:\\a.mp3--歌词: \r\n";
  for (const std::string& bad :
       {head + "c:\\\xC3\x28.mp3--歌词: ", head + u8"c:\\ก.mp3--歌词: ", head + "c:\\\xE6\x99"})
    for (size_t piece : kPieceSizes) {
      SCOPED_TRACE(std::to_string(piece));
      TestApp u;
      u.sys.readPieceSize = piece;
      u.ui.LoadWindow(player::MainWindowForm(), nullptr);
      AddSongToPlaylist(u.app, "c:\\x.mp3");
      const std::string path = u.Run("\\播放器默认列表.ini");
      const std::string kept = u.Run("\\播放器默认列表(无法读取).ini");
      u.sys.AddFile(path, bad);
      LoadPlaylistFile(u.app);
      EXPECT_EQ(u.app.player.songPaths, std::vector<std::string>{"c:\\x.mp3"});
      ASSERT_EQ(u.ui.boxes.size(), 1u);
      EXPECT_NE(u.ui.boxes[0].text.find(kept), std::string::npos);
      EXPECT_EQ(u.File(kept), bad);
      SavePlaylistFile(u.app);
      EXPECT_EQ(u.File(path), std::string(kHeader) + "\r\nc:\\x.mp3--歌词: ");
      EXPECT_EQ(u.File(kept), bad);
    }
}

// A second unreadable file never takes the place of a copy kept before;
// one that cannot be kept is not written over at all.
TEST_F(PlaylistTest, AnUnreadableListThatCannotBeKeptIsNeverWrittenOver) {
  const std::string path = t.Run("\\播放器默认列表.ini");
  const std::string kept = t.Run("\\播放器默认列表(无法读取).ini");
  t.sys.AddFile(kept, "earlier");
  t.sys.AddFile(path, "not a list");
  LoadPlaylistFile(t.app);
  EXPECT_EQ(t.File(kept), "earlier");
  EXPECT_EQ(t.File(t.Run("\\播放器默认列表(无法读取2).ini")), "not a list");

  TestApp u;
  u.ui.LoadWindow(player::MainWindowForm(), nullptr);
  const std::string upath = u.Run("\\播放器默认列表.ini");
  u.sys.AddFile(upath, "not a list");
  u.sys.FailWritesTo(u.Run("\\播放器默认列表(无法读取).ini"), tk::WriteFault::DiskFull);
  LoadPlaylistFile(u.app);
  ASSERT_EQ(u.ui.boxes.size(), 1u);
  EXPECT_EQ(u.ui.boxes[0].text,
            "列表载入失败！\r\n无法另存一份原列表文件（磁盘空间已满），为免丢失，列表不会保存，"
            "文件保持原样：" +
                upath);
  AddSongToPlaylist(u.app, "c:\\x.mp3");
  SavePlaylistFile(u.app);
  EXPECT_EQ(u.File(upath), "not a list");
  EXPECT_EQ(u.ui.boxes.size(), 1u);  // said once
}

TEST_F(PlaylistTest, RefreshKeepsTheCurrentEntry) {
  t.sys.AddFile(t.Run("\\播放器默认列表.ini"), std::string(kHeader) + "\r\nc:\\a.mp3--歌词: ");
  t.app.player.currentSongIndex = 1;
  player::RefreshListMenuSelected(t.app);
  EXPECT_EQ(t.app.player.songPaths.size(), 1u);
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
}

}  // namespace
