#include "toolkit/win32/win32_media.h"

#include <mmsystem.h>

#include <algorithm>
#include <cwchar>

#include "toolkit/text_codec.h"

namespace tk {

// --- MciMediaPlayer ------------------------------------------------------------

namespace {

int g_nextAlias = 1;

bool EndsWithNoCase(const std::wstring& s, const wchar_t* tail) {
  size_t n = std::wcslen(tail);
  return s.size() >= n && _wcsicmp(s.c_str() + s.size() - n, tail) == 0;
}

int64_t ToNumber(const std::wstring& s) {
  int64_t v = 0;
  for (wchar_t c : s) {
    if (c < L'0' || c > L'9') break;
    v = v * 10 + (c - L'0');
  }
  return v;
}

}  // namespace

namespace {
const wchar_t kNotifyClass[] = L"OrvikMciNotify";
constexpr UINT kFlushNoticesMessage = WM_APP + 1;
constexpr int kEndedNotice = 1;  // a play ran to its end
constexpr int kModeNotice = 2;   // the device changed its mode by itself
}  // namespace

MciMediaPlayer::MciMediaPlayer() : alias_(L"orvikmedia" + std::to_wstring(g_nextAlias++)) {}

MciMediaPlayer::~MciMediaPlayer() {
  Close();
  if (notify_) PostMessageW(notify_, WM_CLOSE, 0, 0);  // the thread ends with its window
  if (noticeThread_) {
    WaitForSingleObject(noticeThread_, INFINITE);
    CloseHandle(noticeThread_);
  }
  if (noticeEvent_) CloseHandle(noticeEvent_);
}

void MciMediaPlayer::StartNoticeThread() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &MciMediaPlayer::NotifyProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kNotifyClass;
  RegisterClassExW(&wc);  // fails harmlessly when registered already
  if (!noticeEvent_) noticeEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!noticeEvent_) return;
  noticeThread_ = CreateThread(nullptr, 0, &MciMediaPlayer::NoticeThread, this, 0, nullptr);
  if (noticeThread_) WaitForSingleObject(noticeEvent_, INFINITE);  // notify_ is set by then
}

DWORD WINAPI MciMediaPlayer::NoticeThread(void* player) {
  auto* self = static_cast<MciMediaPlayer*>(player);
  HWND window = CreateWindowExW(0, kNotifyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), self);
  self->notify_ = window;
  SetEvent(self->noticeEvent_);
  if (!window) return 0;
  // This thread has only its message-only window: no key ever comes here,
  // and the toolkit's keyboard routine belongs to the GUI thread.
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

