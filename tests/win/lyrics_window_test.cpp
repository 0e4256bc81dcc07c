// The lyrics subsystem on the real Win32 layer: the lyrics window beside
// the main window, lyrics in step with a playing MP3 (ORVIK_TEST_MEDIA, see
// make_media.sh), and the window coming back at start-up.
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "lyrics/lyrics_window.h"
#include "toolkit/text_codec.h"
#include "player/app.h"
#include "player/main_window.h"
#include "player/playback.h"
#include "player/settings_ini.h"
#include "player/song_list.h"
#include "player/startup.h"
#include "player_fixture.h"

namespace {

using tk::Prop;

using wintest::NewRunDirectory;

// The player started on the Win32 layers, as the program's start routine
// does, in the run directory `dir`.
struct Player : wintest::PlayerOnWindows<> {
  // Start runs as soon as the object is built, so each Player is a fresh start-up that reads
  // whatever settings the run directory already holds.
  explicit Player(const std::string& dir) : PlayerOnWindows(dir) { Start(); }
  void ClickLyricsButton() { Click("歌词按钮"); }
  HWND Lyrics(const char* name = nullptr) {
    // With no name this gives the lyrics window itself, as control index 0 of
    // player::kLyricsWindow; with a name, that control inside it.
    return Hwnd(name ? lyrics::LyricsControl(name) : tk::ControlRef{player::kLyricsWindow, 0});
  }
  // Caption of the label 透明标签k; the sync test reads k = 5, 6 and 7 as the line before, the current
  // line and the line after.
  std::string Line(int k) {
    return ui.GetText(lyrics::LyricsControl(("透明标签" + std::to_string(k)).c_str()),
                      Prop::Caption);
  }
};

TEST(LyricsWindowWin32, OpensBesideTheMainWindowAndReopensAtStartUp) {
  // The three blocks share `dir`: each Player is destroyed at its closing brace, so the next block
  // starts up from the settings the previous one left.
  const std::string dir = NewRunDirectory("歌词测试");
  {
    Player p(dir);
    ASSERT_FALSE(p.ui.IsLoaded(player::kLyricsWindow));
    p.ClickLyricsButton();
    ASSERT_TRUE(p.ui.IsLoaded(player::kLyricsWindow));
    p.Pump(200);
    RECT mainRect, lyricsRect;
    GetWindowRect(HWND(p.ui.Handle(player::MainWindowRef())), &mainRect);
    GetWindowRect(p.Lyrics(), &lyricsRect);
    EXPECT_TRUE(IsWindowVisible(p.Lyrics()));
    EXPECT_EQ(lyricsRect.left, 408);
    EXPECT_EQ(lyricsRect.top, 50);
    EXPECT_GE(lyricsRect.left, mainRect.right - 1);  // to the right of the main window
    EXPECT_EQ(lyricsRect.top, mainRect.top);
    // Eleven labels are expected; with k != 2 && k < 10, labels 1 and 3 to 9 are visible while 2,
    // 10 and 11 exist but are hidden.
    for (int k = 1; k <= 11; ++k) {
      const std::string name = "透明标签" + std::to_string(k);
      ASSERT_NE(p.Lyrics(name.c_str()), nullptr) << name;
      // bool() is needed because IsWindowVisible returns a BOOL that is only promised to be
      // nonzero.
      EXPECT_EQ(bool(IsWindowVisible(p.Lyrics(name.c_str()))), k != 2 && k < 10) << name;
    }
    EXPECT_TRUE(IsWindowVisible(p.Lyrics("标签")));
    EXPECT_FALSE(IsWindowVisible(p.Lyrics("没有找到1")));
    EXPECT_EQ(p.ui.GetText(player::MainControl("歌词按钮"), Prop::Caption), "歌词开");
    // The stored value is pinned as it stands: "假" here with the window open, "真" after the button
    // closes it in the next block.
    EXPECT_EQ(player::ReadSetting(p.app, "歌词启动窗口", "是否："), "假");
  }
  {
    Player p(dir);  // the window was open at the last change: it comes back
    ASSERT_TRUE(p.ui.IsLoaded(player::kLyricsWindow));
    EXPECT_TRUE(IsWindowVisible(p.Lyrics()));
    EXPECT_EQ(p.ui.GetText(player::MainControl("歌词按钮"), Prop::Caption), "歌词开");
    // Moves the window without changing its size or Z order, then pumps so the move is handled
    // before the close stores the position.
    SetWindowPos(p.Lyrics(), nullptr, 450, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    p.Pump(100);
    p.ClickLyricsButton();  // closed, saving its place
    EXPECT_FALSE(p.ui.IsLoaded(player::kLyricsWindow));
    EXPECT_EQ(player::ReadSetting(p.app, "歌词启动窗口", "是否："), "真");
    EXPECT_EQ(player::ReadSetting(p.app, "界面布局", "歌词窗口左边"), "450");
  }
  {
    Player p(dir);
    EXPECT_FALSE(p.ui.IsLoaded(player::kLyricsWindow));
    p.ClickLyricsButton();
    RECT r;
    GetWindowRect(p.Lyrics(), &r);
    // Opened by hand in a later run, the window takes the place saved at the close rather than
    // 408,50.
    EXPECT_EQ(r.left, 450);
    EXPECT_EQ(r.top, 80);
  }
}

TEST(LyricsWindowWin32, LinesFollowAPlayingSong) {
  const char* media = std::getenv("ORVIK_TEST_MEDIA");
  if (!media) GTEST_SKIP() << "ORVIK_TEST_MEDIA is not set";
  const std::string dir = NewRunDirectory("歌词测试");
  const std::string song = dir + "\\歌曲.mp3";
  ASSERT_TRUE(CopyFileW(tk::Wide(std::string(media) + "\\tone.mp3").c_str(), tk::Wide(song).c_str(),
                        FALSE));
  Player p(dir);
  // UTF-8 with a byte-order mark, beside the song.
  ASSERT_TRUE(p.sys.WriteFile(dir + "\\歌曲.lrc",
                              "\xEF\xBB\xBF[ti:\xE6\xB5\x8B\xE8\xAF\x95]\r\n"
                              "[00:00.00]\xE7\xAC\xAC\xE4\xB8\x80\xE8\xA1\x8C\r\n"     // 第一行
                              "[00:01.00]\xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA1\x8C\r\n"     // 第二行
                              "[00:02.00]\xE7\xAC\xAC\xE4\xB8\x89\xE8\xA1\x8C\r\n"));  // 第三行
  p.ClickLyricsButton();
  player::AddSongToPlaylist(p.app, song);
  player::PlaySongAt(p.app, 1);
  tk::MediaPlayer& media1 = p.ui.Player(player::MainControl("媒体播放1"));

  struct Sample {
    int64_t ms;
    std::string current, before, after;
  };
  std::vector<Sample> samples;
  const DWORD end = GetTickCount() + 8000;
  // Comparing the signed difference keeps the deadline right even if GetTickCount wraps around
  // during the loop.
  while (int(end - GetTickCount()) > 0) {
    p.Pump(30);
    const int64_t ms = media1.PositionMs();
    samples.push_back({ms, p.Line(6), p.Line(5), p.Line(7)});
    // Sampling stops once the third line's time of 2000 ms has well passed, or as soon as playback
    // leaves the playing state.
    if (ms >= 2700 || media1.State() != tk::PlayerPlaying) break;
  }
  ASSERT_GE(samples.back().ms, 2000) << "the song did not play";
  EXPECT_EQ(p.app.lyrics.lyricLookupPath, dir + "\\歌曲.lrc");
  EXPECT_EQ(p.ui.GetInt(lyrics::LyricsControl("时钟1"), Prop::Period), 1000);
  bool firstShown = false, secondInTime = false;
  for (const Sample& s : samples) {
    // The first line counts only if seen before the second line's time of 1000 ms.
    firstShown |= s.current == "第一行" && s.ms < 1000;
    if (s.current == "第二行") {
      EXPECT_GE(s.ms, 1000) << "shown before its time";
      EXPECT_EQ(s.before, "第一行");
      EXPECT_EQ(s.after, "第三行");
      secondInTime |= s.ms <= 2300;  // within a tick of the sync timer
    }
  }
  EXPECT_TRUE(firstShown);
  EXPECT_TRUE(secondInTime);
}

}  // namespace
