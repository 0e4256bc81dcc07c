// libFuzzer target: the playlist file "播放器默认列表.ini".  The input is the
// file's bytes.  A refused file keeps the list, its rows and the file, and
// the only thing loading writes is a copy of its bytes beside it; a file
// with the GBK header is accepted; an accepted one gives one row per entry
// with its number and title, and writes nothing; and the loaded list saved
// and loaded again is the same list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "player/main_window.h"
#include "player/song_list.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/native/test_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TestApp t;
  t.ui.LoadWindow(player::MainWindowForm(), nullptr);
  const tk::ControlRef list = TestApp::C("超级列表框1");
  player::AddSongToPlaylist(t.app, "c:\\旧\\a.mp3", "c:\\旧\\a.lrc");
  player::AddSongToPlaylist(t.app, "d:\\b.flac");
  const std::vector<std::string> oldSongs = t.app.player.songPaths;
  const std::vector<std::string> oldLyrics = t.app.player.lyricPaths;
  const std::string path = t.Run("\\播放器默认列表.ini");
  t.sys.AddFile(path, bytes);
  const size_t writes = t.sys.filesWritten.size();

  player::LoadPlaylistFile(t.app);

  const auto& p = t.app.player;
  FUZZ_CHECK(t.File(path) == bytes);
  FUZZ_CHECK(p.songPaths.size() == p.lyricPaths.size());
  FUZZ_CHECK(size_t(t.ui.RowCount(list)) == p.songPaths.size());
  const std::string header = "音乐播放器列表文件";
  const bool headerFirst = bytes.compare(0, bytes.find("\r\n"), header) == 0;
  if (!t.ui.boxes.empty()) {  // refused
    FUZZ_CHECK(!headerFirst);
    FUZZ_CHECK(t.ui.boxes.size() == 1);
    FUZZ_CHECK(p.songPaths == oldSongs);
    FUZZ_CHECK(p.lyricPaths == oldLyrics);
    FUZZ_CHECK(t.sys.filesWritten.size() <= writes + 1);
    for (size_t k = writes; k < t.sys.filesWritten.size(); ++k) {
      FUZZ_CHECK(t.sys.filesWritten[k] != path);
      FUZZ_CHECK(t.File(t.sys.filesWritten[k]) == bytes);
    }
    return 0;
  }
  FUZZ_CHECK(t.sys.filesWritten.size() == writes);
  for (size_t k = 0; k < p.songPaths.size(); ++k) {
    FUZZ_CHECK(t.ui.CellText(list, int(k), 0) == std::to_string(k + 1));
    FUZZ_CHECK(t.ui.CellText(list, int(k), 1) == player::SongTitle(p.songPaths[k]));
    FUZZ_CHECK(p.songPaths[k].find("\r\n") == std::string::npos);
    FUZZ_CHECK(p.lyricPaths[k].find("\r\n") == std::string::npos);
  }

  // Save, then load what was saved: the same list.
  const std::vector<std::string> songs = p.songPaths, lyrics = p.lyricPaths;
  const std::string copy = t.Run("\\copy.ini");
  player::SavePlaylistFile(t.app, copy);
  const std::string saved = t.File(copy);
  player::LoadPlaylistFile(t.app, copy);
  FUZZ_CHECK(t.ui.boxes.empty());
  FUZZ_CHECK(p.songPaths == songs);
  FUZZ_CHECK(p.lyricPaths == lyrics);
  // and saving that again writes the same bytes.
  player::SavePlaylistFile(t.app, copy);
  FUZZ_CHECK(t.File(copy) == saved);
  return 0;
}
