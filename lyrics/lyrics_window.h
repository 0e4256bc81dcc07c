// The lyrics window: its form, opening and closing it, its lines' colours.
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
// Saves the place (unless parked at top -32000) and the flag, destroys the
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

}  // namespace lyrics
