// Saving downloaded lyrics over a lyrics file the user has: the old file is
// kept before anything replaces it, so that no download, whatever the
// service sent, can lose lyrics the user had.
#pragma once

#include <string>

#include "player/app.h"

namespace lyrics {

// How the old file of a replacement was kept.
struct KeptLyrics {
  std::string copy;           // the copy of the old file; "" when there was nothing to keep
  bool inRecycleBin = false;  // the copy went to the recycle bin (else it stays beside)
};

// Writes `bytes` as the lyrics file at `path`.  A file already there with
// other bytes is kept first: copied beside it as "<name>(旧)<extension>"
// (numbered "(旧2)" and on when that name holds other bytes), and once the
// new file is written the copy goes to the recycle bin; where no bin takes
// it, it stays beside.  When the old file cannot be read or no copy can be
// written, nothing is replaced.  False after a failure, which is told in a
// message box naming the file and the cause (and that the old file is
// unchanged); *kept (optional) says where the old file went.
bool SaveDownloadedLyrics(player::App& app, const std::string& path, const std::string& bytes,
                          KeptLyrics* kept);

// What the user is told of a kept old file: where it went and how to get it
// back; "" when nothing was kept.
std::string KeptLyricsText(const std::string& path, const KeptLyrics& kept);

}  // namespace lyrics
