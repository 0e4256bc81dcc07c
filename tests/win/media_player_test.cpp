// The media player control through MCI, on real files made by
// tests/win/make_media.sh into the folder named by ORVIK_TEST_MEDIA
// (tone.mp3 and tone.wav, 3.6 s each).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "toolkit/win32/win_api.h"
#include "toolkit/win32/win32_media.h"

namespace wintest {
namespace {

// The folder may be given as a Windows path or as the Unix path that
// make_media.sh wrote to (Wine shows the Unix root as drive Z:).
std::string MediaFile(const char* name) {
  const char* env = std::getenv("ORVIK_TEST_MEDIA");
  if (!env) return std::string();
  std::string dir = env;
  if (!dir.empty() && dir[0] == '/') {
    for (char& c : dir)
      if (c == '/') c = '\\';
    dir = "Z:" + dir;
  }
  return dir + "\\" + name;
}

// Waits until `player` is in `state` (MCI answers asynchronously).
bool WaitForState(tk::MediaPlayer& player, int state, int ms = 3000) {
  DWORD end = GetTickCount() + DWORD(ms);
  while (player.State() != state) {
    if (int(end - GetTickCount()) <= 0) return false;
    Sleep(20);
  }
  return true;
}

class MediaPlayerTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!std::getenv("ORVIK_TEST_MEDIA")) GTEST_SKIP() << "ORVIK_TEST_MEDIA is not set";
  }
};

TEST_P(MediaPlayerTest, PlaysPausesResumesAndStops) {
  tk::MciMediaPlayer player;
  EXPECT_EQ(player.State(), tk::PlayerNothing);
  ASSERT_TRUE(player.Open(MediaFile(GetParam()))) << MediaFile(GetParam());
  EXPECT_EQ(player.LengthSeconds(), 3);  // 3.6 s, truncated
  player.SetVolume(72, 72);

  player.Play(-1);
  ASSERT_TRUE(WaitForState(player, tk::PlayerPlaying));
  Sleep(800);
  int64_t played = player.PositionMs();
  EXPECT_GT(played, 300);
  EXPECT_LT(played, 2500);

  player.Pause();
  ASSERT_TRUE(WaitForState(player, tk::PlayerPaused));
  int64_t paused = player.PositionMs();
  Sleep(400);
  EXPECT_LE(player.PositionMs() - paused, 60);  // stands still

  player.Play(-1);  // resumes where it paused
  ASSERT_TRUE(WaitForState(player, tk::PlayerPlaying));
  Sleep(500);
  int64_t resumed = player.PositionMs();
  EXPECT_GT(resumed, paused + 200);
  EXPECT_LT(resumed, paused + 1500);

  player.Stop();
  ASSERT_TRUE(WaitForState(player, tk::PlayerStopped));

  player.Play(2000);  // from a position
  ASSERT_TRUE(WaitForState(player, tk::PlayerPlaying));
  EXPECT_GE(player.PositionMs(), 1900);

  player.Close();
  EXPECT_EQ(player.State(), tk::PlayerNothing);
  EXPECT_EQ(player.PositionMs(), 0);
  EXPECT_EQ(player.LengthSeconds(), 0);
}

TEST_P(MediaPlayerTest, PlaysToTheEndAndReachesItsLength) {
  tk::MciMediaPlayer player;
  ASSERT_TRUE(player.Open(MediaFile(GetParam())));
  player.Play(2000);
  ASSERT_TRUE(WaitForState(player, tk::PlayerPlaying));
  EXPECT_LT(player.PositionMs(), 3000);  // playing is no end
  player.Pause();
  ASSERT_TRUE(WaitForState(player, tk::PlayerPaused));
  player.Play(-1);  // resumed, then on to the end
  ASSERT_TRUE(WaitForState(player, tk::PlayerPlaying));
  ASSERT_TRUE(WaitForState(player, tk::PlayerStopped, 5000));
  // At the end the position stays at the end: the track can be seen to end
  // however rarely its position is polled.
  Sleep(600);
  EXPECT_GE(player.PositionMs(), 3500);
  EXPECT_GE(player.PositionMs() / 1000, player.LengthSeconds());

  // It plays again after its end, from where it is told.
  player.Play(1000);
  ASSERT_TRUE(WaitForState(player, tk::PlayerPlaying));
  EXPECT_LT(player.PositionMs(), 2500);
  // A stop by the program is not an end: the position is not the length.
  player.Stop();
  ASSERT_TRUE(WaitForState(player, tk::PlayerStopped));
  Sleep(300);
  EXPECT_LT(player.PositionMs(), 2500);
}

