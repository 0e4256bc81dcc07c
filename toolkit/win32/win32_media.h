// The audio controls of the Win32 layer: playback through MCI and recording
// through the waveIn API into memory.
#pragma once

#include "toolkit/win32/win_api.h"
#include <mmsystem.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/media.h"

namespace tk {

// Plays one file at a time through MCI's "mpegvideo" device (the system's
// decoders), which also opens WAV files; "waveaudio" is the fallback for WAV.
class MciMediaPlayer : public MediaPlayer {
 public:
  MciMediaPlayer();
  ~MciMediaPlayer() override;

  bool Open(const std::string& path) override;
  void Play(int64_t fromMs) override;
  void Pause() override;
  void Stop() override;
  void Close() override;
  int State() override;
  // After a play has run to the end: the length in ms.
  int64_t PositionMs() override;
  int64_t LengthSeconds() override;
  // Slider positions 0..100 per channel; MCI takes 0..1000.
  void SetVolume(int left, int right) override;
  // How many command strings went to MCI so far: what asking costs.
  int64_t CommandsSent() const { return commandsSent_; }

 private:
  bool Command(const std::wstring& command, std::wstring* answer = nullptr);
  // True once the last play has run to its end.
  bool Ended();
  // Sends a command that may change the device's mode: the mode is asked
  // of MCI again at the next State().
  bool ModeCommand(const std::wstring& command);
  // MCI's notices go to a window on a thread of the player's own, which
  // keeps what they tell in `notices_`: the timers that ask for the state
  // many times a second then read it without asking any message queue (a
  // request to the window server each time under Wine), and the end of a
  // play is seen also by a caller that does not pump messages.
  void StartNoticeThread();
  static DWORD WINAPI NoticeThread(void* player);
  static LRESULT CALLBACK NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // Applies what the notices told since the last call.
  void TakeNotices();
  // Returns once every notice posted so far has been handled.
  void FlushNotices();

  HWND notify_ = nullptr;  // receives MCI's notices (on the notice thread)
  HANDLE noticeThread_ = nullptr;
  HANDLE noticeEvent_ = nullptr;  // set by the notice thread: started, flushed
  std::atomic<int> notices_{0};   // kEndedNotice | kModeNotice, taken by TakeNotices
  bool ended_ = false;
  std::wstring alias_;
  std::string path_;  // of the open file
  bool open_ = false;
  bool started_ = false;  // played since the last open, stop or close
  // The mode MCI last answered.  It changes only by our own commands and by
  // MCI's notices, so the timers that ask many times a second reuse it
  // instead of sending a status command each time.
  int mode_ = PlayerNothing;
  bool modeKnown_ = false;
  int left_ = -1, right_ = -1;
  int64_t commandsSent_ = 0;
};

// Records the default sound input.  The samples stay in memory until
// StopAndSave writes them as a PCM RIFF/WAVE file.
class WaveInRecorder : public WaveRecorder {
 public:
  WaveInRecorder() = default;
  ~WaveInRecorder() override;

  void SetFormat(int channels, int sampleRate, int bitsPerSample) override;
  void Start() override;
  void Pause() override;
  void Resume() override;
  int State() override;
  bool StopAndSave(const std::string& path, bool overwrite) override;
  std::string SpoolFile() override;

  // The 44-byte header of a PCM WAV file holding `dataBytes` bytes.
  static std::string WaveHeader(int channels, int sampleRate, int bitsPerSample,
                                uint32_t dataBytes);

 private:
  void Collect();
  void Finish();
  int channels_ = 2, sampleRate_ = 8000, bits_ = 16;
  HWAVEIN device_ = nullptr;
  HANDLE event_ = nullptr;
  std::vector<WAVEHDR> headers_;
  std::vector<std::vector<char>> buffers_;
  std::thread collector_;
  std::mutex mutex_;
  HANDLE spool_ = INVALID_HANDLE_VALUE;  // the WAV file being written
  std::wstring spoolPath_;
  uint32_t dataBytes_ = 0;
  bool spoolFailed_ = false;  // a write to it failed (disk full...)
  bool running_ = false;      // the collector re-queues buffers while set
  bool recording_ = false;
};

// Stands in where a control reference names no player or recorder.
class NullMediaPlayer : public MediaPlayer {
 public:
  bool Open(const std::string&) override { return false; }
  void Play(int64_t) override {}
  void Pause() override {}
  void Stop() override {}
  void Close() override {}
  int State() override { return PlayerNothing; }
  int64_t PositionMs() override { return 0; }
  int64_t LengthSeconds() override { return 0; }
  void SetVolume(int, int) override {}
};

class NullWaveRecorder : public WaveRecorder {
 public:
  void SetFormat(int, int, int) override {}
  void Start() override {}
  void Pause() override {}
  void Resume() override {}
  int State() override { return 0; }
  bool StopAndSave(const std::string&, bool) override { return false; }
};

}  // namespace tk
