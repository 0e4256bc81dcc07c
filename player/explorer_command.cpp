#include "player/explorer_command.h"

#include "toolkit/gbk.h"

namespace player {

std::string ExplorerSelectCommand(const std::string& path) {
  bool endsWithSeparator = false;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c < 0x20 || c == 0x7F || c == '"') return "";
    endsWithSeparator = c == '\\';
    if (tk::gbk::IsLeadByte(c)) {
      // A lead byte needs its trail byte (which may be "\"); a stray one
      // could pair with the closing quote or let a quote after it through.
      if (!tk::gbk::IsDoubleByteAt(path, i)) return "";
      ++i;
    }
  }
  if (path.empty() || endsWithSeparator) return "";
  return "explorer.exe  /select,\"" + path + "\"";
}

}  // namespace player
