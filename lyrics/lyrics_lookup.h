// Finding the current song's lyrics: the candidate files, the lookup on a
// worker thread and its result applied on the GUI thread, and loading a
// lyrics file at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lyrics/lrc.h"

namespace player {
struct App;
}

namespace tk {
class GuiDispatcher;
class WorkerFiles;
}  // namespace tk

namespace lyrics {

// What a lookup takes of the song list, on the GUI thread.
struct LyricLookupSnapshot {
  bool inRange = false;  // a current song was there
  std::string boundPath, songPath, lyricsFolder;
};

struct LyricLookupResult {
  bool inRange = false;
  std::string path;  // the file settled on
  bool found = false;
  LrcLines lines;  // parsed when found
};

// The candidate files, in order: the bound lyrics file; the song with the
// extension ".lrc"; the same file name in the lyrics folder.
std::vector<std::string> LyricCandidates(const LyricLookupSnapshot& snapshot);
// The first of the first two candidates that is a file, else the third
// (found only when it is a file); read and parsed when found.
LyricLookupResult SearchAndParseLyrics(const LyricLookupSnapshot& snapshot, tk::WorkerFiles& files);

// One background lookup, as the worker thread holds it.
struct LyricLookupJob {
  LyricLookupSnapshot snapshot;
  std::shared_ptr<tk::WorkerFiles> files;
  std::shared_ptr<tk::GuiDispatcher> gui;
  player::App* app = nullptr;  // used on the GUI thread only
  uint64_t generation = 0;
};

// The worker's entry: searches and parses, then posts the result to the GUI
// thread.  Touches no window and no state of the program.
void LyricLookupThreadProc(LyricLookupJob job);

// A background lookup of the current song's lyrics (while the lyrics
// window is loaded): found, read and parsed on a worker, shown on the GUI
// thread.  Only the lookup started last is applied.
void StartLyricLookup(player::App& app);
// The same lookup, done at once on the calling (GUI) thread.
void FindAndLoadCurrentLyrics(player::App& app);
// Reads and parses the file into lyricTimes / lyricTexts at once; a
// running lookup no longer applies.  0 (arrays untouched) when there is no
// such file, else 1 when a line held "]".
int LoadLrcFile(player::App& app, const std::string& path);
// Waits for the running lookups and applies their results now (headless
// runs and tests; the Windows program applies them from its message loop).
void FinishLyricLookups(player::App& app);

}  // namespace lyrics
