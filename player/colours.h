// The colour files beside the program: decimal colour values, two of them
// joined by "---" or one alone.
#pragma once

#include <cstdint>
#include <string>

#include "player/app.h"

namespace player {

// The colour files' names, each an ending for the run directory.
inline constexpr char kListColourFile[] = "\\背景颜色设置.INI";
inline constexpr char kSelectionColourFile[] = "\\选中颜色设置.INI";
inline constexpr char kFontColourFile[] = "\\字体颜色设置.INI";
inline constexpr char kLyricColourFile[] = "\\歌词设置.INI";

// Reads a two-value colour file into `first` and `second`: a missing file,
// or one that does not split into exactly two pieces at "---", gives both
// defaults; a piece that is no number gives 0.
void LoadColourPair(App& app, const std::string& path, int32_t* first, int32_t* second,
                    int32_t firstDefault, int32_t secondDefault);

// kListColourFile: playing-row text and back colours.
void LoadListColours(App& app, const std::string& file = "");
// kSelectionColourFile: selected-row text and back colours.
void LoadSelectionColours(App& app, const std::string& file = "");
// kFontColourFile: the interface font colour (any existing file counts).
void LoadFontColour(App& app, const std::string& file = "");

}  // namespace player
