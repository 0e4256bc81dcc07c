// Showing the lyric lines at the play position, and finding the current
// song's lyrics (on a worker thread for background lookups).
#include <algorithm>
#include <system_error>

#include "lyrics/lyric_lookup.h"
#include "lyrics/lyrics.h"
#include "lyrics/lyrics_window_texts.h"
#include "player/app.h"
#include "player/main_window.h"

namespace lyrics {

using player::App;
using tk::Prop;

namespace {

// The play position from the main window's media player; both the sync tick and a found lookup
// place the lines by it.
int64_t PlayerPositionMs(App& app) {
  return app.ui.Player(player::MainControl("媒体播放1")).PositionMs();
}

// True only when a current-line label is bound and its window is loaded; every label write below
// checks it first, so nothing is written to an unloaded window.
bool LabelsShown(App& app) {
  return !app.lyrics.currentLyricLabel.IsNull() &&
         app.ui.IsLoaded(app.lyrics.currentLyricLabel.window);
}

// Empty or all-space paths count as blank, so an unbound lyric path is skipped instead of being
// tested as a file.
bool IsBlank(const std::string& path) {
  return path.find_first_not_of(' ') == std::string::npos;
}

void SetVisible(App& app, const char* name, bool visible) {
  app.ui.SetInt(LyricsControl(name), Prop::Visible, visible ? 1 : 0);
}

// Index 0 means before the first line; UpdateLyricsAtPosition redraws when the new index differs
// from it, or when forced.
void InstallLines(App& app, LrcLines lines) {
  app.lyrics.lyricTimes = std::move(lines.times);
  app.lyrics.lyricTexts = std::move(lines.texts);
  app.lyrics.shownLyricIndex = 0;
}

// The start of a lookup, on the GUI thread: the searching look, the old
// lines gone, and what the worker needs of the song list.
LyricLookupSnapshot BeginLyricLookup(App& app) {
  // Bumping the generation first makes the result of any earlier lookup still running stale, since
  // ApplyLyricLookup drops results whose generation no longer matches.
  ++app.lyrics.lookups.generation;
  const bool loaded = LyricsWindowLoaded(app);
  if (loaded) {
    app.ui.SetText(LyricsControl("标签"), Prop::Caption, kSearchingText);
    SetVisible(app, "标签", true);
    SetVisible(app, "没有找到1", false);
    SetVisible(app, "没有找到2", false);
    ClearLyricLines(app);
  }
  // The previous song's lines must not come back with the next sync tick.
  InstallLines(app, {});

  LyricLookupSnapshot snapshot;
  const auto& p = app.player;
  const int32_t cur = p.currentSongIndex;
  // cur is 1-based and must fit both lists: cur 3 with three song paths but two lyric paths is out
  // of range, and nothing is looked up.
  snapshot.inRange = cur >= 1 && size_t(cur) <= p.lyricPaths.size() && size_t(cur) <= p.songPaths.size();
  if (snapshot.inRange) {
    snapshot.boundPath = p.lyricPaths[size_t(cur) - 1];
    snapshot.songPath = p.songPaths[size_t(cur) - 1];
    snapshot.lyricsFolder = p.lyricsFolder;
  } else if (loaded) {
    // No song to look for: the window goes back to its idle banner.
    app.ui.SetText(LyricsControl("标签"), Prop::Caption, kBannerText);
  }
  return snapshot;
}

// The end of a lookup, on the GUI thread.
void ApplyLyricLookup(App& app, uint64_t generation, LyricLookupResult result) {
  // A stale result (a later lookup or LoadLrcFile bumped the generation) or one without a song
  // changes neither the window nor the lines.
  if (generation != app.lyrics.lookups.generation || !result.inRange) return;
  app.lyrics.lyricLookupPath = result.path;
  const bool loaded = LyricsWindowLoaded(app);
  if (result.found) {
    if (loaded) {
      SetVisible(app, "没有找到1", false);
      SetVisible(app, "没有找到2", false);
    }
    InstallLines(app, std::move(result.lines));
    if (loaded) {
      // Forced, because the index at the position may equal the 0 just installed and the labels
      // would otherwise keep their cleared texts; the 1000 ms period then runs the sync timer,
      // which the not-found branch stops with 0.
      UpdateLyricsAtPosition(app, PlayerPositionMs(app), true);
      app.ui.SetInt(LyricsControl("时钟1"), Prop::Period, 1000);
      SetVisible(app, "标签", false);
    }
  } else {
    InstallLines(app, {});
    if (loaded) {
      SetVisible(app, "标签", false);
      SetVisible(app, "没有找到1", true);
      SetVisible(app, "没有找到2", true);
      app.ui.SetInt(LyricsControl("时钟1"), Prop::Period, 0);
    }
  }
}

std::shared_ptr<tk::WorkerFiles> FilesFor(App& app, const LyricLookupSnapshot& snapshot) {
  // A files object already held in lookups.files serves every lookup; otherwise the system makes
  // one for this lookup's three candidates.
  if (app.lyrics.lookups.files) return app.lyrics.lookups.files;
  return app.sys.FilesForWorker(LyricCandidates(snapshot));
}

}  // namespace

// --- display ---

int UpdateLyricsAtPosition(App& app, int64_t positionMs, bool force) {
  auto& L = app.lyrics;
  if (L.lyricTimes.empty() || !LabelsShown(app)) return 0;
  // The number of times not after the position (the times ascend).
  const int32_t index = int32_t(
      std::upper_bound(L.lyricTimes.begin(), L.lyricTimes.end(), positionMs,
                       [](int64_t pos, int32_t t) { return pos < int64_t(t); }) -
      L.lyricTimes.begin());
  if (index != L.shownLyricIndex || force) {
    ShowLyricLinesAround(app, index);
    L.shownLyricIndex = index;
  }
  return 1;
}

namespace {

// Shows `texts` (top to bottom) in the line labels, writing only the labels
// whose text differs from what they show.
void WriteLyricLines(App& app, const std::vector<std::string>& texts) {
  auto& L = app.lyrics;
  // Labels top to bottom: lyricLabelsAbove reversed, so its first label holds the line just over
  // the current one, then the current label, then lyricLabelsBelow in order.
  std::vector<tk::ControlRef> labels(L.lyricLabelsAbove.rbegin(), L.lyricLabelsAbove.rend());
  labels.push_back(L.currentLyricLabel);
  labels.insert(labels.end(), L.lyricLabelsBelow.begin(), L.lyricLabelsBelow.end());
  // The cached texts are trusted only when their count matches the labels; otherwise every label
  // is written.
  const bool known = L.shownLineTexts.size() == labels.size();
  for (size_t k = 0; k < labels.size() && k < texts.size(); ++k) {
    if (known && L.shownLineTexts[k] == texts[k]) continue;
    app.ui.SetText(labels[k], Prop::Caption, texts[k]);
  }
  L.shownLineTexts = texts;
  // The cache always holds one text per label, padded with "" or cut, so the next call can compare
  // label by label.
  L.shownLineTexts.resize(labels.size());
}

}  // namespace

void ShowLyricLinesAround(App& app, int32_t index) {
  auto& L = app.lyrics;
  if (!LabelsShown(app)) return;
  const int64_t n = int64_t(L.lyricTexts.size());
  auto line = [&](int64_t k) -> std::string {
    // Lines outside 1..n show a single space: index 1 with five labels above gives five " " over
    // the first line.
    return k >= 1 && k <= n ? L.lyricTexts[size_t(k - 1)] : std::string(" ");
  };
  std::vector<std::string> texts;
  // Counting down from the farthest label above keeps the texts top to bottom; the k >= 1 test
  // ends the loop before the unsigned k would wrap.
  for (size_t k = L.lyricLabelsAbove.size(); k >= 1; --k) texts.push_back(line(int64_t(index) - int64_t(k)));
  texts.push_back(line(index));
  for (size_t k = 1; k <= L.lyricLabelsBelow.size(); ++k) texts.push_back(line(int64_t(index) + int64_t(k)));
  WriteLyricLines(app, texts);
}

void ClearLyricLines(App& app) {
  auto& L = app.lyrics;
  if (!LabelsShown(app)) return;
  // One empty string per label; only labels not already showing "" are written.
  WriteLyricLines(app, std::vector<std::string>(L.lyricLabelsAbove.size() + 1 + L.lyricLabelsBelow.size()));
}

// Forcing on every tick is cheap, because WriteLyricLines skips labels whose text is unchanged.
void LyricsWindowSyncTimerTick(App& app) { UpdateLyricsAtPosition(app, PlayerPositionMs(app), true); }

// --- lookups ---

std::vector<std::string> LyricCandidates(const LyricLookupSnapshot& snapshot) {
  // Search order: the path bound to the song, the song's path with ".lrc", then its file name with
  // ".lrc" after lyricsFolder, which is joined as it stands, e.g. "E:\l\" + "a.lrc".
  return {snapshot.boundPath, ReplaceExtension(snapshot.songPath, ".lrc"),
          snapshot.lyricsFolder + ReplaceExtension(FileNameOf(snapshot.songPath), ".lrc")};
}

LyricLookupResult SearchAndParseLyrics(const LyricLookupSnapshot& snapshot, tk::WorkerFiles& files) {
  LyricLookupResult result;
  result.inRange = snapshot.inRange;
  if (!snapshot.inRange) return result;
  const std::vector<std::string> candidates = LyricCandidates(snapshot);
  // Only the first two candidates are skipped when blank; the third is always tested, and its path
  // is kept in result.path even when nothing is found.
  for (size_t k = 0; k < 2 && !result.found; ++k) {
    if (!IsBlank(candidates[k]) && files.IsFile(candidates[k])) {
      result.path = candidates[k];
      result.found = true;
    }
  }
  if (!result.found) {
    result.path = candidates[2];
    result.found = files.IsFile(result.path);
  }
  std::string bytes;
  // A found file that cannot be read stays found with no lines; a parse without any "]" still
  // counts as found.
  if (result.found && files.Read(result.path, &bytes)) ParseLrcFileBytes(bytes, &result.lines);
  return result;
}

void LyricLookupThreadProc(LyricLookupJob job) {
  // The result is shared with the posted closure and moved out once on the GUI thread; app and
  // generation are copied, since job ends with this thread.
  auto result = std::make_shared<LyricLookupResult>(SearchAndParseLyrics(job.snapshot, *job.files));
  App* app = job.app;
  const uint64_t generation = job.generation;
  job.gui->Post([app, generation, result] { ApplyLyricLookup(*app, generation, std::move(*result)); });
}

void StartLyricLookup(App& app) {
  const LyricLookupSnapshot snapshot = BeginLyricLookup(app);
  // No worker for an out-of-range song; BeginLyricLookup has already cleared the lines and shown
  // the banner.
  if (!snapshot.inRange) return;
  auto& lookups = app.lyrics.lookups;
  // The dispatcher is made on the first background lookup and kept for later ones.
  if (!lookups.gui) lookups.gui = app.sys.MakeGuiDispatcher();
  LyricLookupJob job{snapshot, FilesFor(app, snapshot), lookups.gui, &app, lookups.generation};
  lookups.StartWorker([job = std::move(job)]() mutable { LyricLookupThreadProc(std::move(job)); });
}

void FindAndLoadCurrentLyrics(App& app) {
  const LyricLookupSnapshot snapshot = BeginLyricLookup(app);
  if (!snapshot.inRange) return;
  const auto files = FilesFor(app, snapshot);
  // Run synchronously against the generation just bumped, so the result applies unless the song is
  // out of range.
  ApplyLyricLookup(app, app.lyrics.lookups.generation, SearchAndParseLyrics(snapshot, *files));
}

int LoadLrcFile(App& app, const std::string& path) {
  ++app.lyrics.lookups.generation;  // what a running lookup finds comes too late now
  // A missing file returns 0 before the lines are touched, yet the generation is already bumped.
  if (!app.sys.FileExists(path)) return 0;
  std::string bytes;
  app.sys.ReadFile(path, &bytes);
  LrcLines lines;
  const int result = ParseLrcFileBytes(bytes, &lines);
  InstallLines(app, std::move(lines));
  return result;
}

void FinishLyricLookups(App& app) {
  // Joining first means every worker has posted its result before RunPosted applies them on this
  // thread.
  app.lyrics.lookups.JoinWorkers();
  if (app.lyrics.lookups.gui) app.lyrics.lookups.gui->RunPosted();
}

// --- worker threads ---

LyricLookups::~LyricLookups() {
  if (gui) gui->Close();
  // The destructor returns only after every worker thread has ended.
  JoinWorkers();
}

void LyricLookups::StartWorker(std::function<void()> work) {
  // Finished workers are joined as new ones start, so they never pile up.
  workers_.erase(std::remove_if(workers_.begin(), workers_.end(),
                                [](Worker& w) {
                                  // Running workers are kept; done is stored only after work()
                                  // returns, so this join waits at most for the thread to exit.
                                  if (!w.done->load()) return false;
                                  w.thread.join();
                                  return true;
                                }),
                 workers_.end());
  // Shared by the thread and its entry in workers_, so the sweep can tell a finished worker from a
  // running one.
  auto done = std::make_shared<std::atomic<bool>>(false);
  try {
    workers_.push_back({std::thread([work, done] {
                          work();
                          done->store(true);
                        }),
                        done});
  } catch (const std::system_error&) {
    work();  // no thread to be had: the lookup runs here, its result still comes by the queue
  }
}

void LyricLookups::JoinWorkers() {
  for (Worker& w : workers_)
    if (w.thread.joinable()) w.thread.join();
  workers_.clear();
}

}  // namespace lyrics
