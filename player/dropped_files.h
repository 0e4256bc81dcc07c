// Files dropped from Explorer onto the playlist "超级列表框1".
//
// The relay library (winrelay.dll) subclasses the list view and reports each
// of its messages to the main window's labels "标签1" (which message) and
// "标签2" (its wParam and lParam); their feedback events handle WM_DROPFILES
// and append the dropped audio files to the playlist.
#pragma once

#include <cstdint>
#include <string>

#include "player/app.h"

// shellapi.h maps this name to DragQueryFileA/W; DropServices has a member
// of that name.
#ifdef DragQueryFile
#undef DragQueryFile
#endif

namespace player {

constexpr uint32_t kWmDropFiles = 0x233;
constexpr uint32_t kDragQueryCount = 0xFFFFFFFF;  // DragQueryFile index: the number of files

// The platform calls behind dropping: the relay library and the shell's drop
// functions.  Texts are GBK bytes.
class DropServices {
 public:
  virtual ~DropServices() = default;
  // WinRelay(target, notify1, notify2) of "winrelay.dll", loaded at the first
  // call and kept for the run.  False when the library or its export is
  // missing (nothing was relayed then).
  virtual bool WinRelay(tk::NativeHandle target, tk::NativeHandle notify1,
                        tk::NativeHandle notify2) = 0;
  virtual void DragAcceptFiles(tk::NativeHandle window, bool accept) = 0;
  // DragQueryFile with GBK paths: index kDragQueryCount gives the number of
  // files; a null buffer gives the path's length in bytes without its
  // terminating zero; otherwise at most size - 1 bytes and a zero are copied
  // and the number of bytes copied is given.  0 for a path that cannot be
  // read or cannot be written in GBK.
  virtual uint32_t DragQueryFile(uintptr_t drop, uint32_t index, char* buffer, uint32_t size) = 0;
  // Path `index` of the drop when GBK cannot write it (DragQueryFile gives
  // nothing for it): the path with "?" for each such character.  "" for
  // every other path.
  virtual std::string PathOutsideGbk(uintptr_t drop, uint32_t index) = 0;
  virtual void DragFinish(uintptr_t drop) = 0;
};

// Has the relay library subclass `target` and report its messages to the
// windows of the two controls.  Dropping stays off when the library cannot
// be used.
void InstallMessageRelay(App& app, tk::NativeHandle target, ControlRef notify1, ControlRef notify2);
// Lets Explorer drop files onto `window`; refused while no relay reports
// the drops (they would never be read or released).
void DragAcceptFiles(App& app, tk::NativeHandle window, bool accept);
// Feedback of "标签1": wParam = the relayed window, lParam = its message id.
int64_t Label1Feedback(App& app, int64_t wParam, int64_t lParam);
// Feedback of "标签2": the relayed message's wParam and lParam.  Adds the
// files of a drop; always answers 0 (the message goes on to the list view).
// Songs whose names GBK cannot write are refused and named in one message
// after the drop was released.
int64_t Label2Feedback(App& app, int64_t wParam, int64_t lParam);
// Appends the path in `dropPathBuffer` to the playlist; the drop saves the
// file once after its last file.
void AddDroppedFile(App& app);

// The drop buffer's text: its bytes up to the terminating zero.
std::string DropBufferText(const std::string& buffer);
// True for the endings that a drop accepts: "mp3", "ape", "wma", "wav" and
// "flac" as the last characters of the path, in any letter case (old rips
// end in ".MP3"; the add-files dialog and the folder scan take them too).
bool IsDroppableSong(const std::string& path);

}  // namespace player
