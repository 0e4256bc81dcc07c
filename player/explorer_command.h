// The command line that opens Explorer with a file selected.
#pragma once

#include <string>

namespace player {

// "explorer.exe  /select," and the path in double quotes, so that a comma or
// a space in it stays part of the path.  "" when the path cannot name a file
// and could change the command (empty, a double quote or a control
// character in it, a GBK lead byte without its trail byte, or a "\" at its
// end, which would escape the quote).
std::string ExplorerSelectCommand(const std::string& path);

}  // namespace player
