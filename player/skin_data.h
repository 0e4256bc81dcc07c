// The skin data blocks: one block in the skin engine's format for each of
// the 33 skins, built at compile time from its colours.
#pragma once

#include <string>

namespace player {

constexpr int kSkinDataCount = 33;  // skinData: skin numbers 1 .. 33
// The skin block of `skinNumber` in the engine's format; empty outside 1..33.
std::string SkinData(int skinNumber);

}  // namespace player
