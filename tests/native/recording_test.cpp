// Recording: the record button and menu item as a state machine of their
// captions, and the numbered WAV files saved at stop, track end and exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "player/recording.h"
#include "playback_fixture.h"

namespace {

using tk::Prop;
using tk::headless::ProcessExit;

// Three songs of 10 s, no play mode marked.
struct RecordingPlayer : PlayerWithSongs {
  std::string Button() { return Text("录音按钮"); }
  std::string MenuCaption() { return Text("录音"); }
  int64_t Timer() { return Period("录音时钟"); }
};

std::string Saved(const std::string& name) { return "d:\\我的录音\\" + name; }
std::string Explorer(const std::string& path) { return "explorer.exe  /select,\"" + path + "\""; }
using Paths = std::vector<std::string>;

uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
  return v;
}

TEST(Recording, ButtonStartsPausesAndResumes) {
  RecordingPlayer t;
  EXPECT_EQ(t.Button(), "录音");
  struct Step {
    const char* button;  // caption afterwards, also the menu item's
    bool paused;
    int64_t timer;
  } steps[] = {{"暂停", false, 100}, {"继续", true, 0}, {"暂停", false, 100}, {"继续", true, 0}};
  for (const Step& s : steps) {
    t.Click("录音按钮");
    EXPECT_EQ(t.Button(), s.button);
    EXPECT_EQ(t.MenuCaption(), s.button);
    EXPECT_EQ(t.Recorder().State(), 1);
    EXPECT_EQ(t.Recorder().paused(), s.paused);
    EXPECT_EQ(t.Timer(), s.timer);
  }
  EXPECT_TRUE(t.sys.programsRun.empty());  // nothing saved by the button
}

TEST(Recording, ClicksThatFitNoStateDoNothing) {
  RecordingPlayer t;
  // "暂停" while the recorder has nothing under way.
  t.ui.SetText(t.C("录音按钮"), Prop::Caption, "暂停");
  t.ui.SetText(t.C("录音"), Prop::Caption, " 继续");
  t.Click("录音按钮");
  EXPECT_EQ(t.Button(), "暂停");
  EXPECT_EQ(t.MenuCaption(), " 继续");
  EXPECT_EQ(t.Timer(), 0);
  EXPECT_EQ(t.Recorder().State(), 0);
  // A caption that is no state.
  t.ui.SetText(t.C("录音按钮"), Prop::Caption, " 录音");
  t.Click("录音按钮");
  EXPECT_EQ(t.Button(), " 录音");
  EXPECT_EQ(t.Recorder().State(), 0);
  EXPECT_TRUE(t.ui.boxes.empty());
}

TEST(Recording, RecorderThatCannotStartLeavesTheButtonIdleAndSaysSo) {
  RecordingPlayer t;
  t.Recorder().failStart = true;
  for (bool fromMenu : {false, true}) {
    t.ui.boxes.clear();
    fromMenu ? t.Menu("录音") : t.Click("录音按钮");
    EXPECT_EQ(t.Button(), "录音");
    EXPECT_EQ(t.MenuCaption(), "录音");
    EXPECT_EQ(t.Timer(), 0);
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, "无法开始录音，请检查录音设备！");
    EXPECT_EQ(t.ui.boxes[0].flags, tk::MbIconWarning);
  }
  // Once a device is there, the next click records.
  t.Recorder().failStart = false;
  t.Click("录音按钮");
  EXPECT_EQ(t.Button(), "暂停");
  EXPECT_EQ(t.Recorder().State(), 1);
}

TEST(Recording, MenuItemCaptionsCarryALeadingSpace) {
  RecordingPlayer t;
  struct Step {
    const char* button;
    const char* menu;
    bool paused;
  } steps[] = {{"暂停", " 暂停", false}, {"继续", " 继续", true}, {"暂停", " 暂停", false}};
  for (const Step& s : steps) {
    t.Menu("录音");
    EXPECT_EQ(t.Button(), s.button);
    EXPECT_EQ(t.MenuCaption(), s.menu);
    EXPECT_EQ(t.Recorder().paused(), s.paused);
  }
  // The button after the menu: the menu item follows without the space.
  t.Click("录音按钮");
  EXPECT_EQ(t.MenuCaption(), "继续");
}

