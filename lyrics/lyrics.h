// What the player core calls in the lyrics subsystem.
#pragma once

namespace player { struct App; }

namespace lyrics {

void StartLyricLookup(player::App& app);
void ClearLyricLines(player::App& app);
void OpenLyricsWindow(player::App& app);
void CloseLyricsWindow(player::App& app);
void LyricsButtonClicked(player::App& app);
void LoadLyricColours(player::App& app);
void ApplyLyricColours(player::App& app);

}  // namespace lyrics
