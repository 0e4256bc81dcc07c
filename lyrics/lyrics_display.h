// Showing the lyric lines of the lyrics window at the play position.
#pragma once

#include <cstdint>

namespace player {
struct App;
}

namespace lyrics {

// Shows the lines for the position; 0 when there are no lyrics or the
// window is not loaded, else 1.
int UpdateLyricsAtPosition(player::App& app, int64_t positionMs, bool force);
// Writes the eleven labels around line `index` (1-based; 0 = before the
// first).
void ShowLyricLinesAround(player::App& app, int32_t index);
// Empties the eleven line labels (also when playback stops).
void ClearLyricLines(player::App& app);
// The lines at the player's position, written again (the sync timer's tick).
void LyricsWindowSyncTimerTick(player::App& app);

}  // namespace lyrics
