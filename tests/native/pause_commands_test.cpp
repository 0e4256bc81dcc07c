// Commands that run while a routine lets the window answer (the walk's
// pauses, a message, a dialog): the routine goes on from what they left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/app.h"
#include "player/main_window.h"
#include "player/song_list.h"
#include "player/startup.h"
#include "toolkit/headless/headless.h"

namespace {

using tk::EventKind;
using tk::Prop;

const std::string kFolder = "c:\\一个很长的文件夹名字\\";

// Each look for a file takes 10 ms of the machine clock, so a walk over
// missing files reaches its pause after a few entries; the files looked for
// are checked against the list as it stands at that moment.
struct SlowFiles : tk::headless::HeadlessPlatform {
  SlowFiles(std::shared_ptr<tk::headless::Machine> m, const player::App* app)
      : HeadlessPlatform(m), machine(std::move(m)), app(app) {}
  bool FileExists(const std::string& path) override {
    machine->clockMs += 10;
    const std::vector<std::string>& paths = app->player.songPaths;
    if (path.compare(0, kFolder.size(), kFolder) == 0 &&
        std::find(paths.begin(), paths.end(), path) == paths.end())
      strays.push_back(path);
    return HeadlessPlatform::FileExists(path);
  }
  bool MoveToRecycleBin(const std::string& path) override {
    return path != binRefuses && HeadlessPlatform::MoveToRecycleBin(path);
  }
  std::string binRefuses;  // a file the recycle bin cannot take
  std::shared_ptr<tk::headless::Machine> machine;
  const player::App* app;
  std::vector<std::string> strays;  // songs looked for, yet no entry of the list
};

// The user's command, run in the first pause: the window answering while
// a walk goes on, a message box or the add-files dialog.
struct PausingToolkit : tk::headless::HeadlessToolkit {
  using HeadlessToolkit::HeadlessToolkit;
  void ProcessPendingEvents() override {
    HeadlessToolkit::ProcessPendingEvents();
    Pause();
  }
  int MessageBox(const std::string& text, int flags, const std::string* title) override {
    Pause();
    return HeadlessToolkit::MessageBox(text, flags, title);
  }
  std::vector<tk::PickedFile> OpenFilesDialog(const std::string& title,
                                              const std::string& filter) override {
    Pause();
    return HeadlessToolkit::OpenFilesDialog(title, filter);
  }
  void Pause() {
    if (!duringPause) return;
    auto run = std::move(duringPause);
    duringPause = nullptr;
    run();
  }
  std::function<void()> duringPause;
};

struct WalkApp {
  // Entry 1 plays; of entries 2 to `count` those up to `playable` play, the
  // others are missing.
  explicit WalkApp(int count = 10, int playable = 1)
      : sys(machine, &app), ui(sys), win(ui), app(ui, sys, win) {
    sys.AddFolder(sys.RunDirectory());
    player::SetCurrentApp(&app);
    player::StartPlayer(app);
    ui.SetInt(C("随机播放(&R)"), Prop::Checked, 0);
    for (int n = 1; n <= playable; ++n) sys.AddAudioFile(Song(n), 60000);
    for (int n = 1; n <= count; ++n) player::AddSongToPlaylist(app, Song(n));
    if (count > 0) Play(0);
  }
  void Play(int row) {
    ui.SelectRows(List(), {row});
    ui.Fire(List(), EventKind::DoubleClicked);
  }
  tk::headless::FakeMediaPlayer& Media() { return ui.FakePlayer(C("媒体播放1")); }
  ~WalkApp() { player::SetCurrentApp(nullptr); }
  static std::string Song(int n) { return kFolder + "歌" + std::to_string(n) + ".mp3"; }
  static tk::ControlRef C(const char* name) { return player::MainControl(name); }
  static tk::ControlRef List() { return C("超级列表框1"); }

