// The user's own files (the settings, the list, the colour files, downloaded
// lyrics): written through one routine, so that every failed write is told,
// naming the file and the reason; and a copy kept of a file that cannot be
// read before the program writes over it.
#pragma once

#include <optional>
#include <string>

#include "player/app.h"

namespace player {

// Shows `message` unless a message about the file at `path` was shown this
// run already.  While App::player.gatheredSaveFailures is set, the message
// goes there instead, for its owner to show with others in one box: the
// user has just asked for that save, so it is gathered even when the file's
// failure was told before.
void TellOnce(App& app, const std::string& path, const std::string& message);

// Why a write failed, in the user's words ("磁盘空间已满").
std::string WriteFaultText(tk::WriteFault fault);
// Why a read failed, in the user's words ("文件正被其他程序使用").
std::string ReadFaultText(tk::ReadFault fault);

// The file at `path`, which the program rewrites from what it holds, is
// there but cannot be read: it is not written (what it holds would be
// lost), and the user is told, once a run per file, which file and why.
void TellNotSavedUnreadable(App& app, const std::string& path, tk::ReadFault fault);

// Writes one of the user's files.  When the write fails the file stays as it
// was and the user is told, once a run per file, which file and why.
bool SaveUserFile(App& app, const std::string& path, const std::string& bytes);
// The same for a file the user asked for just now (downloaded lyrics): a
// failure is told every time, as `heading`, the file and why.
bool SaveRequestedFile(App& app, const std::string& path, const std::string& bytes,
                       const std::string& heading);

// Keeps `bytes`, the content of the file at `path` that cannot be read, in a
// new file beside it: "<name>(<label>)<extension>", numbered "(<label>2)"
// and on when that name holds other bytes.  The kept file's path; nullopt
// when none could be written (*fault says why).
std::optional<std::string> KeepUnreadableCopy(App& app, const std::string& path,
                                              const std::string& bytes, const std::string& label,
                                              tk::WriteFault* fault);

}  // namespace player
