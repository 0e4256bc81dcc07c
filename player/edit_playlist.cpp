// Editing the playlist: removing entries, the recycle bin, Explorer, the
// list's keys, right click and timer.
#include "player/edit_playlist.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "docking/docking.h"
#include "lyrics/lyrics_lookup.h"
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
// Followed by the song file's path.
const char kSongQuestion[] = "是否删除此歌曲文件到回收站！";
// Followed by the song file's path and the lyrics file's.
const char kLyricsQuestion[] = "发现歌词文件，是否连歌词一起删除到回收站！";

ControlRef List() { return MainControl(main_form::kPlaylist); }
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

// Where the entry that was e, with the path `song`, stands now: e itself,
// or the nearest entry of that path (rows above it may have gone or come);
// 0 when no entry has it any more.
int EntryAgain(App& app, int e, const std::string& song) {
  const std::vector<std::string>& paths = app.player.songPaths;
  const int count = int(paths.size());
  for (int d = 0; d <= count; ++d) {
    for (int at : {e - d, e + d}) {
      if (at >= 1 && at <= count && paths[size_t(at) - 1] == song) return at;
    }
  }
  return 0;
}

void SetDisabled(App& app, const char* item, bool disabled) {
  const ControlRef ref = MainControl(item);
  if ((app.ui.GetInt(ref, Prop::Disabled) != 0) != disabled)
    app.ui.SetInt(ref, Prop::Disabled, disabled);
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

std::vector<bool> DuplicateRowsToRemove(const std::vector<std::string>& titles) {
  // Each examined row takes out the first later row of its title, and a row
  // taken out is never examined; so of each title's rows, in list order, the
  // 2nd, 4th, 6th ... go and the others stay.
  std::unordered_map<std::string_view, bool> copyTakesOut;
  copyTakesOut.reserve(titles.size());
  std::vector<bool> goes(titles.size(), false);
  for (size_t r = 0; r < titles.size(); ++r) {
    auto [it, first] = copyTakesOut.try_emplace(titles[r], false);
    goes[r] = !first && it->second;
    it->second = !goes[r];
  }
  return goes;
}

void RemoveDuplicatesMenuSelected(App& app) {
  tk::Toolkit& ui = app.ui;
  PlayerState& p = app.player;
  int32_t& current = p.currentSongIndex;
  const int n = RowCount(app);
  if (n < 2) return;
  ui.WaitCursor(true);
  std::vector<std::string> titles(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) titles[size_t(r)] = ui.CellText(List(), r, 1);
  std::vector<bool> goes = DuplicateRowsToRemove(titles);
  // Only rows that are entries go (the two are kept in step anyway).
  for (size_t r = p.songPaths.size(); r < goes.size(); ++r) goes[r] = false;
  // The whole run at once, in time linear in the rows: taking rows out one
  // by one moved every row below each of them.
  int removedAbove = 0;  // before the current entry
  int removed = 0;
  for (int r = 0; r < n; ++r) {
    if (!goes[size_t(r)]) continue;
    ++removed;
    if (r + 1 < current) ++removedAbove;
  }
  if (removed > 0) {
    const int selected = SelectedRow(app);
    bool clearSelection = selected >= 0 && selected < n && goes[size_t(selected)];
    // The current entry going stops it; currentSongIndex then names the
    // entry that moves up into its place (or one past the end).
    if (current >= 1 && current <= n && goes[size_t(current) - 1]) {
      StopPlaybackForRemovedSong(app);
      clearSelection = true;
    }
    current -= removedAbove;

    std::vector<std::string> numbers(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
      if (!goes[size_t(r)]) numbers[size_t(r)] = ui.CellText(List(), r, 0);
    int newSelected = -1;
    for (int r = 0, kept = 0; r < n; ++r) {
      if (goes[size_t(r)]) continue;
      if (r == selected) newSelected = kept;
      ++kept;
    }
    // Both arrays compacted in one pass each, in list order.
    auto compact = [&goes](std::vector<std::string>& entries) {
      size_t kept = 0;
      for (size_t r = 0; r < entries.size(); ++r) {
        if (r < goes.size() && goes[r]) continue;
        if (kept != r) entries[kept] = std::move(entries[r]);
        ++kept;
      }
      entries.resize(kept);
    };
    compact(p.songPaths);
    compact(p.lyricPaths);

    // The rows again, each with its own number and title as it was.
    ui.DeleteAllRows(List());
    for (size_t r = 0; r < size_t(n); ++r) {
      if (goes[r]) continue;
      const int row = ui.AppendRow(List());
      ui.SetCellText(List(), row, 0, numbers[r]);
      ui.SetCellText(List(), row, 1, titles[r]);
    }
    if (!clearSelection && newSelected >= 0) ui.SetInt(List(), Prop::CurrentRow, newSelected);
    // One mark and one save for the whole run.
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
  // The question names the files that would go: the song the user chose
  // (which the answer may be given to long after the choice), and the file
  // bound as its lyrics, which may be any file.
  const int answer =
      lyricsFile.empty()
          ? app.ui.MessageBox(std::string(kSongQuestion) + "\n\n" + song, tk::MbYesNo, &title)
          : app.ui.MessageBox(std::string(kLyricsQuestion) + "\n\n" + song + "\n" + lyricsFile,
                              tk::MbYesNoCancel, &title);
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
  // The shell's own windows and a refusal's message let other commands run
  // too: the entry is looked for again, and left alone when it went or
  // became the current one.
  const int now = EntryAgain(app, e, song);
  if (now > 0 && now != app.player.currentSongIndex) RemoveOtherEntry(app, now);
}

void LocateFileMenuSelected(App& app) {
  if (RowCount(app) <= 0) return;
  const PlayerState& p = app.player;
  const int sel = SelectedRow(app);
  int e = sel + 1;
  if (sel < 0) {
    const int state = app.ui.Player(MainControl(main_form::kMediaPlayer)).State();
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
  SetDisabled(app, main_form::kRemoveAllItem, rows <= 0);
  SetDisabled(app, main_form::kRemoveDuplicatesItem, rows < 2);
  SetDisabled(app, main_form::kLocateFileItem, noSelection);
  SetDisabled(app, main_form::kRemoveSelectedItem, noSelection);
  SetDisabled(app, main_form::kRecycleItem, noSelection);
}

void ListTimerTick(App& app) {
  UpdateDeleteMenuItems(app);
  // Row colouring installs itself in front of docking after every play and
  // edit; put docking back (two procedure swaps) only when that happened.
  if (app.win.GetWindowProc(app.ui.Handle(MainWindowRef())) != &docking::DockWindowProcEntry)
    docking::RehookDockWindow(app, 1);
}

void PlaylistKeyPressed(App& app, int64_t key) {
  ++app.player.listInputs;
  if (key == kKeyDelete) {
    RemoveSelectedMenuSelected(app);
  } else if (key == kKeyEnter) {
    // Stopped first, the play button starts the selected entry afresh.
    app.ui.Player(MainControl(main_form::kMediaPlayer)).Stop();
    PlayPauseButtonClicked(app);
  }
}

void PlaylistClicked(App& app) { ++app.player.listInputs; }

void PlaylistRightClicked(App& app) {
  ++app.player.listInputs;
  // The items follow the selection the click has just made, before the
  // timer's next tick.
  UpdateDeleteMenuItems(app);
  app.ui.PopupMenuAtMouse(MainControl(main_form::kDeleteMenu));
}

}  // namespace player
