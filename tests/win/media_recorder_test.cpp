// The wave recorder: waveIn into memory, saved as a PCM RIFF/WAVE file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "toolkit/text_codec.h"
#include "toolkit/win32/win_api.h"
#include "toolkit/win32/win32_media.h"
#include "toolkit/win32/win32_platform.h"

namespace wintest {
namespace {

// Reads an unsigned little-endian value of `bytes` bytes at `at`, highest address first: bytes 40
// 1F at offset 24 give 0x1F40, that is 8000. The caller keeps the range inside the string.
uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
  return v;
}

struct WaveFormat {
  uint32_t channels, rate, bits, byteRate, blockAlign, dataBytes;
};

// Parses the canonical 44-byte header; fails the test on anything else.
WaveFormat ParseWave(const std::string& b) {
  // Zeroed first so a header shorter than 44 bytes returns all-zero fields, which fail the
  // callers' comparisons.
  WaveFormat f = {};
  EXPECT_GE(b.size(), 44u);
  if (b.size() < 44) return f;
  EXPECT_EQ(b.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own 8 bytes: the tag and the size field.
  EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
  EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
  // A fmt chunk of 16 bytes is the plain PCM form, with no extension.
  EXPECT_EQ(Le(b, 16, 4), 16u);
  EXPECT_EQ(Le(b, 20, 2), 1u);  // PCM
  f.channels = Le(b, 22, 2);
  f.rate = Le(b, 24, 4);
  f.byteRate = Le(b, 28, 4);
  f.blockAlign = Le(b, 32, 2);
  f.bits = Le(b, 34, 2);
  EXPECT_EQ(b.substr(36, 4), "data");
  f.dataBytes = Le(b, 40, 4);
  // The data chunk must reach exactly to the end of the file.
  EXPECT_EQ(f.dataBytes, b.size() - 44);
  return f;
}

std::string TempPath(const char* name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return tk::Narrow(std::wstring(temp)) + name;
}

TEST(WaveHeader, DescribesTheFormatAndLength) {
  struct Case {
    int channels, rate, bits;
    uint32_t data;
  } cases[] = {{2, 8000, 16, 32000}, {1, 44100, 8, 0}, {2, 48000, 16, 7}};
  for (const Case& c : cases) {
    std::string file = tk::WaveInRecorder::WaveHeader(c.channels, c.rate, c.bits, c.data);
    // Zero bytes pad the file to the length the header declares, so ParseWave's size checks hold;
    // a data length of 7 is written as given, not rounded to a whole block.
    file += std::string(c.data, '\0');
    WaveFormat f = ParseWave(file);
    EXPECT_EQ(f.channels, uint32_t(c.channels));
    EXPECT_EQ(f.rate, uint32_t(c.rate));
    EXPECT_EQ(f.bits, uint32_t(c.bits));
    // For 2 channels of 16 bits that is 4 bytes per frame, and at 8000 Hz a byte rate of 32000.
    EXPECT_EQ(f.blockAlign, uint32_t(c.channels * c.bits / 8));
    EXPECT_EQ(f.byteRate, uint32_t(c.rate * c.channels * c.bits / 8));
  }
}

TEST(WaveRecorder, RecordsPausesResumesAndSavesAValidWaveFile) {
  tk::WaveInRecorder recorder;
  std::string path = TempPath("录音测试.wav");
  // State is 0 when idle and 1 while recording, paused or not; saving with nothing recorded fails.
  EXPECT_EQ(recorder.State(), 0);
  EXPECT_FALSE(recorder.StopAndSave(path, true));  // nothing under way

  recorder.SetFormat(2, 8000, 16);
  recorder.Start();
  ASSERT_EQ(recorder.State(), 1) << "no sound input device";
  Sleep(600);
  recorder.Pause();
  EXPECT_EQ(recorder.State(), 1);  // still under way while paused
  Sleep(300);
  recorder.Resume();
  EXPECT_EQ(recorder.State(), 1);
  Sleep(400);
  ASSERT_TRUE(recorder.StopAndSave(path, true));
  EXPECT_EQ(recorder.State(), 0);

  tk::Win32Platform sys;
  std::string bytes;
  ASSERT_TRUE(sys.ReadFile(path, &bytes));
  WaveFormat f = ParseWave(bytes);
  EXPECT_EQ(f.channels, 2u);
  EXPECT_EQ(f.rate, 8000u);
  EXPECT_EQ(f.bits, 16u);
  EXPECT_EQ(f.blockAlign, 4u);
  EXPECT_EQ(f.byteRate, 32000u);
  // Only whole frames of 4 bytes are kept.
  EXPECT_EQ(f.dataBytes % 4, 0u);
  // Some sound was kept.  (How much depends on the input device's clock;
  // the null device of the test machines has none.)
  EXPECT_GT(f.dataBytes, 0u);

  // A second recording does not replace a file unless told to.
  recorder.Start();
  Sleep(200);
  // The file exists and replacing it was refused, so saving fails, yet the recorder still returns
  // to idle and the earlier bytes stay untouched.
  EXPECT_FALSE(recorder.StopAndSave(path, false));
  EXPECT_EQ(recorder.State(), 0);
  std::string again;
  ASSERT_TRUE(sys.ReadFile(path, &again));
  EXPECT_EQ(again, bytes);
  DeleteFileW(tk::Wide(path).c_str());
}

TEST(WaveRecorder, IgnoresFormatsItCannotWrite) {
  tk::WaveInRecorder recorder;
  recorder.SetFormat(0, 8000, 16);
  recorder.SetFormat(2, 8000, 12);
  // The two calls above, with no channels or 12 bits, are ignored, so this format is the one
  // written.
  recorder.SetFormat(1, 22050, 8);  // the one valid call
  recorder.Start();
  // Skipped rather than failed when no input device lets recording start.
  if (recorder.State() != 1) GTEST_SKIP() << "no sound input device";
  Sleep(300);
  std::string path = TempPath("录音格式.wav");
  ASSERT_TRUE(recorder.StopAndSave(path, true));
  tk::Win32Platform sys;
  std::string bytes;
  ASSERT_TRUE(sys.ReadFile(path, &bytes));
  WaveFormat f = ParseWave(bytes);
  EXPECT_EQ(f.channels, 1u);
  EXPECT_EQ(f.rate, 22050u);
  EXPECT_EQ(f.bits, 8u);
  DeleteFileW(tk::Wide(path).c_str());
}

}  // namespace
}  // namespace wintest
