#include "player/song_list.h"

#include "player/main_window.h"
#include "player/row_colour.h"
#include "player/settings_ini.h"
#include "toolkit/gbk.h"

namespace player {
namespace {

const char kHeader[] = "音乐播放器列表文件";
const char kLyricsMark[] = "--歌词:";

}  // namespace

std::string PlaylistFilePath(App& app) { return app.sys.RunDirectory() + "\\播放器默认列表.ini"; }

std::string SongTitle(const std::string& path) {
  std::string cut = path.size() > 4 ? path.substr(0, path.size() - 4) : std::string();
  // The last "\" that is a separator, not the second byte of a GBK character.
  const size_t separator = tk::gbk::FindLastAscii(cut, '\\');
  return cut.substr(separator == std::string::npos ? 0 : separator + 1);
}

void AddSongToPlaylist(App& app, const std::string& path, const std::string& lyricsPath) {
  app.player.songPaths.push_back(path);
  app.player.lyricPaths.push_back(lyricsPath);
  ControlRef list = MainControl(main_form::kPlaylist);
  int n = app.ui.RowCount(list);
  int row = app.ui.AppendRow(list);
  app.ui.SetCellText(list, row, 0, std::to_string(n + 1));
  app.ui.SetCellText(list, row, 1, SongTitle(path));
}

void SavePlaylistFile(App& app, const std::string& file) {
  const PlayerState& p = app.player;
  std::string text = kHeader;
  size_t size = text.size();
  for (size_t i = 0; i < p.songPaths.size(); ++i)
    size += 2 + p.songPaths[i].size() + sizeof kLyricsMark + p.lyricPaths[i].size();
  text.reserve(size);
  for (size_t i = 0; i < p.songPaths.size() && i < p.lyricPaths.size(); ++i) {
    text += "\r\n";
    text += p.songPaths[i];
    text += kLyricsMark;
    text += p.lyricPaths[i];
  }
  SaveUserFile(app, file.empty() ? PlaylistFilePath(app) : file, text);
}

void LoadPlaylistFile(App& app, const std::string& file) {
  const std::string path = file.empty() ? PlaylistFilePath(app) : file;
  ControlRef list = MainControl(main_form::kPlaylist);
  std::string text;
  if (app.sys.FileExists(path)) {
    app.sys.ReadFile(path, &text);
    size_t end = text.find("\r\n");
    if (text.compare(0, end, kHeader) != 0) {  // the first line must be the header
      static const std::string title = "错误！";
      app.ui.MessageBox("列表载入失败！", tk::MbIconWarning, &title);
    } else {
      app.player.songPaths.clear();
      app.player.lyricPaths.clear();
      app.ui.DeleteAllRows(list);
      const size_t markSize = sizeof kLyricsMark - 1;
      while (end != std::string::npos) {
        size_t start = end + 2;
        end = text.find("\r\n", start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.empty()) continue;  // never written; skipped
        size_t mark = line.find(kLyricsMark);
        if (mark == std::string::npos) {
          AddSongToPlaylist(app, line);  // a song without lyrics
        } else {
          size_t next = line.find(kLyricsMark, mark + markSize);
          size_t lyricsEnd = next == std::string::npos ? std::string::npos : next - mark - markSize;
          AddSongToPlaylist(app, line.substr(0, mark), line.substr(mark + markSize, lyricsEnd));
        }
      }
    }
  }
  RegisterListRowColour(app, MainWindowRef(), list, app.player.currentSongIndex - 1,
                        app.player.playingRowTextColour, app.player.playingRowBackColour);
}

void RefreshListMenuSelected(App& app) { LoadPlaylistFile(app); }

}  // namespace player
