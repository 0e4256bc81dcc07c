// The lyrics window: its form, opening and closing it, its lines' colours.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/form.h"
#include "toolkit/routes.h"
#include "toolkit/toolkit.h"

namespace player {
struct App;
}

namespace lyrics {

// The names of the lyrics window's controls, as its form defines them (a menu item's
// name is its caption).  Routes and lookups use these, never the texts, so
// that a misspelt name does not build.
namespace lyrics_form {
inline constexpr char kNowPlayingLabel[] = "时间标签1";
inline constexpr char kNotPlayingLabel[] = "没有播放标签";
inline constexpr char kCanvas[] = "画板1";
inline constexpr char kPreviousLabel[] = "上一曲标签";
inline constexpr char kPlayLabel[] = "播放标签";
inline constexpr char kNextLabel[] = "下一曲标签";
inline constexpr char kTimeLabel[] = "时间标签";
inline constexpr char kSlashLabel[] = "斜杠标签";
inline constexpr char kTotalTimeLabel[] = "总时间标签";
inline constexpr char kTopmostLabel[] = "置顶";
inline constexpr char kUpperRule[] = "透明标签13";
inline constexpr char kLowerRule[] = "透明标签14";
inline constexpr char kLine1[] = "透明标签1";
inline constexpr char kLine2[] = "透明标签2";
inline constexpr char kLine3[] = "透明标签3";
inline constexpr char kLine4[] = "透明标签4";
inline constexpr char kLine5[] = "透明标签5";
inline constexpr char kLine6[] = "透明标签6";
inline constexpr char kLine7[] = "透明标签7";
inline constexpr char kLine8[] = "透明标签8";
inline constexpr char kLine9[] = "透明标签9";
inline constexpr char kLine10[] = "透明标签10";
inline constexpr char kLine11[] = "透明标签11";
inline constexpr char kBottomLabel[] = "透明标签12";
inline constexpr char kStatusLabel[] = "标签";
inline constexpr char kMatchLink[] = "没有找到1";
inline constexpr char kDownloadLink[] = "没有找到2";
inline constexpr char kNoLyricsLabel[] = "透明标签15";
inline constexpr char kDisplayLabel[] = "歌词显示";
inline constexpr char kCloseButton[] = "关闭按钮";
inline constexpr char kFileDialog[] = "通用对话框1";
inline constexpr char kSyncTimer[] = "时钟1";
inline constexpr char kNoticeTimer[] = "时钟2";
inline constexpr char kOptionsMenu[] = "选项";
inline constexpr char kDownloadItem[] = "歌词下载";
inline constexpr char kBrowseItem[] = "浏览歌词";
inline constexpr char kLocateItem[] = "歌词定位";
inline constexpr char kSeparator1[] = "选项分隔1";
inline constexpr char kSettingsItem[] = "软件设置";
inline constexpr char kResetWindowsItem[] = "重置窗口";
inline constexpr char kSeparator2[] = "选项分隔2";
inline constexpr char kAboutItem[] = "关于/帮助";
inline constexpr char kSeparator3[] = "选项分隔3";
inline constexpr char kExitItem[] = "退出程序";
}  // namespace lyrics_form

// --- the lyrics window ("歌词显示窗口") ---
const tk::FormDesc& LyricsWindowForm();
// A control of the lyrics window by name ("时间标签"); aborts on a bad name.
tk::ControlRef LyricsControl(const char* name);
bool LyricsWindowLoaded(player::App& app);
// The window's routes; the handler runs them.
const tk::RouteTable<player::App>& LyricsWindowRoutes();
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