TEST(Recording, SavesAreNumberedPerRunAndNamedAfterTheCurrentSong) {
  RecordingPlayer t;
  t.DoubleClick(0);
  t.Click("录音按钮");
  t.ui.Advance(1000);
  t.Click("停止按钮");
  t.DoubleClick(0);
  t.Click("录音按钮");
  t.Click("停止按钮");
  // Started during song 1, ended during song 2: named after song 2.
  t.DoubleClick(0);
  t.Click("录音按钮");
  t.Click("下一曲按钮");
  t.Click("停止按钮");

  const std::string paths[] = {Saved("歌1(录音)1.wav"), Saved("歌1(录音)2.wav"),
                               Saved("歌2(录音)3.wav")};
  ASSERT_EQ(t.Recorder().saved.size(), 3u);
  ASSERT_EQ(t.sys.programsRun.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t.Recorder().saved[i], paths[i]);
    EXPECT_EQ(t.sys.programsRun[i], Explorer(paths[i]));
  }
  EXPECT_EQ(t.app.player.recordingCount, 3);
  EXPECT_EQ(t.app.player.recordingPath, paths[2]);
  EXPECT_EQ(t.sys.foldersCreated.back(), "D:\\我的录音");
  EXPECT_EQ(t.Button(), "录音");
  EXPECT_EQ(t.MenuCaption(), " 录音");  // the stop button's own caption
  EXPECT_EQ(t.Timer(), 0);

  // The file is the recorder's WAV: 2 channels, 8000 Hz, 16 bits, 1 s.
  const std::string wav = t.File(paths[0]);
  ASSERT_EQ(wav.size(), 44u + 32000u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(Le(wav, 22, 2), 2u);
  EXPECT_EQ(Le(wav, 24, 4), 8000u);
  EXPECT_EQ(Le(wav, 34, 2), 16u);
}

TEST(Recording, StopWithNothingPlayingSavesAPausedRecording) {
  RecordingPlayer t;  // no song was ever current
  t.Click("录音按钮");
  t.ui.Advance(500);
  t.Click("录音按钮");  // paused: the recorder still reports 1
  t.ui.Advance(5000);
  t.Click("停止按钮");
  const std::string path = Saved("(录音)1.wav");
  ASSERT_EQ(t.Recorder().saved, Paths{path});
  EXPECT_EQ(t.File(path).size(), 44u + 16000u);  // the half second before the pause
  EXPECT_EQ(t.sys.programsRun, Paths{Explorer(path)});
  EXPECT_EQ(t.Button(), "录音");
  EXPECT_EQ(t.Recorder().State(), 0);
  // Nothing under way: a further stop saves nothing.
  t.Click("停止按钮");
  EXPECT_EQ(t.Recorder().saved.size(), 1u);
  EXPECT_EQ(t.app.player.recordingCount, 1);
}

TEST(Recording, TrackEndSavesUnderTheSongThatEnded) {
  RecordingPlayer t;
  t.Mode("顺序播放(&C)");
  t.DoubleClick(0);
  t.Menu("录音");
  t.Menu("录音");  // paused from the menu: " 继续"
  t.ui.Advance(10000);
  EXPECT_EQ(t.app.player.currentSongIndex, 2);
  EXPECT_EQ(t.State(), tk::PlayerPlaying);
  EXPECT_EQ(t.Recorder().saved, Paths{Saved("歌1(录音)1.wav")});
  EXPECT_EQ(t.Recorder().State(), 0);
  EXPECT_EQ(t.Button(), "录音");
  EXPECT_EQ(t.MenuCaption(), " 继续");  // the menu item keeps its last caption
  // The menu acts by the button: a new recording starts.
  t.Menu("录音");
  EXPECT_EQ(t.Recorder().State(), 1);
  EXPECT_EQ(t.MenuCaption(), " 暂停");
}

TEST(Recording, ExitSavesARecordingUnderWay) {
  RecordingPlayer t;
  t.DoubleClick(2);
  t.Click("录音按钮");
  t.ui.Advance(300);
  EXPECT_THROW(t.Menu("退出(ESC)"), ProcessExit);
  const std::string path = Saved("歌3(录音)1.wav");
  EXPECT_EQ(t.Recorder().saved, Paths{path});
  EXPECT_EQ(t.File(path).size(), 44u + 9600u);
  EXPECT_EQ(t.sys.programsRun, Paths{Explorer(path)});
}

