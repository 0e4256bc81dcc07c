// Finding the current song's lyrics: candidates, the worker thread, the
// newest lookup winning, and the display in step with playback.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "lyrics/lyrics_lookup.h"
#include "lyrics_fixture.h"
#include "player/playback.h"
#include "player/song_list.h"

namespace {

using tk::Prop;

// Files in memory; IsFile of a held path waits until it is released.
class GateFiles : public tk::WorkerFiles {
 public:
  // files_ is const once built, so Read looks it up without taking mutex_; only held_ is shared
  // between the test thread and the workers, and only it is guarded by the lock.
  explicit GateFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  void Hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.insert(path);
  }
  void Release(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_.erase(path);
    // notify_all rather than one: several workers may each wait on a different held path, and each
    // must recheck its own.
    changed_.notify_all();
  }
  // Blocks the caller, here the lookup worker, for as long as the path is held. The predicate is
  // checked again on each wake, so a release of another path or a spurious wake keeps it waiting;
  // only then does it answer from the map.
  bool IsFile(const std::string& path) override {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return held_.count(path) == 0; });
    return files_.count(path) > 0;
  }
  bool Read(const std::string& path, std::string* bytes) override {
    auto it = files_.find(path);
    if (it == files_.end()) return false;
    *bytes = it->second;
    return true;
  }

 private:
  const std::map<std::string, std::string> files_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> held_;
};

// The trailing backslash lets the folder candidate be this folder plus the song's base name and
// ".lrc", e.g. "d:\lrc\歌.lrc" for "c:\音乐\歌.mp3".
const char kFolder[] = "d:\\lrc\\";

TEST(LyricLookup, CandidatesInOrder) {
  const char* kBound = "e:\\bound.lrc";
  const char* kBeside = "c:\\音乐\\歌.lrc";
  const char* kInFolder = "d:\\lrc\\歌.lrc";
  // Candidates are tried in order: the bound path, then the song's path with its whole extension
  // swapped for ".lrc", then the file in kFolder; the first present one wins. With none present,
  // the path is still the folder candidate and found is false.
  struct Case {
    const char* song;
    const char* bound;
    std::vector<const char*> present;
    const char* path;
    bool found;
  } cases[] = {
      {"c:\\音乐\\歌.mp3", kBound, {kBound, kBeside, kInFolder}, kBound, true},
      {"c:\\音乐\\歌.mp3", " ", {kBeside, kInFolder}, kBeside, true},
      {"c:\\音乐\\歌.mp3", kBound, {kInFolder}, kInFolder, true},
      {"c:\\音乐\\歌.mp3", " ", {}, kInFolder, false},
      {"c:\\音乐\\歌.flac", " ", {kBeside}, kBeside, true},  // the whole extension
      {"c:\\音乐\\歌.flac", " ", {"c:\\音乐\\歌.flrc"}, kInFolder, false},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> files;
    // Each file's text is "[00:01]" plus its own path, so the single parsed line equals the path
    // and shows which file was read.
    for (const char* p : c.present) files[p] = std::string("[00:01]") + p;
    GateFiles fs(files);
    const lyrics::LyricLookupResult r =
        lyrics::SearchAndParseLyrics({true, c.bound, c.song, kFolder}, fs);
    EXPECT_EQ(r.path, c.path) << c.song << " / " << c.present.size();
    EXPECT_EQ(r.found, c.found) << c.song;
    EXPECT_EQ(r.lines.texts,
              c.found ? std::vector<std::string>{c.path} : std::vector<std::string>{});
  }
  GateFiles none({});
  // A request whose first field is false, with every string empty, is reported as out of range.
  EXPECT_FALSE(lyrics::SearchAndParseLyrics({false, "", "", ""}, none).inRange);
}

// A started player with its lyrics window open and two songs, a.mp3 and
// b.mp3, whose lyrics files are those given.
using Files = std::map<std::string, std::string>;

struct LookupApp : LyricsApp {
  // The songs take playlist indices 1 and 2, since PlaySongAt(app, 1) plays a.mp3. The window is
  // opened by the click before any lookup runs.
  explicit LookupApp(const Files& lrcFiles = Files()) {
    StartPlayer();
    Click("歌词按钮");
    app.player.lyricsFolder = kFolder;
    for (const char* song : {"c:\\a.mp3", "c:\\b.mp3"}) {
      sys.AddAudioFile(song, 20000);
      player::AddSongToPlaylist(app, song);
    }
    for (auto& [path, text] : lrcFiles) sys.AddFile(path, text);
  }
};

