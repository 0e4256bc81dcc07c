// The song search window "歌曲查找窗口": finds a playlist row while the
// user types, by the pinyin initials of the titles or by their plain text,
// and plays it.
#pragma once

#include <cstdint>
#include <string>

#include "player/app.h"
#include "toolkit/form.h"
#include "toolkit/routes.h"
#include "toolkit/toolkit.h"

namespace player {

// The names of the song search window's controls, as its form defines them (a menu item's
// name is its caption).  Routes and lookups use these, never the texts, so
// that a misspelt name does not build.
namespace search_form {
inline constexpr char kQueryBox[] = "编辑框1";
inline constexpr char kPlayButton[] = "播放按钮";
inline constexpr char kNotFoundLabel[] = "找不到标签";
inline constexpr char kInitialsRadio[] = "单选框1";
inline constexpr char kTextRadio[] = "单选框2";
}  // namespace search_form

const tk::FormDesc& SongSearchWindowForm();
// The window's routes; the handler runs them.
const tk::RouteTable<App>& SongSearchWindowRoutes();
tk::EventHandler SongSearchWindowHandler(App& app);
// A control of the search window by its name ("编辑框1").
tk::ControlRef SongSearchControl(const char* name);
inline tk::ControlRef SongSearchWindowRef() { return tk::ControlRef{kSongSearchWindow, 0}; }

// The main window's button "查找按钮": closes the window when it is open
// (the matching mode is not stored), else opens it.
void FindButtonClicked(App& app);

void SongSearchWindowCreated(App& app);
void SongSearchWindowQueryChanged(App& app);
void SongSearchWindowQueryKeyPressed(App& app, int64_t key);
void SongSearchWindowPlayButtonClicked(App& app);
// The close box: stores the mode and destroys the window; answers 0.
int64_t SongSearchWindowCanBeClosed(App& app);
void SaveSearchOptionAndClose(App& app);

// Whether the title of playlist row `row` (0-based), column `column`,
// contains `query`: through its pinyin initials, or as it is.  Case counts;
// an empty query matches nothing; matches start on character boundaries.
bool MatchRowByInitials(App& app, int row, int column, const std::string& query);
bool MatchRowByText(App& app, int row, int column, const std::string& query);

// `text` with each Chinese character replaced by the first letter of its
// initial consonant (lower case; nothing for a syllable without one); other
// characters pass through unchanged.
std::string GetPinyinInitials(const std::string& text);

// Whether `query` occurs in `text`, both GBK, starting at a character of
// `text` (so a two-byte character's second byte never starts a match).
bool ContainsGbkText(const std::string& text, const std::string& query);

}  // namespace player
