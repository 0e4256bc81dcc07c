// Files whose names GBK cannot write.  Every text of the program is GBK, so
// such a file can be neither listed nor opened: the system gives its name
// with "?" for each character GBK has no form for, and that name leads
// nowhere.  Each way of adding songs (the add-files dialog, the folder
// scan, a drop) refuses such files, gathers their names as shown and tells
// the user once, after the command, how many and which; so does binding a
// lyrics file by hand.
#pragma once

#include <string>
#include <vector>

#include "player/app.h"

namespace player {

// What was not done with the refused files: the list's own words.
inline constexpr char kNotAddedToList[] = "没有加入列表";
// A lyrics file chosen by hand (lyrics window, "打开歌词文件").
inline constexpr char kNotBoundAsLyrics[] = "没有作为歌词使用";

// The message for the refused names (full paths as shown, a folder's
// ending in "\"): their number, the first kMaxNamesShown of them, one a
// line, what was not done with them (`refused`), and what the user can do.
std::string NamesOutsideGbkText(const std::vector<std::string>& names,
                                const char* refused = kNotAddedToList);
// Shows that message (a warning with an OK button); nothing when `names` is
// empty.
void TellNamesOutsideGbk(App& app, const std::vector<std::string>& names,
                         const char* refused = kNotAddedToList);

inline constexpr size_t kMaxNamesShown = 10;

}  // namespace player
