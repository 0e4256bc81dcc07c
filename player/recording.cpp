// Recording: the record button and menu item, and saving a recording as a
// numbered WAV file shown in Explorer.
#include "player/recording.h"

#include "player/explorer_command.h"
#include "player/main_window.h"
#include "player/user_folders.h"
#include "toolkit/gbk.h"

namespace player {
namespace {

const char kIdle[] = "录音";
const char kRecording[] = "暂停";
const char kPaused[] = "继续";
const char kFolderToCreate[] = "D:\\我的录音";
const char kFolder[] = "d:\\我的录音\\";
// Beside the program, when the folder on D: cannot be made (no such drive).
const char kSpareFolder[] = "\\我的录音";
const char kCannotStart[] = "无法开始录音，请检查录音设备！";
const char kSaveFailed[] = "录音保存失败：";
const char kKeptAt[] = "录音没有丢失，保存在：";
constexpr int kTimerPeriod = 100;

tk::WaveRecorder& Recorder(App& app) { return app.ui.Recorder(MainControl(main_form::kRecorder)); }

std::string Caption(App& app, const char* name) {
  return app.ui.GetText(MainControl(name), tk::Prop::Caption);
}
void SetCaption(App& app, const char* name, const std::string& text) {
  app.ui.SetText(MainControl(name), tk::Prop::Caption, text);
}
// The button and the menu item "录音" alike.
void SetCaptions(App& app, const char* text) {
  SetCaption(app, main_form::kRecordButton, text);
  SetCaption(app, main_form::kRecordItem, text);
}
void SetTimer(App& app, int period) {
  app.ui.SetInt(MainControl(main_form::kRecordTimer), tk::Prop::Period, period);
}

bool UnfitInFileName(unsigned char c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return c < 0x20 || c == 0x7F;
  }
}

}  // namespace

std::string RecordingFileName(const std::string& title, int number) {
  std::string name;
  name.reserve(title.size() + 20);
  for (size_t i = 0; i < title.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(title[i]);
    if (tk::gbk::IsDoubleByteAt(title, i)) {
      name += title[i];
      name += title[++i];
    } else if (tk::gbk::IsLeadByte(c) || c == 0xFF) {
      name += '_';  // a stray byte (a title cut inside a character) would spoil the name
    } else {
      name += UnfitInFileName(c) ? '_' : title[i];
    }
  }
  return name + "(录音)" + std::to_string(number) + ".wav";
}

void RecordButtonClicked(App& app) {
  tk::WaveRecorder& recorder = Recorder(app);
  const std::string caption = Caption(app, main_form::kRecordButton);
  if (caption == kIdle) {
    SetTimer(app, kTimerPeriod);
    recorder.Start();
    if (recorder.State() != 1) {  // no input device: stay idle rather than pretend
      SetTimer(app, 0);
      app.ui.MessageBox(kCannotStart, tk::MbIconWarning, nullptr);
      return;
    }
    SetCaptions(app, kRecording);
  } else if (caption == kRecording) {
    if (recorder.State() != 1) return;
    recorder.Pause();
    SetTimer(app, 0);
    SetCaptions(app, kPaused);
  } else if (caption == kPaused) {
    recorder.Resume();
    SetCaptions(app, kRecording);
    SetTimer(app, kTimerPeriod);
  }
}

void RecordMenuSelected(App& app) {
  RecordButtonClicked(app);
  if (Recorder(app).State() != 1) return;
  SetCaption(app, main_form::kRecordItem, " 暂停");
  if (Caption(app, main_form::kRecordButton) == kRecording)
    SetCaption(app, main_form::kRecordButton, kRecording);
  else
    SetCaption(app, main_form::kRecordItem, " 继续");
}

void StopRecordingAndSave(App& app) {
  tk::WaveRecorder& recorder = Recorder(app);
  if (recorder.State() != 1) return;
  PlayerState& p = app.player;
  std::string folder = kFolder;
  if (!app.sys.CreateDirectories(kFolderToCreate)) folder = SpareFolder(app, kSpareFolder);
  SetCaption(app, main_form::kRecordButton, kIdle);
  // Named after the song current now, at the end of the recording.
  const std::string title =
      app.ui.CellText(MainControl(main_form::kPlaylist), p.currentSongIndex - 1, 1);
  // A later run counts from 1 again: never replace an earlier recording.
  do {
    ++p.recordingCount;
    p.recordingPath = folder + RecordingFileName(title, p.recordingCount);
  } while (app.sys.FileExists(p.recordingPath) && p.recordingCount < 1000000);
  const bool saved = recorder.StopAndSave(p.recordingPath, true);
  SetTimer(app, 0);
  const std::string show = ExplorerSelectCommand(p.recordingPath);
  if (saved && !show.empty())
    app.sys.RunProgram(show);
  else if (!saved) {
    // The recorder keeps what it recorded where it wrote it while running.
    const std::string kept = recorder.SpoolFile();
    std::string text = kSaveFailed + p.recordingPath;
    if (!kept.empty() && app.sys.FileExists(kept)) text += "\r\n" + std::string(kKeptAt) + kept;
    app.ui.MessageBox(text, tk::MbIconWarning, nullptr);
  }
}

}  // namespace player
