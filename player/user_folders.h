// Where the player puts what it makes for the user on drive D: (recordings,
// downloaded lyrics), and where it puts them on a PC without that drive: a
// folder of the same job beside the program.
#pragma once

#include <string>

#include "player/app.h"

namespace player {

// The lyrics folder, with its final "\".
inline constexpr char kLyricsFolder[] = "d:\\Program Files\\音乐播放器\\lrc\\";
// Beside the program: the lyrics folder on a PC without D:.
inline constexpr char kSpareLyricsFolder[] = "\\lrc";

// The folder `name` (a literal starting with "\": "\我的录音") in the run
// directory, made when it is missing; with a final "\".
std::string SpareFolder(App& app, const std::string& name);

// The lyrics folder of this run, set at start-up: kLyricsFolder, unless its
// drive is not there; then the spare "lrc" folder beside the program.
// Nothing is made on D: here: the folder there is made where lyrics are
// first written into it (MakeLyricsFolder).
std::string StartingLyricsFolder(App& app);

// The lyrics folder of this run as it stands, with its final "\":
// `lyricsFolder`, or kLyricsFolder before start-up has set it.  Nothing is
// made.
std::string LyricsFolderOfRun(App& app);

// The lyrics folder made for a write, with a final "\": `lyricsFolder` with
// its parents; when that cannot be made (no such drive, a read-only disc,
// a file in the way), the spare "lrc" folder beside the program, which then
// stays the lyrics folder for the rest of the run, so that the lookup and
// "歌词定位" look where the lyrics went.
std::string MakeLyricsFolder(App& app);

}  // namespace player
