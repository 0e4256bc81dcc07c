// The end of a track in each play mode, the mode toggles, the play-time
// timer's caption rotation and the title marquee.
#include <gtest/gtest.h>

#include "player/play_modes.h"
#include "playback_fixture.h"

namespace {

using tk::Prop;
using Op = tk::headless::HeadlessToolkit::CanvasOp;

const char* const kModes[] = {"单曲循环(&S)", "列表循环(&N)", "顺序播放(&C)", "随机播放(&R)"};

TEST(PlayModes, EndOfTrackTable) {
  struct Case {
    const char* mode;  // nullptr: none marked
    int count, playing;
    int next;  // entry started at the end; 0: none
  } cases[] = {
      {"单曲循环(&S)", 3, 2, 2}, {"列表循环(&N)", 3, 2, 3}, {"列表循环(&N)", 3, 3, 1},  // wraps
      {"顺序播放(&C)", 3, 2, 3}, {"顺序播放(&C)", 3, 3, 0},  // stops at the end
      {"随机播放(&R)", 1, 1, 1}, {nullptr, 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode ? c.mode : "no mode") + " playing " +
                 std::to_string(c.playing));
    PlayerWithSongs t(std::vector<int64_t>(size_t(c.count), 2000));
    if (c.mode) t.Mode(c.mode);
    player::PlaySongAt(t.app, c.playing);
    const size_t opens = t.Media().opened.size();
    t.ui.Advance(2000);  // the tick at 2 s sees the end
    if (c.next) {
      ASSERT_EQ(t.Media().opened.size(), opens + 1);
      EXPECT_EQ(t.Media().opened.back(), PlayerWithSongs::Song(c.next));
      EXPECT_EQ(t.app.player.currentSongIndex, c.next);
      EXPECT_EQ(t.State(), tk::PlayerPlaying);
      EXPECT_EQ(t.Text("播放暂停按钮"), "暂停");
      EXPECT_EQ(t.Period("播放时间时钟"), 500);
    } else {
      EXPECT_EQ(t.Media().opened.size(), opens);
      EXPECT_EQ(t.app.player.currentSongIndex, c.playing);
      EXPECT_EQ(t.Text("播放暂停按钮"), "播放");
      EXPECT_EQ(t.Text("播放"), "暂停");  // the menu item lags
      EXPECT_EQ(t.Caption(), "Orvik音乐播放器");
      EXPECT_EQ(t.Period("播放时间时钟"), 0);
    }
  }
}

