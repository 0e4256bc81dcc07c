// The lyrics window: opening and closing, its place and start-up flag, the
// lyric colours, the line labels and the lines shown at a position.
#include <gtest/gtest.h>

#include "lyrics/lyrics_display.h"
#include "lyrics/lyrics_lookup.h"
#include "lyrics/lyrics_window.h"
#include "lyrics_fixture.h"

namespace {

using tk::Prop;

TEST(LyricsWindow, OpensWithItsLabelsAndClosesSavingPlaceAndFlag) {
  LyricsApp t;
  t.StartPlayer();
  ASSERT_FALSE(t.Open());  // first run: the flag is not "假"
  t.Click("歌词按钮");
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::Left), 408);
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::Top), 50);
  EXPECT_EQ(t.ui.GetText(t.LyricsWindow(), Prop::Caption), "歌词显示窗口");
  EXPECT_EQ(t.Text("歌词按钮"), "歌词开");
  EXPECT_EQ(t.Setting("歌词启动窗口", "是否："), "假");
  // Seven lines shown (and one above the client area), the current one
  // highlighted; the banner at rest.
  for (int k = 1; k <= 11; ++k) {
    const std::string name = "透明标签" + std::to_string(k);
    EXPECT_EQ(t.LInt(name.c_str(), Prop::Visible), k == 2 || k >= 10 ? 0 : 1) << name;
    EXPECT_EQ(t.LInt(name.c_str(), Prop::TextColour), k == 6 ? 128 : 12632256) << name;
  }
  EXPECT_LT(t.LInt("透明标签1", Prop::Top), 0);
  EXPECT_EQ(t.LText("标签"), "Orvik音乐播放器\r\nLRC歌词显示器");
  EXPECT_EQ(t.LInt("没有找到1", Prop::Visible), 0);
  EXPECT_EQ(t.LInt("没有播放标签", Prop::Visible), 1);  // nothing plays
  EXPECT_EQ(t.LInt("置顶", Prop::TextColour), t.app.player.fontColour);
  EXPECT_EQ(t.app.lyrics.currentLyricLabel, t.L("透明标签6"));
  EXPECT_EQ(t.app.lyrics.lyricLabelsAbove.front(), t.L("透明标签5"));
  EXPECT_EQ(t.app.lyrics.lyricLabelsBelow.back(), t.L("透明标签11"));

  t.ui.SetPlace(t.LyricsWindow(), 520, 61, 347, 310);
  t.Click("歌词按钮");
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.Text("歌词按钮"), "歌词关");
  EXPECT_EQ(t.Setting("歌词启动窗口", "是否："), "真");
  EXPECT_EQ(t.Setting("界面布局", "歌词窗口左边"), "520");
  EXPECT_EQ(t.Setting("界面布局", "歌词窗口顶边"), "61");
}

TEST(LyricsWindow, CloseBoxClosesThroughTheSameRoutine) {
  LyricsApp t;
  t.StartPlayer();
  t.Click("歌词按钮");
  t.ui.Close(player::kLyricsWindow);  // the answer refuses the toolkit's own close
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.Setting("歌词启动窗口", "是否："), "真");
  EXPECT_EQ(t.Text("歌词按钮"), "歌词关");
}

TEST(LyricsWindow, ParkedWindowKeepsTheLastSavedPlace) {
  LyricsApp t;
  t.sys.AddFile(t.Run("\\设置.INI"), "[界面布局]\r\n歌词窗口左边=600\r\n歌词窗口顶边=70\r\n");
  t.StartPlayer();
  t.Click("歌词按钮");
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::Left), 600);
  t.ui.SetPlace(t.LyricsWindow(), 10, -32000, 347, 310);  // parked with the minimised main window
  t.Click("歌词按钮");
  EXPECT_EQ(t.Setting("界面布局", "歌词窗口左边"), "600");
  EXPECT_EQ(t.Setting("界面布局", "歌词窗口顶边"), "70");
  EXPECT_EQ(t.Setting("歌词启动窗口", "是否："), "真");
  t.Click("歌词按钮");
  EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::Top), 70);
}

TEST(LyricsWindow, ReopensAtStartUpWhenItWasOpen) {
  for (const char* flag : {"假", "真"}) {
    LyricsApp t;
    t.sys.AddFile(t.Run("\\设置.INI"), std::string("[歌词启动窗口]\r\n是否：=") + flag +
                                           "\r\n[界面布局]\r\n歌词窗口左边=33\r\n");
    t.StartPlayer();
    EXPECT_EQ(t.Open(), std::string(flag) == "假") << flag;
    EXPECT_EQ(t.Text("歌词按钮"), t.Open() ? "歌词开" : "歌词关");
    if (t.Open()) {
      EXPECT_EQ(t.ui.GetInt(t.LyricsWindow(), Prop::Left), 33);
    }
  }
}

