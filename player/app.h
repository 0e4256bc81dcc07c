// The program's run-wide state and the layers it runs on.
//
// The player's routines are free functions over App; each subsystem keeps
// its own state struct here.  One App exists per process (per test in the
// native tests).
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "docking/dock_state.h"
#include "lyrics/lyrics_state.h"
#include "toolkit/platform.h"
#include "toolkit/toolkit.h"

namespace player {

using tk::ControlRef;
class DropServices;  // player/dropped_files.h
class SkinEngine;    // player/skin.h

// Window ids of the program's forms (each window exists at most once).
enum WindowId : int {
  kMainWindow = 1,
  kLyricsWindow = 2,
  kSettingsWindow = 3,
  kSongSearchWindow = 4,
  kAboutWindow = 5,
  kLyricsDownloadWindow = 6,
};

// Row colouring of list views: one registration per (parent, list), held
// as parallel arrays with one index.  Rows and colours are decimal texts
// joined by "|" ("4|7"), in the same order.
struct RowColourState {
  std::vector<ControlRef> rowColourLists;
  std::vector<ControlRef> rowColourParents;
  std::vector<std::string> rowColourRows;
  std::vector<std::string> rowColourTextColours;
  std::vector<std::string> rowColourBackColours;
  // Every parent window subclassed so far, once each, and the procedure
  // that its subclassing replaced.
  std::vector<tk::NativeHandle> rowColourParentWindows;
  std::vector<tk::WindowProc> rowColourOldProcs;
};

struct PlayerState {
  // Song list: two parallel 1-based arrays, stored 0-based here
  // (songPaths[i - 1] is entry i).
  std::vector<std::string> songPaths;
  std::vector<std::string> lyricPaths;  // " " = no lyrics file bound
  int32_t currentSongIndex = 0;         // 1-based, 0 = none

  // Playback.
  int volume = 0;
  int skipDirection = 0;    // 0 after next, 1 after previous
  uint32_t songStarts = 0;  // PlaySongAt calls so far: a newer one ends an older walk
  bool progressUpdating = false;
  std::string marqueeText;
  int16_t marqueeTextLength = 0;
  int16_t marqueeX = 0;
  std::vector<std::string> titleParts;
  // The walk past unplayable entries that started the loaded song; a song
  // found at a tick not to play goes on with it.
  int walkStep = 1;        // +1 down the list, -1 up
  bool walkWraps = false;  // past one end of the list comes the other
  int walkLeft = 0;        // entries it may still try
  // The user's clicks and keys in the list so far, and their count when the
  // running walk set off: one more means the user chose a row meanwhile,
  // and the walk ends there rather than carry the selection on from it.
  uint32_t listInputs = 0;
  uint32_t walkListInputs = 0;
  // Where and when the player last set off, to tell a file that plays from
  // one that only says so.
  int64_t playFromMs = 0;
  int64_t playClockMs = 0;
  bool playSeen = false;       // the loaded song has been seen on its way
  bool stoppedByWalk = false;  // a walk found nothing to play and showed the stopped player
  int64_t noticeUntilMs = 0;   // the marquee leaves a red notice standing until then

  // Colours (0x00BBGGRR).
  int32_t playingRowTextColour = 255;
  int32_t playingRowBackColour = 15527148;
  int32_t selectedRowTextColour = 16777215;
  int32_t selectedRowBackColour = 6316128;
  int32_t fontColour = 6316128;
  int32_t lyricColour = 0;
  int32_t lyricHighlightColour = 0;

  // Start-up.
  int lyricsWindowWidth = 0;
  std::string lyricsFolder;
  // Files of the user's that cannot be saved, each told to the user once a run.
  std::set<std::string> unsavableFilesTold;
  // The list file could not be read, nor a copy of it kept: it is not
  // written over this run.
  bool listFileNotKept = false;
  // Why the settings file could not be read at start (None: it could, or
  // there was none): it is not written over this run.
  tk::ReadFault settingsUnreadAtStart = tk::ReadFault::None;
  // Set while a command saves several files and tells their failures in one
  // message (TellOnce).
  std::vector<std::string>* gatheredSaveFailures = nullptr;

  // Adding songs.
  int32_t folderScanFileCount = 0;
  // Music files (and folders) of the running folder scan whose names GBK
  // cannot write: refused, told of when the scan ends.
  std::vector<std::string> folderScanRefusedNames;

  // Dropped files.
  int32_t relayedMessageId = 0;
  std::string dropPathBuffer;
  int32_t droppedFileCount = 0;
  int32_t droppedFileNumber = 0;
  bool dropRelayInstalled = false;  // the relay library reports the list's messages

  // Song search (kept for the whole run; the search window does not reset it).
  bool searchFound = false;     // the last search found a row
  int32_t searchRowNumber = 0;  // 1-based counter of the row being tested
  int32_t searchMatchRow = 0;   // 0-based row of the match

  // Recording.
  int32_t recordingCount = 0;  // recordings saved in this run
  std::string recordingPath;   // the one saved last

  RowColourState rowColour;
};

struct App {
  App(tk::Toolkit& ui, tk::Platform& sys, tk::NativeWindows& win) : ui(ui), sys(sys), win(win) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  tk::Toolkit& ui;
  tk::Platform& sys;
  tk::NativeWindows& win;

  PlayerState player;
  lyrics::LyricsState lyrics;
  docking::DockState dock;
  DropServices* drop = nullptr;  // the relay library and shell drop calls
  SkinEngine* skin = nullptr;    // the skin engine library; none: no skins

  std::mt19937 random{std::random_device{}()};  // one generator for the run
};

// The process's App, for window procedures that the platform calls without
// a context (docking, row colouring).  Set by the start routine.
App* CurrentApp();
void SetCurrentApp(App* app);

}  // namespace player
