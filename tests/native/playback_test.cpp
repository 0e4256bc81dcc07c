// The transport: captions and titles, missing and unplayable files, random
// picks, volume and seeking.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "playback_fixture.h"

namespace {

using tk::Prop;

TEST(Playback, StartingASongSetsEverythingThatFollowsIt) {
  PlayerWithSongs t;
  t.ui.SetInt(t.C("音量大小"), Prop::Position, 40);
  t.DoubleClick(1);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_EQ(t.Media().path(), PlayerWithSongs::Song(2));
  EXPECT_EQ(t.Media().volumeLeft, 40);
  EXPECT_EQ(t.Media().volumeRight, 40);
  EXPECT_EQ(t.app.player.currentSongIndex, 2);
  EXPECT_EQ(t.CurrentRow(), 1);
  EXPECT_EQ(t.ui.visibleRow, 1);
  EXPECT_EQ(t.Text("歌曲名标签"), "歌2");
  EXPECT_EQ(t.app.player.marqueeText, "歌2");
  EXPECT_EQ(t.app.player.marqueeTextLength, 3);
  EXPECT_EQ(t.Caption(), "Orvik音乐播放器    歌2---");
  EXPECT_EQ(t.ui.TrayTip(player::kMainWindow), "正在播放：歌2");
  EXPECT_EQ(t.Int("歌曲进度条", Prop::Maximum), 10);
  EXPECT_EQ(t.Int("歌曲进度条", Prop::Position), 0);
  EXPECT_EQ(t.Text("总时间标签"), "00:10");
  EXPECT_EQ(t.Period("播放时间时钟"), 500);
  EXPECT_EQ(t.Period("歌曲滚动时钟"), 70);
  EXPECT_EQ(t.Int("没有播放标签", Prop::Visible), 0);
  EXPECT_EQ(t.Int("画板1", Prop::Visible), 1);
  // Only the playing row carries the playing colours.
  const auto& rc = t.app.player.rowColour;
  ASSERT_EQ(rc.rowColourRows.size(), 1u);
  EXPECT_EQ(rc.rowColourRows[0], "1");
  EXPECT_EQ(rc.rowColourTextColours[0], "255");
  EXPECT_EQ(rc.rowColourBackColours[0], "15527148");
}

TEST(Playback, TitlePartsAreTheTitleSplitAtDashes) {
  PlayerWithSongs t(kNoSongs);
  t.AddSong("c:\\a\\歌手-歌名-现场.mp3", 5000);
  t.DoubleClick(0);
  EXPECT_EQ(t.app.player.titleParts, (std::vector<std::string>{"歌手", "歌名", "现场"}));
}

// The caption tables: main button, the lagging menu item, the lyrics
// window's label when that window is loaded, and the window caption.
TEST(Playback, CaptionsFollowEachTransportStep) {
  struct Step {
    const char* what;
    void (*act)(PlayerWithSongs&);
    const char* button;
    const char* menu;
    const char* lyricsLabel;
    const char* caption;
  } steps[] = {
      {"start", [](PlayerWithSongs& t) { t.DoubleClick(0); }, "暂停", "暂停", "暂停",
       "Orvik音乐播放器    歌1---"},
      {"pause", [](PlayerWithSongs& t) { t.Click("播放暂停按钮"); }, "播放", "播放", "播放",
       "Orvik音乐播放器 - 歌1---"},
      {"seek while paused", [](PlayerWithSongs& t) { t.Seek(3); }, "暂停", "播放", "暂停",
       "Orvik音乐播放器 - 歌1 "},
      {"pause", [](PlayerWithSongs& t) { t.Menu("播放"); }, "播放", "播放", "播放",
       "Orvik音乐播放器 - 歌1---"},
      {"resume", [](PlayerWithSongs& t) { t.Click("播放暂停按钮"); }, "暂停", "暂停", "暂停",
       "Orvik音乐播放器 - 歌1---"},
      {"stop", [](PlayerWithSongs& t) { t.Click("停止按钮"); }, "播放", "暂停", "播放",
       "Orvik音乐播放器    已停止播放---"},
      {"start again", [](PlayerWithSongs& t) { t.Menu("播放"); }, "暂停", "暂停", "暂停",
       "Orvik音乐播放器    歌1---"},
      {"entry removed", [](PlayerWithSongs& t) { player::StopPlaybackForRemovedSong(t.app); },
       "播放", "暂停", "播放", "Orvik音乐播放器   歌曲列表文件已被移除， 已停止播放---"},
  };
  for (bool withLyrics : {false, true}) {
    PlayerWithSongs t;
    if (withLyrics) t.OpenLyricsWindow();
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.what) + (withLyrics ? " (lyrics window)" : ""));
      s.act(t);
      EXPECT_EQ(t.Text("播放暂停按钮"), s.button);
      EXPECT_EQ(t.Text("播放"), s.menu);
      EXPECT_EQ(t.Caption(), s.caption);
      if (withLyrics) {
        EXPECT_EQ(t.LyricsText("播放标签"), s.lyricsLabel);
      }
    }
  }
}

