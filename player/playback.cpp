// The transport: start an entry, play and pause, next and previous, stop,
// seek and volume, with the captions, title, tray tip and times kept in step.
#include "player/playback.h"

#include <algorithm>
#include <random>

#include "lyrics/lyrics_display.h"
#include "lyrics/lyrics_lookup.h"
#include "lyrics/lyrics_window.h"
#include "player/add_songs.h"
#include "player/main_window.h"
#include "player/recording.h"
#include "player/row_colour.h"

namespace player {
namespace {

using lyrics::LyricsControl;
using lyrics::LyricsWindowLoaded;

const char kProgramTitle[] = "Orvik音乐播放器";
const char kMissingFile[] = "歌曲文件已经不存在！";
const char kCannotPlay[] = "无法播放此歌曲文件！";
// How long a walk over unplayable entries runs before the window answers.
constexpr int64_t kWalkSliceMs = 30;
constexpr int32_t kRed = 255;
// How long a red notice stands before the marquee draws over it again.
constexpr int64_t kNoticeHoldMs = 3000;
// A playing file's position never runs ahead of the clock; timer and clock
// granularity stay well within this.
constexpr int64_t kAheadSlackMs = 250;
// How long past its length a file may stand at its start (a slow decoder
// start on a busy machine) before it counts as not playing.
constexpr int64_t kStallGraceMs = 3000;

tk::MediaPlayer& Media(App& app) { return app.ui.Player(MainControl(main_form::kMediaPlayer)); }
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
std::string SongLabel(App& app) {
  return app.ui.GetText(MainControl(main_form::kSongNameLabel), tk::Prop::Caption);
}
void SetWindowCaption(App& app, const std::string& text) { SetCaption(app, MainWindowRef(), text); }

// The current row, moved only within the list's rows.
void SetCurrentRow(App& app, int row) {
  const ControlRef list = MainControl(main_form::kPlaylist);
  if (row >= 0 && row < app.ui.RowCount(list)) app.ui.SetInt(list, tk::Prop::CurrentRow, row);
}

// Clears a canvas and sets its text colour to the font colour.
void ResetCanvas(App& app, ControlRef canvas) {
  app.ui.ClearCanvas(canvas);
  app.ui.SetInt(canvas, tk::Prop::TextColour, app.player.fontColour);
}

// Where and when the player sets off; taken just before the play command,
// so that the position can never honestly run ahead of the clock.
void MarkSetOff(App& app, int64_t fromMs) {
  app.player.playFromMs = fromMs;
  app.player.playClockMs = app.sys.TickCountMs();
}

// Everything a song start does once its file is open.
void StartOpenedSong(App& app, int n) {
  tk::Toolkit& ui = app.ui;
  PlayerState& p = app.player;
  const ControlRef list = MainControl(main_form::kPlaylist);
  tk::MediaPlayer& media = Media(app);
  media.SetVolume(p.volume, p.volume);
  MarkSetOff(app, 0);
  p.playSeen = false;
  p.stoppedByWalk = false;
  media.Play(-1);
  ui.SetInt(MainControl(main_form::kPlayTimeTimer), tk::Prop::Period, 500);
  ui.SetInt(MainControl(main_form::kScrollTimer), tk::Prop::Period, 70);
  ui.SetInt(MainControl(main_form::kNotPlayingLabel), tk::Prop::Visible, 0);
  ui.SetInt(MainControl(main_form::kCanvas), tk::Prop::Visible, 1);
  ui.MakeRowVisible(list, n - 1);
  const std::string title = ui.CellText(list, n - 1, 1);
  // The marquee moves 6 pixels a byte within a 16-bit position.
  p.marqueeTextLength = int16_t(std::min<size_t>(title.size(), 5000));
  p.progressUpdating = true;
  ui.SetInt(MainControl(main_form::kProgressBar), tk::Prop::Position, 0);
  p.progressUpdating = false;
  p.currentSongIndex = n;
  SetCurrentRow(app, n - 1);
  SetMain(app, main_form::kSongNameLabel, title);
  p.marqueeText = title;
  UnregisterListRowColours(app, list);
  RegisterListRowColour(app, MainWindowRef(), list, n - 1, p.playingRowTextColour,
                        p.playingRowBackColour);
  SetMain(app, main_form::kPlayPauseButton, "暂停");
  SetMain(app, main_form::kPlayItem, "暂停");
  const std::string label = SongLabel(app);
  SetWindowCaption(app, std::string(kProgramTitle) + "    " + label + "---");
  ui.SetTrayIcon(kMainWindow, "正在播放：" + label);
  const int64_t length = media.LengthSeconds();
  ui.SetInt(MainControl(main_form::kProgressBar), tk::Prop::Maximum, length);
  SetMain(app, main_form::kTotalTimeLabel, FormatPlayTime(length));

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
    const bool pausing =
        ui.GetText(MainControl(main_form::kPlayPauseButton), tk::Prop::Caption) == "暂停";
    SetLyrics(app, lyrics::lyrics_form::kPlayLabel, pausing ? "暂停" : "播放");
    ui.SetInt(LyricsControl(lyrics::lyrics_form::kNotPlayingLabel), tk::Prop::Visible, 0);
    ui.SetInt(LyricsControl(lyrics::lyrics_form::kCanvas), tk::Prop::Visible, 1);
    lyrics::StartLyricLookup(app);
  }
}

// The red notice of a file that is missing or cannot be played; the
// marquee leaves it standing for a while so that it can be read.
void ShowNotice(App& app, const char* text) {
  const ControlRef canvas = MainControl(main_form::kCanvas);
  app.ui.ClearCanvas(canvas);
  if (LyricsWindowLoaded(app)) {
    const ControlRef lyricsCanvas = LyricsControl(lyrics::lyrics_form::kCanvas);
    app.ui.ClearCanvas(lyricsCanvas);
    app.ui.SetInt(lyricsCanvas, tk::Prop::TextColour, kRed);
    app.ui.WriteCanvasText(lyricsCanvas, 3, 1, text);
  }
  app.ui.SetInt(canvas, tk::Prop::TextColour, kRed);
  app.ui.WriteCanvasText(canvas, 3, 1, text);
  app.player.noticeUntilMs = app.sys.TickCountMs() + kNoticeHoldMs;
}

// Both stops: the captions, times and canvases of a stopped player.
void ShowStopped(App& app, const std::string& windowCaption, const std::string& label) {
  SetMain(app, main_form::kPlayPauseButton, "播放");
  SetLyrics(app, lyrics::lyrics_form::kPlayLabel, "播放");
  SetWindowCaption(app, windowCaption);
  SetMain(app, main_form::kSongNameLabel, label);
  SetMain(app, main_form::kTotalTimeLabel, "00:00");
  SetMain(app, main_form::kTimeLabel, "00:00");
  ResetCanvas(app, MainControl(main_form::kCanvas));
  if (LyricsWindowLoaded(app)) {
    ResetCanvas(app, LyricsControl(lyrics::lyrics_form::kCanvas));
    SetLyrics(app, lyrics::lyrics_form::kTimeLabel, "00:00");
    SetLyrics(app, lyrics::lyrics_form::kTotalTimeLabel, "00:00");
    lyrics::ClearLyricLines(app);
  }
}

// A walk that found nothing to play, with no song left loaded: the screen
// shows the stopped player, not the song that was stopped to try the files.
void ShowStoppedAfterWalk(App& app) {
  PlayerState& p = app.player;
  p.stoppedByWalk = true;
  p.marqueeText = "已停止播放";
  app.ui.SetInt(MainControl(main_form::kPlayTimeTimer), tk::Prop::Period, 0);
  p.progressUpdating = true;
  app.ui.SetInt(MainControl(main_form::kProgressBar), tk::Prop::Position, 0);
  p.progressUpdating = false;
  ShowStopped(app, std::string(kProgramTitle) + "    已停止播放---", " 已停止播放");
  app.ui.SetTrayIcon(kMainWindow, "Orvik 音乐播放器");
}

// The walk, one entry a turn: a loop, so that a list of thousands of missing
// files is walked in constant stack depth.  `left` is how many entries it
// may still try; with `firstFailed` entry n has been found not to play
// already and is passed over without opening it again.
//
// A step touches no control: the selection's place is followed here and,
// with the red notice, shown where the walk stops or lets the window answer,
// so a step costs the same on any list and any run.  A long walk (thousands
// of songs on a removed drive) lets the window answer every few tens of
// milliseconds; whatever ran meanwhile may have started another song or
// closed the window, and then this walk ends, or edited the list, and then
// it goes on over the list as it now stands.  A click or key of the user's
// in the list, in a pause or between the steps that find at a tick that a
// song does not play, ends it too, before it moves the selection on: the
// row the user chose stays selected, so that an edit a moment later (Delete,
// "移除选中", "删除到回收站") acts on it and not on a row the walk reached.
void Walk(App& app, int n, int step, bool wraps, int left, bool firstFailed) {
  PlayerState& p = app.player;
  const ControlRef list = MainControl(main_form::kPlaylist);
  tk::MediaPlayer& media = Media(app);
  int count = int(p.songPaths.size());
  const uint32_t walk = ++p.songStarts;
  // A song found not to play has been stopped already: the screen must
  // follow even when no entry is left to try.
  const char* notice = firstFailed ? kCannotPlay : nullptr;
  const char* noticeDue = nullptr;
  int row = int(app.ui.GetInt(list, tk::Prop::CurrentRow));
  int shownRow = row;
  auto show = [&] {
    if (noticeDue) ShowNotice(app, noticeDue);
    noticeDue = nullptr;
    if (row != shownRow) SetCurrentRow(app, row);
    shownRow = row;
  };
  int64_t sliceStart = app.sys.TickCountMs();
  bool volumeRead = false;  // the slider cannot move before the walk yields
  bool box = false;
  bool userChose = firstFailed && p.listInputs != p.walkListInputs;
  if (!firstFailed) p.walkListInputs = p.listInputs;
  for (;; --left) {
    if (userChose) break;
    if (wraps && count > 0 && (n < 1 || n > count)) {
      n = n < 1 ? count : 1;
      row = n - 1;
    }
    if (n < 1 || n > count || left <= 0) break;
    bool exists = true;
    if (!firstFailed) {
      if (!volumeRead)
        p.volume = int(app.ui.GetInt(MainControl(main_form::kVolumeSlider), tk::Prop::Position));
      volumeRead = true;
      const std::string& path = p.songPaths[size_t(n) - 1];
      exists = app.sys.FileExists(path);
      if (exists) {
        if (Loaded(media.State())) media.Stop();
        if (media.Open(path)) {
          show();
          p.walkStep = step;
          p.walkWraps = wraps;
          p.walkLeft = left - 1;
          StartOpenedSong(app, n);
          return;
        }
      }
    }
    firstFailed = false;
    // An existing file is never called gone.
    notice = exists ? kCannotPlay : kMissingFile;
    if (app.ui.RowCount(list) == 1) {
      box = true;
      break;
    }
    noticeDue = notice;
    if (row + step >= 0 && row + step < app.ui.RowCount(list)) row += step;
    n += step;
    if (app.sys.TickCountMs() - sliceStart >= kWalkSliceMs) {
      show();
      app.ui.ProcessPendingEvents();
      if (p.songStarts != walk || !app.ui.IsLoaded(kMainWindow)) return;
      // Entries may have been removed ("移除所有", "移除选中", Delete) or
      // added meanwhile: every entry number is checked against the list as
      // it is now, and the walk goes on for no more entries than it holds.
      count = int(p.songPaths.size());
      left = std::min(left, count + 1);
      row = shownRow = int(app.ui.GetInt(list, tk::Prop::CurrentRow));
      userChose = p.listInputs != p.walkListInputs;
      volumeRead = false;
      sliceStart = app.sys.TickCountMs();
    }
  }
  show();
  if (!notice) return;  // no entry to try: nothing happens at all
  // Missing files leave the old song playing; a file that was tried has
  // stopped it, and then the screen must not go on claiming it.
  if (!Loaded(media.State()) && p.currentSongIndex > 0) {
    ShowStoppedAfterWalk(app);
    if (!box) ShowNotice(app, notice);
  }
  if (box) app.ui.MessageBox(notice, tk::MbOk, nullptr);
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
  PlaySongWalking(app, n, app.player.skipDirection == 1 ? -1 : 1, false);
}

void PlaySongWalking(App& app, int n, int step, bool wraps) {
  Walk(app, n, step < 0 ? -1 : 1, wraps, int(app.player.songPaths.size()), false);
}

bool SongFailsToPlay(App& app, int64_t positionMs) {
  PlayerState& p = app.player;
  // Once seen on its way a song plays, also when its end comes before the
  // length the player guessed for it.
  if (p.playSeen) return false;
  const int64_t elapsed = app.sys.TickCountMs() - p.playClockMs;
  const int64_t moved = positionMs - p.playFromMs;
  // Noise behind an audio name: the system player "plays" it to the end at
  // once.  A real song, however short, takes its time.
  if (moved > elapsed + kAheadSlackMs) return true;
  if (moved > 0) {
    p.playSeen = Media(app).State() == tk::PlayerPlaying;
    return false;
  }
  // The length is whole seconds, cut down.
  const int64_t lengthMs =
      (app.ui.GetInt(MainControl(main_form::kProgressBar), tk::Prop::Maximum) + 1) * 1000;
  return elapsed > lengthMs + kStallGraceMs && Media(app).State() == tk::PlayerPlaying;
}

void SkipSongThatFailsToPlay(App& app) {
  PlayerState& p = app.player;
  // Nothing is kept loaded that cannot play: a later "播放" starts the
  // selected entry afresh, and no device is left open for the exit.
  Media(app).Close();
  Walk(app, p.currentSongIndex, p.walkStep, p.walkWraps, p.walkLeft + 1, true);
}

void PlayPauseButtonClicked(App& app) {
  tk::MediaPlayer& media = Media(app);
  const int state = media.State();
  const ControlRef list = MainControl(main_form::kPlaylist);
  if (app.ui.RowCount(list) == 0) {
    const uint32_t starts = app.player.songStarts;
    AddFilesMenuSelected(app);
    // Other commands run while the dialog is open; a song one of them
    // started has answered this click.
    if (app.player.songStarts != starts) return;
  }
  if (state == tk::PlayerNothing || state == tk::PlayerStopped) {
    const int row = int(app.ui.GetInt(list, tk::Prop::CurrentRow));
    PlaySongAt(app, row == -1 ? PickRandomSong(app) : row + 1);
  } else if (state == tk::PlayerPlaying) {
    media.Pause();
    app.ui.SetInt(MainControl(main_form::kPlayTimeTimer), tk::Prop::Period, 0);
    SetWindowCaption(app, std::string(kProgramTitle) + " - " + SongLabel(app) + "---");
    SetMain(app, main_form::kPlayPauseButton, "播放");
    SetMain(app, main_form::kPlayItem, "播放");
    SetLyrics(app, lyrics::lyrics_form::kPlayLabel, "播放");
  } else {
    MarkSetOff(app, media.PositionMs());
    media.Play(-1);
    app.ui.SetInt(MainControl(main_form::kPlayTimeTimer), tk::Prop::Period, 500);
    SetMain(app, main_form::kPlayPauseButton, "暂停");
    SetMain(app, main_form::kPlayItem, "暂停");
    SetLyrics(app, lyrics::lyrics_form::kPlayLabel, "暂停");
  }
}

void NextButtonClicked(App& app) {
  app.player.skipDirection = 0;
  if (app.ui.GetInt(MainControl(main_form::kRandomItem), tk::Prop::Checked))
    PlaySongAt(app, PickRandomSong(app));
  else
    PlaySongAt(app, app.player.currentSongIndex + 1);
}

void PreviousButtonClicked(App& app) {
  app.player.skipDirection = 1;
  if (app.ui.GetInt(MainControl(main_form::kRandomItem), tk::Prop::Checked))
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
  if (app.ui.Recorder(MainControl(main_form::kRecorder)).State() == 1) StopRecordingAndSave(app);
  SetMain(app, main_form::kRecordItem, " 录音");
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
  const int64_t fromMs =
      app.ui.GetInt(MainControl(main_form::kProgressBar), tk::Prop::Position) * 1000;
  MarkSetOff(app, fromMs);
  Media(app).Play(fromMs);
  app.ui.SetInt(MainControl(main_form::kPlayTimeTimer), tk::Prop::Period, 500);
  SetWindowCaption(app, std::string(kProgramTitle) + " - " + SongLabel(app) + " ");
  SetMain(app, main_form::kPlayPauseButton, "暂停");
  SetLyrics(app, lyrics::lyrics_form::kPlayLabel, "暂停");
}

void VolumeSliderChanged(App& app) {
  const int64_t position = app.ui.GetInt(MainControl(main_form::kVolumeSlider), tk::Prop::Position);
  app.player.volume = int(position);
  Media(app).SetVolume(app.player.volume, app.player.volume);
  SetMain(app, main_form::kVolumePercentLabel, std::to_string(position) + "%");
}

void PlaylistDoubleClicked(App& app) {
  PlaySongAt(app, int(app.ui.GetInt(MainControl(main_form::kPlaylist), tk::Prop::CurrentRow)) + 1);
}

void PlayMenuSelected(App& app) { PlayPauseButtonClicked(app); }
void NextMenuSelected(App& app) { NextButtonClicked(app); }
void PreviousMenuSelected(App& app) { PreviousButtonClicked(app); }
void StopMenuSelected(App& app) { StopButtonClicked(app); }

}  // namespace player
