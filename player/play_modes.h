// What runs by itself while a song plays: the play-time timer, the end of a
// track as the play modes take it, the title marquee and the four mode
// toggles of the menu.
#pragma once

#include <string>

#include "player/app.h"

namespace player {

void PlayTimeTimerTick(App& app);
void HandleTrackEnd(App& app);
void SongScrollTimerTick(App& app);
void SingleLoopModeMenuSelected(App& app);
void ListLoopModeMenuSelected(App& app);
void SequentialModeMenuSelected(App& app);
void RandomModeMenuSelected(App& app);

// The window caption moved on by one character: a leading two-byte GBK
// character moves to the end whole, anything else by one byte.
std::string RotateCaption(const std::string& caption);

}  // namespace player