TEST(Playback, PauseResumeSeekAndStopDriveThePlayerAndTimer) {
  PlayerWithSongs t;
  t.DoubleClick(0);
  t.ui.Advance(2000);
  t.Click("播放暂停按钮");
  EXPECT_EQ(t.State(), tk::PlayerPaused);
  EXPECT_EQ(t.Period("播放时间时钟"), 0);
  t.ui.Advance(3000);  // nothing moves while paused
  EXPECT_EQ(t.Media().PositionMs(), 2000);
  t.Click("播放暂停按钮");
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_EQ(t.Period("播放时间时钟"), 500);
  t.Seek(7);
  EXPECT_EQ(t.Media().PositionMs(), 7000);
  t.Click("停止按钮");
  EXPECT_EQ(t.State(), tk::PlayerStopped);
  EXPECT_EQ(t.Text("歌曲名标签"), " 已停止播放");
  EXPECT_EQ(t.Text("时间标签"), "00:00");
  EXPECT_EQ(t.Text("总时间标签"), "00:00");
  EXPECT_EQ(t.Text("录音"), " 录音");
  EXPECT_EQ(t.app.player.marqueeText, "已停止播放");
  // A stop leaves the timers, the tray tip, the entry and its colours.
  EXPECT_EQ(t.Period("播放时间时钟"), 500);
  EXPECT_EQ(t.ui.TrayTip(player::kMainWindow), "正在播放：歌1");
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
  EXPECT_EQ(t.app.player.rowColour.rowColourRows.at(0), "0");
  const auto& canvas = t.ui.CanvasLog(t.C("画板1"));
  ASSERT_FALSE(canvas.empty());
  EXPECT_EQ(canvas.back().kind, tk::headless::HeadlessToolkit::CanvasOp::Clear);
  EXPECT_EQ(t.Int("画板1", Prop::TextColour), t.app.player.fontColour);
  // After a stop, play starts the selected entry from its beginning.
  t.ui.SelectRows(t.List(), {2});
  t.Click("播放暂停按钮");
  EXPECT_EQ(t.Media().path(), PlayerWithSongs::Song(3));
  EXPECT_EQ(t.Media().PositionMs(), 0);
}

TEST(Playback, RemovedSongStopLeavesMarqueeAndRecordMenu) {
  PlayerWithSongs t;
  t.DoubleClick(0);
  t.ui.SetText(t.C("录音"), Prop::Caption, " 继续");
  player::StopPlaybackForRemovedSong(t.app);
  EXPECT_EQ(t.State(), tk::PlayerStopped);
  EXPECT_EQ(t.Text("歌曲名标签"), "歌曲列表文件已被移除， 已停止播放");
  EXPECT_EQ(t.app.player.marqueeText, "歌1");
  EXPECT_EQ(t.Text("录音"), " 继续");
  // Nothing loaded: it does nothing at all.
  t.ui.SetText(t.Main(), Prop::Caption, "x");
  player::StopPlaybackForRemovedSong(t.app);
  EXPECT_EQ(t.Caption(), "x");
}

