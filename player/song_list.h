// The song list: songPaths / lyricPaths in App::player and the rows of the
// playlist view "超级列表框1", kept in step, and the playlist file.
#pragma once

#include <string>

#include "player/app.h"

namespace player {

// The playlist file: run directory + "\播放器默认列表.ini".
std::string PlaylistFilePath(App& app);
// The display title of a path: its last four bytes cut off, then the part
// after its last "\" ("c:\a.mp3" gives "a", "b.flac" gives "b.").
std::string SongTitle(const std::string& path);

// Appends an entry and its row; neither saves the file nor recolours rows.
void AddSongToPlaylist(App& app, const std::string& path, const std::string& lyricsPath = " ");
// Writes the whole list to `file` ("" = the playlist file), replacing it
// atomically; a failed write leaves the old file and is not reported.
void SavePlaylistFile(App& app, const std::string& file = "");
// Replaces the list by the file's entries ("" = the playlist file); a file
// without the header line is refused with a message and the list kept.
void LoadPlaylistFile(App& app, const std::string& file = "");
void RefreshListMenuSelected(App& app);

}  // namespace player
