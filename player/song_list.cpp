#include "player/song_list.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>

#include "player/main_window.h"
#include "player/row_colour.h"
#include "player/settings_ini.h"
#include "toolkit/gbk.h"
#include "toolkit/text_codec.h"

namespace player {
namespace {

const char kHeader[] = "音乐播放器列表文件";
const std::string_view kLyricsMark = "--歌词:";

std::string_view SongTitleOf(std::string_view path) {
  std::string_view cut = path.size() > 4 ? path.substr(0, path.size() - 4) : std::string_view();
  // The last "\" that is a separator, not the second byte of a GBK character.
  const size_t separator = tk::gbk::FindLastAscii(cut, '\\');
  return separator == std::string_view::npos ? cut : cut.substr(separator + 1);
}

}  // namespace

std::string PlaylistFilePath(App& app) { return app.sys.RunDirectory() + "\\播放器默认列表.ini"; }

std::string SongTitle(const std::string& path) { return std::string(SongTitleOf(path)); }

namespace {

// The texts of a row's two cells, kept by the caller across rows so that
// loading a long list does not allocate for every cell.
struct RowTexts {
  std::string number, title;
};

void AppendSong(App& app, ControlRef list, std::string_view path, std::string_view lyricsPath,
                RowTexts& cells) {
  app.player.songPaths.emplace_back(path);
  app.player.lyricPaths.emplace_back(lyricsPath);
  // The new row's number is the row count before it was added.
  const int row = app.ui.AppendRow(list);
  char digits[16];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, row + 1);
  cells.number.assign(digits, end.ptr);
  app.ui.SetCellText(list, row, 0, cells.number);
  cells.title.assign(SongTitleOf(path));
  app.ui.SetCellText(list, row, 1, cells.title);
}

}  // namespace

void AddSongToPlaylist(App& app, const std::string& path, const std::string& lyricsPath) {
  RowTexts cells;
  AppendSong(app, MainControl(main_form::kPlaylist), path, lyricsPath, cells);
}

void SavePlaylistFile(App& app, const std::string& file) {
  const PlayerState& p = app.player;
  std::string text = kHeader;
  size_t size = text.size();
  for (size_t i = 0; i < p.songPaths.size(); ++i)
    size += 2 + p.songPaths[i].size() + kLyricsMark.size() + p.lyricPaths[i].size();
  text.reserve(size);
  for (size_t i = 0; i < p.songPaths.size() && i < p.lyricPaths.size(); ++i) {
    text += "\r\n";
    text += p.songPaths[i];
    text += kLyricsMark;
    text += p.lyricPaths[i];
  }
  const std::string path = file.empty() ? PlaylistFilePath(app) : file;
  if (p.listFileNotKept && path == PlaylistFilePath(app)) {
    TellOnce(app, path, "列表文件无法读取，也无法另存一份，列表不会保存，文件保持原样：" + path);
    return;
  }
  SaveUserFile(app, path, text);
}

namespace {

// Splits bytes handed over in pieces into the lines between "\r\n"s: a line
// (or a "\r\n") may straddle pieces.  Only the unfinished line is copied.
class LineSplitter {
 public:
  // `line` is called for each line but the last; false stops the split.
  template <class Line>
  bool Feed(std::string_view piece, Line line) {
    if (!pending_.empty()) {
      if (pending_.back() == '\r' && piece.front() == '\n') {
        pending_.pop_back();
        piece.remove_prefix(1);
      } else {
        const size_t crlf = piece.find("\r\n");
        if (crlf == std::string_view::npos) {
          pending_.append(piece);
          return true;
        }
        pending_.append(piece.substr(0, crlf));
        piece.remove_prefix(crlf + 2);
      }
      if (!line(std::string_view(pending_))) return false;
      pending_.clear();
    }
    size_t start = 0;
    for (size_t crlf; (crlf = piece.find("\r\n", start)) != std::string_view::npos;
         start = crlf + 2)
      if (!line(piece.substr(start, crlf - start))) return false;
    pending_.assign(piece.substr(start));
    return true;
  }
  // The last line: what follows the last "\r\n" (the whole file without one).
  std::string_view Last() const { return pending_; }

