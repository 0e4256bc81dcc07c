// The song search window: opening and closing, the stored matching mode,
// the search while typing, playing the song found, and the pinyin initials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/pinyin_initials.h"
#include "player/playback.h"
#include "player/settings_ini.h"
#include "player/song_list.h"
#include "player/song_search.h"
#include "test_app.h"

namespace {

using tk::EventKind;
using tk::Prop;

// A started player whose list holds songs with the given titles.
struct SearchApp : TestApp {
  explicit SearchApp(std::vector<std::string> titles = {}) {
    Start();
    for (const std::string& title : titles) {
      // Each song is registered as an audio file on the fake system before it goes into the list,
      // so every row points at a file that exists. The path uses the same folder as kSongs, so the
      // Playing() results can be compared with kSongs + title + ".mp3".
      const std::string path = "c:\\音乐\\" + title + ".mp3";
      sys.AddAudioFile(path, 60000);
      player::AddSongToPlaylist(app, path);
    }
  }
  // S names controls of the search window; List and C name controls of the main window, where the
  // rows being searched live.
  static tk::ControlRef S(const char* name) { return player::SongSearchControl(name); }
  static tk::ControlRef List() { return C("超级列表框1"); }
  bool Open() { return ui.IsLoaded(player::kSongSearchWindow); }
  void Type(const std::string& query) {
    ui.SetText(S("编辑框1"), Prop::Text, query);
    ui.Fire(S("编辑框1"), EventKind::Changed);
  }
  // The user picks a mode (the toolkit keeps the pair exclusive).
  void Choose(const char* radio) {
    // Both radios are written, so exactly one is checked afterwards, as after a real click. Any
    // other name leaves both unchecked.
    ui.SetInt(S("单选框1"), Prop::Checked, std::string(radio) == "单选框1");
    ui.SetInt(S("单选框2"), Prop::Checked, std::string(radio) == "单选框2");
  }
  int64_t Checked(const char* radio) { return ui.GetInt(S(radio), Prop::Checked); }
  bool NotFoundShown() { return ui.GetInt(S("找不到标签"), Prop::Visible) != 0; }
  int CurrentRow() { return int(ui.GetInt(List(), Prop::CurrentRow)); }
  std::string SearchOption() {
    // "(none)" is returned only when the key is absent, so it shows that nothing was stored. No
    // mode name can be confused with it.
    return player::ReadIniText(sys, Run("\\设置.INI"), "查找选项", "当前为", "(none)");
  }
  // Anything other than the playing state gives "", so a song that is open but paused or stopped
  // counts as nothing playing.
  std::string Playing() { return Media().State() == tk::PlayerPlaying ? Media().path() : ""; }
};

const std::string kSongs = "c:\\音乐\\";

TEST(SongSearchPinyin, TableGivesTheFirstReadingsInitial) {
  const struct {
    const char* ch;
    bool hasPinyin;
    char letter;
  } cases[] = {
      {"我", true, 'w'}, {"的", true, 'd'}, {"长", true, 'z'},  // zhǎng comes first
      {"知", true, 'z'}, {"晴", true, 'q'}, {"吕", true, 'l'},
      {"爱", true, 0},   {"饿", true, 0},  // no initial consonant
      {"〇", false, 0},  {"，", false, 0},  {"Ａ", false, 0},
  };
  for (const auto& c : cases) {
    const std::string gbk = c.ch;
    // Each case must be one two-byte GBK character, which needs the narrow literals of this source
    // to be GBK. If they were encoded another way, this assert stops the loop before the lookup.
    ASSERT_EQ(gbk.size(), 2u) << c.ch;
    const player::PinyinInitial p = player::PinyinInitialOf(uint8_t(gbk[0]), uint8_t(gbk[1]));
    EXPECT_EQ(p.hasPinyin, c.hasPinyin) << c.ch;
    EXPECT_EQ(p.letter, c.letter) << c.ch;
  }
  // Codes outside GBK's double-byte area have no reading.
  EXPECT_FALSE(player::PinyinInitialOf(0xB0, 0x7F).hasPinyin);
  // GBK trail bytes exclude 0x7F, and 0xFF is never a lead byte, so neither pair can name a
  // character.
  EXPECT_FALSE(player::PinyinInitialOf(0xFF, 0xA1).hasPinyin);
}

TEST(SongSearchPinyin, InitialsReplaceChineseCharactersOnly) {
  const struct {
    std::string text, initials;
  } cases[] = {
      {"晴天", "qt"},
      {"知道", "zd"},
      {"爱你", "n"},                      // 爱 has no initial consonant
      {"Jay-周杰伦 01.", "Jay-zjl 01."},  // ASCII passes through
      {"〇（晴）", "〇（q）"},            // signs pass through whole
      {"晴\xC7", "q\xC7"},                // a lead byte at the very end
      {"\x80我的", "\x80wd"},             // a stray byte keeps the pairs in step
      {"\xC7"
       "0天",
       "\xC7"
       "0t"},  // a lead byte without a trail byte
      {"", ""},
  };
  // The initials keep the byte length of ASCII and signs but shrink each Chinese character to one
  // letter or to nothing. For example, "爱你" gives "n".
  for (const auto& c : cases) EXPECT_EQ(player::GetPinyinInitials(c.text), c.initials) << c.text;
}

TEST(SongSearchPinyin, MatchesStartOnCharacterBoundaries) {
  const struct {
    std::string text, query;
    bool found;
  } cases[] = {
      {"晴天", "天", true},
      {"abc", "bc", true},
      {"abc", "Bc", false},  // case counts
      {"abc", "", false},    // an empty query matches nothing
      {"長", "L", false},    // 長 is E9 4C: its trail byte is no "L"
      {"a長L", "L", true},
      {"\xB0\xA1\xB0\xA1", "\xA1\xB0", false},  // 啊啊 holds A1 B0 only across characters
      {"ab", "abc", false},
  };
  // A match may only begin where a character begins. In the 啊啊 case the bytes A1 B0 span the end
  // of one character and the start of the next, so they do not count.
  for (const auto& c : cases)
    EXPECT_EQ(player::ContainsGbkText(c.text, c.query), c.found) << c.text << " / " << c.query;
}

TEST(SongSearchWindow, FindButtonOpensBesideTheMainWindowAndClosesWithoutStoring) {
  SearchApp t;
  t.ui.SetInt(t.Main(), Prop::Left, 120);
  t.ui.SetInt(t.Main(), Prop::Top, 60);
  t.Click("查找按钮");
  ASSERT_TRUE(t.Open());
  const tk::ControlRef w = player::SongSearchWindowRef();
  EXPECT_EQ(t.ui.GetText(w, Prop::Caption), "歌曲查找窗口");
  // With the main window at 120, 60, the search window lands at 430, 260, that is 310 to the right
  // and 200 lower.
  EXPECT_EQ(t.ui.GetInt(w, Prop::Left), 430);
  EXPECT_EQ(t.ui.GetInt(w, Prop::Top), 260);
  EXPECT_EQ(t.ui.focused, t.S("编辑框1"));
  EXPECT_EQ(t.Checked("单选框1"), 1);
  EXPECT_EQ(t.Checked("单选框2"), 0);
  EXPECT_FALSE(t.NotFoundShown());
  EXPECT_EQ(t.ui.GetText(t.S("播放按钮"), Prop::Caption), "播放");

  // Closing through the find button writes nothing. So after switching to the text mode, the
  // stored option is still absent and the next opening falls back to initials.
  t.Choose("单选框2");
  t.Click("查找按钮");
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.SearchOption(), "(none)");
  t.Click("查找按钮");
  EXPECT_EQ(t.Checked("单选框1"), 1);  // the switch was not kept
}

