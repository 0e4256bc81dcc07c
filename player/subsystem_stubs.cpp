// PLACEHOLDERS, to be deleted when the lyrics window is built: empty bodies
// of the lyrics calls that the main window already makes, so that the
// program links meanwhile.  They do nothing.
#include "lyrics/lyrics.h"

namespace lyrics {

void OpenLyricsWindow(player::App&) {}
void LyricsButtonClicked(player::App&) {}

}  // namespace lyrics
