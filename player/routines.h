// Routines of the player that other files of the program will provide.
//
// Each one here is a seam: the main window's handler and the start-up call
// it by its final name and signature, and pending.cpp gives it a body that
// does nothing until the file that really implements it arrives.  Whoever
// implements a routine deletes its body from pending.cpp (the declaration
// may move to that file's own header; keep it reachable from here by
// including that header).  Nothing here pretends to work.
#pragma once

#include <cstdint>

#include "player/app.h"
#include "player/add_songs.h"
#include "player/colours.h"
#include "player/dropped_files.h"  // InstallMessageRelay, DragAcceptFiles, Label1/2Feedback
#include "player/main_window_events.h"
#include "player/playback.h"
#include "player/row_colour.h"

namespace player {

// --- editing the playlist ---
void PlaylistKeyPressed(App& app, int64_t key);
void PlaylistRightClicked(App& app);
void ListTimerTick(App& app);
void RemoveSelectedMenuSelected(App& app);
void RemoveAllMenuSelected(App& app);
void RemoveDuplicatesMenuSelected(App& app);
void DeleteToRecycleBinMenuSelected(App& app);
void LocateFileMenuSelected(App& app);

// --- recording ---
void RecordButtonClicked(App& app);
void RecordMenuSelected(App& app);
void StopRecordingAndSave(App& app);

// --- song search, about, settings and skins ---
void FindButtonClicked(App& app);
void AboutButtonClicked(App& app);
void SettingsButtonClicked(App& app);
void SettingsMenuSelected(App& app);
void ApplySkin(App& app, int skinNumber);

}  // namespace player