TEST(SongSearchWindow, OpeningSelectsTheStoredMode) {
  const struct {
    const char* stored;
    int initials, text;
  } cases[] = {
      {"汉字首拼", 1, 0},
      {"直接汉字", 0, 1},
      {"别的", 1, 0},
      {"", 1, 0},
  };
  for (const auto& c : cases) {
    SearchApp t;
    // An empty stored value writes nothing, so the last case is the missing key. An unknown value
    // ("别的") falls back to the initials mode, as the missing key does.
    if (*c.stored) player::WriteSetting(t.app, "查找选项", "当前为", c.stored);
    t.Click("查找按钮");
    EXPECT_EQ(t.Checked("单选框1"), c.initials) << c.stored;
    EXPECT_EQ(t.Checked("单选框2"), c.text) << c.stored;
  }
}

TEST(SongSearchWindow, CloseBoxStoresTheModeForTheNextOpening) {
  SearchApp t;
  t.Click("查找按钮");
  t.Choose("单选框2");
  // Closing through the close box is what stores the mode. Compare the find-button close in the
  // test above, which stores nothing.
  t.ui.Close(player::kSongSearchWindow);
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.SearchOption(), "直接汉字");
  t.Click("查找按钮");
  EXPECT_EQ(t.Checked("单选框1"), 0);
  EXPECT_EQ(t.Checked("单选框2"), 1);
  t.Choose("单选框1");
  t.ui.Close(player::kSongSearchWindow);
  EXPECT_EQ(t.SearchOption(), "汉字首拼");
}