  std::shared_ptr<tk::headless::Machine> machine = std::make_shared<tk::headless::Machine>();
  SlowFiles sys;
  PausingToolkit ui;
  tk::headless::HeadlessWindows win;
  player::App app;
};

TEST(WalkOverMissingFiles, GoesOnOverTheListAsEditedInItsPause) {
  struct Case {
    const char* what;
    std::function<void(WalkApp&)> edit;
    size_t entriesAfter;
    bool songPlays;  // entry 1 still plays when the walk is over
  } cases[] = {
      {"Delete on the ninth row",
       [](WalkApp& t) {
         t.ui.SelectRows(WalkApp::List(), {8});
         t.ui.Fire(WalkApp::List(), EventKind::KeyPressed, 46);
       },
       9, true},
      {"移除选中 of the last three rows",
       [](WalkApp& t) {
         for (int row : {9, 8, 7}) {
           t.ui.SelectRows(WalkApp::List(), {row});
           t.ui.Fire(WalkApp::C("移除选中(&D)"), EventKind::MenuSelected);
         }
       },
       7, true},
      {"移除所有",
       [](WalkApp& t) {
         t.ui.AnswerMessageBox(tk::IdYes);
         t.ui.Fire(WalkApp::C("移除所有(&A)"), EventKind::MenuSelected);
       },
       0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkApp t;
    ASSERT_EQ(t.Media().State(), tk::PlayerPlaying);
    t.sys.strays.clear();
    bool edited = false;
    t.ui.duringPause = [&] {
      c.edit(t);
      edited = true;
    };
    t.ui.Fire(WalkApp::C("下一曲按钮"), EventKind::Clicked);
    EXPECT_TRUE(edited);
    EXPECT_EQ(t.sys.strays, std::vector<std::string>{});
    EXPECT_EQ(t.app.player.songPaths.size(), c.entriesAfter);
    EXPECT_EQ(size_t(t.ui.RowCount(WalkApp::List())), c.entriesAfter);
    auto& media = t.Media();
    EXPECT_EQ(media.State() == tk::PlayerPlaying, c.songPlays);
    EXPECT_EQ(media.opened, std::vector<std::string>{WalkApp::Song(1)});
    EXPECT_EQ(t.app.player.currentSongIndex, c.songPlays ? 1 : 0);
  }
}

// The user clicks a row while the player walks over entries it cannot
// play, and a moment later edits: the edit acts on the row clicked, not on
// one the walk moved the selection to.  The walk goes on in its pauses over
// files that do not open, or at each tick over files that open and end at
// once.
TEST(WalkOverUnplayableFiles, AnEditActsOnTheRowTheUserClickedDuringTheWalk) {
  struct Edit {
    const char* what;
    std::function<void(WalkApp&)> run;
  } edits[] = {
      {"Delete", [](WalkApp& t) { t.ui.Fire(WalkApp::List(), EventKind::KeyPressed, 46); }},
      {"移除选中",
       [](WalkApp& t) { t.ui.Fire(WalkApp::C("移除选中(&D)"), EventKind::MenuSelected); }},
      {"删除到回收站",
       [](WalkApp& t) {
         t.ui.AnswerMessageBox(tk::IdYes);
         t.ui.Fire(WalkApp::C("删除到回收站(&P)"), EventKind::MenuSelected);
       }},
  };
  for (const bool opens : {false, true}) {
    for (const Edit& edit : edits) {
      SCOPED_TRACE(std::string(edit.what) + (opens ? ", files that end at once" : ", no audio"));
      WalkApp t(10, 1);
      for (int n = 2; n <= 10; ++n) {
        if (opens)
          t.sys.AddBrokenAudioFile(WalkApp::Song(n), 60000, tk::headless::MediaEndsAtOnce);
        else
          t.sys.AddFile(WalkApp::Song(n), "no audio");
      }
      auto choose = [&] {
        t.ui.SelectRows(WalkApp::List(), {1});
        t.ui.Fire(WalkApp::List(), EventKind::Clicked);
      };
      if (!opens) t.ui.duringPause = choose;
      t.ui.Fire(WalkApp::C("下一曲按钮"), EventKind::Clicked);
      if (opens) {
        t.ui.Advance(500);
        ASSERT_GT(t.ui.GetInt(WalkApp::List(), Prop::CurrentRow), 1);
        choose();
      }
      ASSERT_EQ(t.ui.duringPause, nullptr);
      t.ui.Advance(5000);
      EXPECT_EQ(t.ui.GetInt(WalkApp::List(), Prop::CurrentRow), 1);
      const size_t boxes = t.ui.boxes.size();
      edit.run(t);
      std::vector<std::string> left;
      for (int n = 1; n <= 10; ++n)
        if (n != 2) left.push_back(WalkApp::Song(n));
      EXPECT_EQ(t.app.player.songPaths, left);
      if (std::string(edit.what) == "删除到回收站") {
        EXPECT_EQ(t.sys.recycled, std::vector<std::string>{WalkApp::Song(2)});
        ASSERT_EQ(t.ui.boxes.size(), boxes + 1);
        EXPECT_EQ(t.ui.boxes.back().text, "是否删除此歌曲文件到回收站！\n\n" + WalkApp::Song(2));
      }
    }
  }
}

}  // namespace

namespace {

// A track ends while a recording runs whose save fails: while its message
// stands the user starts another song, which the track end leaves playing.
TEST(TrackEnd, LeavesTheSongStartedWhileTheFailedSaveIsTold) {
  for (const char* mode : {player::main_form::kSingleLoopItem, player::main_form::kListLoopItem,
                           player::main_form::kSequentialItem}) {
    SCOPED_TRACE(mode);
    WalkApp t(4, 4);
    t.ui.Fire(WalkApp::C(mode), EventKind::MenuSelected);
    t.ui.Fire(WalkApp::C("录音按钮"), EventKind::Clicked);
    t.sys.failWrites = true;
    t.ui.duringPause = [&] { t.Play(2); };
    t.ui.Advance(61000);
    EXPECT_EQ(t.ui.duringPause, nullptr);
    EXPECT_EQ(t.Media().path(), WalkApp::Song(3));
    EXPECT_EQ(t.app.player.currentSongIndex, 3);
  }
}

// "播放" on an empty list opens the add-files dialog; a song started while
// it is open (from the lyrics window, say) is not started a second time.
TEST(PlayButton, LeavesTheSongStartedWhileItsDialogIsOpen) {
  WalkApp t(0, 1);
  t.ui.AnswerOpenFiles({WalkApp::Song(2)});
  t.ui.duringPause = [&] {
    player::AddSongToPlaylist(t.app, WalkApp::Song(1));
    t.Play(0);
  };
  t.ui.Fire(WalkApp::C("播放暂停按钮"), EventKind::Clicked);
  EXPECT_EQ(t.ui.duringPause, nullptr);
  EXPECT_EQ(t.Media().opened, std::vector<std::string>{WalkApp::Song(1)});
  EXPECT_EQ(t.app.player.songPaths.size(), 2u);
}

// The song went to the bin, its lyrics file did not; while that is told
// the user removes the entry above it.  The entry that goes from the list
// is the recycled song's, wherever it now stands.
TEST(RecycleBinChoices, TheRecycledSongsEntryIsFoundAgainAfterTheMessage) {
  WalkApp t(4, 4);
  const std::string note = "c:\\文档\\笔记.txt";
  t.sys.AddFile(note, "x");
  t.sys.binRefuses = note;
  t.app.player.lyricPaths[2] = note;
  t.ui.SelectRows(WalkApp::List(), {2});
  t.ui.AnswerMessageBox(tk::IdYes);
  // The first pause is the question itself; the second, the refusal.
  t.ui.duringPause = [&] {
    t.ui.duringPause = [&] {
      t.ui.SelectRows(WalkApp::List(), {1});
      t.ui.Fire(WalkApp::List(), EventKind::KeyPressed, 46);
    };
  };
  t.ui.Fire(WalkApp::C("删除到回收站(&P)"), EventKind::MenuSelected);
  EXPECT_EQ(t.ui.duringPause, nullptr);
  ASSERT_EQ(t.ui.boxes.size(), 2u);
  EXPECT_EQ(t.ui.boxes[1].text, "歌词文件无法移到回收站，没有删除！");
  EXPECT_EQ(t.sys.recycled, std::vector<std::string>{WalkApp::Song(3)});
  EXPECT_EQ(t.app.player.songPaths, (std::vector<std::string>{WalkApp::Song(1), WalkApp::Song(4)}));
  EXPECT_EQ(t.ui.RowCount(WalkApp::List()), 2);
  EXPECT_EQ(t.app.player.currentSongIndex, 1);
}

}  // namespace
