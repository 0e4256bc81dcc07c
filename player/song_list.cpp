#include "player/song_list.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string_view>

#include "player/main_window.h"
#include "player/row_colour.h"
#include "player/settings_ini.h"
#include "toolkit/gbk.h"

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
  SaveUserFile(app, file.empty() ? PlaylistFilePath(app) : file, text);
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
  if (line.empty()) return;  // never written; skipped
  const size_t mark = line.find(kLyricsMark);
  if (mark == std::string_view::npos) {
    AppendSong(app, list, line, " ", cells);  // a song without lyrics
  } else {
    // A further mark and what follows it are ignored.
    const std::string_view lyrics = line.substr(mark + kLyricsMark.size());
    AppendSong(app, list, line.substr(0, mark), lyrics.substr(0, lyrics.find(kLyricsMark)), cells);
  }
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
    LineSplitter header;
    bool headerRead = false, headerRight = false;
    size_t lines = 0, bytes = 0;
    app.sys.ReadFileInPieces(path, [&](std::string_view piece) {
      if (!headerRead)
        header.Feed(piece, [&](std::string_view line) {
          headerRight = line == kHeader;
          headerRead = true;
          return false;
        });
      lines += size_t(std::count(piece.begin(), piece.end(), '\n'));
      bytes += piece.size();
      // A wrong header needs no more of the file.
      return !headerRead || headerRight;
    });
    if (!headerRead) headerRight = header.Last() == kHeader;  // no line break at all
    // The first line must be the header.
    if (!headerRight) {
      static const std::string title = "错误！";
      app.ui.MessageBox("列表载入失败！", tk::MbIconWarning, &title);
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
      auto entry = [&](std::string_view line) {
        if (!isHeader) AppendEntry(app, list, line, cells);
        isHeader = false;
        return true;
      };
      app.sys.ReadFileInPieces(path,
                               [&](std::string_view piece) { return split.Feed(piece, entry); });
      if (!isHeader) AppendEntry(app, list, split.Last(), cells);
    }
  }
  RegisterListRowColour(app, MainWindowRef(), list, app.player.currentSongIndex - 1,
                        app.player.playingRowTextColour, app.player.playingRowBackColour);
}

void RefreshListMenuSelected(App& app) { LoadPlaylistFile(app); }

}  // namespace player
