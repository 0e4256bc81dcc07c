// Run-wide state of the lyrics subsystem (owned by lyrics/).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lyrics {

struct LyricsState {
  std::vector<int32_t> lyricTimes;     // ms, sorted
  std::vector<std::string> lyricTexts; // GBK, parallel to lyricTimes
};

}  // namespace lyrics