// A track end goes down the list whatever the last skip button was, past
// every kind of unplayable entry; list loop goes on from the top.  Entries:
// P plays, M missing, N no audio, E "ends" at once, S never moves (see
// AddLayout); the playing entry is a 2 s song.
TEST(PlayModes, TrackEndGoesDownPastUnplayableEntries) {
  struct Case {
    const char* mode;
    const char* lastButton;  // the skip button pressed before the song started
    const char* layout;
    int playing;
    int next;            // entry playing in the end; 0: none, the player stopped
    const char* notice;  // the red notice left on the canvas when none plays
  } cases[] = {
      {"列表循环(&N)", "上一曲按钮", "PPNP", 2, 4, nullptr},
      {"列表循环(&N)", "上一曲按钮", "PPMP", 2, 4, nullptr},
      {"列表循环(&N)", "上一曲按钮", "PPN", 2, 1, nullptr},
      {"列表循环(&N)", "下一曲按钮", "PPNM", 2, 1, nullptr},
      {"列表循环(&N)", "下一曲按钮", "MPNM", 2, 2, nullptr},  // back to itself
      {"列表循环(&N)", "上一曲按钮", "NPEN", 2, 2, nullptr},
      {"列表循环(&N)", "下一曲按钮", "PPSE", 2, 1, nullptr},
      {"列表循环(&N)", "下一曲按钮", "EPEE", 2, 2, nullptr},
      {"顺序播放(&C)", "上一曲按钮", "PPMP", 2, 4, nullptr},
      {"顺序播放(&C)", "上一曲按钮", "PPEP", 2, 4, nullptr},
      {"顺序播放(&C)", "下一曲按钮", "PPN", 2, 0, "无法播放此歌曲文件！"},
      {"顺序播放(&C)", "下一曲按钮", "PPNM", 2, 0, "歌曲文件已经不存在！"},
      {"顺序播放(&C)", "上一曲按钮", "PPS", 2, 0, "无法播放此歌曲文件！"},
      {"顺序播放(&C)", "下一曲按钮", "PPE", 2, 0, "无法播放此歌曲文件！"},
      {"单曲循环(&S)", "上一曲按钮", "PP", 2, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " after " + c.lastButton + " " + c.layout + " playing " +
                 std::to_string(c.playing));
    PlayerWithSongs t(kNoSongs);
    t.AddLayout(c.layout);
    t.sys.AddAudioFile(PlayerWithSongs::Song(c.playing), 2000);
    t.Mode(c.mode);
    // The button also starts its neighbour; the double click then starts the
    // entry under test with the button's direction kept.
    t.DoubleClick(c.playing - 1);
    t.Click(c.lastButton);
    t.DoubleClick(c.playing - 1);
    ASSERT_EQ(t.app.player.currentSongIndex, c.playing);
    ASSERT_EQ(t.State(), tk::PlayerPlaying);
    // Opened again later, the playing entry lasts: the end comes once.
    t.sys.AddAudioFile(PlayerWithSongs::Song(c.playing), 60000);
    const size_t mark = t.ui.CanvasLog(t.C("画板1")).size();
    // The end at 2 s, then time for every file that only pretends to play
    // to be found out.
    t.ui.Advance(2000 + 15000);
    const size_t opens = t.Media().opened.size();
    if (c.next) {
      EXPECT_EQ(t.app.player.currentSongIndex, c.next);
      EXPECT_EQ(t.Media().path(), PlayerWithSongs::Song(c.next));
      EXPECT_EQ(t.State(), tk::PlayerPlaying);
      EXPECT_EQ(t.Text("播放暂停按钮"), "暂停");
      EXPECT_EQ(t.Period("播放时间时钟"), 500);
      if (c.next != c.playing) {
        EXPECT_EQ(t.CurrentRow(), c.next - 1);
      }
    } else {
      EXPECT_EQ(t.StoppedScreenFaults(), "");
      std::string lastNotice;
      for (const Op& op : t.CanvasOps(t.C("画板1"), mark)) {
        if (op.kind == Op::Text && op.colour == 255) lastNotice = op.text;
      }
      EXPECT_EQ(lastNotice, c.notice);
    }
    // Whatever happened has come to rest: nothing is opened again and again.
    t.ui.Advance(10000);
    EXPECT_EQ(t.Media().opened.size(), opens);
  }
}

// A file that opens and reports a length but does not play is found out at
// a tick and passed over like one that does not open; in single loop it is
// not opened again every tick (the player would burn CPU for ever).
TEST(PlayModes, FileThatOnlySaysItPlaysIsPassedOver) {
  struct Case {
    const char* mode;
    const char* layout;
    int start;
    int next;  // entry playing in the end; 0: none
  } cases[] = {
      {"单曲循环(&S)", "E", 1, 0},  {"单曲循环(&S)", "S", 1, 0},   {"列表循环(&N)", "E", 1, 0},
      {"单曲循环(&S)", "EP", 1, 2}, {"单曲循环(&S)", "PSP", 2, 3}, {"列表循环(&N)", "PEE", 2, 0},
      {"顺序播放(&C)", "PE", 2, 0}, {nullptr, "EP", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode ? c.mode : "no mode") + " " + c.layout);
    PlayerWithSongs t(kNoSongs);
    t.AddLayout(c.layout);
    if (c.mode) t.Mode(c.mode);
    t.DoubleClick(c.start - 1);
    t.ui.Advance(30000);
    EXPECT_LE(t.Media().opened.size(), std::string(c.layout).size() + 1);
    if (c.next) {
      EXPECT_EQ(t.app.player.currentSongIndex, c.next);
      EXPECT_EQ(t.State(), tk::PlayerPlaying);
      EXPECT_EQ(t.Text("歌曲名标签"), "歌" + std::to_string(c.next));
    } else {
      EXPECT_EQ(t.StoppedScreenFaults(), "");
    }
    // One row: the notice is a message box, and only one.
    const bool oneRow = std::string(c.layout).size() == 1;
    ASSERT_EQ(t.ui.boxes.size(), oneRow ? 1u : 0u);
    if (oneRow) {
      EXPECT_EQ(t.ui.boxes[0].text, "无法播放此歌曲文件！");
    }
  }
}

