// Run-wide state of the lyrics subsystem (owned by lyrics/).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/form.h"

namespace tk {
class GuiDispatcher;  // toolkit/platform.h
class WorkerFiles;
}  // namespace tk

namespace lyrics {

// The background lookups: their numbering, the channel that brings their
// results to the GUI thread, and the worker threads.
class LyricLookups {
 public:
  LyricLookups() = default;
  LyricLookups(const LyricLookups&) = delete;
  LyricLookups& operator=(const LyricLookups&) = delete;
  // Closes the channel, so that no result is applied any more, and waits
  // for the workers still running (they only read files and parse).
  ~LyricLookups();

  // Runs `work` on a new worker thread (on this thread if none can start).
  void StartWorker(std::function<void()> work);
  // Waits for every worker started so far.
  void JoinWorkers();

  // Number of the lookup started last; a direct load counts as one too.
  // Results of any other number are dropped.
  uint64_t generation = 0;
  std::shared_ptr<tk::GuiDispatcher> gui;  // made at the first background lookup
  std::shared_ptr<tk::WorkerFiles> files;  // null: the system's files

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> workers_;
};

struct LyricsState {
  std::vector<int32_t> lyricTimes;      // ms, ascending
  std::vector<std::string> lyricTexts;  // GBK, parallel to lyricTimes

  // The lyric line labels of the lyrics window, nearest to the current line
  // first; null until the window was first created.
  std::vector<tk::ControlRef> lyricLabelsAbove;
  std::vector<tk::ControlRef> lyricLabelsBelow;
  tk::ControlRef currentLyricLabel;
  // What the line labels show, top to bottom, as last written here (empty:
  // not known, e.g. the labels were just created).  The sync timer rewrites
  // the lines every tick; only labels whose text changes are written.
  std::vector<std::string> shownLineTexts;

  std::string lyricLookupPath;  // the file the last lookup settled on
  int32_t shownLyricIndex = 0;  // line index last shown (0: before the first)

  // The lyrics download window: how many times it was loaded (a search that
  // outlives its window knows it by this), and the loading whose search or
  // download is running (0: none).
  uint32_t downloadWindowOpenings = 0;
  uint32_t downloadSearchOpening = 0;

  LyricLookups lookups;  // last member: its end waits for the workers first
};

}  // namespace lyrics