TEST(SongSearchWindow, TypingSelectsTheFirstMatchingRowInEitherMode) {
  const struct {
    const char* mode;
    const char* query;
    int row;
  } cases[] = {
      {"单选框1", "qt", 1},     // 晴天 by its initials
      {"单选框1", "QT", -1},    // the initials are lower case
      {"单选框1", "晴天", -1},  // Chinese text is no initials
      {"单选框1", "aqt", 3},    // ASCII letters match as themselves
      {"单选框1", "z", 0},      // the first row wins, row 0 included
      {"单选框2", "晴天", 1},  {"单选框2", "qt", 3}, {"单选框2", "天", 1}, {"单选框2", "雨", -1},
  };
  for (const auto& c : cases) {
    // Rows: 0 知道 (zd), 1 晴天 (qt), 2 晴天2 (qt2), 3 xaqtx. In initials mode "qt" hits rows 1 and 2,
    // and the lower row 1 wins. In text mode "qt" matches only row 3, as plain letters.
    SearchApp t({"知道", "晴天", "晴天2", "xaqtx"});
    t.Click("查找按钮");
    t.Choose(c.mode);
    t.Type(c.query);
    EXPECT_EQ(t.CurrentRow(), c.row) << c.mode << " " << c.query;
    EXPECT_EQ(t.app.player.searchFound, c.row >= 0) << c.query;
    EXPECT_EQ(t.NotFoundShown(), c.row < 0) << c.query;
    if (c.row >= 0) {
      // A match also scrolls the row into view. searchRowNumber is one-based, so row 1 gives 2.
      EXPECT_EQ(t.ui.visibleRow, c.row) << c.query;
      EXPECT_EQ(t.app.player.searchMatchRow, c.row);
      EXPECT_EQ(t.app.player.searchRowNumber, c.row + 1);
    }
  }
}

TEST(SongSearchWindow, ClearingTheQueryHidesTheNoticeAndTheSelection) {
  SearchApp t({"晴天", "知道"});
  t.Click("查找按钮");
  t.Type("zd");
  ASSERT_EQ(t.CurrentRow(), 1);
  // A query that stops matching clears the selection instead of leaving the last match selected.
  t.Type("zdx");
  EXPECT_TRUE(t.NotFoundShown());
  EXPECT_EQ(t.CurrentRow(), -1);
  // An empty query matches nothing, yet it hides the notice rather than showing it.
  t.Type("");
  EXPECT_FALSE(t.NotFoundShown());
  EXPECT_EQ(t.CurrentRow(), -1);
  EXPECT_FALSE(t.app.player.searchFound);
}

TEST(SongSearchWindow, EmptyPlaylistFindsNothing) {
  SearchApp t;
  t.Click("查找按钮");
  t.Type("a");
  EXPECT_TRUE(t.NotFoundShown());
  EXPECT_FALSE(t.app.player.searchFound);
}

TEST(SongSearchWindow, PlayButtonPlaysTheRowFoundAndStoresTheMode) {
  SearchApp t({"知道", "晴天"});
  // Song indexes are one-based: 2 is 晴天. After row 0 is found and played, currentSongIndex becomes
  // 1.
  player::PlaySongAt(t.app, 2);
  t.Click("查找按钮");
  t.Type("zd");
  t.ui.Fire(t.S("播放按钮"), EventKind::Clicked);
  EXPECT_EQ(t.Playing(), kSongs + "知道.mp3");
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.SearchOption(), "汉字首拼");
}

