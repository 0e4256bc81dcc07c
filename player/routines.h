// Every routine that the main window's events, the start-up and the other
// windows call, gathered in one place for the files that route to them.
#pragma once

#include "player/about_window.h"
#include "player/add_songs.h"
#include "player/colours.h"
#include "player/dropped_files.h"  // InstallMessageRelay, DragAcceptFiles, Label1/2Feedback
#include "player/edit_playlist.h"  // the playlist's keys, right click, timer and "删除" items
#include "player/main_window_events.h"
#include "player/playback.h"
#include "player/recording.h"
#include "player/row_colour.h"
#include "player/settings_window.h"
#include "player/skin.h"
#include "player/song_search.h"