TEST(Playback, StopWithLyricsWindowResetsItsTimesAndCanvas) {
  PlayerWithSongs t;
  t.OpenLyricsWindow();
  t.DoubleClick(0);
  EXPECT_EQ(t.ui.GetInt(t.L("没有播放标签"), Prop::Visible), 0);
  EXPECT_EQ(t.ui.GetInt(t.L("画板1"), Prop::Visible), 1);
  t.ui.Advance(1500);
  EXPECT_EQ(t.LyricsText("时间标签"), "00:01");
  EXPECT_EQ(t.LyricsText("总时间标签"), "00:10");
  t.Click("停止按钮");
  EXPECT_EQ(t.LyricsText("时间标签"), "00:00");
  EXPECT_EQ(t.LyricsText("总时间标签"), "00:00");
  EXPECT_EQ(t.ui.CanvasLog(t.L("画板1")).back().kind,
            tk::headless::HeadlessToolkit::CanvasOp::Clear);
}

TEST(Playback, FormatPlayTime) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "00:00"}, {59, "00:59"}, {65, "01:05"}, {245, "04:05"}, {600, "10:00"}, {6000, "100:00"},
  };
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(player::FormatPlayTime(seconds), text) << seconds;
}

TEST(Playback, EntryNumbersOutsideTheListChangeNothing) {
  PlayerWithSongs t;
  for (int n : {0, 4, -1}) {
    player::PlaySongAt(t.app, n);
    EXPECT_TRUE(t.Media().opened.empty());
    EXPECT_EQ(t.app.player.currentSongIndex, 0);
  }
  // Next after the last entry and previous before the first do nothing.
  t.DoubleClick(2);
  t.Click("下一曲按钮");
  EXPECT_EQ(t.app.player.currentSongIndex, 3);
  player::PlaySongAt(t.app, 1);
  t.Click("上一曲按钮");
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
}

// Missing files are skipped in the last direction, the red notice shown,
// the selection moving one row per skipped entry.
TEST(Playback, MissingFilesAreSkippedInTheLastDirection) {
  PlayerWithSongs t({10000, -1, -1, 10000});
  t.DoubleClick(0);
  const size_t mark = t.ui.CanvasLog(t.C("画板1")).size();
  t.Click("下一曲按钮");
  EXPECT_EQ(t.app.player.currentSongIndex, 4);
  EXPECT_EQ(t.Media().opened,
            (std::vector<std::string>{PlayerWithSongs::Song(1), PlayerWithSongs::Song(4)}));
  EXPECT_EQ(t.CurrentRow(), 3);
  int notices = 0;
  for (const auto& op : t.CanvasOps(t.C("画板1"), mark)) {
    if (op.kind == op.Text && op.text == "歌曲文件已经不存在！" && op.colour == 255 && op.x == 3 &&
        op.y == 1)
      ++notices;
  }
  // Drawn once for the run of two: each step drew the same notice again on
  // a canvas nobody saw in between.
  EXPECT_EQ(notices, 1);
  t.Click("上一曲按钮");
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
  EXPECT_EQ(t.CurrentRow(), 0);
  EXPECT_EQ(t.Media().opened.back(), PlayerWithSongs::Song(1));
}

TEST(Playback, MissingLastEntryKeepsTheOldSongPlaying) {
  PlayerWithSongs t({10000, -1});
  t.OpenLyricsWindow();
  t.DoubleClick(0);
  t.Click("下一曲按钮");
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_EQ(t.Media().path(), PlayerWithSongs::Song(1));
  EXPECT_EQ(t.CurrentRow(), 1);  // moved down from where it stood
  const auto& lyricsCanvas = t.ui.CanvasLog(t.L("画板1"));
  ASSERT_FALSE(lyricsCanvas.empty());
  EXPECT_EQ(lyricsCanvas.back().text, "歌曲文件已经不存在！");
  EXPECT_EQ(lyricsCanvas.back().colour, 255);
  EXPECT_TRUE(t.ui.boxes.empty());
}

TEST(Playback, MissingOnlyEntryShowsAMessage) {
  PlayerWithSongs t({-1});
  t.DoubleClick(0);
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_EQ(t.ui.boxes[0].text, "歌曲文件已经不存在！");
  EXPECT_EQ(t.ui.boxes[0].flags, 0);
  EXPECT_FALSE(t.ui.boxes[0].hasTitle);
  EXPECT_TRUE(t.Media().opened.empty());
  EXPECT_TRUE(t.ui.CanvasLog(t.C("画板1")).empty());
}

