#include "player/startup.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "docking/docking.h"
#include "lyrics/lyrics_window.h"
#include "player/colours.h"
#include "player/dropped_files.h"
#include "player/font_colour.h"
#include "player/main_window.h"
#include "player/play_modes.h"
#include "player/playback.h"
#include "player/recording.h"
#include "player/skin.h"
#include "player/settings_ini.h"
#include "player/song_list.h"
#include "player/user_folders.h"
#include "player/window_place.h"

namespace player {
namespace {

const char kInstanceEvent[] = "Orvik乐播放器";
const int kLyricsWindowDesignWidth = 347;

// The four play modes: the saved text and its menu item, in the order in
// which exit looks for the marked one.
struct Mode {
  const char* text;
  const char* item;
  void (*select)(App&);
};
const Mode kModes[] = {
    {"随机播放", main_form::kRandomItem, RandomModeMenuSelected},
    {"单曲循环", main_form::kSingleLoopItem, SingleLoopModeMenuSelected},
    {"顺序播放", main_form::kSequentialItem, SequentialModeMenuSelected},
    {"列表循环", main_form::kListLoopItem, ListLoopModeMenuSelected},
};

// "第几" -> skin number.

}  // namespace

void StartPlayer(App& app) {
  SetCurrentApp(&app);
  app.player.songPaths.clear();
  app.player.lyricPaths.clear();
  docking::InitDockingDefaults(app);
  app.ui.LoadWindow(MainWindowForm(), MainWindowHandler(app));
}

void MainWindowCreated(App& app) { InitializeMainWindow(app); }

void InitializeMainWindow(App& app) {
  tk::Toolkit& ui = app.ui;
  tk::Platform& sys = app.sys;
  const ControlRef main = MainWindowRef();
  const ControlRef list = MainControl(main_form::kPlaylist);

  // 1. Another instance runs: bring its window back and leave.  Only a live
  // main window of this program is touched; a stale or foreign handle in
  // "temp" is left alone.  An event made between the look and the making
  // is another instance started at the same moment.
  if (sys.OpenNamedEvent(kInstanceEvent) || !sys.CreateNamedEvent(kInstanceEvent)) {
    int64_t other = 0;
    sys.ReadRegistryNumber("temp", &other);
    tk::NativeHandle window = reinterpret_cast<tk::NativeHandle>(static_cast<intptr_t>(other));
    if (window && sys.IsProgramMainWindow(window)) sys.OpenIcon(window);
    ui.DestroyWindow(kMainWindow);
    return;
  }
  // 2. This is the one instance.
  sys.WriteRegistryNumber("temp",
                          static_cast<int64_t>(reinterpret_cast<intptr_t>(ui.Handle(main))));
  // What a save cut short by a killed process left, and a damaged settings
  // file, are dealt with before anything is read.
  sys.DiscardUnfinishedWrite(PlaylistFilePath(app));
  sys.DiscardUnfinishedWrite(SettingsFilePath(app));
  KeepDamagedSettings(app);

  // 3. Window place and volume.
  OpenWindowAtItsPlace(app, main, kMainWindowPlace, "100", "50");
  ui.SetInt(MainControl(main_form::kVolumeSlider), tk::Prop::Position,
            ReadSettingNumber(app, kLayoutSection, kVolumeKey, "72"));

  // 4. The main window keeps its width at this minus 39.
  app.player.lyricsWindowWidth = kLyricsWindowDesignWidth;

  // 5, 6. Files dropped onto the list reach the player through the relay.
  InstallMessageRelay(app, ui.Handle(list), MainControl(main_form::kRelayLabel1),
                      MainControl(main_form::kRelayLabel2));
  DragAcceptFiles(app, ui.Handle(list), true);
  app.player.dropPathBuffer.assign(255, ' ');

  // 7. Colours, then the list.
  LoadListColours(app);
  LoadSelectionColours(app);
  LoadFontColour(app);
  LoadPlaylistFile(app);

  // 8, 9. Tray icon and font colour.
  ui.SetTrayIcon(kMainWindow, "Orvik 音乐播放器");
  ApplyFontColour(app);

  // 10. First run.
  if (!sys.FileExists(SettingsFilePath(app))) {
    WriteSetting(app, kSkinSection, kSkinKey, "5");
    WriteSetting(app, kPlayModeSection, kPlayModeKey, "随机播放");
    WriteSetting(app, kAutoPlaySection, kAnswerKey, "否");
  }

  // 11. Nothing to remove in an empty list.
  if (ui.RowCount(list) == 0) {
    for (const char* item : {main_form::kRemoveSelectedItem, main_form::kRecycleItem,
                             main_form::kRemoveAllItem, main_form::kRemoveDuplicatesItem})
      ui.SetInt(MainControl(item), tk::Prop::Disabled, 1);
  }

  // 12. The lyrics folder.  It is created with its parents where lyrics are
  // first written into it; "lrc" beside the current directory is made here.
  // A PC without D: keeps its lyrics in the "lrc" folder beside the program.
  app.player.lyricsFolder = StartingLyricsFolder(app);
  sys.CreateDirectories("lrc");

  // 13. Docking: the main window joins, group move on, no work-area snapping.
  docking::SetDockSnapDistance(app, 20);
  docking::RegisterDockWindow(app, ui.Handle(main));
  docking::HookDockWindows(app, 1, 0);

  // 14. Play mode: the saved one gets the check mark.
  const std::string mode = ReadSetting(app, kPlayModeSection, kPlayModeKey);
  for (const Mode& m : kModes) {
    if (mode == m.text) m.select(app);
  }

  // 15. Skin "1" .. "14".
  const std::string skin = ReadSetting(app, kSkinSection, kSkinKey);
  for (int i = 1; i <= 14; ++i) {
    if (skin == std::to_string(i)) ApplySkin(app, kSkinTable[i - 1]);
  }

  // 16. Autoplay.
  if (ReadSetting(app, kAutoPlaySection, kAnswerKey) == "是") PlayPauseButtonClicked(app);

  // 17, 18. Lyrics window and the lyrics button's caption.
  if (ReadSetting(app, kLyricsWindowOpenSection, kAnswerKey) == "假") lyrics::OpenLyricsWindow(app);
  ui.SetText(MainControl(main_form::kLyricsButton), tk::Prop::Caption,
             ui.IsLoaded(kLyricsWindow) ? "歌词开" : "歌词关");

  // 19. Recorder format.
  ui.Recorder(MainControl(main_form::kRecorder)).SetFormat(2, 8000, 16);
}

void SaveSettingsAndExit(App& app) {
  tk::Toolkit& ui = app.ui;
  const ControlRef main = MainWindowRef();

  // 1-3. Window places, unless minimised.
  SaveWindowPlace(app, main, kMainWindowPlace);
  if (ui.IsLoaded(kLyricsWindow))
    SaveWindowPlace(app, ControlRef{kLyricsWindow, 0}, kLyricsWindowPlace);
  if (ui.IsLoaded(kSettingsWindow))
    SaveWindowPlace(app, ControlRef{kSettingsWindow, 0}, kSettingsWindowPlace);
  // 4. Volume.
  WriteSetting(
      app, kLayoutSection, kVolumeKey,
      std::to_string(ui.GetInt(MainControl(main_form::kVolumeSlider), tk::Prop::Position)));
  // 5. The first marked mode; none marked leaves the key alone.
  for (const Mode& m : kModes) {
    if (ui.GetInt(MainControl(m.item), tk::Prop::Checked)) {
      WriteSetting(app, kPlayModeSection, kPlayModeKey, m.text);
      break;
    }
  }
  // 6. Lyrics folder.
  if (!app.player.lyricsFolder.empty())
    WriteSetting(app, kLyricsSection, kLyricsFolderKey, app.player.lyricsFolder);
  // 7. This instance no longer runs.
  app.sys.DeleteRegistryValue("temp");
  // 8. Stop and close the song.  A stopped or finished song still holds its
  // device, and ending the process with a device open can crash it, so the
  // song is closed whatever its state (closing nothing does nothing).
  tk::MediaPlayer& media = ui.Player(MainControl(main_form::kMediaPlayer));
  int state = media.State();
  if (state == tk::PlayerPlaying || state == tk::PlayerPaused) media.Stop();
  media.Close();
  // 9, 10, 11.
  StopRecordingAndSave(app);
  ui.RemoveTrayIcon(kMainWindow);
  app.sys.ExitProcess(0);
  std::abort();  // not reached: ExitProcess does not return
}

void ExitMenuSelected(App& app) { SaveSettingsAndExit(app); }

int64_t MainWindowCanBeClosed(App& app) { SaveSettingsAndExit(app); }

}  // namespace player