TEST(LyricLookup, FoundLyricsFollowPlayback) {
  // The tags come out of order, but the display sorts them by time, so "two" comes before "three".
  LookupApp t(Files{{"c:\\a.lrc", "[00:01]one\r\n[00:03]three\r\n[00:02]two"}});
  player::PlaySongAt(t.app, 1);
  EXPECT_EQ(t.LText("标签"), "正在搜索歌词...");  // until the worker's result is in
  lyrics::FinishLyricLookups(t.app);
  EXPECT_EQ(t.app.lyrics.lyricLookupPath, "c:\\a.lrc");
  EXPECT_EQ(t.LInt("标签", Prop::Visible), 0);
  EXPECT_EQ(t.LInt("没有找到1", Prop::Visible), 0);
  // The one-second sync timer runs only while lyrics were found; with none, its period is 0.
  EXPECT_EQ(t.LInt("时钟1", Prop::Period), 1000);
  // Playback is at 0 s, before the first tag at 00:01, so the current line is blank " " with all
  // three lines below it.
  EXPECT_EQ(t.Lines(), LyricsApp::Expect({}, " ", {"one", "two", "three"}));
  // The sync timer moves the current line at the tagged seconds.
  t.ui.Advance(1000);
  EXPECT_EQ(t.Lines(), LyricsApp::Expect({}, "one", {"two", "three"}));
  t.ui.Advance(1000);
  EXPECT_EQ(t.Lines(), LyricsApp::Expect({"one"}, "two", {"three"}));
  t.ui.Advance(1000);
  EXPECT_EQ(t.Lines(), LyricsApp::Expect({"two", "one"}, "three", {}));
}

TEST(LyricLookup, NothingFoundShowsTheLinksAndForgetsTheOldLines) {
  LookupApp t(Files{{"c:\\a.lrc", "[00:00]old"}});
  player::PlaySongAt(t.app, 1);
  lyrics::FinishLyricLookups(t.app);
  ASSERT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>{"old"});
  // b.mp3 has no lrc file. The reported path is the last candidate, in kFolder, and the lines of
  // a.lrc are cleared rather than kept.
  player::PlaySongAt(t.app, 2);
  lyrics::FinishLyricLookups(t.app);
  EXPECT_EQ(t.app.lyrics.lyricLookupPath, "d:\\lrc\\b.lrc");
  EXPECT_TRUE(t.app.lyrics.lyricTexts.empty());
  EXPECT_EQ(t.LInt("标签", Prop::Visible), 0);
  EXPECT_EQ(t.LInt("没有找到1", Prop::Visible), 1);
  EXPECT_EQ(t.LInt("没有找到2", Prop::Visible), 1);
  EXPECT_EQ(t.LInt("时钟1", Prop::Period), 0);
  t.ui.Advance(3000);
  // The labels become "" here, not the " " of a blank line, and the timer no longer changes them.
  EXPECT_EQ(t.Lines(), std::vector<std::string>(11, ""));
  // With no song in range the banner rests instead of searching forever.
  t.app.player.currentSongIndex = 0;
  lyrics::StartLyricLookup(t.app);
  lyrics::FinishLyricLookups(t.app);
  EXPECT_EQ(t.LText("标签"), "Orvik音乐播放器\r\nLRC歌词显示器");
  EXPECT_EQ(t.LInt("标签", Prop::Visible), 1);
  EXPECT_EQ(t.LInt("没有找到1", Prop::Visible), 0);
}

TEST(LyricLookup, ReopeningTheWindowLooksUpAtOnce) {
  LookupApp t(Files{{"c:\\b.lrc", "[00:00]bee"}});
  // Setting the index directly starts no lookup; only reopening the window below does.
  t.app.player.currentSongIndex = 2;
  t.Click("歌词按钮");  // close
  t.Click("歌词按钮");  // open: the created event looks up on the GUI thread
  // No FinishLyricLookups is needed, because the lookup on open already ran on the GUI thread.
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>{"bee"});
  EXPECT_EQ(t.LText("透明标签6"), "bee");
}

