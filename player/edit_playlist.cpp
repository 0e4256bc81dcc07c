// Editing the playlist: removing entries, the recycle bin, Explorer, the
// list's keys, right click and timer.
#include "player/edit_playlist.h"

#include <vector>

#include "docking/docking.h"
#include "lyrics/lyric_lookup.h"
#include "player/explorer_command.h"
#include "player/main_window.h"
#include "player/playback.h"
#include "player/row_colour.h"
#include "player/song_list.h"

namespace player {
namespace {

using tk::Prop;

constexpr int64_t kKeyEnter = 13;
constexpr int64_t kKeyDelete = 46;
const char kDeleteTitle[] = "文件删除提示";
const char kCannotDeleteCurrent[] = "无法删除正在播放的歌曲";
const char kSongNotRecycled[] = "歌曲文件无法移到回收站，没有删除！";
const char kLyricsNotRecycled[] = "歌词文件无法移到回收站，没有删除！";

ControlRef List() { return MainControl("超级列表框1"); }
int RowCount(App& app) { return app.ui.RowCount(List()); }
int SelectedRow(App& app) { return int(app.ui.GetInt(List(), Prop::CurrentRow)); }
bool IsEntry(App& app, int e) { return e >= 1 && size_t(e) <= app.player.songPaths.size(); }

// Only `row` of the playlist in the playing-row colours.
void MarkPlayingRow(App& app, int row) {
  UnregisterListRowColours(app, List());
  RegisterListRowColour(app, MainWindowRef(), List(), row, app.player.playingRowTextColour,
                        app.player.playingRowBackColour);
}

// Takes entry e (1-based) out of both arrays and its row out of the list.
void TakeOutEntry(App& app, int e) {
  PlayerState& p = app.player;
  p.songPaths.erase(p.songPaths.begin() + (e - 1));
  if (size_t(e) <= p.lyricPaths.size()) p.lyricPaths.erase(p.lyricPaths.begin() + (e - 1));
  app.ui.DeleteRow(List(), e - 1);
}

// The end of removing an entry other than the current one: the current
// entry keeps its song, one row higher when the removed one was above it.
void RemoveOtherEntry(App& app, int e) {
  int32_t& current = app.player.currentSongIndex;
  if (e < current) --current;
  TakeOutEntry(app, e);
  MarkPlayingRow(app, current - 1);
  SavePlaylistFile(app);
}

// A file, not a folder, is at `path`.  File names never hold wildcards, so a
// path with one names no file (and must not reach the recycle bin).
bool IsFile(App& app, const std::string& path) {
  if (path.find_first_of("*?") != std::string::npos || !app.sys.FileExists(path)) return false;
  const std::vector<tk::FoundEntry> found = app.sys.FindFiles(path, false);
  return found.size() == 1 && !found[0].isDirectory;
}

enum class Recycled { Yes, NoFile, Refused };

// A file the bin cannot take stays where it is (the platform never deletes
// it for good unasked); the user hears of it.
Recycled Recycle(App& app, const std::string& path, const char* refusal) {
  if (!IsFile(app, path)) return Recycled::NoFile;
  if (app.sys.MoveToRecycleBin(path)) return Recycled::Yes;
  const std::string title = kDeleteTitle;
  app.ui.MessageBox(refusal, tk::MbOk, &title);
  return Recycled::Refused;
}

// The lyrics file of entry e, the one the lyrics lookup would show: the
// first candidate that is a file, or "" when none is.
std::string LyricsFileOf(App& app, int e) {
  const PlayerState& p = app.player;
  lyrics::LyricLookupSnapshot entry;
  entry.inRange = true;
  entry.boundPath = size_t(e) <= p.lyricPaths.size() ? p.lyricPaths[size_t(e) - 1] : " ";
  entry.songPath = p.songPaths[size_t(e) - 1];
  entry.lyricsFolder = p.lyricsFolder;
  for (const std::string& candidate : lyrics::LyricCandidates(entry)) {
    if (candidate.find_first_not_of(' ') != std::string::npos && IsFile(app, candidate))
      return candidate;
  }
  return "";
}

void SetDisabled(App& app, const char* item, bool disabled) {
  const ControlRef ref = MainControl(item);
  if ((app.ui.GetInt(ref, Prop::Disabled) != 0) != disabled) app.ui.SetInt(ref, Prop::Disabled, disabled);
}

}  // namespace

void RemoveSelectedMenuSelected(App& app) {
  const int e = SelectedRow(app) + 1;
  if (!IsEntry(app, e)) return;
  int32_t& current = app.player.currentSongIndex;
  if (e != current) {
    RemoveOtherEntry(app, e);
    return;
  }
  // The current entry goes: stop it and go on with the entry that moves up
  // into its place (a random one in random mode).
  StopPlaybackForRemovedSong(app);
  --current;
  TakeOutEntry(app, e);
  MarkPlayingRow(app, current);
  SavePlaylistFile(app);
  NextButtonClicked(app);
}

void RemoveAllMenuSelected(App& app) {
  if (RowCount(app) <= 0) {
    app.ui.MessageBox("没有项目，无法删除！", tk::MbOk, nullptr);
    return;
  }
  const std::string title = "询问：";
  if (app.ui.MessageBox("真的要删除全部项目吗？", tk::MbYesNo, &title) != tk::IdYes) return;
  app.ui.DeleteAllRows(List());
  app.player.lyricPaths.clear();
  app.player.songPaths.clear();
  StopPlaybackForRemovedSong(app);
  UnregisterListRowColours(app, List());
  app.player.currentSongIndex = 0;
  SavePlaylistFile(app);
}

void RemoveDuplicatesMenuSelected(App& app) {
  tk::Toolkit& ui = app.ui;
  int32_t& current = app.player.currentSongIndex;
  const int n = RowCount(app);
  if (n < 2) return;
  ui.WaitCursor(true);
  bool removed = false;
  // Each row takes out the first later row of the same title.  Rows past the
  // end (the list shrinks, n does not) find nothing.
  for (int i = 1; i <= n; ++i) {
    const int b = ui.FindRow(List(), ui.CellText(List(), i - 1, 1), i, true, 1);
    const int d = b + 1;
    if (b < 0 || !IsEntry(app, d)) continue;
    if (d < current) {
      --current;
    } else if (d == current) {
      // currentSongIndex stays: it now names the entry that moves up.
      StopPlaybackForRemovedSong(app);
      ui.SetInt(List(), Prop::CurrentRow, -1);
      UnregisterListRowColours(app, List());
    }
    TakeOutEntry(app, d);
    removed = true;
  }
  // One mark and one save for the whole run: the same end as after every
  // removal, without rewriting the file once per duplicate.
  if (removed) {
    MarkPlayingRow(app, current - 1);
    SavePlaylistFile(app);
  }
  ui.WaitCursor(false);
}

void DeleteToRecycleBinMenuSelected(App& app) {
  if (RowCount(app) <= 0) return;
  const int e = SelectedRow(app) + 1;
  if (!IsEntry(app, e)) return;
  const std::string title = kDeleteTitle;
  if (e == app.player.currentSongIndex) {
    app.ui.MessageBox(kCannotDeleteCurrent, tk::MbOk, &title);
    return;
  }
  const std::string song = app.player.songPaths[size_t(e) - 1];
  const std::string lyricsFile = LyricsFileOf(app, e);
  const int answer =
      lyricsFile.empty()
          ? app.ui.MessageBox("是否删除此歌曲文件到回收站！", tk::MbYesNo, &title)
          : app.ui.MessageBox("发现歌词文件，是否连歌词一起删除到回收站！", tk::MbYesNoCancel, &title);
  // Yes recycles the song (and its lyrics); No, when asked about lyrics, the
  // song alone; Cancel or any other answer nothing.
  if (answer != tk::IdYes && (answer != tk::IdNo || lyricsFile.empty())) return;
  // Timers and other windows run while the question is open: act only when
  // the entry is still there and still not the current one.
  if (!IsEntry(app, e) || app.player.songPaths[size_t(e) - 1] != song) return;
  if (e == app.player.currentSongIndex) {
    app.ui.MessageBox(kCannotDeleteCurrent, tk::MbOk, &title);
    return;
  }
  if (Recycle(app, song, kSongNotRecycled) != Recycled::Yes) return;
  if (answer == tk::IdYes && !lyricsFile.empty()) Recycle(app, lyricsFile, kLyricsNotRecycled);
  RemoveOtherEntry(app, e);
}

void LocateFileMenuSelected(App& app) {
  if (RowCount(app) <= 0) return;
  const PlayerState& p = app.player;
  const int sel = SelectedRow(app);
  int e = sel + 1;
  if (sel < 0) {
    const int state = app.ui.Player(MainControl("媒体播放1")).State();
    if (state != tk::PlayerPlaying && state != tk::PlayerPaused) return;
    e = p.currentSongIndex;
  }
  if (!IsEntry(app, e)) return;
  const std::string command = ExplorerSelectCommand(p.songPaths[size_t(e) - 1]);
  if (!command.empty()) app.sys.RunProgram(command);  // a failed start is ignored
}

void UpdateDeleteMenuItems(App& app) {
  const int rows = RowCount(app);
  const bool noSelection = rows <= 0 || SelectedRow(app) < 0;
  SetDisabled(app, "移除所有(&A)", rows <= 0);
  SetDisabled(app, "去除重复(&S)", rows < 2);
  SetDisabled(app, "定位文件(&K)", noSelection);
  SetDisabled(app, "移除选中(&D)", noSelection);
  SetDisabled(app, "删除到回收站(&P)", noSelection);
}

void ListTimerTick(App& app) {
  UpdateDeleteMenuItems(app);
  // Row colouring installs itself in front of docking after every play and
  // edit; put docking back (two procedure swaps) only when that happened.
  if (app.win.GetWindowProc(app.ui.Handle(MainWindowRef())) != &docking::DockWindowProcEntry)
    docking::RehookDockWindow(app, 1);
}

void PlaylistKeyPressed(App& app, int64_t key) {
  if (key == kKeyDelete) {
    RemoveSelectedMenuSelected(app);
  } else if (key == kKeyEnter) {
    // Stopped first, the play button starts the selected entry afresh.
    app.ui.Player(MainControl("媒体播放1")).Stop();
    PlayPauseButtonClicked(app);
  }
}

void PlaylistRightClicked(App& app) {
  // The items follow the selection the click has just made, before the
  // timer's next tick.
  UpdateDeleteMenuItems(app);
  app.ui.PopupMenuAtMouse(MainControl("删除"));
}

}  // namespace player
