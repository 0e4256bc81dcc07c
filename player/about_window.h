// The about window: a few lines on the player and a link to a decoder
// download page.  It closes by itself five seconds after it opens, or at
// once when the text is clicked.  It is not docked and keeps no settings.
//
// The download page is a setting: "\设置.INI" [关于窗口] "解码器下载地址"
// (kCodecDownloadDefault when the key is missing or empty).  Only an http://
// or https:// address made of URL characters is ever opened; anything else
// is refused with a message.
#pragma once

#include <string>

#include "player/app.h"
#include "toolkit/form.h"
#include "toolkit/routes.h"
#include "toolkit/toolkit.h"

namespace player {

// The names of the about window's controls, as its form defines them (a menu item's
// name is its caption).  Routes and lookups use these, never the texts, so
// that a misspelt name does not build.
namespace about_form {
inline constexpr char kTextLabel[] = "透明标签1";
inline constexpr char kLink[] = "超级链接框1";
inline constexpr char kCountdownLabel[] = "透明标签2";
inline constexpr char kCloseTimer[] = "时钟1";
}  // namespace about_form

inline constexpr char kCodecDownloadDefault[] = "https://github.com/Nevcairiel/LAVFilters/releases";

const tk::FormDesc& AboutWindowForm();
// A control of the about window by name ("超级链接框1"); aborts on a bad name.
tk::ControlRef AboutControl(const char* name);
inline tk::ControlRef AboutWindowRef() { return tk::ControlRef{kAboutWindow, 0}; }
// The window's routes; the handler runs them.
const tk::RouteTable<App>& AboutWindowRoutes();
tk::EventHandler AboutWindowHandler(App& app);

// "关于按钮": the same as the lyrics window's "关于/帮助".
void AboutButtonClicked(App& app);
void AboutWindowCreated(App& app);
void AboutWindowCloseTimerTick(App& app);
void AboutWindowTextLabelPressed(App& app);
// Destroys the window (it keeps nothing); its timer, its text, Enter and Esc.
void CloseAboutWindow(App& app);
// "点击下载": opens the download page; the window stays until its timer.
void AboutWindowLinkClicked(App& app);

// The download page's address from the settings file, or the default.
std::string CodecDownloadAddress(App& app);
// True for "http://host..." or "https://host..." (scheme in any case) of at
// most 2048 bytes, every byte a URL character (no spaces, quotes, controls
// or non-ASCII bytes).
bool IsWebAddress(const std::string& address);

}  // namespace player

namespace lyrics {
// "关于/帮助" of the lyrics window's menu "选项": loads the about window; when
// it is open already, brings it to the front and gives it five seconds more.
void LyricsWindowAboutMenuSelected(player::App& app);
}  // namespace lyrics
