/*
 * Writes downloaded lyrics bytes to a path without losing an existing file there: differing old
 * bytes are first copied aside through player::KeepUnreadableCopy, the new bytes are written, and
 * only then does the copy go to the recycle bin. Each failure is shown in a warning box and
 * returns false. KeptLyricsText turns the resulting KeptLyrics into the user's message.
 */
#include "lyrics/downloaded_lyrics_file.h"

#include <optional>

#include "player/user_files.h"
#include "toolkit/gbk.h"

namespace lyrics {
namespace {

const char kWriteFailedText[] = "无法保存歌词文件：\r\n";
const char kUnchangedText[] = "\r\n已有的歌词文件没有改动。";
const char kLabel[] = "旧";

void Tell(player::App& app, const std::string& text) {
  app.ui.MessageBox(text, tk::MbOk | tk::MbIconWarning, nullptr);
}

std::string FileNameOf(const std::string& path) {
  const size_t separator = tk::gbk::FindLastAscii(path, '\\');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

bool SaveDownloadedLyrics(player::App& app, const std::string& path, const std::string& bytes,
                          KeptLyrics* kept) {
  KeptLyrics keeping;
  // *kept is cleared up front, so every early false return leaves it with an empty copy.
  if (kept) *kept = keeping;
  std::string old;
  const bool there = app.sys.FileExists(path);
  // An existing file that cannot be read stops the save, since no copy of it could be made.
  if (there && !app.sys.ReadFile(path, &old)) {
    Tell(app, kWriteFailedText + path + "\r\n（已有的同名文件无法读取，为免丢失没有替换它）");
    return false;
  }
  // Identical bytes return true with *kept still empty, so no copy and no message.
  if (there && old == bytes) return true;  // the same lyrics: nothing to replace
  if (there) {
    tk::WriteFault fault = tk::WriteFault::Other;
    const std::optional<std::string> copy =
        player::KeepUnreadableCopy(app, path, old, kLabel, &fault);
    if (!copy) {
      Tell(app, kWriteFailedText + path + "\r\n（无法先备份已有的同名文件：" +
                    player::WriteFaultText(fault) + "）" + kUnchangedText);
      return false;
    }
    keeping.copy = *copy;
  }
  tk::WriteFault fault = tk::WriteFault::Other;
  if (!app.sys.WriteFile(path, bytes, &fault)) {
    // The old file is still in its place; its copy is no longer needed
    // beside it.
    if (!keeping.copy.empty()) app.sys.MoveToRecycleBin(keeping.copy);
    Tell(app, kWriteFailedText + path + "\r\n（" + player::WriteFaultText(fault) + "）" +
                  (there ? kUnchangedText : ""));
    return false;
  }
  // When the bin refuses, inRecycleBin stays false and the copy remains beside the file.
  if (!keeping.copy.empty()) keeping.inRecycleBin = app.sys.MoveToRecycleBin(keeping.copy);
  if (kept) *kept = keeping;
  return true;
}

std::string KeptLyricsText(const std::string& path, const KeptLyrics& kept) {
  // Empty after a first save or identical bytes, since no copy was made.
  if (kept.copy.empty()) return {};
  if (kept.inRecycleBin)
    return "下载的歌词已保存为：\r\n" + path + "\r\n原有的同名歌词文件已放入回收站，名为“" +
           FileNameOf(kept.copy) + "”，可从回收站还原。";
  return "下载的歌词已保存为：\r\n" + path + "\r\n原有的同名歌词文件已另存为：\r\n" + kept.copy;
}

}  // namespace lyrics