TEST(SongSearchWindow, PlayButtonWithoutMatchRestartsTheCurrentSong) {
  for (int current : {1, 2}) {
    SearchApp t({"知道", "晴天"});
    player::PlaySongAt(t.app, current);
    // Moving the clock on takes the position away from zero, so a position of 0 after the click
    // shows a restart.
    t.ui.Advance(3000);
    t.Click("查找按钮");
    t.Type("不在");
    // Counting the opens before the click shows that the current song is opened once more, not
    // merely rewound.
    const size_t opened = t.Media().opened.size();
    t.ui.Fire(t.S("播放按钮"), EventKind::Clicked);
    EXPECT_EQ(t.Media().opened.size(), opened + 1) << current;
    EXPECT_EQ(t.Media().PositionMs(), 0) << current;
    EXPECT_EQ(t.app.player.currentSongIndex, current);
    EXPECT_FALSE(t.Open());
    EXPECT_EQ(t.SearchOption(), "汉字首拼");
  }
}

TEST(SongSearchWindow, PlayButtonWithoutMatchOrSongDoesNothing) {
  SearchApp t({"知道"});
  t.Click("查找按钮");
  t.Type("不在");
  t.ui.Fire(t.S("播放按钮"), EventKind::Clicked);
  // With no match and no current song, the click leaves the window open and writes no mode.
  EXPECT_TRUE(t.Open());
  EXPECT_EQ(t.Media().State(), tk::PlayerNothing);
  EXPECT_EQ(t.SearchOption(), "(none)");
}

TEST(SongSearchWindow, EnterPlaysAndClosesWithoutStoring) {
  // With a match, the row found; without one (no row selected), the
  // player's own choice, which with one song is that song.
  const struct {
    std::vector<std::string> titles;
    const char* query;
    const char* expected;
  } cases[] = {
      {{"知道", "晴天"}, "晴天", "晴天"},
      {{"知道"}, "不在", "知道"},
  };
  for (const auto& c : cases) {
    SearchApp t(c.titles);
    t.Click("查找按钮");
    t.Choose("单选框2");
    t.Type(c.query);
    // A key other than Enter neither plays nor closes the window.
    t.ui.Fire(t.S("编辑框1"), EventKind::KeyPressed, 'A');
    EXPECT_TRUE(t.Open());
    // Enter (13) plays and closes but, unlike the play button, stores no mode.
    t.ui.Fire(t.S("编辑框1"), EventKind::KeyPressed, 13);
    EXPECT_EQ(t.Playing(), kSongs + c.expected + ".mp3") << c.query;
    EXPECT_FALSE(t.Open());
    EXPECT_EQ(t.SearchOption(), "(none)");
  }
}

TEST(SongSearchWindow, FoundOutcomeOutlivesTheWindowUntilTheQueryChanges) {
  SearchApp t({"知道", "晴天"});
  t.Click("查找按钮");
  t.Type("qt");
  // Closing does not clear searchFound or the row. Reopening does not search again, so the play
  // button uses the row found before.
  t.Click("查找按钮");  // closed; the search's outcome stays
  t.Click("查找按钮");
  EXPECT_TRUE(t.app.player.searchFound);
  t.ui.Fire(t.S("播放按钮"), EventKind::Clicked);
  EXPECT_EQ(t.Playing(), kSongs + "晴天.mp3");
}

TEST(SongSearchWindow, TrayHidesAndShowsTheOpenSearchWindow) {
  SearchApp t;
  t.Click("查找按钮");
  // The same tray event fired twice toggles the search window: the first hides it, the second
  // shows it again.
  t.ui.Fire(t.Main(), EventKind::Tray, 1);
  EXPECT_EQ(t.ui.GetInt(player::SongSearchWindowRef(), Prop::Visible), 0);
  t.ui.Fire(t.Main(), EventKind::Tray, 1);
  EXPECT_EQ(t.ui.GetInt(player::SongSearchWindowRef(), Prop::Visible), 1);
}

}  // namespace
