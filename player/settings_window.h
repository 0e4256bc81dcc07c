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
#include "toolkit/routes.h"
#include "toolkit/toolkit.h"

namespace player {

// The names of the settings window's controls, as its form defines them (a menu item's
// name is its caption).  Routes and lookups use these, never the texts, so
// that a misspelt name does not build.
namespace settings_form {
inline constexpr char kPlayerGroup[] = "分组框2";
inline constexpr char kSkinGroup[] = "分组框3";
inline constexpr char kSkinCaption[] = "皮肤选择";
inline constexpr char kSkinCombo[] = "组合框";
inline constexpr char kAutoPlayGroup[] = "分组框5";
inline constexpr char kAutoPlayLabel[] = "透明标签2";
inline constexpr char kAutoPlayCheck[] = "选择框1";
inline constexpr char kColourGroup[] = "分组框6";
inline constexpr char kFontColourCaption[] = "透明标签1";
inline constexpr char kFontColourPicker[] = "字体颜色选择器";
inline constexpr char kListGroup[] = "分组框4";
inline constexpr char kBackColourCaption[] = "皮肤选择1";
inline constexpr char kBackColourPicker[] = "背景颜色选择器";
inline constexpr char kBackSwapColourCaption[] = "皮肤选择2";
inline constexpr char kBackSwapColourPicker[] = "背景交换颜色选择器";
inline constexpr char kSelectedColourCaption[] = "皮肤选择3";
inline constexpr char kSelectedColourPicker[] = "选中颜色选择器";
inline constexpr char kSelectedSwapColourCaption[] = "皮肤选择4";
inline constexpr char kSelectedSwapColourPicker[] = "选中交换颜色选择器";
inline constexpr char kLyricsGroup[] = "分组框1";
inline constexpr char kLyricColourCaption[] = "标签3";
inline constexpr char kLyricColourPicker[] = "歌词颜色选择器";
inline constexpr char kHighlightColourCaption[] = "标签4";
inline constexpr char kHighlightColourPicker[] = "高亮歌词颜色选择器";
}  // namespace settings_form

const tk::FormDesc& SettingsWindowForm();
// A control of the settings window by name ("组合框"); aborts on a bad name.
tk::ControlRef SettingsControl(const char* name);
inline tk::ControlRef SettingsWindowRef() { return tk::ControlRef{kSettingsWindow, 0}; }
// The window's routes; the handler runs them.
const tk::RouteTable<App>& SettingsWindowRoutes();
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