// MCI tells a window when a play has run to its end (MCI_NOTIFY_SUCCESSFUL);
// a stop, pause or new play cancels that notice instead.
LRESULT CALLBACK MciMediaPlayer::NotifyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  auto* self = reinterpret_cast<MciMediaPlayer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case MM_MCINOTIFY:
      // An end or a failure leaves a mode of the device's own making; a play
      // cut short (superseded, aborted) was cut by a command of ours, which
      // has forgotten the mode already.
      if (self && (wp == MCI_NOTIFY_SUCCESSFUL || wp == MCI_NOTIFY_FAILURE))
        self->notices_.fetch_or(kModeNotice | (wp == MCI_NOTIFY_SUCCESSFUL ? kEndedNotice : 0));
      return 0;
    case kFlushNoticesMessage:  // queued behind every notice posted before it
      if (self) SetEvent(self->noticeEvent_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

void MciMediaPlayer::TakeNotices() {
  const int notices = notices_.exchange(0);
  if (notices & kModeNotice) modeKnown_ = false;
  if (notices & kEndedNotice) ended_ = true;
}

void MciMediaPlayer::FlushNotices() {
  if (notify_ && PostMessageW(notify_, kFlushNoticesMessage, 0, 0))
    WaitForSingleObject(noticeEvent_, INFINITE);
}

bool MciMediaPlayer::Ended() {
  TakeNotices();
  return ended_;
}

bool MciMediaPlayer::Command(const std::wstring& command, std::wstring* answer) {
  wchar_t buffer[128] = {};
  ++commandsSent_;
  MCIERROR error = mciSendStringW(command.c_str(), buffer, 128, nullptr);
  if (answer) *answer = error == 0 ? buffer : L"";
  return error == 0;
}

bool MciMediaPlayer::ModeCommand(const std::wstring& command) {
  modeKnown_ = false;
  return Command(command);
}

bool MciMediaPlayer::Open(const std::string& path) {
  Close();
  std::wstring file = Wide(path);
  // A quote would end the file name inside the command string.
  if (file.empty() || file.find(L'"') != std::wstring::npos) return false;
  std::wstring quoted = L"\"" + file + L"\"";
  open_ = ModeCommand(L"open " + quoted + L" type mpegvideo alias " + alias_);
  if (!open_ && EndsWithNoCase(file, L".wav"))
    open_ = ModeCommand(L"open " + quoted + L" type waveaudio alias " + alias_);
  if (!open_) return false;
  path_ = path;
  Command(L"set " + alias_ + L" time format milliseconds");
  if (left_ >= 0) SetVolume(left_, right_);
  return true;
}

void MciMediaPlayer::Play(int64_t fromMs) {
  if (!open_) return;
  if (!noticeThread_) StartNoticeThread();
  // Every notice posted so far is taken: none of an earlier play can end this one.
  FlushNotices();
  int state = State();
  bool ended = Ended() || (started_ && state == PlayerStopped);
  ended_ = false;
  if (ended) {
    // Some drivers report a wrong mode after a play to the end, so the file
    // is opened afresh; a plain play then starts at the beginning, as it
    // does for a new file.
    std::string path = path_;
    if (!Open(path)) return;
    state = PlayerStopped;
  }
  std::wstring command = L"play " + alias_;
  if (fromMs >= 0) {
    command += L" from " + std::to_wstring(fromMs);
  } else if (state == PlayerPaused) {
    // Resume with a play of its own (a plain "play" starts some paused
    // devices over), so that its end is told too.
    std::wstring position;
    if (Command(L"status " + alias_ + L" position", &position))
      command += L" from " + std::to_wstring(ToNumber(position));
  }
  wchar_t buffer[128] = {};
  if (notify_) command += L" notify";
  modeKnown_ = false;
  ++commandsSent_;
  started_ = mciSendStringW(command.c_str(), buffer, 128, notify_) == 0;
}

void MciMediaPlayer::Pause() {
  if (open_) ModeCommand(L"pause " + alias_);
}

void MciMediaPlayer::Stop() {
  TakeNotices();  // an end told before the stop is forgotten with it
  started_ = false;
  ended_ = false;
  if (open_) ModeCommand(L"stop " + alias_);
}

void MciMediaPlayer::Close() {
  TakeNotices();
  started_ = false;
  ended_ = false;
  if (open_) ModeCommand(L"close " + alias_);
  open_ = false;
}

int MciMediaPlayer::State() {
  if (!open_) return PlayerNothing;
  TakeNotices();  // an end or a failure forgets the mode
  if (modeKnown_) return mode_;
  std::wstring mode;
  if (!Command(L"status " + alias_ + L" mode", &mode)) return PlayerNothing;
  // Only settled modes are kept: "seeking", "not ready" and the like pass.
  modeKnown_ = true;
  // Without a window for its notices a play's end would go unseen.
  if (mode == L"playing" && notify_) return mode_ = PlayerPlaying;
  if (mode == L"paused") return mode_ = PlayerPaused;
  if (mode == L"stopped") return mode_ = PlayerStopped;
  modeKnown_ = false;
  if (mode == L"playing" || mode == L"seeking") return PlayerPlaying;
  if (mode == L"open") return PlayerStopped;
  return PlayerNothing;  // "not ready" and anything unknown
}

int64_t MciMediaPlayer::PositionMs() {
  std::wstring answer;
  if (!open_) return 0;
  // After a play to the end some drivers report the start of that play as
  // the position, which would hide the end from a caller that compares
  // position and length; the end is reported instead.
  if (started_ && Ended() && Command(L"status " + alias_ + L" length", &answer))
    return ToNumber(answer);
  if (!Command(L"status " + alias_ + L" position", &answer)) return 0;
  return ToNumber(answer);
}

int64_t MciMediaPlayer::LengthSeconds() {
  std::wstring answer;
  if (!open_ || !Command(L"status " + alias_ + L" length", &answer)) return 0;
  return ToNumber(answer) / 1000;  // truncated: the position must be able to reach it
}

void MciMediaPlayer::SetVolume(int left, int right) {
  left_ = std::clamp(left, 0, 100);
  right_ = std::clamp(right, 0, 100);
  if (!open_) return;
  bool ok = Command(L"setaudio " + alias_ + L" left volume to " + std::to_wstring(left_ * 10)) &&
            Command(L"setaudio " + alias_ + L" right volume to " + std::to_wstring(right_ * 10));
  // Devices without per-channel volume take one value for both.
  if (!ok) Command(L"setaudio " + alias_ + L" volume to " + std::to_wstring((left_ + right_) * 5));
}

// --- WaveInRecorder -------------------------------------------------------------

namespace {

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::string WaveInRecorder::WaveHeader(int channels, int sampleRate, int bitsPerSample,
                                       uint32_t dataBytes) {
  uint32_t blockAlign = uint32_t(channels * bitsPerSample / 8);
  std::string h;
  h.reserve(44);
  h += "RIFF";
  PutLe(h, 36 + dataBytes, 4);
  h += "WAVEfmt ";
  PutLe(h, 16, 4);
  PutLe(h, 1, 2);  // PCM
  PutLe(h, uint32_t(channels), 2);
  PutLe(h, uint32_t(sampleRate), 4);
  PutLe(h, uint32_t(sampleRate) * blockAlign, 4);
  PutLe(h, blockAlign, 2);
  PutLe(h, uint32_t(bitsPerSample), 2);
  h += "data";
  PutLe(h, dataBytes, 4);
  return h;
}

WaveInRecorder::~WaveInRecorder() {
  if (recording_) Finish();
  if (event_) CloseHandle(event_);
}

namespace {

// A new, uniquely named WAV file in the user's temporary folder (or, when
// that cannot be written, the program's folder), open for writing.
HANDLE CreateSpoolFile(std::wstring* path) {
  std::vector<std::wstring> folders;
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n > 0 && n <= MAX_PATH) folders.emplace_back(temp, n);
  wchar_t module[MAX_PATH];
  DWORD m = GetModuleFileNameW(nullptr, module, MAX_PATH);
  std::wstring program(module, m < MAX_PATH ? m : 0);
  size_t cut = program.find_last_of(L"\\/");
  if (cut != std::wstring::npos) folders.push_back(program.substr(0, cut + 1));
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t stamp[64];
  swprintf(stamp, 64, L"%04u%02u%02u-%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
           now.wMinute, now.wSecond);
  for (const std::wstring& folder : folders) {
    for (int i = 1; i < 1000; ++i) {
      std::wstring name =
          folder + L"录音-" + stamp + (i > 1 ? L"-" + std::to_wstring(i) : L"") + L".wav";
      HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        *path = name;
        return h;
      }
      if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE h, const char* data, size_t size) {
  DWORD written = 0;
  return size == 0 || (::WriteFile(h, data, DWORD(size), &written, nullptr) && written == size);
}

}  // namespace

void WaveInRecorder::SetFormat(int channels, int sampleRate, int bitsPerSample) {
  if (recording_) return;
  if (channels < 1 || channels > 2) return;
  if (bitsPerSample != 8 && bitsPerSample != 16) return;
  if (sampleRate < 1000 || sampleRate > 192000) return;
  channels_ = channels;
  sampleRate_ = sampleRate;
  bits_ = bitsPerSample;
}

void WaveInRecorder::Start() {
  if (recording_) return;
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = WORD(channels_);
  format.nSamplesPerSec = DWORD(sampleRate_);
  format.wBitsPerSample = WORD(bits_);
  format.nBlockAlign = WORD(channels_ * bits_ / 8);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  if (!event_) event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!event_) return;
  // The samples go to a file as they come: an hour holds over 100 MB, and a
  // save that fails at the end must not lose them.
  std::wstring spoolPath;
  HANDLE spool = CreateSpoolFile(&spoolPath);
  if (spool == INVALID_HANDLE_VALUE) return;
  const std::string header = WaveHeader(channels_, sampleRate_, bits_, 0);
  if (!WriteAll(spool, header.data(), header.size()) ||
      waveInOpen(&device_, WAVE_MAPPER, &format, DWORD_PTR(event_), 0, CALLBACK_EVENT) !=
          MMSYSERR_NOERROR) {
    device_ = nullptr;
    CloseHandle(spool);
    DeleteFileW(spoolPath.c_str());
    return;
  }
  spool_ = spool;
  spoolPath_ = spoolPath;
  dataBytes_ = 0;
  spoolFailed_ = false;
  // Four buffers of a tenth of a second each.
  size_t bytes =
      std::max<size_t>(format.nAvgBytesPerSec / 10 / format.nBlockAlign, 64) * format.nBlockAlign;
  buffers_.assign(4, std::vector<char>(bytes));
  headers_.assign(4, WAVEHDR{});
  for (size_t i = 0; i < headers_.size(); ++i) {
    headers_[i].lpData = buffers_[i].data();
    headers_[i].dwBufferLength = DWORD(bytes);
    waveInPrepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
    waveInAddBuffer(device_, &headers_[i], sizeof(WAVEHDR));
  }
  running_ = true;
  collector_ = std::thread([this] {
    for (;;) {
      WaitForSingleObject(event_, 50);
      std::lock_guard<std::mutex> lock(mutex_);
      if (!running_) return;
      Collect();
    }
  });
  waveInStart(device_);
  recording_ = true;
}

// Writes the filled buffers to the spool file and hands them back to the
// device while running.  Called with mutex_ held, or after the collector
// has ended.
void WaveInRecorder::Collect() {
  // A WAV file counts its data in 32 bits; what lies beyond is not kept.
  const uint32_t room = 0xFFFFFFFFu - 44u;
  for (WAVEHDR& h : headers_) {
    if (!(h.dwFlags & WHDR_DONE)) continue;
    uint32_t take = std::min<uint32_t>(h.dwBytesRecorded, room - dataBytes_);
    take -= take % uint32_t(channels_ * bits_ / 8);
    if (!spoolFailed_ && take > 0) {
      if (WriteAll(spool_, h.lpData, take))
        dataBytes_ += take;
      else
        spoolFailed_ = true;
    }
    h.dwBytesRecorded = 0;
    h.dwFlags &= ~DWORD(WHDR_DONE);
    if (running_) waveInAddBuffer(device_, &h, sizeof(WAVEHDR));
  }
}

void WaveInRecorder::Pause() {
  if (recording_) waveInStop(device_);  // the buffer in progress comes back partly filled
}

void WaveInRecorder::Resume() {
  if (recording_) waveInStart(device_);
}

int WaveInRecorder::State() { return recording_ ? 1 : 0; }

std::string WaveInRecorder::SpoolFile() {
  return spoolPath_.empty() ? std::string() : Narrow(spoolPath_);
}

void WaveInRecorder::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
  }
  SetEvent(event_);
  if (collector_.joinable()) collector_.join();
  waveInReset(device_);  // returns every queued buffer as done
  Collect();
  for (WAVEHDR& h : headers_) waveInUnprepareHeader(device_, &h, sizeof(WAVEHDR));
  waveInClose(device_);
  device_ = nullptr;
  headers_.clear();
  buffers_.clear();
  // The header now tells the length, so the file is whole wherever it ends up.
  const std::string header = WaveHeader(channels_, sampleRate_, bits_, dataBytes_);
  if (SetFilePointer(spool_, 0, nullptr, FILE_BEGIN) != 0 ||
      !WriteAll(spool_, header.data(), header.size()) || !FlushFileBuffers(spool_))
    spoolFailed_ = true;
  CloseHandle(spool_);
  spool_ = INVALID_HANDLE_VALUE;
  recording_ = false;
}

bool WaveInRecorder::StopAndSave(const std::string& path, bool overwrite) {
  if (!recording_) return false;
  Finish();
  if (spoolFailed_) return false;  // what was written stays in the spool file
  std::wstring file = Wide(path);
  if (file.empty()) return false;
  // Moved, or copied across volumes; the spool file stays when that fails.
  DWORD flags = MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH;
  if (overwrite) {
    DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      return false;
    flags |= MOVEFILE_REPLACE_EXISTING;
  } else if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return false;
  }
  if (!MoveFileExW(spoolPath_.c_str(), file.c_str(), flags)) return false;
  spoolPath_.clear();
  return true;
}

}  // namespace tk
