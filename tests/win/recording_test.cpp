// Recording on the real main window: the record button records from the
// sound input (the null device on the test machines) while a song plays,
// pauses and resumes, and the stop button saves a numbered WAV file named
// after the song and asks Explorer to show it.
#include "toolkit/win32/win_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/app.h"
#include "player/main_window.h"
#include "player/playback.h"
#include "player/song_list.h"
#include "player_fixture.h"
#include "toolkit/text_codec.h"

namespace {

using tk::Prop;

uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
  return v;
}

// The player in a run directory of its own, with Explorer asked for but
// not started; the song to play lies in that folder.
class RecordingOnWindows : public wintest::PlayerTest<> {
 protected:
  RecordingOnWindows()
      : PlayerTest(wintest::NewRunDirectory("录音测试")), dir(tk::Wide(sys.RunDirectory())) {}
  void SetUp() override {
    const char* media = std::getenv("ORVIK_TEST_MEDIA");
    if (!media) GTEST_SKIP() << "ORVIK_TEST_MEDIA is not set";
    song = dir + L"\\录音时的歌.mp3";
    CopyFileW(tk::Wide(std::string(media) + "\\tone.mp3").c_str(), song.c_str(), FALSE);
    hadFolder = GetFileAttributesW(kFolder) != INVALID_FILE_ATTRIBUTES;
    PlayerTest::SetUp();
  }
  void TearDown() override {
    PlayerTest::TearDown();
    if (!hadFolder) RemoveDirectoryW(kFolder);  // only when empty
  }

  static constexpr const wchar_t* kFolder = L"D:\\我的录音";
  std::wstring dir, song;
  bool hadFolder = true;
};

TEST_F(RecordingOnWindows, RecordButtonAndStopSaveANumberedWaveFile) {
  auto button = [&] { return ui.GetText(player::MainControl("录音按钮"), Prop::Caption); };

  player::AddSongToPlaylist(app, tk::Narrow(song));
  player::PlaySongAt(app, 1);
  EXPECT_EQ(ui.Player(player::MainControl("媒体播放1")).State(), tk::PlayerPlaying);

  Click("录音按钮");
  ASSERT_EQ(button(), "暂停") << "the recorder did not start";
  Pump(500);
  Click("录音按钮");
  EXPECT_EQ(button(), "继续");
  Pump(200);
  Click("录音按钮");
  EXPECT_EQ(button(), "暂停");
  Pump(500);
  Click("停止按钮");
  EXPECT_EQ(button(), "录音");
  EXPECT_EQ(ui.Recorder(player::MainControl("录音1")).State(), 0);

  // The file is in the folder on D:, or, on a machine without a drive D:
  // to write to (such as a fresh Wine prefix), beside the program.
  const std::string name = "录音时的歌(录音)1.wav";
  const bool onD = GetFileAttributesW(kFolder) != INVALID_FILE_ATTRIBUTES;
  const bool spare = GetFileAttributesW((dir + L"\\我的录音").c_str()) != INVALID_FILE_ATTRIBUTES;
  EXPECT_NE(onD, spare) << "exactly one of the two folders is used";
  const std::string path = (onD ? "d:\\我的录音" : tk::Narrow(dir) + "\\我的录音") + "\\" + name;
  EXPECT_EQ(app.player.recordingPath, path);
  EXPECT_EQ(sys.programsRun, std::vector<std::string>{"explorer.exe  /select,\"" + path + "\""});

  std::string wav;
  ASSERT_TRUE(sys.ReadFile(path, &wav));
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(Le(wav, 4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le(wav, 20, 2), 1u);      // PCM
  EXPECT_EQ(Le(wav, 22, 2), 2u);      // channels
  EXPECT_EQ(Le(wav, 24, 4), 8000u);   // samples a second
  EXPECT_EQ(Le(wav, 28, 4), 32000u);  // bytes a second
  EXPECT_EQ(Le(wav, 32, 2), 4u);      // block
  EXPECT_EQ(Le(wav, 34, 2), 16u);     // bits
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(Le(wav, 40, 4), wav.size() - 44);
  EXPECT_EQ((wav.size() - 44) % 4, 0u);
  EXPECT_GT(wav.size(), 44u);

  Close();
  DeleteFileW(tk::Wide(path).c_str());
}

}  // namespace
