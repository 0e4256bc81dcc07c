// The settings window "歌词窗口设置": skin, autoplay at launch and the seven
// colours.  Every opener toggles it; closing it (an opener again or its
// close box) applies the choices, writes them to "\设置.INI" and the four
// colour files, fades the window out and destroys it.
//
// While it is open the skin combo box and the font colour picker act at
// once; the other pickers and the autoplay check box act when it closes.
#pragma once

#include <cstdint>
#include <string>

#include "player/app.h"
#include "toolkit/form.h"
#include "toolkit/toolkit.h"

namespace player {

const tk::FormDesc& SettingsWindowForm();
// A control of the settings window by name ("组合框"); aborts on a bad name.
tk::ControlRef SettingsControl(const char* name);
inline tk::ControlRef SettingsWindowRef() { return tk::ControlRef{kSettingsWindow, 0}; }
tk::EventHandler SettingsWindowHandler(App& app);

// The skin number of a combo entry ("皮肤3" -> 6); 0 for any other text.
int SkinNumberOfEntry(const std::string& entry);

// "设置按钮", "软件设置(&O)" and the lyrics window's "软件设置": open the
// window and join it to the docking group, or apply and close it.
void SettingsButtonClicked(App& app);
void SettingsMenuSelected(App& app);

void SettingsWindowCreated(App& app);
// Applies and stores every choice, fades the window out and destroys it.
// When a file could not be written the user is told after the window has
// closed (the choices still hold for this run).
void ApplySettingsAndClose(App& app);
// The close box: applies and closes; answers 0 (the window is gone).
int64_t SettingsWindowCanBeClosed(App& app);
void SettingsWindowAutoPlayLabelPressed(App& app);
void SettingsWindowFontColourChanged(App& app);
void SettingsWindowSkinComboSelected(App& app);

}  // namespace player