TEST(Recording, NeverReplacesARecordingOfAnEarlierRun) {
  RecordingPlayer t;
  t.sys.AddFile(Saved("歌1(录音)1.wav"), "earlier");
  t.sys.AddFile(Saved("歌1(录音)2.wav"), "earlier too");
  t.DoubleClick(0);
  t.Click("录音按钮");
  t.Click("停止按钮");
  EXPECT_EQ(t.Recorder().saved, Paths{Saved("歌1(录音)3.wav")});
  EXPECT_EQ(t.File(Saved("歌1(录音)1.wav")), "earlier");
  EXPECT_EQ(t.File(Saved("歌1(录音)2.wav")), "earlier too");
  EXPECT_EQ(t.app.player.recordingCount, 3);
}

TEST(Recording, WithoutTheFolderOnDTheRecordingGoesBesideTheProgram) {
  RecordingPlayer t;
  t.sys.AddFile("d:\\我的录音", "a file where the folder should be");
  t.DoubleClick(0);
  t.Click("录音按钮");
  t.Click("停止按钮");
  const std::string path = t.Run("\\我的录音\\歌1(录音)1.wav");
  EXPECT_EQ(t.Recorder().saved, Paths{path});
  EXPECT_EQ(t.sys.programsRun, Paths{Explorer(path)});
}

TEST(Recording, AFailedSaveIsReportedAndNotShown) {
  RecordingPlayer t;
  t.DoubleClick(0);
  t.Click("录音按钮");
  const std::string spool = t.Recorder().SpoolFile();
  ASSERT_FALSE(spool.empty());
  t.ui.Advance(1000);
  t.sys.failWrites = true;
  t.Click("停止按钮");
  EXPECT_TRUE(t.sys.programsRun.empty());
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  // The audio is not lost: the message names the file that holds it.
  EXPECT_EQ(t.ui.boxes[0].text,
            "录音保存失败：" + Saved("歌1(录音)1.wav") + "\r\n录音没有丢失，保存在：" + spool);
  const std::string kept = t.File(spool);
  ASSERT_EQ(kept.size(), 44u + 32000u);
  EXPECT_EQ(kept.substr(0, 4), "RIFF");
  EXPECT_EQ(Le(kept, 40, 4), 32000u);
  EXPECT_EQ(t.ui.boxes[0].flags, tk::MbIconWarning);
  EXPECT_EQ(t.Button(), "录音");
  EXPECT_EQ(t.Timer(), 0);
  EXPECT_EQ(t.app.player.recordingCount, 1);
}

TEST(Recording, ASavedRecordingLeavesNoSpoolFileBehind) {
  RecordingPlayer t;
  t.DoubleClick(0);
  t.Click("录音按钮");
  const std::string spool = t.Recorder().SpoolFile();
  EXPECT_TRUE(t.sys.FileExists(spool));
  t.ui.Advance(500);
  t.Click("停止按钮");
  EXPECT_EQ(t.Recorder().saved, Paths{Saved("歌1(录音)1.wav")});
  EXPECT_FALSE(t.sys.FileExists(spool));
  EXPECT_EQ(t.Recorder().SpoolFile(), "");
  EXPECT_TRUE(t.ui.boxes.empty());
}

TEST(Recording, FileNamesHoldNoPathOrCommandCharacters) {
  struct Case {
    const char* title;
    int number;
    const char* name;
  } cases[] = {
      {"Track 01", 2, "Track 01(录音)2.wav"},
      {"", 1, "(录音)1.wav"},
      {"..\\..\\系统", 3, ".._.._系统(录音)3.wav"},
      {"c:/a\"b\" & c|d<e>f?*", 4, "c__a_b_ & c_d_e_f__(录音)4.wav"},
      {"乗皘", 5, "乗皘(录音)5.wav"},  // second bytes 0x5C and 0x7C stay
      {"tab\there", 6, "tab_here(录音)6.wav"},
      {"歌曲\x81", 7, "歌曲_(录音)7.wav"},  // cut inside a character
      {"a\x81:b", 8, "a__b(录音)8.wav"},    // a stray lead byte takes no ":" with it
  };
  for (const Case& c : cases)
    EXPECT_EQ(player::RecordingFileName(c.title, c.number), c.name) << c.title;
}

}  // namespace
