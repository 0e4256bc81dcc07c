// The lyrics search and download window ("歌词搜索及下载。。。。"): searches
// the online lyrics service for the artist and title in its boxes, lists
// the results, and downloads the chosen one as an LRC file into the lyrics
// folder, bound to the current song and shown at once.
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

// The names of the lyrics download window's controls, as its form defines them (a menu item's
// name is its caption).  Routes and lookups use these, never the texts, so
// that a misspelt name does not build.
namespace download_form {
inline constexpr char kArtistCaption[] = "标签1";
inline constexpr char kArtistBox[] = "编辑框1";
inline constexpr char kTitleCaption[] = "标签2";
inline constexpr char kTitleBox[] = "编辑框2";
inline constexpr char kSearchButton[] = "搜索按钮";
inline constexpr char kResultList[] = "超级列表框1";
inline constexpr char kSaveAsCaption[] = "透明标签1";
inline constexpr char kFileNameBox[] = "编辑框4";
inline constexpr char kDownloadButton[] = "下载按钮";
inline constexpr char kCancelButton[] = "取消按钮";
inline constexpr char kLyricsTextBox[] = "编辑框3";
}  // namespace download_form

const tk::FormDesc& LyricsDownloadWindowForm();
// A control of the window by name ("编辑框4"); aborts on a bad name.
tk::ControlRef LyricsDownloadControl(const char* name);
bool LyricsDownloadWindowLoaded(player::App& app);
// The window's routes; the handler runs them.
const tk::RouteTable<player::App>& LyricsDownloadWindowRoutes();
tk::EventHandler LyricsDownloadWindowHandler(player::App& app);

// Loads the window modeless (the lyrics window's link "没有找到2"); an open
// one comes to the front.  It takes no part in docking.
void LoadLyricsDownloadWindow(player::App& app);
// The lyrics window's menu item "歌词下载": closes the window when it is
// open, else loads it and joins it to the docking group, with snapping to
// the screen's work area.
void LyricsWindowDownloadMenuSelected(player::App& app);

// Place (saved or 757, 50), fade-in, focus on the title box, and the boxes
// prefilled from the playing song's title.
void LyricsDownloadWindowCreated(player::App& app);
// Enter (key code 13) in the artist box, the title box or the result list
// searches.
void LyricsDownloadWindowArtistBoxKeyPressed(player::App& app, int64_t key);
void LyricsDownloadWindowTitleBoxKeyPressed(player::App& app, int64_t key);
void LyricsDownloadWindowResultListKeyPressed(player::App& app, int64_t key);
// Empties the list and fills it with the service's results (artist, title,
// download address).  No host set, a service that cannot be reached and one
// that fails (an error status, a redirect to another server, a web page)
// are told in a message box, with the status; a service without results
// leaves the list empty.  While it waits, "搜索按钮" reads "正在搜索...",
// both buttons are disabled and the pointer waits.
void LyricsDownloadWindowSearchButtonClicked(player::App& app);
void LyricsDownloadWindowDownloadButtonClicked(player::App& app);
void LyricsDownloadWindowResultListDoubleClicked(player::App& app);
// Downloads the chosen row (row 0 when none is chosen) into the lyrics
// folder under the name in "编辑框4", binds it to the current song, shows
// it and closes the window.  A failed download (no whole answer, an error
// status, a redirect to another server, a body that is no lyrics text or
// holds no time tag) keeps the window open, writes and binds nothing, and
// is told in a message box.  While it waits, "下载按钮" reads "正在下载...",
// both buttons are disabled and the pointer waits; a song started
// meanwhile does not get the lyrics bound (the file is still saved).
// Where the lyrics folder cannot be made (a PC without D:), the file goes
// to the "lrc" folder beside the program (player::MakeLyricsFolder).
void DownloadSelectedLyrics(player::App& app);
void LyricsDownloadWindowCancelButtonClicked(player::App& app);
int64_t LyricsDownloadWindowCanBeClosed(player::App& app);  // closes; answers 0
// Saves the place (unless minimised), fades out and destroys the window.
void CloseLyricsDownloadWindow(player::App& app);

// The file name that a download is saved under: `name` + ".lrc", made a
// plain file name (characters that Windows file names cannot hold, control
// characters and ".." become "_"; no leading or trailing dots or spaces; no
// device names; at most 200 bytes before ".lrc", cut on a character).  ""
// when nothing usable is left.
std::string LyricsFileNameFor(const std::string& name);

}  // namespace lyrics
