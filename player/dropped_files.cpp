#include "player/dropped_files.h"

#include <string_view>

#include "player/main_window.h"
#include "player/names_outside_gbk.h"
#include "player/song_list.h"
#include "toolkit/gbk.h"

namespace player {

namespace {

// The size that DragQueryFile is given for one path; longer paths get a
// buffer of their own length.
constexpr uint32_t kDropBufferSize = 256;

// Whether the last characters of `text` are `ending` (ASCII, lower case),
// letters compared without regard to case, as the system compares names.
// Bytes that end a double-byte character are no letters of an ending.
bool EndsWith(const std::string& text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const size_t at = text.size() - ending.size();
  if (tk::gbk::CutLength(text, at) != at) return false;  // starts inside a character
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

// Reads path `index` of the drop whole into `dropPathBuffer`; false when it
// cannot be read (the file is then skipped, never added cut short).
bool ReadDroppedPath(App& app, uintptr_t drop, uint32_t index) {
  DropServices& shell = *app.drop;
  uint32_t length = shell.DragQueryFile(drop, index, nullptr, 0);
  if (length == 0 || length == UINT32_MAX) return false;
  std::string& buffer = app.player.dropPathBuffer;
  if (buffer.size() < kDropBufferSize) buffer.resize(kDropBufferSize, ' ');
  if (buffer.size() <= length) buffer.resize(size_t(length) + 1, ' ');
  uint32_t copied = shell.DragQueryFile(drop, index, &buffer[0], uint32_t(buffer.size()));
  return copied == length && buffer[length] == '\0';
}

}  // namespace

std::string DropBufferText(const std::string& buffer) {
  return buffer.substr(0, buffer.find('\0'));
}

bool IsDroppableSong(const std::string& path) {
  for (const char* ending : {"mp3", "ape", "wma", "wav", "flac"})
    if (EndsWith(path, ending)) return true;
  return false;
}

void InstallMessageRelay(App& app, tk::NativeHandle target, ControlRef notify1,
                         ControlRef notify2) {
  app.player.dropRelayInstalled = false;
  if (!app.drop || !target) return;
  tk::NativeHandle window1 = app.ui.Handle(notify1);
  tk::NativeHandle window2 = app.ui.Handle(notify2);
  app.player.dropRelayInstalled = app.drop->WinRelay(target, window1, window2);
}

void DragAcceptFiles(App& app, tk::NativeHandle window, bool accept) {
  if (!app.drop || !window) return;
  if (accept && !app.player.dropRelayInstalled) return;
  app.drop->DragAcceptFiles(window, accept);
}

int64_t Label1Feedback(App& app, int64_t wParam, int64_t lParam) {
  app.player.relayedMessageId = int32_t(lParam);
  return 0;
}

int64_t Label2Feedback(App& app, int64_t wParam, int64_t lParam) {
  PlayerState& p = app.player;
  if (uint32_t(p.relayedMessageId) != kWmDropFiles) return 0;
  // One report of "标签1" is answered once: a second "标签2" feedback can
  // never reach the drop again after it has been finished.
  p.relayedMessageId = 0;
  if (!app.drop || !p.dropRelayInstalled) return 0;

  uintptr_t drop = uintptr_t(wParam);
  uint32_t count = app.drop->DragQueryFile(drop, kDragQueryCount, nullptr, 0);
  p.droppedFileCount = count > uint32_t(INT32_MAX) ? 0 : int32_t(count);
  bool added = false;
  std::vector<std::string> refused;
  for (p.droppedFileNumber = 1; p.droppedFileNumber <= p.droppedFileCount; ++p.droppedFileNumber) {
    const uint32_t index = uint32_t(p.droppedFileNumber - 1);
    if (!ReadDroppedPath(app, drop, index)) {
      const std::string shown = app.drop->PathOutsideGbk(drop, index);
      if (IsDroppableSong(shown)) refused.push_back(shown);
    } else if (IsDroppableSong(DropBufferText(p.dropPathBuffer))) {
      if (!added) app.ui.WaitCursor(true);
      AddDroppedFile(app);
      added = true;
    }
  }
  // The whole list is written once for the drop: once per file made a drop
  // of n files rewrite the file n times, the square of n in all, with the
  // window frozen.  The file ends the same.
  if (added) {
    SavePlaylistFile(app);
    app.ui.WaitCursor(false);
  }
  app.drop->DragFinish(drop);
  TellNamesOutsideGbk(app, refused);
  return 0;
}

void AddDroppedFile(App& app) {
  AddSongToPlaylist(app, DropBufferText(app.player.dropPathBuffer));
  for (const char* item :
       {main_form::kRemoveSelectedItem, main_form::kRemoveAllItem, main_form::kRecycleItem})
    app.ui.SetInt(MainControl(item), tk::Prop::Disabled, 0);
  app.player.dropPathBuffer.assign(kDropBufferSize, ' ');
}

}  // namespace player
