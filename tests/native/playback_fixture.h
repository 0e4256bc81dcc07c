// A started player with songs in its list, for the playback tests.
#pragma once

#include <string>
#include <vector>

#include "lyrics/lyrics_window.h"
#include "player/playback.h"
#include "player/song_list.h"
#include "test_app.h"

inline const std::vector<int64_t> kNoSongs;

struct PlayerWithSongs : TestApp {
  // `lengthsMs[i]` is the length of song i + 1; -1 makes its file missing.
  explicit PlayerWithSongs(std::vector<int64_t> lengthsMs = {10000, 10000, 10000}) {
    Start();
    // Start-up marks "随机播放(&R)" on a first run; tests choose their mode.
    ui.SetInt(C("随机播放(&R)"), tk::Prop::Checked, 0);
    for (size_t i = 0; i < lengthsMs.size(); ++i) AddSong(Song(int(i) + 1), lengthsMs[i]);
  }
  static std::string Song(int n) { return "c:\\音乐\\歌" + std::to_string(n) + ".mp3"; }
  void AddSong(const std::string& path, int64_t lengthMs) {
    if (lengthMs >= 0) sys.AddAudioFile(path, lengthMs);
    player::AddSongToPlaylist(app, path);
  }

  // Entries by letter, entry k + 1 from layout[k]: 'P' a song of `playMs`,
  // 'M' a missing file, 'N' a file that is no audio (the player cannot open
  // it), 'E' one that opens with a length of 3 s but "ends" at once, 'S' one
  // that opens with that length and never moves.
  void AddLayout(const std::string& layout, int64_t playMs = 60000) {
    for (char c : layout) {
      const std::string path = Song(int(app.player.songPaths.size()) + 1);
      if (c == 'P') sys.AddAudioFile(path, playMs);
      if (c == 'N') sys.AddFile(path, "not audio");
      if (c == 'E') sys.AddBrokenAudioFile(path, 3000, tk::headless::MediaEndsAtOnce);
      if (c == 'S') sys.AddBrokenAudioFile(path, 3000, tk::headless::MediaStalls);
      player::AddSongToPlaylist(app, path);
    }
  }
  // Failures of the screen to show a stopped player: empty when it does.
  std::string StoppedScreenFaults() {
    std::string faults;
    auto want = [&](const std::string& what, const std::string& got, const std::string& expected) {
      if (got != expected) faults += what + " reads \"" + got + "\"; ";
    };
    want("button", Text("播放暂停按钮"), "播放");
    want("caption", Caption(), "Orvik音乐播放器    已停止播放---");
    want("song label", Text("歌曲名标签"), " 已停止播放");
    want("tray tip", ui.TrayTip(player::kMainWindow), "Orvik 音乐播放器");
    want("time", Text("时间标签"), "00:00");
    want("total time", Text("总时间标签"), "00:00");
    if (Period("播放时间时钟") != 0) faults += "play-time timer runs; ";
    if (State() == tk::PlayerPlaying || State() == tk::PlayerPaused) faults += "a song is loaded; ";
    return faults;
  }

  static tk::ControlRef List() { return C("超级列表框1"); }
  void DoubleClick(int row) {
    ui.SelectRows(List(), {row});
    ui.Fire(List(), tk::EventKind::DoubleClicked);
  }
  void Mode(const char* item) { Menu(item); }
  void Seek(int64_t second) { ui.SetInt(C("歌曲进度条"), tk::Prop::Position, second); }

  std::string Caption() { return ui.GetText(Main(), tk::Prop::Caption); }
  int State() { return Media().State(); }
  int CurrentRow() { return int(ui.GetInt(List(), tk::Prop::CurrentRow)); }
  int64_t Period(const char* timer) { return Int(timer, tk::Prop::Period); }

  // The lyrics window, loaded without its own handler.
  void OpenLyricsWindow() {
    ui.LoadWindow(lyrics::LyricsWindowForm(), [](const tk::Event&) -> int64_t { return 0; });
  }
  static tk::ControlRef L(const char* name) { return lyrics::LyricsControl(name); }
  std::string LyricsText(const char* name) { return ui.GetText(L(name), tk::Prop::Caption); }

  // The texts written on a canvas since `from` (an index into its log).
  std::vector<tk::headless::HeadlessToolkit::CanvasOp> CanvasOps(tk::ControlRef canvas,
                                                                 size_t from = 0) {
    const auto& log = ui.CanvasLog(canvas);
    return {log.begin() + std::min(from, log.size()), log.end()};
  }
};