// A skip button onto files that exist but do not play: the old song had to
// be stopped to try them, so when nothing playable follows the screen shows
// the stopped player (never the old song), and the notice never calls an
// existing file gone.  Layout letters as in AddLayout.
TEST(Playback, SkipOntoUnplayableFilesShowsWhatThePlayerDoes) {
  struct Case {
    const char* button;
    const char* layout;
    int start;
    int next;            // entry playing in the end; 0: none
    const char* notice;  // the last red notice
  } cases[] = {
      {"下一曲按钮", "PN", 1, 0, "无法播放此歌曲文件！"},
      {"上一曲按钮", "NP", 2, 0, "无法播放此歌曲文件！"},
      {"下一曲按钮", "PNM", 1, 0, "歌曲文件已经不存在！"},
      {"上一曲按钮", "MNP", 3, 0, "歌曲文件已经不存在！"},
      {"下一曲按钮", "PNP", 1, 3, "无法播放此歌曲文件！"},
      {"下一曲按钮", "PNE", 1, 0, "无法播放此歌曲文件！"},
      {"上一曲按钮", "SNP", 3, 0, "无法播放此歌曲文件！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " " + c.layout);
    PlayerWithSongs t(kNoSongs);
    t.AddLayout(c.layout);
    t.OpenLyricsWindow();
    t.DoubleClick(c.start - 1);
    const size_t mark = t.ui.CanvasLog(t.C("画板1")).size();
    t.Click(c.button);
    // Files that open and then do not play are found out at the ticks.
    t.ui.Advance(8000);
    std::string lastNotice;
    for (const auto& op : t.CanvasOps(t.C("画板1"), mark)) {
      if (op.kind == op.Text && op.colour == 255) lastNotice = op.text;
    }
    EXPECT_EQ(lastNotice, c.notice);
    if (c.next) {
      EXPECT_EQ(t.app.player.currentSongIndex, c.next);
      EXPECT_EQ(t.State(), tk::PlayerPlaying);
      EXPECT_EQ(t.Text("播放暂停按钮"), "暂停");
      continue;
    }
    EXPECT_EQ(t.StoppedScreenFaults(), "");
    EXPECT_EQ(t.LyricsText("播放标签"), "播放");
    EXPECT_EQ(t.LyricsText("时间标签"), "00:00");
    EXPECT_TRUE(t.ui.boxes.empty());
    // "播放" now starts the selected entry, which cannot play: the notice
    // again, and the screen still shows a stopped player.
    const size_t opens = t.Media().opened.size();
    t.Click("播放暂停按钮");
    t.ui.Advance(8000);
    EXPECT_EQ(t.StoppedScreenFaults(), "");
    EXPECT_LE(t.Media().opened.size(), opens + 1);
  }
}

// The red notice stands long enough to be read before the marquee draws
// over it, on both canvases.
TEST(Playback, RedNoticeStandsForSecondsBeforeTheMarqueeReturns) {
  for (const char* layout : {"PN", "PM", "PMP"}) {
    SCOPED_TRACE(layout);
    PlayerWithSongs t(kNoSongs);
    t.AddLayout(layout);
    t.OpenLyricsWindow();
    t.DoubleClick(0);
    t.ui.Advance(700);
    t.Click("下一曲按钮");
    for (tk::ControlRef canvas : {t.C("画板1"), t.L("画板1")}) {
      ASSERT_FALSE(t.ui.CanvasLog(canvas).empty());
      EXPECT_EQ(t.ui.CanvasLog(canvas).back().colour, 255);
    }
    const size_t main = t.ui.CanvasLog(t.C("画板1")).size();
    const size_t lyrics = t.ui.CanvasLog(t.L("画板1")).size();
    t.ui.Advance(2900);
    EXPECT_EQ(t.ui.CanvasLog(t.C("画板1")).size(), main);
    EXPECT_EQ(t.ui.CanvasLog(t.L("画板1")).size(), lyrics);
    t.ui.Advance(200);
    EXPECT_GT(t.ui.CanvasLog(t.C("画板1")).size(), main);
    EXPECT_NE(t.ui.CanvasLog(t.C("画板1")).back().colour, 255);
  }
}

// One row: the message box names the fault as it is.
TEST(Playback, OnlyEntryThatCannotPlayShowsItsOwnMessage) {
  PlayerWithSongs t(kNoSongs);
  t.AddLayout("N");
  t.DoubleClick(0);
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_EQ(t.ui.boxes[0].text, "无法播放此歌曲文件！");
  EXPECT_EQ(t.ui.boxes[0].flags, 0);
}

// A file that exists but does not open is passed over; a song of under a
// second is no such file and plays.
TEST(Playback, UnplayableFilesAreSkippedAndShortSongsPlay) {
  PlayerWithSongs t({3000});
  t.sys.AddFile("c:\\音乐\\坏.mp3", "not audio");
  player::AddSongToPlaylist(t.app, "c:\\音乐\\坏.mp3");
  t.AddSong("c:\\音乐\\短.mp3", 400);
  t.AddSong(PlayerWithSongs::Song(4), 3000);
  t.DoubleClick(0);
  t.Click("下一曲按钮");
  EXPECT_EQ(t.app.player.currentSongIndex, 3);
  EXPECT_EQ(t.Media().path(), "c:\\音乐\\短.mp3");
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_EQ(t.Text("歌曲名标签"), "短");
}

TEST(Playback, PlayWithAnEmptyListOpensTheAddFilesDialog) {
  PlayerWithSongs t(kNoSongs);
  t.Click("播放暂停按钮");  // cancelled: nothing plays
  ASSERT_EQ(t.ui.dialogs.size(), 1u);
  EXPECT_EQ(t.ui.dialogs[0].title, "打开MP3文件");
  EXPECT_TRUE(t.Media().opened.empty());
  t.sys.AddAudioFile("c:\\x\\一.mp3", 5000);
  t.ui.AnswerOpenFiles({"c:\\x\\一.mp3"});
  t.Click("播放暂停按钮");  // added, no row selected: a random entry (the only one)
  EXPECT_EQ(t.Media().path(), "c:\\x\\一.mp3");
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
}

TEST(Playback, RandomPicksCoverTheListAndAnEmptyListGivesNone) {
  PlayerWithSongs t(kNoSongs);
  EXPECT_EQ(player::PickRandomSong(t.app), 0);
  for (int i = 0; i < 5; ++i) t.AddSong(PlayerWithSongs::Song(i + 1), 1000);
  std::set<int> seen;
  for (int i = 0; i < 200; ++i) {
    int n = player::PickRandomSong(t.app);
    ASSERT_GE(n, 1);
    ASSERT_LE(n, 5);
    seen.insert(n);
  }
  EXPECT_EQ(seen.size(), 5u);  // picks in one instant differ
  // Random mode: next and previous pick too.
  t.Mode("随机播放(&R)");
  t.Click("下一曲按钮");
  EXPECT_GE(t.app.player.currentSongIndex, 1);
}

TEST(Playback, VolumeGoesToBothChannelsAndTheLabel) {
  PlayerWithSongs t;
  t.ui.SetInt(t.C("音量大小"), Prop::Position, 35);
  EXPECT_EQ(t.Media().volumeLeft, 35);
  EXPECT_EQ(t.Media().volumeRight, 35);
  EXPECT_EQ(t.app.player.volume, 35);
  EXPECT_EQ(t.Text("音量百分比标签"), "35%");
}

TEST(Playback, SeekingBeforeTheFirstSongDoesNothingAndProgramWritesAreNoSeeks) {
  PlayerWithSongs t;
  t.Seek(5);
  EXPECT_EQ(t.Text("播放暂停按钮"), "播放");
  EXPECT_EQ(t.Period("播放时间时钟"), 0);
  t.DoubleClick(0);
  t.ui.Advance(3000);  // the timer moves the bar: no seek caption
  EXPECT_EQ(t.Int("歌曲进度条", Prop::Position), 3);
  EXPECT_EQ(t.Text("时间标签"), "00:03");
  EXPECT_EQ(t.Media().PositionMs(), 3000);
  // A seek while stopped plays from there.
  t.Click("停止按钮");
  t.Seek(8);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_EQ(t.Media().PositionMs(), 8000);
}

}  // namespace