// Songs of under a second play; they end at the first tick like any song whose end has come.
TEST(PlayModes, SongsUnderASecondPlayAndEndAtTheFirstTick) {
  for (int64_t lengthMs : {400, 999}) {
    SCOPED_TRACE(lengthMs);
    PlayerWithSongs t({lengthMs, 60000});
    t.Mode("顺序播放(&C)");
    t.DoubleClick(0);
    EXPECT_EQ(t.app.player.currentSongIndex, 1);
    EXPECT_EQ(t.State(), tk::PlayerPlaying);
    EXPECT_EQ(t.Text("总时间标签"), "00:00");
    EXPECT_TRUE(t.ui.boxes.empty());
    t.ui.Advance(500);
    EXPECT_EQ(t.app.player.currentSongIndex, 2);

    // Single loop: a short song starts again at each tick, and keeps playing.
    PlayerWithSongs u({lengthMs});
    u.Mode("单曲循环(&S)");
    u.DoubleClick(0);
    u.ui.Advance(5000);
    EXPECT_EQ(u.Media().opened.size(), 11u);
    EXPECT_EQ(u.Text("播放暂停按钮"), "暂停");
    EXPECT_TRUE(u.ui.boxes.empty());
  }
}

// Pauses, seeks and resumes never make a real song look as if it did not
// play: it runs to its end and the next entry follows.
TEST(PlayModes, RealSongsPausedAndSeekedAreNotTakenForBroken) {
  PlayerWithSongs t({10000, 60000});
  t.Mode("顺序播放(&C)");
  t.DoubleClick(0);
  t.ui.Advance(1000);
  t.Click("播放暂停按钮");
  t.ui.Advance(20000);
  t.Click("播放暂停按钮");
  t.ui.Advance(1000);
  t.Seek(9);
  t.ui.Advance(500);
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  t.ui.Advance(1000);
  EXPECT_EQ(t.app.player.currentSongIndex, 2);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_TRUE(t.ui.boxes.empty());
}

TEST(PlayModes, ListLoopAfterEntriesWereRemovedStartsAtTheTop) {
  PlayerWithSongs t({2000, 2000, 2000});
  t.Mode("列表循环(&N)");
  player::PlaySongAt(t.app, 3);
  t.app.player.songPaths.resize(2);  // the list shrank under the playing entry
  t.app.player.lyricPaths.resize(2);
  t.ui.DeleteRow(t.List(), 2);
  t.ui.Advance(2000);
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
  EXPECT_EQ(t.Media().path(), PlayerWithSongs::Song(1));
}

TEST(PlayModes, RandomOnAnEmptyListPlaysNothing) {
  PlayerWithSongs t({2000});
  t.Mode("随机播放(&R)");
  t.OpenLyricsWindow();
  t.ui.SetInt(t.L("时钟1"), Prop::Period, 500);
  player::PlaySongAt(t.app, 1);
  t.app.player.songPaths.clear();
  t.app.player.lyricPaths.clear();
  t.ui.DeleteAllRows(t.List());
  // The still marquee reads back the title of an entry that is gone.
  t.ui.Advance(70);
  EXPECT_EQ(t.app.player.marqueeText, "");
  t.ui.Advance(1930);
  EXPECT_EQ(t.Media().opened.size(), 1u);
  EXPECT_EQ(t.Text("播放暂停按钮"), "播放");
  EXPECT_EQ(t.ui.GetInt(t.L("时钟1"), Prop::Period), 0);  // the lyrics sync stops too
}

TEST(PlayModes, TogglesKeepAtMostOneMark) {
  PlayerWithSongs t(kNoSongs);
  auto marks = [&] {
    std::string m;
    for (const char* item : kModes) m += t.Int(item, Prop::Checked) ? '1' : '0';
    return m;
  };
  EXPECT_EQ(marks(), "0000");
  t.Mode("列表循环(&N)");
  EXPECT_EQ(marks(), "0100");
  t.Mode("随机播放(&R)");
  EXPECT_EQ(marks(), "0001");
  t.Mode("随机播放(&R)");
  EXPECT_EQ(marks(), "0000");
  t.Mode("单曲循环(&S)");
  t.Mode("顺序播放(&C)");
  EXPECT_EQ(marks(), "0010");
}