 private:
  std::string pending_;
};

void AppendEntry(App& app, ControlRef list, std::string_view line, RowTexts& cells) {
  const size_t mark = line.find(kLyricsMark);
  const std::string_view song = line.substr(0, mark);
  // A line that names no file (empty, or only the lyrics mark) would be a
  // row that can never play.
  if (song.find_first_not_of(' ') == std::string_view::npos) return;
  if (mark == std::string_view::npos) {
    AppendSong(app, list, line, " ", cells);  // a song without lyrics
  } else {
    // A further mark and what follows it are ignored.
    const std::string_view lyrics = line.substr(mark + kLyricsMark.size());
    AppendSong(app, list, song, lyrics.substr(0, lyrics.find(kLyricsMark)), cells);
  }
}

enum class ListCoding { None, Gbk, Utf8 };

// What the first line of a list file says of its bytes: the header in GBK,
// or in UTF-8 (with or without a byte-order mark), as an editor saves it.
ListCoding CodingOfHeader(std::string_view line) {
  if (line == kHeader) return ListCoding::Gbk;
  static const std::string utf8Header = tk::Utf16ToUtf8(tk::GbkToUtf16(kHeader));
  if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  return line == utf8Header ? ListCoding::Utf8 : ListCoding::None;
}

const char kUnreadableCopyLabel[] = "无法读取";

// The list file cannot be read, and the next save writes over it: its
// bytes are kept beside it first.  What the user is to be told of that
// ("" when nothing).
std::string KeepUnreadableList(App& app, const std::string& path) {
  PlayerState& p = app.player;
  std::string bytes;
  tk::ReadFault readFault = tk::ReadFault::None;
  const bool read = app.sys.ReadFile(path, &bytes, &readFault);
  if (read && bytes.empty()) return "";  // nothing to lose
  tk::WriteFault fault = tk::WriteFault::Other;
  const std::optional<std::string> kept =
      read ? KeepUnreadableCopy(app, path, bytes, kUnreadableCopyLabel, &fault) : std::nullopt;
  p.listFileNotKept = !kept;
  if (!p.unsavableFilesTold.insert(kept ? *kept : path).second) return "";  // said this run
  if (kept) return "\r\n无法读取的列表文件已原样另存为：" + *kept;
  if (!read)
    return "\r\n无法读取列表文件（" + ReadFaultText(readFault) +
           "），为免丢失，列表不会保存，文件保持原样：" + path;
  return "\r\n无法另存一份原列表文件（" + WriteFaultText(fault) +
         "），为免丢失，列表不会保存，文件保持原样：" + path;
}

// The list file could not be read: the user is told so, with the reason;
// the playlist file is not written over this run.
void TellListNotRead(App& app, const std::string& path, tk::ReadFault fault) {
  std::string message =
      "列表载入失败！\r\n无法读取列表文件（" + ReadFaultText(fault) + "）：" + path;
  if (path == PlaylistFilePath(app)) {
    app.player.listFileNotKept = true;
    message += "\r\n为免丢失其中的列表，本次运行不会保存列表，文件保持原样。";
    app.player.unsavableFilesTold.insert(path);
  }
  static const std::string title = "错误！";
  app.ui.MessageBox(message, tk::MbIconWarning, &title);
}

}  // namespace

void LoadPlaylistFile(App& app, const std::string& file) {
  const std::string path = file.empty() ? PlaylistFilePath(app) : file;
  ControlRef list = MainControl(main_form::kPlaylist);
  // The file is read in pieces, never held whole: a long list's file is
  // megabytes, and each new page of memory costs a fault.  A first pass
  // checks the header and counts the lines, so that the arrays are sized
  // once; the second appends the entries.
  if (app.sys.FileExists(path)) {
    // A list in UTF-8 is checked whole before the list is replaced: every
    // line must be well-formed and hold only characters GBK can write.
    LineSplitter first;
    ListCoding coding = ListCoding::None;
    bool headerRead = false, readable = true;
    size_t lines = 0, bytes = 0;
    std::string gbk;
    auto check = [&](std::string_view line) {
      if (!headerRead) {
        headerRead = true;
        coding = CodingOfHeader(line);
        return coding == ListCoding::Utf8;  // a GBK list needs no more look
      }
      readable = tk::Utf8AsGbk(line, &gbk);
      return readable;
    };
    tk::ReadFault fault = tk::ReadFault::None;
    const bool read = app.sys.ReadFileInPieces(
        path,
        [&](std::string_view piece) {
          if (!headerRead || (coding == ListCoding::Utf8 && readable)) first.Feed(piece, check);
          lines += size_t(std::count(piece.begin(), piece.end(), '\n'));
          bytes += piece.size();
          // A wrong header, or a line that cannot be read, needs no more of the file.
          return !headerRead || (coding != ListCoding::None && readable);
        },
        &fault);
    if (!headerRead)  // no line break at all
      coding = CodingOfHeader(first.Last());
    else if (coding == ListCoding::Utf8 && readable)
      readable = tk::Utf8AsGbk(first.Last(), &gbk);
    if (!read) {
      // Held by another program, or a folder in its place: what it holds is
      // unknown, so nothing is kept of it and nothing written over it.
      TellListNotRead(app, path, fault);
    } else if (coding == ListCoding::None || !readable) {  // the first line must be the header
      static const std::string title = "错误！";
      std::string message = "列表载入失败！";
      if (path == PlaylistFilePath(app)) message += KeepUnreadableList(app, path);
      app.ui.MessageBox(message, tk::MbIconWarning, &title);
    } else {
      PlayerState& p = app.player;
      p.songPaths.clear();
      p.lyricPaths.clear();
      app.ui.DeleteAllRows(list);
      // Every entry's texts are copied once, into arrays sized for the
      // lines there are.
      p.songPaths.reserve(lines);
      p.lyricPaths.reserve(lines);
      // The rows' texts (numbers and titles) are shorter than the lines.
      app.ui.ReserveRows(list, int(std::min<size_t>(lines, INT_MAX)), bytes);
      RowTexts cells;
      LineSplitter split;
      bool isHeader = true;
      // A UTF-8 list's lines become GBK here, and the list is written back
      // as GBK at the next save.
      auto append = [&](std::string_view line) {
        if (coding == ListCoding::Utf8 && tk::Utf8AsGbk(line, &gbk)) line = gbk;
        AppendEntry(app, list, line, cells);
      };
      auto entry = [&](std::string_view line) {
        if (!isHeader) append(line);
        isHeader = false;
        return true;
      };
      const bool whole = app.sys.ReadFileInPieces(
          path, [&](std::string_view piece) { return split.Feed(piece, entry); }, &fault);
      if (whole && !isHeader) append(split.Last());
      if (path == PlaylistFilePath(app)) p.listFileNotKept = false;
      // Taken by another program between the two passes: the list holds
      // only part of the file, which must not replace it.
      if (!whole) TellListNotRead(app, path, fault);
    }
  }
  RegisterListRowColour(app, MainWindowRef(), list, app.player.currentSongIndex - 1,
                        app.player.playingRowTextColour, app.player.playingRowBackColour);
}

void RefreshListMenuSelected(App& app) { LoadPlaylistFile(app); }

}  // namespace player
