// Adding songs: the multi-select file dialog and the folder-tree scan.
#pragma once

#include <string>

#include "player/app.h"

namespace player {

// "添加文件(&F)": the chosen files join the list, which is saved (also when
// the dialog is cancelled); the playing row is marked again.  Files whose
// names GBK cannot write are refused and named in one message.
void AddFilesMenuSelected(App& app);
// "添加目录(&P)": every music file of the chosen folder tree joins the list;
// files and folders whose names GBK cannot write are refused and named in
// one message at the end.
void AddFolderMenuSelected(App& app);

// The music files directly in `folder` (".ape", ".mp3", ".flac", ".wav",
// ".wma" in this order; within a kind, as the file system lists them).  A
// "\" is appended to the caller's `folder` when it lacks one.
void ScanFolderForMusicFiles(App& app, std::string& folder);
// For every subfolder of `folder`: its music files, then everything below
// it, depth first.  Junctions and symbolic links to folders are followed;
// each folder is scanned once, however many links lead to it.
void ScanSubfoldersRecursively(App& app, std::string& folder);

}  // namespace player
