// What the rest of the program calls in the lyrics subsystem.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/form.h"
#include "toolkit/toolkit.h"

namespace player { struct App; }

namespace lyrics {

// --- the lyrics window ("歌词显示窗口") ---
const tk::FormDesc& LyricsWindowForm();
// A control of the lyrics window by name ("时间标签"); aborts on a bad name.
tk::ControlRef LyricsControl(const char* name);
bool LyricsWindowLoaded(player::App& app);
tk::EventHandler LyricsWindowHandler(player::App& app);

// "歌词按钮": closes the window when it is loaded, else opens it.
void LyricsButtonClicked(player::App& app);
void OpenLyricsWindow(player::App& app);
// Saves the place (unless minimised) and the flag, destroys the
// window.
void CloseLyricsWindow(player::App& app);
void LyricsWindowCreated(player::App& app);
int64_t LyricsWindowCanBeClosed(player::App& app);  // closes; answers 0

// Lyric colours: "\歌词设置.INI" into lyricColour / lyricHighlightColour
// (0x00BBGGRR; defaults 12632256 and 128).
void LoadLyricColours(player::App& app);
// Colours the ten other line labels and the current one; the state's
// colours, or the given ones.
void ApplyLyricColours(player::App& app);
void ApplyLyricColours(player::App& app, int32_t normal, int32_t highlight);
void SetUpLyricLineLabels(player::App& app, int32_t normal = 0, int32_t highlight = 0xFFFFFF);

// --- lyric display ---
// Shows the lines for the position; 0 when there are no lyrics or the
// window is not loaded, else 1.
int UpdateLyricsAtPosition(player::App& app, int64_t positionMs, bool force);
// Writes the eleven labels around line `index` (1-based; 0 = before the
// first).
void ShowLyricLinesAround(player::App& app, int32_t index);
// Empties the eleven line labels (also when playback stops).
void ClearLyricLines(player::App& app);
void LyricsWindowSyncTimerTick(player::App& app);

// --- finding and loading lyrics ---
// A background lookup of the current song's lyrics (while the lyrics
// window is loaded): found, read and parsed on a worker, shown on the GUI
// thread.  Only the lookup started last is applied.
void StartLyricLookup(player::App& app);
// The same lookup, done at once on the calling (GUI) thread.
void FindAndLoadCurrentLyrics(player::App& app);
// Reads and parses the file into lyricTimes / lyricTexts at once; a
// running lookup no longer applies.  0 (arrays untouched) when there is no
// such file, else 1 when a line held "]".
int LoadLrcFile(player::App& app, const std::string& path);
// Waits for the running lookups and applies their results now (headless
// runs and tests; the Windows program applies them from its message loop).
void FinishLyricLookups(player::App& app);

}  // namespace lyrics
