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
// atomically, as GBK; a failed write leaves the old file and is told once
// (SaveUserFile).  A playlist file that could not be read, nor kept, is not
// written.
void SavePlaylistFile(App& app, const std::string& file = "");
// Replaces the list by the file's entries ("" = the playlist file); lines
// that name no file are skipped.  A file saved by an editor as UTF-8 (with
// or without a byte-order mark, well-formed, every character one GBK can
// write) is read as well.  A file without the header line, or that cannot be
// read, is refused with a message and the list kept; the playlist file's
// bytes are then kept beside it ("播放器默认列表(无法读取).ini"), since the
// next save writes over it.
void LoadPlaylistFile(App& app, const std::string& file = "");
void RefreshListMenuSelected(App& app);

}  // namespace player
