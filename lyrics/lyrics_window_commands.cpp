// The lyrics window as a small remote control: its transport labels, the
// always-on-top switch, the two links, the notice timer and the menu "选项".
#include "lyrics/lyrics_window_commands.h"

#include "lyrics/lyrics_display.h"
#include "lyrics/lyrics_lookup.h"
#include "lyrics/lyrics_window.h"
#include "lyrics/lyrics_download_window.h"
#include "player/app.h"
#include "player/explorer_command.h"
#include "player/main_window.h"
#include "player/main_window_events.h"
#include "player/names_outside_gbk.h"
#include "player/playback.h"
#include "player/settings_window.h"
#include "player/song_list.h"
#include "player/startup.h"
#include "player/user_folders.h"

namespace lyrics {

using player::App;
using tk::Prop;

namespace {

tk::ControlRef LyricsWindowRef() { return tk::ControlRef{player::kLyricsWindow, 0}; }

void SetVisible(App& app, const char* name, bool visible) {
  app.ui.SetInt(LyricsControl(name), Prop::Visible, visible ? 1 : 0);
}

tk::MediaPlayer& Media(App& app) {
  return app.ui.Player(player::MainControl(player::main_form::kMediaPlayer));
}

void PopUpOptionsMenu(App& app) {
  app.ui.PopupMenuAtMouse(LyricsControl(lyrics_form::kOptionsMenu));
}

bool IsFile(App& app, const std::string& path) {
  return path.find_first_not_of(' ') != std::string::npos && app.sys.FileExists(path);
}

// The lyrics file the window shows: the current song's bound file (bound
// by hand or by a download since the last lookup), else the file the last
// lookup settled on; "" when neither exists.
std::string CurrentLyricsFile(App& app) {
  const auto& p = app.player;
  const int32_t cur = p.currentSongIndex;
  if (cur >= 1 && size_t(cur) <= p.lyricPaths.size() && IsFile(app, p.lyricPaths[size_t(cur) - 1]))
    return p.lyricPaths[size_t(cur) - 1];
  if (IsFile(app, app.lyrics.lyricLookupPath)) return app.lyrics.lyricLookupPath;
  return "";
}

}  // namespace

// --- labels and links ---

void LyricsWindowPlayLabelPressed(App& app) {
  // With an empty list the main button would open the add-files dialog.
  if (app.ui.RowCount(player::MainControl(player::main_form::kPlaylist)) > 0)
    player::PlayPauseButtonClicked(app);
  const bool pauseShown = app.ui.GetText(player::MainControl(player::main_form::kPlayPauseButton),
                                         Prop::Caption) == "暂停";
  app.ui.SetText(LyricsControl(lyrics_form::kPlayLabel), Prop::Caption,
                 pauseShown ? "暂停" : "播放");
}

void LyricsWindowPreviousLabelPressed(App& app) { player::PreviousButtonClicked(app); }

void LyricsWindowNextLabelPressed(App& app) { player::NextButtonClicked(app); }

void LyricsWindowTopmostLabelReleased(App& app) {
  const bool onTop = app.ui.GetInt(LyricsWindowRef(), Prop::AlwaysOnTop) != 0;
  app.ui.SetInt(LyricsWindowRef(), Prop::AlwaysOnTop, onTop ? 0 : 1);
  app.ui.SetText(LyricsControl(lyrics_form::kTopmostLabel), Prop::Caption,
                 onTop ? "未置顶" : "已置顶");
}

void LyricsWindowMatchLinkPressed(App& app) { LyricsWindowBrowseMenuSelected(app); }

// Opened without joining the docking group; an open one comes to the front.
void LyricsWindowDownloadLinkReleased(App& app) { LoadLyricsDownloadWindow(app); }

void LyricsWindowNoticeTimerTick(App& app) {
  app.ui.SetInt(LyricsControl(lyrics_form::kNoticeTimer), Prop::Period, 999);
  SetVisible(app, lyrics_form::kNoLyricsLabel, false);
}

// --- the menu "选项" at the mouse ---

void LyricsWindowRightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowDisplayLabelRightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowStatusLabelRightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowMatchLinkRightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowDownloadLinkRightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowLine2RightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowLine3RightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowLine4RightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowLine5RightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowLine6RightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowLine7RightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowLine8RightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowLine9RightReleased(App& app) { PopUpOptionsMenu(app); }
void LyricsWindowLine10RightReleased(App& app) { PopUpOptionsMenu(app); }

// --- its items ---

void LyricsWindowBrowseMenuSelected(App& app) {
  tk::PickedFile picked;
  if (!app.ui.OpenFileDialog(LyricsControl(lyrics_form::kFileDialog), "打开歌词文件",
                             "歌词文件（*.lrc）|*.lrc", &picked) ||
      picked.path.empty())
    return;
  // A name GBK cannot write names no file the program can open (or, by
  // the system's look-alikes, another one): refused and named.
  if (picked.notGbk) {
    player::TellNamesOutsideGbk(app, {picked.path}, player::kNotBoundAsLyrics);
    return;
  }
  const std::string& file = picked.path;
  // Read after the dialog: the list may have changed while it was open.
  auto& p = app.player;
  const int32_t cur = p.currentSongIndex;
  if (cur < 1 || size_t(cur) > p.lyricPaths.size()) return;
  p.lyricPaths[size_t(cur) - 1] = file;
  player::SavePlaylistFile(app);

  // The window shows this file now, whatever a lookup still running finds
  // (loading it makes that lookup stale), and no older lines stay on it.
  SetVisible(app, lyrics_form::kMatchLink, false);
  SetVisible(app, lyrics_form::kDownloadLink, false);
  SetVisible(app, lyrics_form::kStatusLabel, false);
  ClearLyricLines(app);
  app.lyrics.lyricTimes.clear();
  app.lyrics.lyricTexts.clear();
  app.lyrics.shownLyricIndex = 0;
  LoadLrcFile(app, file);
  UpdateLyricsAtPosition(app, Media(app).PositionMs(), true);
  app.ui.SetInt(LyricsControl(lyrics_form::kSyncTimer), Prop::Period, 500);
}

void LyricsWindowLocateMenuSelected(App& app) {
  const std::string file = CurrentLyricsFile(app);
  if (!file.empty()) {
    const std::string command = player::ExplorerSelectCommand(file);
    if (!command.empty()) app.sys.RunProgram(command);
    return;
  }
  const int state = Media(app).State();
  if (state == tk::PlayerNothing || state == tk::PlayerStopped) {
    // The lyrics folder of this run (beside the program on a PC without D:).
    std::string folder = player::LyricsFolderOfRun(app);
    if (folder.size() > 3) folder.pop_back();  // the folder itself, without its final "\"
    app.sys.ShellOpen(folder);
    return;
  }
  SetVisible(app, lyrics_form::kNoLyricsLabel, true);
  app.ui.SetInt(LyricsControl(lyrics_form::kNoticeTimer), Prop::Period, 1000);
}

void LyricsWindowSettingsMenuSelected(App& app) { player::SettingsButtonClicked(app); }

void LyricsWindowResetWindowsMenuSelected(App& app) { player::ResetWindowsMenuSelected(app); }

void LyricsWindowExitMenuSelected(App& app) { player::SaveSettingsAndExit(app); }

}  // namespace lyrics
