// The lyrics window's commands: its transport labels, the always-on-top
// switch, the two links, the notice timer, the menu "选项" and the
// right-button routines that pop it up.  The window's event handler
// (lyrics_window.cpp) routes its events here.
#pragma once

#include <string>

namespace player {
struct App;
}

namespace lyrics {

// Labels and links (left button).
// "播放标签": play or pause through the main window's button (nothing when
// the playlist is empty), then mirrors that button's caption.
void LyricsWindowPlayLabelPressed(player::App& app);
void LyricsWindowPreviousLabelPressed(player::App& app);
void LyricsWindowNextLabelPressed(player::App& app);
// "置顶": switches always-on-top; the label reads "已置顶" / "未置顶".
void LyricsWindowTopmostLabelReleased(player::App& app);
// "没有找到1": binds a lyrics file chosen by hand (as "浏览歌词").
void LyricsWindowMatchLinkPressed(player::App& app);
// "没有找到2": loads the lyrics download window (no docking); brings it to
// the front when it is open already.
void LyricsWindowDownloadLinkReleased(player::App& app);

// "时钟2": hides the notice "此歌曲没有歌词！".
void LyricsWindowNoticeTimerTick(player::App& app);

// Right button released: each pops up "选项" at the mouse.
void LyricsWindowRightReleased(player::App& app);
void LyricsWindowDisplayLabelRightReleased(player::App& app);
void LyricsWindowStatusLabelRightReleased(player::App& app);
void LyricsWindowMatchLinkRightReleased(player::App& app);
void LyricsWindowDownloadLinkRightReleased(player::App& app);
void LyricsWindowLine2RightReleased(player::App& app);
void LyricsWindowLine3RightReleased(player::App& app);
void LyricsWindowLine4RightReleased(player::App& app);
void LyricsWindowLine5RightReleased(player::App& app);
void LyricsWindowLine6RightReleased(player::App& app);
void LyricsWindowLine7RightReleased(player::App& app);
void LyricsWindowLine8RightReleased(player::App& app);
void LyricsWindowLine9RightReleased(player::App& app);
void LyricsWindowLine10RightReleased(player::App& app);

// The items of "选项" (besides "歌词下载" and "关于/帮助").
// "浏览歌词": binds the chosen file to the current song, saves the playlist
// and shows the file's lyrics at once; a lookup still running is dropped.
void LyricsWindowBrowseMenuSelected(player::App& app);
// "歌词定位": selects the current lyrics file in Explorer; with none, opens
// the lyrics folder when nothing plays, else shows "此歌曲没有歌词！" for
// about a second.
void LyricsWindowLocateMenuSelected(player::App& app);
void LyricsWindowSettingsMenuSelected(player::App& app);
void LyricsWindowResetWindowsMenuSelected(player::App& app);
// "退出程序": saves the settings and ends the program.
void LyricsWindowExitMenuSelected(player::App& app);

}  // namespace lyrics