// Two lookups that finish in reverse order: only the one started last counts.
TEST(LyricLookup, NewestLookupWins) {
  LookupApp t;
  auto files = std::make_shared<GateFiles>(std::map<std::string, std::string>{
      {"c:\\a.lrc", "[00:00]song a"}, {"c:\\b.lrc", "[00:00]song b"}});
  // With a queued dispatcher, the workers' results wait in its queue until RunPosted, so the test
  // decides when each one is applied.
  auto gui = std::make_shared<tk::headless::QueuedGuiDispatcher>();
  t.app.lyrics.lookups.files = files;
  t.app.lyrics.lookups.gui = gui;
  // Holding a.lrc parks the first lookup's worker in IsFile, so the second lookup, for b.mp3,
  // finishes first.
  files->Hold("c:\\a.lrc");
  t.app.player.currentSongIndex = 1;
  lyrics::StartLyricLookup(t.app);
  t.app.player.currentSongIndex = 2;
  lyrics::StartLyricLookup(t.app);
  // Waits, bounded by 5000, for one posted result; RunPosted returns how many tasks ran.
  ASSERT_TRUE(gui->WaitForQueued(1, 5000));
  EXPECT_EQ(gui->RunPosted(), 1u);
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>{"song b"});
  files->Release("c:\\a.lrc");
  ASSERT_TRUE(gui->WaitForQueued(1, 5000));
  EXPECT_EQ(gui->RunPosted(), 1u);  // song a's result arrives, and is dropped
  // Song a's result came later but belonged to the older lookup, so the text and path are still
  // b's.
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>{"song b"});
  EXPECT_EQ(t.app.lyrics.lyricLookupPath, "c:\\b.lrc");
  EXPECT_EQ(t.LText("透明标签6"), "song b");

  // Loading a file by hand supersedes a lookup still running.
  t.sys.AddFile("c:\\hand.lrc", "[00:00]by hand");
  // Holding b.lrc keeps this lookup running while the file is loaded by hand. Once released, its
  // late result must not replace "by hand".
  files->Hold("c:\\b.lrc");
  lyrics::StartLyricLookup(t.app);
  lyrics::LoadLrcFile(t.app, "c:\\hand.lrc");
  files->Release("c:\\b.lrc");
  lyrics::FinishLyricLookups(t.app);
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>{"by hand"});
}

TEST(LyricLookup, ResultAfterTheWindowClosedTouchesNoControl) {
  // The app's own dispatcher is kept here, so FinishLyricLookups applies the result, and it still
  // updates app.lyrics although no window is loaded.
  LookupApp t;
  auto files =
      std::make_shared<GateFiles>(std::map<std::string, std::string>{{"c:\\a.lrc", "[00:00]x"}});
  t.app.lyrics.lookups.files = files;
  files->Hold("c:\\a.lrc");
  t.app.player.currentSongIndex = 1;
  lyrics::StartLyricLookup(t.app);
  t.Click("歌词按钮");  // closed while the worker waits
  files->Release("c:\\a.lrc");
  lyrics::FinishLyricLookups(t.app);
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>{"x"});
  EXPECT_EQ(t.app.lyrics.lyricLookupPath, "c:\\a.lrc");
}

TEST(LyricLookup, NoResultRunsAfterTheProgramsEnd) {
  auto files =
      std::make_shared<GateFiles>(std::map<std::string, std::string>{{"c:\\a.lrc", "[00:00]x"}});
  auto gui = std::make_shared<tk::headless::QueuedGuiDispatcher>();
  auto t = std::make_unique<LookupApp>();
  t->app.lyrics.lookups.files = files;
  t->app.lyrics.lookups.gui = gui;
  files->Hold("c:\\a.lrc");
  t->app.player.currentSongIndex = 1;
  lyrics::StartLyricLookup(t->app);
  // The lambda captures files by shared_ptr, so the gate outlives t; the 50 ms delay lets reset
  // begin while the worker is still blocked.
  std::thread late([files] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    files->Release("c:\\a.lrc");
  });
  t.reset();  // waits for the worker; its result is dropped, never run
  late.join();
  // The result was neither queued nor run: it was dropped during teardown, not posted.
  EXPECT_EQ(gui->Queued(), 0u);
  EXPECT_EQ(gui->RunPosted(), 0u);
}

TEST(GuiDispatcher, ClosingFreesQueuedTasks) {
  tk::headless::QueuedGuiDispatcher gui;
  auto payload = std::make_shared<int>(7);
  int ran = 0;
  gui.Post([payload, &ran] { ran += *payload; });
  // There are two owners: the test's pointer and the copy captured by the queued task.
  EXPECT_EQ(payload.use_count(), 2);
  // Close discards the queue, destroying the task and its capture.
  gui.Close();
  EXPECT_EQ(payload.use_count(), 1);  // freed with the queue
  gui.Post([payload, &ran] { ran += *payload; });
  EXPECT_EQ(payload.use_count(), 1);  // dropped at once
  // Neither task survived to run, so ran stays 0.
  EXPECT_EQ(gui.RunPosted(), 0u);
  EXPECT_EQ(ran, 0);
}

}  // namespace
