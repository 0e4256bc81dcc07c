// Adding songs by the file dialog and by scanning a folder tree.
#include <gtest/gtest.h>

#include <algorithm>

#include "player/add_songs.h"
#include "player/names_outside_gbk.h"
#include "playback_fixture.h"

namespace {

using Paths = std::vector<std::string>;

size_t ListFileWrites(TestApp& t) {
  size_t n = 0;
  for (const std::string& p : t.sys.filesWritten) n += p == t.Run("\\播放器默认列表.ini");
  return n;
}

// The list view was told to repaint after a registration of row `row`.
bool Remarked(PlayerWithSongs& t, int row) {
  const auto& rc = t.app.player.rowColour;
  bool lvmUpdate = false;
  for (const auto& m : t.ui.ListMessages(t.List())) lvmUpdate |= m.message == 0x102A;
  return lvmUpdate && rc.rowColourRows.size() == 1 && rc.rowColourRows[0] == std::to_string(row);
}

TEST(AddFiles, ChosenFilesJoinTheListWhichIsSaved) {
  PlayerWithSongs t({5000});
  t.DoubleClick(0);
  t.ui.AnswerOpenFiles({"c:\\新\\甲.ape", "c:\\新\\乙.ogg"});
  t.Menu("添加文件(&F)");
  ASSERT_EQ(t.ui.dialogs.size(), 1u);
  EXPECT_EQ(t.ui.dialogs[0].title, "打开MP3文件");
  EXPECT_EQ(t.ui.dialogs[0].filter,
            "全部音乐文件|*.mp3;*.ape;*.flac;*.ogg;*.wma;*.wav|MP3文件|*.mp3|APE文件|*.ape|"
            "FLAC文件|*.flac|OGG文件|*.ogg|WMA文件|*.wma|WAV文件|*.wav");
  EXPECT_EQ(t.app.player.songPaths,
            (Paths{PlayerWithSongs::Song(1), "c:\\新\\甲.ape", "c:\\新\\乙.ogg"}));
  EXPECT_EQ(t.app.player.lyricPaths, (Paths{" ", " ", " "}));
  EXPECT_EQ(t.ui.CellText(t.List(), 2, 0), "3");
  EXPECT_EQ(t.ui.CellText(t.List(), 2, 1), "乙");
  EXPECT_EQ(t.File(t.Run("\\播放器默认列表.ini")),
            "音乐播放器列表文件\r\nc:\\音乐\\歌1.mp3--歌词: \r\nc:\\新\\甲.ape--歌词: \r\n"
            "c:\\新\\乙.ogg--歌词: ");
  EXPECT_TRUE(Remarked(t, 0));
}

TEST(AddFiles, CancellingStillSavesAndRemarks) {
  PlayerWithSongs t({5000});
  t.Menu("添加文件(&F)");
  EXPECT_EQ(t.app.player.songPaths.size(), 1u);
  EXPECT_EQ(ListFileWrites(t), 1u);
  EXPECT_TRUE(Remarked(t, -1));
}

// A tree with every kind, other files, a folder named like a song, and a
// junction back to the top, which leads to nothing new.
void MakeTree(TestApp& t) {
  for (const char* f :
       {"c:\\m\\a.mp3", "c:\\m\\b.ape", "c:\\m\\X.MP3", "c:\\m\\c.ogg", "c:\\m\\d.txt",
        "c:\\m\\e.wma", "c:\\m\\f.flac", "c:\\m\\g.wav", "c:\\m\\sub\\c.wav",
        "c:\\m\\sub\\deeper\\e.flac", "c:\\m\\sub2\\f.wma", "c:\\m\\歌.mp3\\h.ape"})
    t.sys.AddFile(f, "x");
  t.sys.AddLink("c:\\m\\loop", "c:\\m");
}

TEST(AddFolder, ScansDepthFirstKindByKind) {
  PlayerWithSongs t(kNoSongs);
  MakeTree(t);
  t.ui.AnswerBrowseForFolder("c:\\m");
  t.Menu("添加目录(&P)");
  ASSERT_EQ(t.ui.dialogs.size(), 1u);
  EXPECT_EQ(t.ui.dialogs[0].title, "添加文件夹");
  EXPECT_EQ(t.app.player.songPaths,
            (Paths{"c:\\m\\b.ape", "c:\\m\\a.mp3", "c:\\m\\X.MP3", "c:\\m\\f.flac", "c:\\m\\g.wav",
                   "c:\\m\\e.wma", "c:\\m\\sub\\c.wav", "c:\\m\\sub\\deeper\\e.flac",
                   "c:\\m\\sub2\\f.wma", "c:\\m\\歌.mp3\\h.ape"}));
  EXPECT_EQ(t.app.player.folderScanFileCount, 10);
  EXPECT_EQ(ListFileWrites(t), 1u);  // once for the whole scan
  EXPECT_FALSE(t.ui.waitCursor);
  EXPECT_EQ(t.ui.waitCursorChanges, 2);
  EXPECT_TRUE(t.ui.boxes.empty());
  EXPECT_TRUE(Remarked(t, -1));
}

TEST(AddFolder, LinkedFoldersAreScannedOnceEachAndLoopsEnd) {
  struct Link {
    const char* path;
    const char* target;
  };
  struct Case {
    const char* name;
    std::vector<Link> links;
    Paths added;  // after c:\\m\\a.mp3 and c:\\m\\s\\b.mp3
  } cases[] = {
      {"a linked music folder",
       {{"c:\\m\\库", "d:\\歌"}},
       {"c:\\m\\库\\x.mp3", "c:\\m\\库\\y\\z.wma"}},
      {"a loop inside the linked folder",
       {{"c:\\m\\库", "d:\\歌"}, {"d:\\歌\\y\\回", "d:\\歌"}, {"d:\\歌\\上", "c:\\m"}},
       {"c:\\m\\库\\x.mp3", "c:\\m\\库\\y\\z.wma"}},
      // "s" lists before "库": the folder is scanned through the first link met.
      {"two links to one folder",
       {{"c:\\m\\库", "d:\\歌"}, {"c:\\m\\s\\又", "d:\\歌"}},
       {"c:\\m\\s\\又\\x.mp3", "c:\\m\\s\\又\\y\\z.wma"}},
      {"a link to a folder below it", {{"c:\\m\\到s", "c:\\m\\s"}}, {}},
      {"a link to a link",
       {{"c:\\m\\甲", "c:\\m\\s\\乙"}, {"c:\\m\\s\\乙", "d:\\歌\\y"}},
       {"c:\\m\\s\\乙\\z.wma"}},
      {"a link to nothing", {{"c:\\m\\空", "e:\\没有"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerWithSongs t(kNoSongs);
    for (const char* f : {"c:\\m\\a.mp3", "c:\\m\\s\\b.mp3", "d:\\歌\\x.mp3", "d:\\歌\\y\\z.wma"})
      t.sys.AddFile(f, "x");
    for (const Link& l : c.links) t.sys.AddLink(l.path, l.target);
    t.ui.AnswerBrowseForFolder("c:\\m");
    t.Menu("添加目录(&P)");
    // Where a link sorts among the plain folders is the listing's; which
    // files joined, and how often, is what matters here.
    Paths expected = {"c:\\m\\a.mp3", "c:\\m\\s\\b.mp3"};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    Paths got = t.app.player.songPaths;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(t.app.player.folderScanFileCount, int(expected.size()));
  }
}

TEST(AddFolder, FolderTextsGetOneSeparator) {
  struct Case {
    const char* chosen;
    const char* file;
  } cases[] = {
      {"d:\\", "d:\\x.mp3"},  // a drive root: no doubled "\"
      {"c:\\m\\", "c:\\m\\x.mp3"},
      {"c:\\乗", "c:\\乗\\x.mp3"},  // ends in a character whose second byte is "\"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    PlayerWithSongs t(kNoSongs);
    t.sys.AddFile(c.file, "x");
    std::string folder = c.chosen;
    player::ScanFolderForMusicFiles(t.app, folder);
    EXPECT_EQ(t.app.player.songPaths, (Paths{c.file}));
  }
  // The caller's variable gets the separator.
  PlayerWithSongs t(kNoSongs);
  std::string folder = "c:\\m";
  player::ScanSubfoldersRecursively(t.app, folder);
  EXPECT_EQ(folder, "c:\\m\\");
}

TEST(AddFolder, NoMusicShowsTheMessageOnceAndWritesNothing) {
  PlayerWithSongs t({5000});
  t.DoubleClick(0);
  t.sys.AddFile("c:\\空\\a.txt", "x");
  t.sys.AddFile("c:\\空\\深\\b.ogg", "x");
  t.ui.AnswerBrowseForFolder("c:\\空");
  const size_t writes = ListFileWrites(t);
  t.Menu("添加目录(&P)");
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_EQ(t.ui.boxes[0].text, "没有找到APE无损音乐文件！");
  EXPECT_EQ(t.ui.boxes[0].flags, 0);
  EXPECT_FALSE(t.ui.boxes[0].hasTitle);
  EXPECT_EQ(ListFileWrites(t), writes);
  EXPECT_EQ(t.app.player.songPaths.size(), 1u);
  EXPECT_TRUE(Remarked(t, 0));
}

TEST(AddFolder, CancellingWritesNothingButRemarks) {
  PlayerWithSongs t({5000});
  t.Menu("添加目录(&P)");
  EXPECT_TRUE(t.ui.boxes.empty());
  EXPECT_EQ(ListFileWrites(t), 0u);
  EXPECT_FALSE(t.ui.waitCursor);
  EXPECT_TRUE(Remarked(t, -1));
}

}  // namespace

// Names GBK cannot write come from the system with "?" and lead nowhere:
// the dialog and the scan refuse them and name them in one message.
TEST(NamesOutsideGbk, TheDialogAndTheScanRefuseThemInOneMessage) {
  struct Case {
    const char* way;
    Paths added;
    Paths refused;
  } cases[] = {
      {"添加文件(&F)", {"c:\\m\\好.mp3"}, {"c:\\m\\b?r.mp3", "c:\\m\\????.wav"}},
      // The scan, in the order the folder lists them, also refuses a
      // folder it cannot enter, never files of other kinds.
      {"添加目录(&P)", {"c:\\m\\好.mp3"}, {"c:\\m\\????.wav", "c:\\m\\b?r.mp3", "c:\\m\\??\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    PlayerWithSongs t(kNoSongs);
    for (const char* f : {"c:\\m\\好.mp3", "c:\\m\\b?r.mp3", "c:\\m\\????.wav", "c:\\m\\?.txt",
                          "c:\\m\\??\\in.mp3"})
      t.sys.AddAudioFile(f, 1000);
    for (const char* f : {"c:\\m\\b?r.mp3", "c:\\m\\????.wav", "c:\\m\\?.txt", "c:\\m\\??"})
      t.sys.MarkNameOutsideGbk(f);
    t.ui.AnswerPickedFiles(
        {{"c:\\m\\b?r.mp3", true}, {"c:\\m\\好.mp3", false}, {"c:\\m\\????.wav", true}});
    t.ui.AnswerBrowseForFolder("c:\\m");
    t.Menu(c.way);
    EXPECT_EQ(t.app.player.songPaths, c.added);
    EXPECT_EQ(t.ui.RowCount(t.List()), int(c.added.size()));
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, player::NamesOutsideGbkText(c.refused));
    EXPECT_EQ(t.ui.boxes[0].flags, tk::MbIconWarning);
    EXPECT_EQ(ListFileWrites(t), 1u);
  }
}

// Nothing to add but such names: the folder's files, or a folder chosen in
// the dialog whose own name is one (every path under it would carry the
// "?", so it is not scanned).  The names are told, "none found" is not, and
// the list file is not written.
TEST(NamesOutsideGbk, AFolderWithOnlySuchNamesIsToldAndWritesNothing) {
  struct Case {
    const char* what;
    const char* chosen;
    bool chosenNotGbk;
    const char* refused;
  } cases[] = {
      {"files", "c:\\m", false, "c:\\m\\b?r.mp3"},
      {"the folder itself", "c:\\??", true, "c:\\??\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerWithSongs t(kNoSongs);
    t.sys.AddAudioFile("c:\\m\\b?r.mp3", 1000);
    t.sys.MarkNameOutsideGbk("c:\\m\\b?r.mp3");
    t.sys.AddAudioFile("c:\\??\\in.mp3", 1000);
    t.ui.AnswerBrowseForFolder(c.chosen, c.chosenNotGbk);
    t.Menu("添加目录(&P)");
    EXPECT_TRUE(t.app.player.songPaths.empty());
    ASSERT_EQ(t.ui.boxes.size(), 1u);  // not "没有找到APE无损音乐文件！" as well
    EXPECT_EQ(t.ui.boxes[0].text, player::NamesOutsideGbkText({c.refused}));
    EXPECT_EQ(ListFileWrites(t), 0u);
  }
}

TEST(NamesOutsideGbk, TheMessageCountsAllAndNamesTheFirstTen) {
  EXPECT_EQ(player::NamesOutsideGbkText({"c:\\m\\b?r.mp3", "c:\\m\\??.wav"}),
            "以下2个文件的名称中有本播放器无法识别的字符（显示为“?”），没有加入列表：\n"
            "c:\\m\\b?r.mp3\nc:\\m\\??.wav\n"
            "请把名称中的这些字符改掉后再添加。");
  Paths many;
  for (int i = 1; i <= 12; ++i) many.push_back("d:\\?" + std::to_string(i) + ".mp3");
  many.push_back("d:\\??\\");
  std::string expected =
      "以下13个文件或文件夹的名称中有本播放器无法识别的字符（显示为“?”），没有加入列表：\n";
  for (int i = 1; i <= 10; ++i) expected += "d:\\?" + std::to_string(i) + ".mp3\n";
  expected += "……另有3个\n请把名称中的这些字符改掉后再添加。";
  EXPECT_EQ(player::NamesOutsideGbkText(many), expected);
}