TEST(LyricsWindow, ColourFileGivesTheLineColours) {
  struct Case {
    const char* file;  // nullptr: no file
    int32_t normal, highlight;
  } cases[] = {
      {"255---65280", 255, 65280},
      {"4294967295---16777215", 16777215, 16777215},  // unsigned: white
      {"abc---12", 0, 12},
      {"99999999999---5", 0, 5},
      {"255", 12632256, 128},
      {"1---2---3", 12632256, 128},
      {"", 12632256, 128},
      {nullptr, 12632256, 128},
  };
  for (const Case& c : cases) {
    LyricsApp t;
    if (c.file) t.sys.AddFile(t.Run("\\歌词设置.INI"), c.file);
    t.StartPlayer();
    t.Click("歌词按钮");
    EXPECT_EQ(t.app.player.lyricColour, c.normal) << (c.file ? c.file : "none");
    EXPECT_EQ(t.app.player.lyricHighlightColour, c.highlight) << (c.file ? c.file : "none");
    EXPECT_EQ(t.LInt("透明标签6", Prop::TextColour), c.highlight);
    EXPECT_EQ(t.LInt("透明标签2", Prop::TextColour), c.normal);
  }
}

TEST(LyricsWindow, ApplyLyricColoursRecoloursOnlyWhileOpen) {
  LyricsApp t;
  t.StartPlayer();
  lyrics::ApplyLyricColours(t.app, 1, 2);  // never opened: nothing to colour, no failure
  t.Click("歌词按钮");
  lyrics::ApplyLyricColours(t.app, 1, 2);
  EXPECT_EQ(t.LInt("透明标签6", Prop::TextColour), 2);
  EXPECT_EQ(t.LInt("透明标签11", Prop::TextColour), 1);
  EXPECT_EQ(t.LInt("透明标签1", Prop::TextColour), 1);
  EXPECT_EQ(t.LInt("标签", Prop::TextColour), t.app.player.fontColour);  // not a lyric line
}

TEST(LyricsWindow, OpeningWhilePausedShowsTheTitleCanvas) {
  LyricsApp t;
  t.sys.AddFile(t.Run("\\歌词图片"), "picture bytes");
  t.StartPlayer();
  t.sys.AddAudioFile("c:\\a.mp3", 60000);
  ASSERT_TRUE(t.Media().Open("c:\\a.mp3"));
  t.Media().Play(-1);
  t.Media().Pause();
  t.Click("歌词按钮");
  EXPECT_EQ(t.LInt("没有播放标签", Prop::Visible), 0);
  EXPECT_EQ(t.LInt("画板1", Prop::Visible), 1);
  EXPECT_EQ(t.LText("播放标签"), "播放");  // as the main button reads
  EXPECT_EQ(t.ui.GetText(t.LyricsWindow(), Prop::BackgroundPicture), t.Run("\\歌词图片"));
  // No song of the list was ever played: no lookup, the banner stays.
  EXPECT_EQ(t.LText("标签"), "Orvik音乐播放器\r\nLRC歌词显示器");
}

// Lines shown at a position: "Hello" from 1 s, "World" from 2.5 s.
TEST(LyricsDisplay, PositionToLabels) {
  LyricsApp t;
  t.sys.AddFile("c:\\a.lrc", "[00:01.00]Hello\r\n[00:02.50]World");
  t.StartPlayer();
  EXPECT_EQ(lyrics::UpdateLyricsAtPosition(t.app, 0, true), 0);  // no window yet
  t.Click("歌词按钮");
  EXPECT_EQ(lyrics::UpdateLyricsAtPosition(t.app, 0, true), 0);  // no lyrics yet
  ASSERT_EQ(lyrics::LoadLrcFile(t.app, "c:\\a.lrc"), 1);
  using V = std::vector<std::string>;
  struct Case {
    int64_t ms;
    std::vector<std::string> lines;
  } cases[] = {
      {0, LyricsApp::Expect({}, " ", {"Hello", "World"})},
      {999, LyricsApp::Expect({}, " ", {"Hello", "World"})},
      {1000, LyricsApp::Expect({}, "Hello", {"World"})},
      {2499, LyricsApp::Expect({}, "Hello", {"World"})},
      {2500, LyricsApp::Expect({"Hello"}, "World", {})},
      {3600000, LyricsApp::Expect({"Hello"}, "World", {})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lyrics::UpdateLyricsAtPosition(t.app, c.ms, true), 1);
    EXPECT_EQ(t.Lines(), c.lines) << c.ms << " ms";
  }
  lyrics::ClearLyricLines(t.app);
  EXPECT_EQ(t.Lines(), V(11, ""));
}

