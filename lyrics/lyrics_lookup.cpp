// Finding the current song's lyrics (on a worker thread for background
// lookups), and loading a lyrics file at once.
#include "lyrics/lyrics_lookup.h"

#include "lyrics/lyrics_display.h"
#include "lyrics/lyrics_window.h"
#include "lyrics/lyrics_window_texts.h"
#include "player/app.h"

namespace lyrics {

using player::App;
using tk::Prop;

namespace {

// True for an empty path or one of spaces only; a blank bound path is skipped rather than tested
// as a file.
bool IsBlank(const std::string& path) { return path.find_first_not_of(' ') == std::string::npos; }

void SetVisible(App& app, const char* name, bool visible) {
  app.ui.SetInt(LyricsControl(name), Prop::Visible, visible ? 1 : 0);
}

// Takes the lines by value and moves both arrays in; passing {} clears them, and the shown index
// restarts at 0 either way.
void InstallLines(App& app, LrcLines lines) {
  app.lyrics.lyricTimes = std::move(lines.times);
  app.lyrics.lyricTexts = std::move(lines.texts);
  app.lyrics.shownLyricIndex = 0;
}

// The start of a lookup, on the GUI thread: the searching look, the old
// lines gone, and what the worker needs of the song list.
LyricLookupSnapshot BeginLyricLookup(App& app) {
  // Any lookup still running on a worker now carries an older generation, so ApplyLyricLookup
  // drops its result.
  ++app.lyrics.lookups.generation;
  const bool loaded = LyricsWindowLoaded(app);
  if (loaded) {
    app.ui.SetText(LyricsControl(lyrics_form::kStatusLabel), Prop::Caption, kSearchingText);
    SetVisible(app, lyrics_form::kStatusLabel, true);
    SetVisible(app, lyrics_form::kMatchLink, false);
    SetVisible(app, lyrics_form::kDownloadLink, false);
    ClearLyricLines(app);
  }
  // The previous song's lines must not come back with the next sync tick.
  InstallLines(app, {});

  LyricLookupSnapshot snapshot;
  const auto& p = app.player;
  const int32_t cur = p.currentSongIndex;
  // A current song needs a 1-based index within both lists: index 3 with only two lyric paths
  // gives no lookup.
  snapshot.inRange =
      cur >= 1 && size_t(cur) <= p.lyricPaths.size() && size_t(cur) <= p.songPaths.size();
  if (snapshot.inRange) {
    snapshot.boundPath = p.lyricPaths[size_t(cur) - 1];
    snapshot.songPath = p.songPaths[size_t(cur) - 1];
    snapshot.lyricsFolder = p.lyricsFolder;
  } else if (loaded) {
    // No song to look for: the window goes back to its idle banner.
    app.ui.SetText(LyricsControl(lyrics_form::kStatusLabel), Prop::Caption, kBannerText);
  }
  return snapshot;
}

// The end of a lookup, on the GUI thread.
void ApplyLyricLookup(App& app, uint64_t generation, LyricLookupResult result) {
  // Only the lookup started last applies: if generations 5 and 6 both run and 5 answers after 6
  // began, 5 is ignored. An out-of-range result changes nothing either.
  if (generation != app.lyrics.lookups.generation || !result.inRange) return;
  app.lyrics.lyricLookupPath = result.path;
  const bool loaded = LyricsWindowLoaded(app);
  if (result.found) {
    if (loaded) {
      SetVisible(app, lyrics_form::kMatchLink, false);
      SetVisible(app, lyrics_form::kDownloadLink, false);
    }
    InstallLines(app, std::move(result.lines));
    if (loaded) {
      // The tick runs once before the period is set, so the line for the current position shows at
      // once instead of a second later.
      LyricsWindowSyncTimerTick(app);
      app.ui.SetInt(LyricsControl(lyrics_form::kSyncTimer), Prop::Period, 1000);
      SetVisible(app, lyrics_form::kStatusLabel, false);
    }
  } else {
    InstallLines(app, {});
    if (loaded) {
      SetVisible(app, lyrics_form::kStatusLabel, false);
      SetVisible(app, lyrics_form::kMatchLink, true);
      SetVisible(app, lyrics_form::kDownloadLink, true);
      // Period 0 stops the sync timer while there are no lines to follow.
      app.ui.SetInt(LyricsControl(lyrics_form::kSyncTimer), Prop::Period, 0);
    }
  }
}

// A files object already held in the lookups state is reused for every lookup; only without one is
// a new one asked for over this snapshot's candidates.
std::shared_ptr<tk::WorkerFiles> FilesFor(App& app, const LyricLookupSnapshot& snapshot) {
  if (app.lyrics.lookups.files) return app.lyrics.lookups.files;
  return app.sys.FilesForWorker(LyricCandidates(snapshot));
}

}  // namespace

// --- lookups ---

std::vector<std::string> LyricCandidates(const LyricLookupSnapshot& snapshot) {
  return {snapshot.boundPath, ReplaceExtension(snapshot.songPath, ".lrc"),
          snapshot.lyricsFolder + ReplaceExtension(FileNameOf(snapshot.songPath), ".lrc")};
}

LyricLookupResult SearchAndParseLyrics(const LyricLookupSnapshot& snapshot,
                                       tk::WorkerFiles& files) {
  LyricLookupResult result;
  result.inRange = snapshot.inRange;
  if (!snapshot.inRange) return result;
  const std::vector<std::string> candidates = LyricCandidates(snapshot);
  // Only the first two candidates are tried this way, and the loop stops at the first that is a
  // file.
  for (size_t k = 0; k < 2 && !result.found; ++k) {
    if (!IsBlank(candidates[k]) && files.IsFile(candidates[k])) {
      result.path = candidates[k];
      result.found = true;
    }
  }
  if (!result.found) {
    // The third candidate becomes the path even when absent; found then tells whether it is a
    // file.
    result.path = candidates[2];
    result.found = files.IsFile(result.path);
  }
  std::string bytes;
  // A found file that cannot be read stays found, with no lines.
  if (result.found && files.Read(result.path, &bytes)) ParseLrcFileBytes(bytes, &result.lines);
  return result;
}

void LyricLookupThreadProc(LyricLookupJob job) {
  // The result is held in a shared_ptr so the posted closure carries only a pointer; it is moved
  // out on the GUI thread.
  auto result = std::make_shared<LyricLookupResult>(SearchAndParseLyrics(job.snapshot, *job.files));
  App* app = job.app;
  const uint64_t generation = job.generation;
  job.gui->Post(
      [app, generation, result] { ApplyLyricLookup(*app, generation, std::move(*result)); });
}

void StartLyricLookup(App& app) {
  const LyricLookupSnapshot snapshot = BeginLyricLookup(app);
  if (!snapshot.inRange) return;
  auto& lookups = app.lyrics.lookups;
  // The dispatcher is made on the first background lookup and kept for all later ones.
  if (!lookups.gui) lookups.gui = app.sys.MakeGuiDispatcher();
  LyricLookupJob job{snapshot, FilesFor(app, snapshot), lookups.gui, &app, lookups.generation};
  lookups.StartWorker([job = std::move(job)]() mutable { LyricLookupThreadProc(std::move(job)); });
}

void FindAndLoadCurrentLyrics(App& app) {
  const LyricLookupSnapshot snapshot = BeginLyricLookup(app);
  if (!snapshot.inRange) return;
  const auto files = FilesFor(app, snapshot);
  // The generation just raised by BeginLyricLookup is passed, so this synchronous result always
  // applies when in range.
  ApplyLyricLookup(app, app.lyrics.lookups.generation, SearchAndParseLyrics(snapshot, *files));
}

int LoadLrcFile(App& app, const std::string& path) {
  ++app.lyrics.lookups.generation;  // what a running lookup finds comes too late now
  // On a missing file the raised generation still drops a running lookup, while the installed
  // lines stay as they were.
  if (!app.sys.FileExists(path)) return 0;
  std::string bytes;
  app.sys.ReadFile(path, &bytes);
  LrcLines lines;
  const int result = ParseLrcFileBytes(bytes, &lines);
  InstallLines(app, std::move(lines));
  return result;
}

void FinishLyricLookups(App& app) {
  // Workers are joined first, so every result they posted is queued before RunPosted applies them.
  app.lyrics.lookups.JoinWorkers();
  if (app.lyrics.lookups.gui) app.lyrics.lookups.gui->RunPosted();
}

}  // namespace lyrics
