/*
 * Writes one colour, the player's fontColour, as the text colour of the main window's labels, list
 * and canvas, and then, when the lyrics window is loaded, of that window's labels, links and
 * canvas. The colour is read once, so both windows get the same value.
 */
#include "player/font_colour.h"

#include "lyrics/lyrics_window.h"
#include "player/main_window.h"

namespace player {

using lyrics::LyricsControl;
using lyrics::LyricsWindowLoaded;

void ApplyFontColour(App& app) {
  const int32_t colour = app.player.fontColour;
  for (const char* name :
       {main_form::kTimeLabel, main_form::kNowPlayingLabel, main_form::kVolumePercentLabel,
        main_form::kPlaylist, main_form::kTotalTimeLabel, main_form::kCanvas,
        main_form::kNotPlayingLabel})
    app.ui.SetInt(MainControl(name), tk::Prop::TextColour, colour);
  // The early return leaves the lyrics window untouched, so a call made before that window is
  // loaded changes the main window's texts only.
  if (!LyricsWindowLoaded(app)) return;
  for (const char* name : {lyrics::lyrics_form::kTimeLabel, lyrics::lyrics_form::kNowPlayingLabel,
                           lyrics::lyrics_form::kCanvas, lyrics::lyrics_form::kPreviousLabel,
                           lyrics::lyrics_form::kPlayLabel, lyrics::lyrics_form::kNextLabel,
                           lyrics::lyrics_form::kTopmostLabel, lyrics::lyrics_form::kTotalTimeLabel,
                           lyrics::lyrics_form::kSlashLabel, lyrics::lyrics_form::kStatusLabel,
                           lyrics::lyrics_form::kDownloadLink, lyrics::lyrics_form::kMatchLink,
                           lyrics::lyrics_form::kNotPlayingLabel})
    app.ui.SetInt(LyricsControl(name), tk::Prop::TextColour, colour);
}

}  // namespace player
