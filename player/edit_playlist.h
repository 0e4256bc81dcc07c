// Editing the playlist: the commands of the menu "删除" (remove the selected
// entry, remove all, remove duplicate titles, move a song to the recycle bin,
// show a song in Explorer), the playlist's keys and right click, and the list
// timer that enables those commands.  Every edit keeps songPaths, lyricPaths,
// the rows of "超级列表框1" and currentSongIndex in step, marks the playing
// row afresh and rewrites the playlist file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/app.h"

namespace player {

// The user's own clicks and keys in the list.  Each ends a walk past
// unplayable entries where it stands (PlayerState::listInputs), so that the
// row the user chose stays the selected one and every edit acts on it.
//
// Delete (46) removes the selected entry; Enter (13) stops the player and
// starts the selected entry from its beginning (a random one when no row is
// selected).
void PlaylistKeyPressed(App& app, int64_t key);
void PlaylistClicked(App& app);
// Pops up the menu "删除" at the mouse.
void PlaylistRightClicked(App& app);
// Every 10 ms: enables the "删除" items that fit the list and its selection,
// and puts the docking procedure back in front of the main window's chain.
void ListTimerTick(App& app);
// The enabling part of ListTimerTick.
void UpdateDeleteMenuItems(App& app);

void RemoveSelectedMenuSelected(App& app);
void RemoveAllMenuSelected(App& app);
void RemoveDuplicatesMenuSelected(App& app);
// Which rows one run of "去除重复(&S)" takes out, given the rows' titles in
// list order: each row, from the top, takes out the first later row of the
// same title (compared byte for byte) that is still there.
std::vector<bool> DuplicateRowsToRemove(const std::vector<std::string>& titles);
void DeleteToRecycleBinMenuSelected(App& app);
void LocateFileMenuSelected(App& app);

}  // namespace player
