// The lyrics window's commands: its transport labels, the always-on-top
// switch, the two links, the notice timer and the menu "选项" with the
// right-button routines that pop it up.  NOT BUILT YET: every routine here
// does nothing until the lyrics window commands are written; the window's
// event handler already routes its events to them.
#pragma once

namespace player { struct App; }

namespace lyrics {

// Labels and links (left button).
void LyricsWindowPlayLabelPressed(player::App& app);
void LyricsWindowPreviousLabelPressed(player::App& app);
void LyricsWindowNextLabelPressed(player::App& app);
void LyricsWindowTopmostLabelReleased(player::App& app);
void LyricsWindowMatchLinkPressed(player::App& app);
void LyricsWindowDownloadLinkReleased(player::App& app);
// The lyrics search and download window, loaded modeless when it is not
// loaded yet (the window id is player::kLyricsDownloadWindow).  No docking.
void LoadLyricsDownloadWindow(player::App& app);

// "时钟2".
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

// The items of "选项".
void LyricsWindowDownloadMenuSelected(player::App& app);
void LyricsWindowBrowseMenuSelected(player::App& app);
void LyricsWindowLocateMenuSelected(player::App& app);
void LyricsWindowSettingsMenuSelected(player::App& app);
void LyricsWindowResetWindowsMenuSelected(player::App& app);
void LyricsWindowAboutMenuSelected(player::App& app);
void LyricsWindowExitMenuSelected(player::App& app);

}  // namespace lyrics
