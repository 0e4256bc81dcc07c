// What runs by itself while a song plays: the play-time timer (caption
// rotation, progress, elapsed time, end of a track), the end-of-track policy
// of the play modes, the title marquee and the four mode toggles.
#include "player/play_modes.h"

#include "lyrics/lyrics_window.h"
#include "player/main_window.h"
#include "player/playback.h"
#include "player/recording.h"

namespace player {
namespace {

using lyrics::LyricsControl;
using lyrics::LyricsWindowLoaded;

tk::MediaPlayer& Media(App& app) { return app.ui.Player(MainControl(main_form::kMediaPlayer)); }

bool Checked(App& app, const char* item) {
  return app.ui.GetInt(MainControl(item), tk::Prop::Checked) != 0;
}

// Writes `text` at (x, 1) on the main canvas, and on the lyrics window's
// canvas while that window is loaded.
void DrawMarquee(App& app, int x, const std::string& text) {
  app.ui.WriteCanvasText(MainControl(main_form::kCanvas), x, 1, text);
  if (LyricsWindowLoaded(app))
    app.ui.WriteCanvasText(LyricsControl(lyrics::lyrics_form::kCanvas), x, 1, text);
}

void ToggleMode(App& app, const char* item) {
  static const char* const kModes[] = {main_form::kSingleLoopItem, main_form::kListLoopItem,
                                       main_form::kSequentialItem, main_form::kRandomItem};
  const ControlRef chosen = MainControl(item);
  for (const char* mode : kModes) {
    ControlRef ref = MainControl(mode);
    int64_t checked = ref == chosen ? !app.ui.GetInt(ref, tk::Prop::Checked) : 0;
    app.ui.SetInt(ref, tk::Prop::Checked, checked);
  }
}

}  // namespace

std::string RotateCaption(const std::string& caption) {
  if (caption.empty()) return caption;
  const size_t lead = static_cast<unsigned char>(caption[0]) > 0x80 && caption.size() >= 2 ? 2 : 1;
  return caption.substr(lead) + caption.substr(0, lead);
}

void PlayTimeTimerTick(App& app) {
  tk::Toolkit& ui = app.ui;
  const ControlRef bar = MainControl(main_form::kProgressBar);
  ui.SetText(MainWindowRef(), tk::Prop::Caption,
             RotateCaption(ui.GetText(MainWindowRef(), tk::Prop::Caption)));
  const int64_t positionMs = Media(app).PositionMs();
  // A file that only pretends to play would end at every tick and, in
  // single loop, be opened again for ever.
  if (SongFailsToPlay(app, positionMs)) {
    SkipSongThatFailsToPlay(app);
    return;
  }
  const int64_t s = positionMs / 1000;
  if (s >= ui.GetInt(bar, tk::Prop::Maximum)) {
    HandleTrackEnd(app);
    // Nothing played on: the old second must not come back over the
    // stopped player's times.
    if (app.player.stoppedByWalk) return;
  }
  if (s == ui.GetInt(bar, tk::Prop::Position)) return;
  app.player.progressUpdating = true;
  ui.SetInt(bar, tk::Prop::Position, s);
  app.player.progressUpdating = false;
  ui.SetText(MainControl(main_form::kTimeLabel), tk::Prop::Caption, FormatPlayTime(s));
  if (LyricsWindowLoaded(app) && Media(app).State() == tk::PlayerPlaying) {
    struct Pair {
      const char* lyrics;
      const char* main;
    };
    for (const Pair& label :
         {Pair{lyrics::lyrics_form::kTimeLabel, main_form::kTimeLabel},
          Pair{lyrics::lyrics_form::kTotalTimeLabel, main_form::kTotalTimeLabel}})
      ui.SetText(LyricsControl(label.lyrics), tk::Prop::Caption,
                 ui.GetText(MainControl(label.main), tk::Prop::Caption));
  }
}

void HandleTrackEnd(App& app) {
  tk::Toolkit& ui = app.ui;
  PlayerState& p = app.player;
  ui.SetText(MainControl(main_form::kPlayPauseButton), tk::Prop::Caption, "播放");
  ui.SetInt(MainControl(main_form::kPlayTimeTimer), tk::Prop::Period, 0);
  ui.SetText(MainWindowRef(), tk::Prop::Caption, "Orvik音乐播放器");
  if (LyricsWindowLoaded(app))
    ui.SetInt(LyricsControl(lyrics::lyrics_form::kSyncTimer), tk::Prop::Period, 0);

  // A track end always moves down the list, whatever the last skip button
  // was; list loop goes on from the top past unplayable entries.
  //
  // The recording is saved first.  A save that fails says so in a message,
  // and while it stands the user may remove entries or start a song: the
  // track end then goes on from the list as it is, or not at all when a
  // song was started meanwhile.
  auto saveRecording = [&] {
    const uint32_t starts = p.songStarts;
    StopRecordingAndSave(app);
    return p.songStarts == starts && ui.IsLoaded(kMainWindow);
  };
  auto count = [&] { return int(p.songPaths.size()); };
  if (Checked(app, main_form::kSingleLoopItem)) {
    if (p.currentSongIndex >= 1 && p.currentSongIndex <= count()) {
      if (!saveRecording()) return;
      PlaySongWalking(app, p.currentSongIndex, +1, false);
    }
  } else if (Checked(app, main_form::kListLoopItem)) {
    if (!saveRecording()) return;
    if (p.currentSongIndex >= count()) p.currentSongIndex = 0;
    PlaySongWalking(app, p.currentSongIndex + 1, +1, true);
  } else if (Checked(app, main_form::kSequentialItem)) {
    if (p.currentSongIndex < count()) {
      if (!saveRecording()) return;
      PlaySongWalking(app, p.currentSongIndex + 1, +1, false);
    }
  } else if (Checked(app, main_form::kRandomItem)) {
    if (!saveRecording()) return;
    PlaySongWalking(app, PickRandomSong(app), +1, false);
  }
}

void SongScrollTimerTick(App& app) {
  tk::Toolkit& ui = app.ui;
  PlayerState& p = app.player;
  tk::MediaPlayer& media = Media(app);
  // A red notice stands until it has been seen.
  if (app.sys.TickCountMs() < p.noticeUntilMs) return;
  const int state = media.State();
  // Cleared first, also when nothing plays: written over the longer
  // "已停止播放" of a finished song, "没有播放" would read "没有播放放".
  const ControlRef canvas = MainControl(main_form::kCanvas);
  ui.ClearCanvas(canvas);
  ui.SetInt(canvas, tk::Prop::TextColour, p.fontColour);
  if (LyricsWindowLoaded(app)) {
    ui.ClearCanvas(LyricsControl(lyrics::lyrics_form::kCanvas));
    ui.SetInt(LyricsControl(lyrics::lyrics_form::kCanvas), tk::Prop::TextColour, p.fontColour);
  }
  if (state != tk::PlayerPlaying && state != tk::PlayerPaused) {
    p.marqueeText = "没有播放";
    DrawMarquee(app, 3, p.marqueeText);
    return;
  }
  const int length = p.marqueeTextLength;
  if (4 * length <= 120) {
    // A still title; each test reads the state anew.
    if (media.State() == tk::PlayerPlaying) DrawMarquee(app, 3, p.marqueeText);
    int now = media.State();
    if (now == tk::PlayerStopped || now == tk::PlayerNothing) {
      p.marqueeText = "已停止播放";
      DrawMarquee(app, 3, p.marqueeText);
    }
    if (media.State() == tk::PlayerPaused) {
      p.marqueeText = "已暂停播放";
      DrawMarquee(app, 3, p.marqueeText);
    }
    p.marqueeText = ui.CellText(MainControl(main_form::kPlaylist), p.currentSongIndex - 1, 1);
  } else if (p.marqueeX > -6 * length) {
    DrawMarquee(app, p.marqueeX, p.marqueeText);
    p.marqueeX = int16_t(p.marqueeX - 2);
  } else {
    // Gone off the left: start again at the right edge.
    ControlRef edge =
        LyricsWindowLoaded(app) ? LyricsControl(lyrics::lyrics_form::kCanvas) : canvas;
    p.marqueeX = int16_t(ui.GetInt(edge, tk::Prop::Width));
  }
}

void SingleLoopModeMenuSelected(App& app) { ToggleMode(app, main_form::kSingleLoopItem); }
void ListLoopModeMenuSelected(App& app) { ToggleMode(app, main_form::kListLoopItem); }
void SequentialModeMenuSelected(App& app) { ToggleMode(app, main_form::kSequentialItem); }
void RandomModeMenuSelected(App& app) { ToggleMode(app, main_form::kRandomItem); }

}  // namespace player
