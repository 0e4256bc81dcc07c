#include "player/explorer_command.h"

namespace player {

std::string ExplorerSelectCommand(const std::string& path) {
  bool endsWithSeparator = false;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (c < 0x20 || c == 0x7F || c == '"') return "";
    endsWithSeparator = c == '\\';
    if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) ++i;  // a GBK trail byte may be "\"
  }
  if (path.empty() || endsWithSeparator) return "";
  return "explorer.exe  /select,\"" + path + "\"";
}

}  // namespace player
