// The two audio controls: the media player and the wave recorder.
#pragma once

#include <cstdint>
#include <string>

namespace tk {

// Player state as the program reads it.
enum : int { PlayerNothing = 0, PlayerPlaying = 1, PlayerStopped = 2, PlayerPaused = 3 };

class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;
  // Loads the file (GBK path).  False when it cannot be opened.
  virtual bool Open(const std::string& path) = 0;
  // -1 plays from the current position (the start of a fresh file, or
  // resumes a paused one).
  virtual void Play(int64_t fromMs) = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;   // state 2 afterwards
  virtual void Close() = 0;  // state 0 afterwards
  virtual int State() = 0;
  virtual int64_t PositionMs() = 0;
  // Length of the loaded file in whole seconds, truncated (never rounded up,
  // so the position can reach it); 0 when unknown.
  virtual int64_t LengthSeconds() = 0;
  virtual void SetVolume(int left, int right) = 0;
};

class WaveRecorder {
 public:
  virtual ~WaveRecorder() = default;
  virtual void SetFormat(int channels, int sampleRate, int bitsPerSample) = 0;
  virtual void Start() = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // 1 while a recording is under way, running or paused.
  virtual int State() = 0;
  // Ends the recording and writes it as a WAV file (GBK path).
  virtual bool StopAndSave(const std::string& path, bool overwrite) = 0;
  // The WAV file the recording is written into while it runs, so that it
  // never has to be held in memory; after a failed save it holds the whole
  // recording for the user.  "" when there is none (after a successful save).
  virtual std::string SpoolFile() { return {}; }
};

}  // namespace tk
