// The media player and wave recorder without sound, on the machine clock.
#include <algorithm>

#include "toolkit/headless/headless.h"

namespace tk::headless {

bool FakeMediaPlayer::Open(const std::string& path) {
  Close();
  opened.push_back(path);
  int64_t length = sys_.AudioLengthMs(path);
  if (length < 0) return false;  // missing, or no audio the player knows
  path_ = path;
  lengthMs_ = length;
  fault_ = sys_.MediaFaultOf(path);
  positionMs_ = 0;
  state_ = PlayerStopped;
  return true;
}

// While playing, the position runs with the clock; at the end of the file
// the player stops there, as the real one does.
void FakeMediaPlayer::Update() {
  if (state_ != PlayerPlaying) return;
  int64_t now = sys_.TickCountMs();
  if (fault_ == MediaStalls) {
    startClock_ = now;
    return;
  }
  int64_t position = positionMs_ + (now - startClock_);
  startClock_ = now;
  if (position >= lengthMs_) {
    positionMs_ = lengthMs_;
    state_ = PlayerStopped;
  } else {
    positionMs_ = position;
  }
}

void FakeMediaPlayer::Play(int64_t fromMs) {
  if (state_ == PlayerNothing) return;
  Update();
  if (fromMs >= 0) positionMs_ = std::min(fromMs, lengthMs_);
  // What the system player does with noise behind an audio name: the play
  // "ends" at once and reports the end as the position.
  if (fault_ == MediaEndsAtOnce) positionMs_ = lengthMs_;
  if (positionMs_ >= lengthMs_) {
    positionMs_ = lengthMs_;
    state_ = PlayerStopped;
    return;
  }
  state_ = PlayerPlaying;
  startClock_ = sys_.TickCountMs();
}

void FakeMediaPlayer::Pause() {
  Update();
  if (state_ == PlayerPlaying) state_ = PlayerPaused;
}

void FakeMediaPlayer::Stop() {
  Update();
  if (state_ != PlayerNothing) state_ = PlayerStopped;
}

void FakeMediaPlayer::Close() {
  state_ = PlayerNothing;
  path_.clear();
  lengthMs_ = 0;
  fault_ = MediaPlays;
  positionMs_ = 0;
}

int FakeMediaPlayer::State() {
  Update();
  return state_;
}

int64_t FakeMediaPlayer::PositionMs() {
  Update();
  return positionMs_;
}

int64_t FakeMediaPlayer::LengthSeconds() { return state_ == PlayerNothing ? 0 : lengthMs_ / 1000; }

void FakeMediaPlayer::SetVolume(int left, int right) {
  volumeLeft = left;
  volumeRight = right;
}

void FakeRecorder::SetFormat(int c, int rate, int bits) {
  channels = c;
  sampleRate = rate;
  bitsPerSample = bits;
}

void FakeRecorder::Start() {
  if (failStart) return;
  spool_ = spoolFolder + "\\录音-" + std::to_string(++spoolCount_) + ".wav";
  sys_.AddFile(spool_, "");
  recording_ = true;
  paused_ = false;
  recordedMs_ = 0;
  resumedAt_ = sys_.TickCountMs();
}

void FakeRecorder::Pause() {
  if (!recording_ || paused_) return;
  recordedMs_ += sys_.TickCountMs() - resumedAt_;
  paused_ = true;
}

void FakeRecorder::Resume() {
  if (!recording_ || !paused_) return;
  paused_ = false;
  resumedAt_ = sys_.TickCountMs();
}

int FakeRecorder::State() { return recording_ ? 1 : 0; }

int64_t FakeRecorder::RecordedMs() const {
  if (!recording_) return 0;
  return recordedMs_ + (paused_ ? 0 : sys_.machine().clockMs - resumedAt_);
}

namespace {
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
}  // namespace

bool FakeRecorder::StopAndSave(const std::string& path, bool overwrite) {
  if (!recording_) return false;
  int64_t ms = RecordedMs();
  recording_ = paused_ = false;
  int c = channels ? channels : 2, rate = sampleRate ? sampleRate : 8000,
      bits = bitsPerSample ? bitsPerSample : 16;
  uint32_t block = uint32_t(c * bits / 8), byteRate = uint32_t(rate) * block;
  uint32_t dataBytes = uint32_t(ms * rate / 1000) * block;
  std::string wav = "RIFF";
  Put32(wav, 36 + dataBytes);
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1);  // PCM
  Put16(wav, uint32_t(c));
  Put32(wav, uint32_t(rate));
  Put32(wav, byteRate);
  Put16(wav, block);
  Put16(wav, uint32_t(bits));
  wav += "data";
  Put32(wav, dataBytes);
  wav.append(dataBytes, '\0');
  sys_.AddFile(spool_, wav);  // the whole recording, kept when the save fails
  if (!overwrite && sys_.FileExists(path)) return false;
  if (!sys_.WriteFile(path, wav)) return false;
  sys_.RemoveFile(spool_);
  spool_.clear();
  saved.push_back(path);
  return true;
}

}  // namespace tk::headless