// The timers ask for the mode many times a second: once the mode is known,
// asking again sends no command to MCI until one of ours or a notice of the
// device's may have changed it.
TEST_P(MediaPlayerTest, KnownModeIsAnsweredWithoutCommands) {
  tk::MciMediaPlayer player;
  ASSERT_TRUE(player.Open(MediaFile(GetParam())));
  struct Step {
    const char* what;
    void (*command)(tk::MciMediaPlayer&);
    int state;
  };
  const Step steps[] = {
      {"play", [](tk::MciMediaPlayer& p) { p.Play(-1); }, tk::PlayerPlaying},
      {"pause", [](tk::MciMediaPlayer& p) { p.Pause(); }, tk::PlayerPaused},
      {"resume", [](tk::MciMediaPlayer& p) { p.Play(-1); }, tk::PlayerPlaying},
      {"stop", [](tk::MciMediaPlayer& p) { p.Stop(); }, tk::PlayerStopped},
      {"play from", [](tk::MciMediaPlayer& p) { p.Play(500); }, tk::PlayerPlaying},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.command(player);
    ASSERT_TRUE(WaitForState(player, step.state));
    const int64_t sent = player.CommandsSent();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(player.State(), step.state);
    EXPECT_EQ(player.CommandsSent(), sent);
  }
  // The end still shows while the mode is kept.
  ASSERT_TRUE(WaitForState(player, tk::PlayerStopped, 6000));
  EXPECT_GE(player.PositionMs() / 1000, player.LengthSeconds());
}

// MCI's notices never pass through the caller's message queue: the state is
// answered without asking it (under Wine every look into a queue is a
// request to the window server), and the end of a play is seen all the same
// by a caller that pumps no messages.
int g_noticesTaken = 0;
LRESULT CALLBACK CountNotices(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && reinterpret_cast<MSG*>(lp)->message == MM_MCINOTIFY) ++g_noticesTaken;
  return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_P(MediaPlayerTest, NoticesNeverPassThroughTheCallersQueue) {
  g_noticesTaken = 0;
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, CountNotices, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  {
    tk::MciMediaPlayer player;
    ASSERT_TRUE(player.Open(MediaFile(GetParam())));
    player.Play(2500);
    ASSERT_TRUE(WaitForState(player, tk::PlayerPlaying));
    ASSERT_TRUE(WaitForState(player, tk::PlayerStopped, 5000));  // its end, seen
    EXPECT_GE(player.PositionMs() / 1000, player.LengthSeconds());
    player.Play(1000);  // cut short by the next command: a notice of another kind
    ASSERT_TRUE(WaitForState(player, tk::PlayerPlaying));
    player.Stop();
    ASSERT_TRUE(WaitForState(player, tk::PlayerStopped));
  }
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(g_noticesTaken, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, MediaPlayerTest, ::testing::Values("tone.mp3", "tone.wav"));

TEST(MediaPlayer, MissingOrUnsafePathsDoNotOpen) {
  tk::MciMediaPlayer player;
  EXPECT_FALSE(player.Open("c:\\没有\\这首.mp3"));
  EXPECT_EQ(player.State(), tk::PlayerNothing);
  EXPECT_FALSE(player.Open("a\" type waveaudio alias x"));
  EXPECT_FALSE(player.Open(""));
  player.Play(-1);  // nothing loaded: harmless
  player.Pause();
  player.Stop();
  EXPECT_EQ(player.State(), tk::PlayerNothing);
}

}  // namespace
}  // namespace wintest
