// Playback: the transport of the main window, the walk past entries that do
// not play, and the time display.
#pragma once

#include <cstdint>
#include <string>

#include "player/app.h"

namespace player {

// --- transport ---
// Plays entry n (1-based); numbers outside 1..count are ignored.  A missing
// file, or one the player cannot open, is skipped in the last skip
// direction with a red notice on the canvases.
void PlaySongAt(App& app, int n);
// Plays entry n or, when its file is missing or does not play, the first
// entry after it that plays, stepping by `step` (+1 or -1) and, when `wraps`,
// from one end of the list to the other, each entry tried at most once.
// When none plays and no song is left loaded, the screen shows the stopped
// player.
void PlaySongWalking(App& app, int n, int step, bool wraps);
// True when the loaded song, now at `positionMs`, has run ahead of the clock
// since it last set off (it "ended" without playing), or still stands where
// it set off though more than its length has passed.  Remembers a song seen
// playing, which is never called unplayable afterwards.
bool SongFailsToPlay(App& app, int64_t positionMs);
// The loaded song does not play: the notice, then on with the walk that
// started it.
void SkipSongThatFailsToPlay(App& app);
void PlayPauseButtonClicked(App& app);
void NextButtonClicked(App& app);
void PreviousButtonClicked(App& app);
void StopButtonClicked(App& app);
// Stops the player when the entry being played has left the list.
void StopPlaybackForRemovedSong(App& app);
void SongProgressBarChanged(App& app);
void VolumeSliderChanged(App& app);
void PlaylistDoubleClicked(App& app);
void PlayMenuSelected(App& app);
void NextMenuSelected(App& app);
void PreviousMenuSelected(App& app);
void StopMenuSelected(App& app);

// "mm:ss", each part below 10 with a leading "0" (245 gives "04:05",
// 6000 gives "100:00").
std::string FormatPlayTime(int64_t seconds);
// A uniformly random entry number from 1 to the count; 0 for an empty list.
int PickRandomSong(App& app);

}  // namespace player
