#include "player/add_songs.h"

#include <iterator>
#include <set>
#include <vector>

#include "player/main_window.h"
#include "player/names_outside_gbk.h"
#include "player/row_colour.h"
#include "player/song_list.h"
#include "toolkit/gbk.h"

namespace player {
namespace {

// The kinds a folder scan adds, in the order it adds them.
const char* const kMusicExtensions[] = {".ape", ".mp3", ".flac", ".wav", ".wma"};
constexpr int kKinds = sizeof kMusicExtensions / sizeof kMusicExtensions[0];

// The kind of a file name (its ending, ASCII letters in any case), or -1.
int MusicKind(const std::string& name) {
  for (int k = 0; k < kKinds; ++k) {
    const std::string ext = kMusicExtensions[k];
    if (name.size() < ext.size()) continue;
    bool same = true;
    for (size_t i = 0, at = name.size() - ext.size(); same && i < ext.size(); ++i) {
      char c = name[at + i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      same = c == ext[i];
    }
    if (same) return k;
  }
  return -1;
}

bool IsDots(const std::string& name) { return name == "." || name == ".."; }

// Whether the text ends in a "\" of its own, not in the second byte of a
// double-byte character.
bool EndsWithSeparator(const std::string& text) {
  return !text.empty() && tk::gbk::FindLastAscii(text, '\\') == text.size() - 1;
}

void AppendSeparator(std::string& folder) {
  if (!EndsWithSeparator(folder)) folder += '\\';
}

// Adds the music files among one folder's entries, kind by kind; those
// whose names GBK cannot write are refused.
void AddMusicFiles(App& app, const std::string& folder,
                   const std::vector<tk::FoundEntry>& entries) {
  std::vector<const tk::FoundEntry*> kinds[kKinds];
  for (const tk::FoundEntry& e : entries) {
    if (e.isDirectory || IsDots(e.name)) continue;
    int k = MusicKind(e.name);
    if (k >= 0 && e.notGbk) app.player.folderScanRefusedNames.push_back(folder + e.name);
    if (k >= 0 && !e.notGbk) kinds[k].push_back(&e);
  }
  for (const auto& kind : kinds) {
    for (const tk::FoundEntry* e : kind) {
      AddSongToPlaylist(app, folder + e->name, " ");
      ++app.player.folderScanFileCount;
    }
  }
}

struct Subfolder {
  std::string path;
  bool isLink;
};

// The subfolders among a folder's entries, linked ones included, in the
// order listed.  A folder whose name GBK cannot write cannot be entered: it
// is refused with the files.
std::vector<Subfolder> Subfolders(App& app, const std::string& folder,
                                  const std::vector<tk::FoundEntry>& entries) {
  std::vector<Subfolder> found;
  for (const tk::FoundEntry& e : entries) {
    if (!e.isDirectory || IsDots(e.name)) continue;
    if (e.notGbk)
      app.player.folderScanRefusedNames.push_back(folder + e.name + "\\");
    else
      found.push_back({folder + e.name, e.isLink});
  }
  return found;
}

// Whether a folder is scanned: each folder once, however many links lead to
// it, so that a link to a folder above it ends.  A link whose folder cannot
// be told is not followed; a plain folder always is.
bool FirstVisit(App& app, const Subfolder& folder, std::set<std::string>& visited) {
  const std::string identity = app.sys.FolderIdentity(folder.path);
  if (identity.empty()) return !folder.isLink;
  return visited.insert(identity).second;
}

// A folder's files, then each subfolder's tree in turn: one listing per
// folder serves both.
void ScanTree(App& app, const Subfolder& root, std::set<std::string>& visited) {
  std::vector<Subfolder> stack{root};
  while (!stack.empty()) {
    Subfolder next = std::move(stack.back());
    stack.pop_back();
    if (!FirstVisit(app, next, visited)) continue;
    std::string folder = std::move(next.path);
    AppendSeparator(folder);
    const std::vector<tk::FoundEntry> entries = app.sys.FindFiles(folder + "*", false);
    AddMusicFiles(app, folder, entries);
    std::vector<Subfolder> below = Subfolders(app, folder, entries);
    stack.insert(stack.end(), std::make_move_iterator(below.rbegin()),
                 std::make_move_iterator(below.rend()));
  }
}

void MarkPlayingRow(App& app) {
  const ControlRef list = MainControl(main_form::kPlaylist);
  UnregisterListRowColours(app, list);
  RegisterListRowColour(app, MainWindowRef(), list, app.player.currentSongIndex - 1,
                        app.player.playingRowTextColour, app.player.playingRowBackColour);
}

}  // namespace

void ScanFolderForMusicFiles(App& app, std::string& folder) {
  AppendSeparator(folder);
  AddMusicFiles(app, folder, app.sys.FindFiles(folder + "*", false));
}

void ScanSubfoldersRecursively(App& app, std::string& folder) {
  AppendSeparator(folder);
  std::set<std::string> visited;
  const std::string identity = app.sys.FolderIdentity(folder);
  if (!identity.empty()) visited.insert(identity);
  for (const Subfolder& sub : Subfolders(app, folder, app.sys.FindFiles(folder + "*", true)))
    ScanTree(app, sub, visited);
}

void AddFilesMenuSelected(App& app) {
  static const char kFilter[] =
      "全部音乐文件|*.mp3;*.ape;*.flac;*.ogg;*.wma;*.wav|MP3文件|*.mp3|APE文件|*.ape|"
      "FLAC文件|*.flac|OGG文件|*.ogg|WMA文件|*.wma|WAV文件|*.wav";
  std::vector<std::string> refused;
  for (const tk::PickedFile& file : app.ui.OpenFilesDialog("打开MP3文件", kFilter)) {
    if (file.notGbk)
      refused.push_back(file.path);
    else
      AddSongToPlaylist(app, file.path, " ");
  }
  SavePlaylistFile(app);
  MarkPlayingRow(app);
  TellNamesOutsideGbk(app, refused);
}

void AddFolderMenuSelected(App& app) {
  app.player.folderScanFileCount = 0;
  const tk::PickedFile chosen = app.ui.BrowseForFolder("添加文件夹");
  std::string folder = chosen.path;
  std::vector<std::string> refused;
  if (chosen.notGbk) {
    // A folder whose own name GBK cannot write leads nowhere: every path
    // under it would carry its "?".
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    refused.push_back(folder);
  } else if (!folder.empty()) {
    app.player.folderScanRefusedNames.clear();
    app.ui.WaitCursor(true);
    ScanFolderForMusicFiles(app, folder);
    ScanSubfoldersRecursively(app, folder);
    app.ui.WaitCursor(false);
    refused.swap(app.player.folderScanRefusedNames);
    // Files found but refused are told of instead: "none found" would be
    // untrue.
    if (app.player.folderScanFileCount == 0 && refused.empty())
      app.ui.MessageBox("没有找到APE无损音乐文件！", tk::MbOk, nullptr);
    else if (app.player.folderScanFileCount > 0)
      SavePlaylistFile(app);
  }
  MarkPlayingRow(app);
  TellNamesOutsideGbk(app, refused);
}

}  // namespace player
