/*
 * Chooses the lyrics folder. kLyricsFolder is used when it or its drive root exists; otherwise a
 * folder under the run directory is used. app.player.lyricsFolder holds the choice, and
 * MakeLyricsFolder creates it when needed, replacing it with the spare folder for the rest of the
 * run if that fails.
 */
#include "player/user_folders.h"

namespace player {
namespace {

std::string WithoutFinalBackslash(std::string folder) {
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

// "d:\" of "d:\Program Files\...", "" for a path without a drive letter.
std::string DriveRootOf(const std::string& folder) {
  if (folder.size() < 3 || folder[1] != ':' || folder[2] != '\\') return {};
  return folder.substr(0, 3);
}

}  // namespace

std::string SpareFolder(App& app, const std::string& name) {
  const std::string folder = app.sys.RunDirectory() + name;
  app.sys.CreateDirectories(folder);
  return folder + "\\";
}

std::string StartingLyricsFolder(App& app) {
  const std::string root = DriveRootOf(kLyricsFolder);
  if (app.sys.FileExists(kLyricsFolder) || app.sys.FileExists(root)) return kLyricsFolder;
  return SpareFolder(app, kSpareLyricsFolder);
}

std::string LyricsFolderOfRun(App& app) {
  std::string folder = app.player.lyricsFolder.empty() ? kLyricsFolder : app.player.lyricsFolder;
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

std::string MakeLyricsFolder(App& app) {
  std::string& folder = app.player.lyricsFolder;
  folder = LyricsFolderOfRun(app);
  // The spare folder is also stored in lyricsFolder, so later lookups use it.
  if (!app.sys.CreateDirectories(WithoutFinalBackslash(folder)))
    folder = SpareFolder(app, kSpareLyricsFolder);
  return folder;
}

}  // namespace player
