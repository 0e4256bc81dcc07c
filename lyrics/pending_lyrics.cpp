// NOT BUILT YET: empty bodies of the lyrics window's commands (see
// pending_lyrics.h).  Whoever writes a command deletes its line here.
#include "lyrics/pending_lyrics.h"

namespace lyrics {

// Each command takes the App by reference and returns without reading or changing it, so any
// click, release, tick or menu choice that reaches one of these has no visible effect.
void LyricsWindowPlayLabelPressed(player::App&) {}
void LyricsWindowPreviousLabelPressed(player::App&) {}
void LyricsWindowNextLabelPressed(player::App&) {}
void LyricsWindowTopmostLabelReleased(player::App&) {}
void LyricsWindowMatchLinkPressed(player::App&) {}
void LyricsWindowDownloadLinkReleased(player::App&) {}
// LoadLyricsDownloadWindow has the same signature as the window's event commands, although it
// loads a window rather than answering an event.
void LoadLyricsDownloadWindow(player::App&) {}
void LyricsWindowNoticeTimerTick(player::App&) {}
void LyricsWindowRightReleased(player::App&) {}
void LyricsWindowDisplayLabelRightReleased(player::App&) {}
void LyricsWindowStatusLabelRightReleased(player::App&) {}
void LyricsWindowMatchLinkRightReleased(player::App&) {}
void LyricsWindowDownloadLinkRightReleased(player::App&) {}
void LyricsWindowLine2RightReleased(player::App&) {}
void LyricsWindowLine3RightReleased(player::App&) {}
void LyricsWindowLine4RightReleased(player::App&) {}
void LyricsWindowLine5RightReleased(player::App&) {}
void LyricsWindowLine6RightReleased(player::App&) {}
void LyricsWindowLine7RightReleased(player::App&) {}
void LyricsWindowLine8RightReleased(player::App&) {}
void LyricsWindowLine9RightReleased(player::App&) {}
void LyricsWindowLine10RightReleased(player::App&) {}
// The menu item commands follow, one per item of "选项", in the same order as the header.
void LyricsWindowDownloadMenuSelected(player::App&) {}
void LyricsWindowBrowseMenuSelected(player::App&) {}
void LyricsWindowLocateMenuSelected(player::App&) {}
void LyricsWindowSettingsMenuSelected(player::App&) {}
void LyricsWindowResetWindowsMenuSelected(player::App&) {}
void LyricsWindowAboutMenuSelected(player::App&) {}
void LyricsWindowExitMenuSelected(player::App&) {}

}  // namespace lyrics
