// Recording the sound input into numbered WAV files with the recorder
// "录音1".  The caption of "录音按钮" is the recording state: "录音" idle,
// "暂停" recording, "继续" paused.
#pragma once

#include <string>

#include "player/app.h"

namespace player {

// The click of "录音按钮": starts, pauses or resumes by the button's caption.
// A recorder that cannot start leaves the button at "录音" and says so.
void RecordButtonClicked(App& app);
// The menu item "录音": as the button, then the menu caption with a leading
// space (" 暂停" or " 继续") while a recording is under way.
void RecordMenuSelected(App& app);
// Ends a recording under way (running or paused) and saves it as
// "d:\我的录音\" + title of the current song + "(录音)" + n + ".wav", then
// shows it selected in Explorer.  Does nothing when none is under way.
// A number whose file already exists is skipped, so nothing is replaced;
// when the folder on D: cannot be made, the file goes to "\我的录音\" in
// the run directory; a failed save is reported, not shown, with the file
// where the recorder kept the audio.
void StopRecordingAndSave(App& app);

// The file name of recording `number` of the song titled `title`:
// title + "(录音)" + number + ".wav", where each character that a file
// name cannot hold (\ / : * ? " < > | and control characters) becomes "_";
// GBK double-byte characters are kept whole, a stray byte (a lead byte
// without its trail byte, 0xFF) becomes "_".
std::string RecordingFileName(const std::string& title, int number);

}  // namespace player