// The sync timer shows the lines every tick; a label is written only when
// its text changes, also after the window was closed and opened again.
TEST(LyricsDisplay, OnlyChangedLinesAreWritten) {
  LyricsApp t;
  t.sys.AddFile("c:\\a.lrc", "[00:01]L1\r\n[00:02]L2\r\n[00:03]L3");
  t.StartPlayer();
  t.Click("歌词按钮");
  ASSERT_TRUE(t.Open());
  ASSERT_EQ(lyrics::LoadLrcFile(t.app, "c:\\a.lrc"), 1);
  auto lineWrites = [&t] {
    int n = 0;
    for (const tk::ControlRef& ref : t.ui.textWrites)
      for (int k = 1; k <= 11; ++k) n += ref == t.L(("透明标签" + std::to_string(k)).c_str());
    t.ui.textWrites.clear();
    return n;
  };
  lyrics::UpdateLyricsAtPosition(t.app, 1000, true);
  lineWrites();
  struct Case {
    int64_t ms;
    int writes;  // labels whose text changes
    std::vector<std::string> lines;
  } cases[] = {
      {1000, 0, LyricsApp::Expect({}, "L1", {"L2", "L3"})},  // the same line again
      {1500, 0, LyricsApp::Expect({}, "L1", {"L2", "L3"})},  // still the same line
      {2000, 4, LyricsApp::Expect({"L1"}, "L2", {"L3"})},    // the two blanks around stay
      {3000, 4, LyricsApp::Expect({"L2", "L1"}, "L3", {})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lyrics::UpdateLyricsAtPosition(t.app, c.ms, true), 1);
    EXPECT_EQ(lineWrites(), c.writes) << c.ms << " ms";
    EXPECT_EQ(t.Lines(), c.lines) << c.ms << " ms";
  }
  lyrics::ClearLyricLines(t.app);
  EXPECT_EQ(t.Lines(), std::vector<std::string>(11, ""));
  lyrics::ClearLyricLines(t.app);
  EXPECT_EQ(lineWrites(), 11);  // once: the second clear changes nothing

  // Closed and opened again: the new labels are filled.
  t.Click("歌词按钮");
  ASSERT_FALSE(t.Open());
  t.Click("歌词按钮");
  ASSERT_TRUE(t.Open());
  ASSERT_EQ(lyrics::LoadLrcFile(t.app, "c:\\a.lrc"), 1);
  lyrics::UpdateLyricsAtPosition(t.app, 2000, true);
  EXPECT_EQ(t.Lines(), LyricsApp::Expect({"L1"}, "L2", {"L3"}));
}

TEST(LyricsDisplay, EqualTimesAndManyLines) {
  LyricsApp t;
  t.sys.AddFile("c:\\tags.lrc", "[00:00]A\r\n[00:00]B\r\n[00:01]C");
  std::string many;
  for (int k = 1; k <= 12; ++k)
    many += "[00:" + std::to_string(10 + k) + "]L" + std::to_string(k) + "\r\n";
  t.sys.AddFile("c:\\many.lrc", many);
  t.StartPlayer();
  t.Click("歌词按钮");
  lyrics::LoadLrcFile(t.app, "c:\\tags.lrc");
  lyrics::UpdateLyricsAtPosition(t.app, 0, true);
  EXPECT_EQ(t.Lines(), LyricsApp::Expect({"A"}, "B", {"C"}));  // the second entry at 0 ms
  lyrics::LoadLrcFile(t.app, "c:\\many.lrc");
  lyrics::UpdateLyricsAtPosition(t.app, 16000, true);  // L6 current: all eleven filled
  EXPECT_EQ(t.Lines(), LyricsApp::Expect({"L5", "L4", "L3", "L2", "L1"}, "L6",
                                         {"L7", "L8", "L9", "L10", "L11"}));
}

TEST(LyricsDisplay, LoadLrcFileRules) {
  LyricsApp t;
  t.sys.AddFile("c:\\good.lrc", "[00:01]A");
  t.sys.AddFile("c:\\blank.lrc", " [00:01]A");
  t.sys.AddFile("c:\\utf8.lrc", "\xEF\xBB\xBF[00:02]\xE4\xBD\xA0\xE5\xA5\xBD");
  t.StartPlayer();
  ASSERT_EQ(lyrics::LoadLrcFile(t.app, "c:\\good.lrc"), 1);
  EXPECT_EQ(lyrics::LoadLrcFile(t.app, "c:\\missing.lrc"), 0);  // arrays kept
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>{"A"});
  EXPECT_EQ(lyrics::LoadLrcFile(t.app, "c:\\utf8.lrc"), 1);
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>{"你好"});
  EXPECT_EQ(t.app.lyrics.lyricTimes, std::vector<int32_t>{2000});
  EXPECT_EQ(lyrics::LoadLrcFile(t.app, "c:\\blank.lrc"), 0);  // not lyrics: emptied
  EXPECT_TRUE(t.app.lyrics.lyricTimes.empty());
  EXPECT_TRUE(t.app.lyrics.lyricTexts.empty());
}

}  // namespace
