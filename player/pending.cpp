// Bodies of the routines that are not built yet (see pending.h).  Each says
// what it will do; none of them does it yet.
#include "player/pending.h"

#include "docking/docking.h"
#include "player/main_window.h"

namespace player {

// Enter plays the current row, Delete removes the selected rows.
void PlaylistKeyPressed(App&, int64_t) {}
// Pops up the "删除" menu at the mouse.
void PlaylistRightClicked(App&) {}
// Every 10 ms: enables or disables the "删除" items (not built yet) and puts
// the docking procedure back in front of the main window's chain, which
// takes two procedure swaps; only when something was installed over it.
void ListTimerTick(App& app) {
  if (app.win.GetWindowProc(app.ui.Handle(MainWindowRef())) != &docking::DockWindowProcEntry)
    docking::RehookDockWindow(app, 1);
}
void RemoveSelectedMenuSelected(App&) {}
void RemoveAllMenuSelected(App&) {}
void RemoveDuplicatesMenuSelected(App&) {}
void DeleteToRecycleBinMenuSelected(App&) {}
void LocateFileMenuSelected(App&) {}

// Starts, pauses and resumes a recording from the sound input.
void RecordButtonClicked(App&) {}
void RecordMenuSelected(App&) {}
// Ends a recording under way and saves it as a WAV file.
void StopRecordingAndSave(App&) {}

// Opens or closes the song search window.
void FindButtonClicked(App&) {}
// Opens the about window.
void AboutButtonClicked(App&) {}
// Opens the settings window, or applies its choices and closes it.
void SettingsButtonClicked(App&) {}
void SettingsMenuSelected(App&) {}
// Applies skin number `skinNumber` through the skin engine library.
void ApplySkin(App&, int) {}

}  // namespace player