TEST(PlayModes, CaptionRotationReturnsToItselfOnCharacterBoundaries) {
  const std::string stopped = "Orvik音乐播放器    已停止播放---";
  ASSERT_EQ(stopped.size(), 32u);
  // Byte offsets of the 22 characters.
  std::vector<size_t> starts;
  for (size_t i = 0; i<stopped.size(); i += static_cast<unsigned char>(stopped[i])> 0x80 ? 2 : 1)
    starts.push_back(i);
  ASSERT_EQ(starts.size(), 22u);
  std::string t = stopped;
  for (size_t k = 1; k <= 22; ++k) {
    t = player::RotateCaption(t);
    size_t at = k < 22 ? starts[k] : 0;
    ASSERT_EQ(t, stopped.substr(at) + stopped.substr(0, at)) << k;
  }
  EXPECT_EQ(player::RotateCaption(""), "");
  EXPECT_EQ(player::RotateCaption("\xB0"), "\xB0");  // a lone lead byte stays whole
  EXPECT_EQ(player::RotateCaption("ab"), "ba");
}

TEST(PlayModes, PlayTimeTimerRotatesTheCaptionAndMovesTheTimes) {
  PlayerWithSongs t({10000});
  t.DoubleClick(0);
  const std::string start = t.Caption();  // "Orvik音乐播放器    歌1---"
  t.ui.Advance(500);
  EXPECT_EQ(t.Caption(), start.substr(1) + start.substr(0, 1));
  t.ui.Advance(1000);
  EXPECT_EQ(t.Int("歌曲进度条", Prop::Position), 1);
  EXPECT_EQ(t.Text("时间标签"), "00:01");
  // Paused: neither the caption nor the position moves.
  t.Click("播放暂停按钮");
  const std::string paused = t.Caption();
  t.ui.Advance(2000);
  EXPECT_EQ(t.Caption(), paused);
  EXPECT_EQ(t.Text("时间标签"), "00:01");
}

TEST(Marquee, ThirtyByteTitleStandsStill) {
  PlayerWithSongs t(kNoSongs);
  const std::string title(30, 'a');
  t.AddSong("c:\\m\\" + title + ".mp3", 10000);
  t.DoubleClick(0);
  const size_t mark = t.ui.CanvasLog(t.C("画板1")).size();
  t.ui.Advance(140);
  auto ops = t.CanvasOps(t.C("画板1"), mark);
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].kind, Op::Clear);
  EXPECT_EQ(ops[1].kind, Op::Text);
  EXPECT_EQ(ops[1].x, 3);
  EXPECT_EQ(ops[1].y, 1);
  EXPECT_EQ(ops[1].text, title);
  EXPECT_EQ(ops[1].colour, t.app.player.fontColour);
  // Paused: the still title gives way to the pause text.
  t.Click("播放暂停按钮");
  t.ui.Advance(70);
  EXPECT_EQ(t.ui.CanvasLog(t.C("画板1")).back().text, "已暂停播放");
  EXPECT_EQ(t.app.player.marqueeText, title);  // the entry's title again
  // Stopped: "没有播放" on a cleared canvas, never over the longer text
  // of the tick before.
  t.Click("停止按钮");
  const size_t stopMark = t.ui.CanvasLog(t.C("画板1")).size();
  t.ui.Advance(70);
  ops = t.CanvasOps(t.C("画板1"), stopMark);
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].kind, Op::Clear);
  EXPECT_EQ(ops[1].kind, Op::Text);
  EXPECT_EQ(ops[1].text, "没有播放");
}

TEST(Marquee, ThirtyOneByteTitleScrollsAndStartsAgainAtTheRight) {
  for (bool withLyrics : {false, true}) {
    SCOPED_TRACE(withLyrics ? "lyrics window" : "main window only");
    PlayerWithSongs t(kNoSongs);
    if (withLyrics) t.OpenLyricsWindow();
    const std::string title(31, 'b');
    t.AddSong("c:\\m\\" + title + ".mp3", 60000);
    t.DoubleClick(0);
    const size_t mark = t.ui.CanvasLog(t.C("画板1")).size();
    t.ui.Advance(70 * 96);
    std::vector<int> xs;
    for (const Op& op : t.CanvasOps(t.C("画板1"), mark)) {
      if (op.kind == Op::Text) {
        EXPECT_EQ(op.text, title);
        xs.push_back(op.x);
      }
    }
    // 0, -2, ..., -184 (93 ticks), one tick without drawing, then from the
    // right edge: the main canvas, or the lyrics canvas when it is open.
    const int right = withLyrics ? 267 : 192;
    ASSERT_EQ(xs.size(), 95u);
    for (int i = 0; i < 93; ++i) ASSERT_EQ(xs[size_t(i)], -2 * i);
    EXPECT_EQ(xs[93], right);
    EXPECT_EQ(xs[94], right - 2);
    if (withLyrics) {
      EXPECT_EQ(t.ui.CanvasLog(t.L("画板1")).back().text, title);
    }
  }
}

}  // namespace
