// The transport: start an entry, play and pause, next and previous, stop,
// seek and volume, with the captions, title, tray tip and times kept in step.
#include "player/playback.h"

#include <algorithm>
#include <random>

#include "lyrics/lyrics.h"
#include "player/add_songs.h"
#include "player/main_window.h"
#include "player/routines.h"
#include "player/row_colour.h"

namespace player {
namespace {

using lyrics::LyricsControl;
using lyrics::LyricsWindowLoaded;

const char kProgramTitle[] = "Orvik音乐播放器";
const char kMissingFile[] = "歌曲文件已经不存在！";
constexpr int32_t kRed = 255;

tk::MediaPlayer& Media(App& app) { return app.ui.Player(MainControl("媒体播放1")); }
bool Loaded(int state) { return state == tk::PlayerPlaying || state == tk::PlayerPaused; }

void SetCaption(App& app, ControlRef ref, const std::string& text) {
  app.ui.SetText(ref, tk::Prop::Caption, text);
}
void SetMain(App& app, const char* name, const std::string& text) {
  SetCaption(app, MainControl(name), text);
}
void SetLyrics(App& app, const char* name, const std::string& text) {
  if (LyricsWindowLoaded(app)) SetCaption(app, LyricsControl(name), text);
}
std::string SongLabel(App& app) { return app.ui.GetText(MainControl("歌曲名标签"), tk::Prop::Caption); }
void SetWindowCaption(App& app, const std::string& text) { SetCaption(app, MainWindowRef(), text); }

// The current row, moved only within the list's rows.
void SetCurrentRow(App& app, int row) {
  const ControlRef list = MainControl("超级列表框1");
  if (row >= 0 && row < app.ui.RowCount(list)) app.ui.SetInt(list, tk::Prop::CurrentRow, row);
}

// Clears a canvas and sets its text colour to the font colour.
void ResetCanvas(App& app, ControlRef canvas) {
  app.ui.ClearCanvas(canvas);
  app.ui.SetInt(canvas, tk::Prop::TextColour, app.player.fontColour);
}

// Everything a song start does once its file is open.
void StartOpenedSong(App& app, int n) {
  tk::Toolkit& ui = app.ui;
  PlayerState& p = app.player;
  const ControlRef list = MainControl("超级列表框1");
  tk::MediaPlayer& media = Media(app);
  media.SetVolume(p.volume, p.volume);
  media.Play(-1);
  ui.SetInt(MainControl("播放时间时钟"), tk::Prop::Period, 500);
  ui.SetInt(MainControl("歌曲滚动时钟"), tk::Prop::Period, 70);
  ui.SetInt(MainControl("没有播放标签"), tk::Prop::Visible, 0);
  ui.SetInt(MainControl("画板1"), tk::Prop::Visible, 1);
  ui.MakeRowVisible(list, n - 1);
  const std::string title = ui.CellText(list, n - 1, 1);
  // The marquee moves 6 pixels a byte within a 16-bit position.
  p.marqueeTextLength = int16_t(std::min<size_t>(title.size(), 5000));
  p.progressUpdating = true;
  ui.SetInt(MainControl("歌曲进度条"), tk::Prop::Position, 0);
  p.progressUpdating = false;
  p.currentSongIndex = n;
  SetCurrentRow(app, n - 1);
  SetMain(app, "歌曲名标签", title);
  p.marqueeText = title;
  UnregisterListRowColours(app, list);
  RegisterListRowColour(app, MainWindowRef(), list, n - 1, p.playingRowTextColour,
                        p.playingRowBackColour);
  SetMain(app, "播放暂停按钮", "暂停");
  SetMain(app, "播放", "暂停");
  const std::string label = SongLabel(app);
  SetWindowCaption(app, std::string(kProgramTitle) + "    " + label + "---");
  ui.SetTrayIcon(kMainWindow, "正在播放：" + label);
  const int64_t length = media.LengthSeconds();
  ui.SetInt(MainControl("歌曲进度条"), tk::Prop::Maximum, length);
  SetMain(app, "总时间标签", FormatPlayTime(length));

  // The title split at "-" (never a GBK trail byte) for the lyrics search.
  const std::string current = ui.CellText(list, int(ui.GetInt(list, tk::Prop::CurrentRow)), 1);
  p.titleParts.clear();
  for (size_t start = 0; !current.empty();) {
    size_t dash = current.find('-', start);
    p.titleParts.push_back(current.substr(start, dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }

  if (LyricsWindowLoaded(app)) {
    const bool pausing = ui.GetText(MainControl("播放暂停按钮"), tk::Prop::Caption) == "暂停";
    SetLyrics(app, "播放标签", pausing ? "暂停" : "播放");
    ui.SetInt(LyricsControl("没有播放标签"), tk::Prop::Visible, 0);
    ui.SetInt(LyricsControl("画板1"), tk::Prop::Visible, 1);
    lyrics::StartLyricLookup(app);
  }
}

// The red notice of a file that cannot be played.
void ShowMissingNotice(App& app) {
  const ControlRef canvas = MainControl("画板1");
  app.ui.ClearCanvas(canvas);
  if (LyricsWindowLoaded(app)) {
    const ControlRef lyricsCanvas = LyricsControl("画板1");
    app.ui.ClearCanvas(lyricsCanvas);
    app.ui.SetInt(lyricsCanvas, tk::Prop::TextColour, kRed);
    app.ui.WriteCanvasText(lyricsCanvas, 3, 1, kMissingFile);
  }
  app.ui.SetInt(canvas, tk::Prop::TextColour, kRed);
  app.ui.WriteCanvasText(canvas, 3, 1, kMissingFile);
}

// Both stops: the captions, times and canvases of a stopped player.
void ShowStopped(App& app, const std::string& windowCaption, const std::string& label) {
  SetMain(app, "播放暂停按钮", "播放");
  SetLyrics(app, "播放标签", "播放");
  SetWindowCaption(app, windowCaption);
  SetMain(app, "歌曲名标签", label);
  SetMain(app, "总时间标签", "00:00");
  SetMain(app, "时间标签", "00:00");
  ResetCanvas(app, MainControl("画板1"));
  if (LyricsWindowLoaded(app)) {
    ResetCanvas(app, LyricsControl("画板1"));
    SetLyrics(app, "时间标签", "00:00");
    SetLyrics(app, "总时间标签", "00:00");
    lyrics::ClearLyricLines(app);
  }
}

}  // namespace

std::string FormatPlayTime(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  auto two = [](int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return two(seconds / 60) + ":" + two(seconds % 60);
}

int PickRandomSong(App& app) {
  const size_t count = app.player.songPaths.size();
  if (count == 0) return 0;
  std::uniform_int_distribution<size_t> pick(1, count);
  return int(pick(app.random));
}

void PlaySongAt(App& app, int n) {
  PlayerState& p = app.player;
  const ControlRef list = MainControl("超级列表框1");
  const uint32_t walk = ++p.songStarts;
  // A run of unplayable files is walked here, one entry a turn.  A step
  // touches no control: the selection's place is followed here and, with
  // the red notice, shown once where the walk stops or lets the window
  // answer, so a step costs the same on any list and any run.
  int row = int(app.ui.GetInt(list, tk::Prop::CurrentRow));
  int shownRow = row;
  bool noticeDue = false;
  auto show = [&] {
    if (noticeDue) ShowMissingNotice(app);
    noticeDue = false;
    if (row != shownRow) SetCurrentRow(app, row);
    shownRow = row;
  };
  int64_t sliceStart = app.sys.TickCountMs();
  bool volumeRead = false;  // the slider cannot move before the walk yields
  for (;;) {
    if (n < 1 || size_t(n) > p.songPaths.size()) {
      show();
      return;
    }
    if (!volumeRead) p.volume = int(app.ui.GetInt(MainControl("音量大小"), tk::Prop::Position));
    volumeRead = true;
    const std::string& path = p.songPaths[size_t(n) - 1];
    bool playable = app.sys.FileExists(path);
    if (playable) {
      tk::MediaPlayer& media = Media(app);
      if (Loaded(media.State())) media.Stop();
      // A file the player cannot open, or one without a length, would end
      // at the first tick and be reopened for ever in single loop.
      playable = media.Open(path) && media.LengthSeconds() > 0;
    }
    if (playable) {
      show();
      StartOpenedSong(app, n);
      return;
    }
    if (app.ui.RowCount(list) == 1) {
      show();
      app.ui.MessageBox(kMissingFile, tk::MbOk, nullptr);
      return;
    }
    noticeDue = true;
    const int step = p.skipDirection == 1 ? -1 : 1;
    if (row + step >= 0 && row + step < app.ui.RowCount(list)) row += step;
    n += step;
    // A long walk (thousands of songs on a removed drive) lets the window
    // answer every few tens of milliseconds.  Whatever ran meanwhile may
    // have started another song or closed the window: then this walk ends.
    if (app.sys.TickCountMs() - sliceStart >= 30) {
      show();
      app.ui.ProcessPendingEvents();
      if (p.songStarts != walk || !app.ui.IsLoaded(kMainWindow)) return;
      row = shownRow = int(app.ui.GetInt(list, tk::Prop::CurrentRow));
      volumeRead = false;
      sliceStart = app.sys.TickCountMs();
    }
  }
}

void PlayPauseButtonClicked(App& app) {
  tk::MediaPlayer& media = Media(app);
  const int state = media.State();
  const ControlRef list = MainControl("超级列表框1");
  if (app.ui.RowCount(list) == 0) AddFilesMenuSelected(app);
  if (state == tk::PlayerNothing || state == tk::PlayerStopped) {
    const int row = int(app.ui.GetInt(list, tk::Prop::CurrentRow));
    PlaySongAt(app, row == -1 ? PickRandomSong(app) : row + 1);
  } else if (state == tk::PlayerPlaying) {
    media.Pause();
    app.ui.SetInt(MainControl("播放时间时钟"), tk::Prop::Period, 0);
    SetWindowCaption(app, std::string(kProgramTitle) + " - " + SongLabel(app) + "---");
    SetMain(app, "播放暂停按钮", "播放");
    SetMain(app, "播放", "播放");
    SetLyrics(app, "播放标签", "播放");
  } else {
    media.Play(-1);
    app.ui.SetInt(MainControl("播放时间时钟"), tk::Prop::Period, 500);
    SetMain(app, "播放暂停按钮", "暂停");
    SetMain(app, "播放", "暂停");
    SetLyrics(app, "播放标签", "暂停");
  }
}

void NextButtonClicked(App& app) {
  app.player.skipDirection = 0;
  if (app.ui.GetInt(MainControl("随机播放(&R)"), tk::Prop::Checked))
    PlaySongAt(app, PickRandomSong(app));
  else
    PlaySongAt(app, app.player.currentSongIndex + 1);
}

void PreviousButtonClicked(App& app) {
  app.player.skipDirection = 1;
  if (app.ui.GetInt(MainControl("随机播放(&R)"), tk::Prop::Checked))
    PlaySongAt(app, PickRandomSong(app));
  else
    PlaySongAt(app, app.player.currentSongIndex - 1);
}

void StopButtonClicked(App& app) {
  tk::MediaPlayer& media = Media(app);
  if (Loaded(media.State())) {
    app.player.marqueeText = "已停止播放";
    media.Stop();
    ShowStopped(app, std::string(kProgramTitle) + "    已停止播放---", " 已停止播放");
  }
  if (app.ui.Recorder(MainControl("录音1")).State() == 1) StopRecordingAndSave(app);
  SetMain(app, "录音", " 录音");
}

void StopPlaybackForRemovedSong(App& app) {
  tk::MediaPlayer& media = Media(app);
  if (!Loaded(media.State())) return;
  media.Stop();
  ShowStopped(app, std::string(kProgramTitle) + "   歌曲列表文件已被移除， 已停止播放---",
              "歌曲列表文件已被移除， 已停止播放");
}

void SongProgressBarChanged(App& app) {
  if (app.player.progressUpdating || app.player.currentSongIndex <= 0) return;
  Media(app).Play(app.ui.GetInt(MainControl("歌曲进度条"), tk::Prop::Position) * 1000);
  app.ui.SetInt(MainControl("播放时间时钟"), tk::Prop::Period, 500);
  SetWindowCaption(app, std::string(kProgramTitle) + " - " + SongLabel(app) + " ");
  SetMain(app, "播放暂停按钮", "暂停");
  SetLyrics(app, "播放标签", "暂停");
}

void VolumeSliderChanged(App& app) {
  const int64_t position = app.ui.GetInt(MainControl("音量大小"), tk::Prop::Position);
  app.player.volume = int(position);
  Media(app).SetVolume(app.player.volume, app.player.volume);
  SetMain(app, "音量百分比标签", std::to_string(position) + "%");
}

void PlaylistDoubleClicked(App& app) {
  PlaySongAt(app, int(app.ui.GetInt(MainControl("超级列表框1"), tk::Prop::CurrentRow)) + 1);
}

void PlayMenuSelected(App& app) { PlayPauseButtonClicked(app); }
void NextMenuSelected(App& app) { NextButtonClicked(app); }
void PreviousMenuSelected(App& app) { PreviousButtonClicked(app); }
void StopMenuSelected(App& app) { StopButtonClicked(app); }

}  // namespace player
