// The colour files beside the program: decimal colour values, two of them
// joined by "---" or one alone.
#pragma once

#include <cstdint>
#include <string>

#include "player/app.h"

namespace player {

// Reads a two-value colour file into `first` and `second`: a missing file,
// or one that does not split into exactly two pieces at "---", gives both
// defaults; a piece that is no number gives 0.
void LoadColourPair(App& app, const std::string& path, int32_t* first, int32_t* second,
                    int32_t firstDefault, int32_t secondDefault);

// "\背景颜色设置.INI": playing-row text and back colours.
void LoadListColours(App& app, const std::string& file = "");
// "\选中颜色设置.INI": selected-row text and back colours.
void LoadSelectionColours(App& app, const std::string& file = "");
// "\字体颜色设置.INI": the interface font colour (any existing file counts).
void LoadFontColour(App& app, const std::string& file = "");

}  // namespace player
