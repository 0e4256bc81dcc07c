// The headless layer itself: the other tests stand on it.
#include <gtest/gtest.h>

#include "toolkit/headless/headless.h"

namespace {

using namespace tk;
using namespace tk::headless;

TEST(HeadlessFiles, PathsAreCaseInsensitiveButGbkIsNotFolded) {
  HeadlessPlatform sys;
  sys.AddFile("C:\\Music\\A.MP3", "x");
  EXPECT_TRUE(sys.FileExists("c:\\music\\a.mp3"));
  EXPECT_TRUE(sys.FileExists("c:/MUSIC/./x/../a.mp3"));
  EXPECT_TRUE(sys.FileExists("c:\\music\\"));
  // "\x81\x41" and "\x81\x61" are two different characters.
  sys.AddFile("c:\\\x81\x41.mp3", "x");
  EXPECT_FALSE(sys.FileExists("c:\\\x81\x61.mp3"));
  EXPECT_TRUE(sys.FileExists("c:\\"));  // a drive root
  EXPECT_FALSE(sys.FileExists("c:\\nothing"));
  // Relative paths start at the current directory.
  sys.AddFile("c:\\orvik\\rel.txt", "r");
  EXPECT_TRUE(sys.FileExists("rel.txt"));
}

TEST(HeadlessFiles, WritesNeedTheirFolderAndReplaceWhole) {
  HeadlessPlatform sys;
  EXPECT_FALSE(sys.WriteFile("c:\\no\\such\\f.txt", "x"));
  EXPECT_TRUE(sys.WriteFile("c:\\f.txt", "one"));
  EXPECT_TRUE(sys.WriteFile("C:\\F.TXT", "two"));
  EXPECT_EQ(sys.FileBytes("c:\\f.txt"), "two");
  sys.failWrites = true;
  EXPECT_FALSE(sys.WriteFile("c:\\f.txt", "three"));
  EXPECT_EQ(sys.FileBytes("c:\\f.txt"), "two");
  EXPECT_TRUE(sys.CreateDirectories("c:\\a\\b\\c"));
  EXPECT_TRUE(sys.FileExists("c:\\a\\b"));
  EXPECT_FALSE(sys.CreateDirectories("c:\\f.txt\\d"));  // a file is in the way
}

TEST(HeadlessFiles, FindFilesMatchesLikeWindows) {
  HeadlessPlatform sys;
  sys.AddFile("c:\\m\\b.MP3", "");
  sys.AddFile("c:\\m\\a.mp3", "");
  sys.AddFile("c:\\m\\a.mp3x", "");
  sys.AddFile("c:\\m\\歌.ape", "");
  sys.AddFile("c:\\m\\sub\\deep.mp3", "");
  sys.AddLink("c:\\m\\loop", "c:\\m");
  auto names = [&](const std::string& pattern, bool dirs) {
    std::vector<std::string> out;
    for (const FoundEntry& e : sys.FindFiles(pattern, dirs))
      out.push_back(e.name + (e.isDirectory ? "/" : "") + (e.isLink ? "@" : ""));
    return out;
  };
  EXPECT_EQ(names("c:\\m\\*.mp3", false), (std::vector<std::string>{"a.mp3", "b.MP3"}));
  EXPECT_EQ(names("c:\\m\\?.ape", false), std::vector<std::string>{"歌.ape"});
  EXPECT_EQ(names("c:\\m\\*", true), (std::vector<std::string>{"./", "../", "loop/@", "sub/"}));
  EXPECT_EQ(names("c:\\*", true), std::vector<std::string>{"m/"});  // a root has no dots
  EXPECT_TRUE(names("c:\\none\\*", false).empty());
  // A link leads into its target.
  EXPECT_EQ(names("c:\\m\\loop\\sub\\*.mp3", false), std::vector<std::string>{"deep.mp3"});
}

// A name GBK cannot write is listed as the system shows it, marked; by
// that shown name it is found nowhere else.
TEST(HeadlessFiles, NamesOutsideGbkAreListedMarkedAndLeadNowhere) {
  HeadlessPlatform sys;
  sys.AddFile("c:\\m\\b?r.mp3", "x");
  sys.AddFile("c:\\m\\ok.mp3", "x");
  sys.AddFile("c:\\m\\??\\in.mp3", "x");
  sys.MarkNameOutsideGbk("c:\\m\\b?r.mp3");
  sys.MarkNameOutsideGbk("c:\\m\\??");
  std::vector<std::string> out;
  for (const FoundEntry& e : sys.FindFiles("c:\\m\\*", false))
    out.push_back(e.name + (e.isDirectory ? " dir" : "") + (e.notGbk ? " notGbk" : ""));
  EXPECT_EQ(out, (std::vector<std::string>{". dir", ".. dir", "?? dir notGbk", "b?r.mp3 notGbk",
                                           "ok.mp3"}));
  EXPECT_FALSE(sys.FileExists("c:\\m\\b?r.mp3"));
  EXPECT_FALSE(sys.FileExists("c:\\m\\??"));
  EXPECT_TRUE(sys.FileExists("c:\\m\\ok.mp3"));
}

TEST(HeadlessFiles, WorkerFilesHoldTheBytesOfTheirMoment) {
  // A worker must not touch the in-memory files of the GUI thread later: the
  // files of a lookup are what the named paths held when it was made.
  HeadlessPlatform sys;
  sys.AddFile("c:\\m\\a.lrc", "old");
  sys.AddFolder("c:\\m\\dir.lrc");
  std::shared_ptr<WorkerFiles> files =
      sys.FilesForWorker({"c:\\m\\a.lrc", "c:\\m\\dir.lrc", "c:\\m\\none.lrc"});
  sys.WriteFile("c:\\m\\a.lrc", "new");
  sys.AddFile("c:\\m\\none.lrc", "late");
  std::string bytes;
  EXPECT_TRUE(files->IsFile("c:\\m\\a.lrc"));
  EXPECT_TRUE(files->Read("c:\\m\\a.lrc", &bytes));
  EXPECT_EQ(bytes, "old");
  EXPECT_FALSE(files->IsFile("c:\\m\\dir.lrc"));
  EXPECT_FALSE(files->IsFile("c:\\m\\none.lrc"));
  EXPECT_FALSE(files->Read("c:\\m\\none.lrc", &bytes));
  EXPECT_FALSE(files->IsFile("c:\\m\\other.lrc"));  // never named
}

TEST(HeadlessDispatch, TasksRunOnlyWhenTheGuiThreadDrainsThem) {
  HeadlessPlatform sys;
  std::shared_ptr<GuiDispatcher> gui = sys.MakeGuiDispatcher();
  int ran = 0;
  gui->Post([&] { ++ran; });
  gui->Post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(gui->RunPosted(), 2u);
  EXPECT_EQ(ran, 2);
  gui->Close();
  gui->Post([&] { ++ran; });
  EXPECT_EQ(gui->RunPosted(), 0u);
  EXPECT_EQ(ran, 2);
}

TEST(HeadlessMedia, StateTableAndClock) {
  HeadlessPlatform sys;
  FakeMediaPlayer p(sys);
  EXPECT_EQ(p.State(), PlayerNothing);
  EXPECT_FALSE(p.Open("c:\\missing.mp3"));
  sys.AddFile("c:\\text.mp3", "not audio");
  EXPECT_FALSE(p.Open("c:\\text.mp3"));
  sys.AddAudioFile("c:\\a.mp3", 3600);
  ASSERT_TRUE(p.Open("c:\\a.mp3"));
  EXPECT_EQ(p.LengthSeconds(), 3);  // truncated, never rounded up
  p.Play(-1);
  EXPECT_EQ(p.State(), PlayerPlaying);
  sys.machine().clockMs += 1000;
  EXPECT_EQ(p.PositionMs(), 1000);
  p.Pause();
  EXPECT_EQ(p.State(), PlayerPaused);
  sys.machine().clockMs += 5000;
  EXPECT_EQ(p.PositionMs(), 1000);  // paused: the clock does not move it
  p.Play(-1);
  EXPECT_EQ(p.State(), PlayerPlaying);
  p.Play(3000);  // seek
  sys.machine().clockMs += 200;
  EXPECT_EQ(p.PositionMs(), 3200);
  sys.machine().clockMs += 10000;  // past the end: stops there
  EXPECT_EQ(p.State(), PlayerStopped);
  EXPECT_EQ(p.PositionMs(), 3600);
  p.Close();
  EXPECT_EQ(p.State(), PlayerNothing);
  EXPECT_EQ(p.LengthSeconds(), 0);
}

TEST(HeadlessMedia, RecorderWritesAWaveFile) {
  HeadlessPlatform sys;
  FakeRecorder r(sys);
  r.SetFormat(2, 8000, 16);
  EXPECT_FALSE(r.StopAndSave("c:\\x.wav", true));  // nothing recorded
  r.Start();
  sys.machine().clockMs += 500;
  r.Pause();
  EXPECT_EQ(r.State(), 1);  // paused still counts as under way
  sys.machine().clockMs += 9000;
  r.Resume();
  sys.machine().clockMs += 500;
  EXPECT_FALSE(r.StopAndSave("c:\\no folder\\x.wav", true));
  EXPECT_EQ(r.State(), 0);
  r.Start();
  sys.machine().clockMs += 1000;
  ASSERT_TRUE(r.StopAndSave("c:\\x.wav", true));
  std::string wav = *sys.FileBytes("c:\\x.wav");
  ASSERT_EQ(wav.size(), 44u + 32000u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav[22], 2);                                      // channels
  EXPECT_EQ(uint8_t(wav[24]) | uint8_t(wav[25]) << 8, 8000);  // sample rate
  EXPECT_EQ(wav[34], 16);                                     // bits
}

struct HeadlessUi : ::testing::Test {
  HeadlessUi() : ui(sys), win(ui) {
    ControlDesc list{"list", Kind::ListView, 1, 2, 100, 50};
    ControlDesc fast{"fast", Kind::Timer};
    fast.period = 30;
    form =
        FormDesc{7,
                 "Test",
                 "测试",
                 200,
                 100,
                 0,
                 nullptr,
                 0,
                 {list, fast, ControlDesc{"slow", Kind::Timer}, ControlDesc{"bar", Kind::TrackBar},
                  ControlDesc{"hidden", Kind::Label, 0, 0, 10, 10, "文字", FlagHidden}}};
    ui.LoadWindow(form, [this](const Event& e) -> int64_t {
      events.push_back(e);
      return e.kind == EventKind::CanBeClosed ? answer : 42;
    });
  }
  ControlRef R(const char* name) { return Find(form, name); }
  int Count(EventKind kind, ControlRef source) {
    int n = 0;
    for (const Event& e : events) n += e.kind == kind && e.source == source;
    return n;
  }
  HeadlessPlatform sys;
  HeadlessToolkit ui;
  HeadlessWindows win;
  FormDesc form;
  std::vector<Event> events;
  int64_t answer = 0;
};

// The test driver's events reach the window's handler and give its answer.
TEST_F(HeadlessUi, FireGivesTheHandlersAnswer) {
  EXPECT_EQ(ui.Fire(R("list"), EventKind::Clicked), 42);
  EXPECT_EQ(Count(EventKind::Clicked, R("list")), 1);
  EXPECT_EQ(ui.Fire(ControlRef{8, 0}, EventKind::Clicked), 0);  // no such window
}

TEST_F(HeadlessUi, AdvanceFiresTimersInTimeOrder) {
  ControlRef fast = R("fast"), slow = R("slow");
  ui.SetInt(slow, Prop::Period, 50);
  events.clear();
  ui.Advance(100);  // fast at 30, 60, 90; slow at 50, 100
  std::vector<int> order;
  for (const Event& e : events) order.push_back(e.source == fast ? 1 : 2);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 1, 2}));
  EXPECT_EQ(sys.TickCountMs(), 100);
  ui.SetInt(fast, Prop::Period, 0);
  ui.SetInt(slow, Prop::Period, 0);
  events.clear();
  ui.Advance(1000);
  EXPECT_TRUE(events.empty());
}

TEST_F(HeadlessUi, ScriptedBoxesAndDialogs) {
  ui.AnswerMessageBox(IdYes);
  std::string title = "标题";
  EXPECT_EQ(ui.MessageBox("问", MbYesNo, &title), IdYes);
  EXPECT_EQ(ui.MessageBox("again", MbYesNo, nullptr), IdNo);  // unscripted: the safe answer
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].title, "标题");
  EXPECT_FALSE(ui.boxes[1].hasTitle);
  ui.AnswerOpenFiles({"c:\\a.mp3"});
  ui.AnswerPickedFiles({{"c:\\b?r.mp3", true}, {"c:\\b.mp3", false}});
  for (const std::vector<std::pair<std::string, bool>>& expected :
       {std::vector<std::pair<std::string, bool>>{{"c:\\a.mp3", false}},
        std::vector<std::pair<std::string, bool>>{{"c:\\b?r.mp3", true}, {"c:\\b.mp3", false}}}) {
    std::vector<std::pair<std::string, bool>> got;
    for (const tk::PickedFile& f : ui.OpenFilesDialog("t", "f")) got.push_back({f.path, f.notGbk});
    EXPECT_EQ(got, expected);
  }
  EXPECT_TRUE(ui.OpenFilesDialog("t", "f").empty());
  EXPECT_EQ(ui.BrowseForFolder("t").path, "");
}

TEST_F(HeadlessUi, WindowProcedureChain) {
  NativeHandle h = ui.Handle({7, 0});
  static WindowProc previous;
  static int seen;
  seen = 0;
  previous = win.SetWindowProc(
      h, +[](NativeHandle w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
        ++seen;
        return m == 1 ? 5 : previous(w, m, wp, lp);
      });
  EXPECT_EQ(previous, HeadlessWindows::DefaultProc());
  EXPECT_EQ(win.SendMessage(h, 1, 0, 0), 5);
  EXPECT_EQ(win.SendMessage(h, 2, 3, 4), 0);
  EXPECT_EQ(seen, 2);
  auto reached = win.DefaultMessages(h);
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0].message, 2u);
  Rect r;
  ui.SetPlace({7, 0}, 10, 20, 200, 100);
  ASSERT_TRUE(win.GetWindowRect(ui.Handle(R("list")), &r));
  EXPECT_EQ(r.left, 11);
  EXPECT_EQ(r.bottom, 72);
  EXPECT_EQ(Count(EventKind::PositionChanged, {7, 0}), 1);
  NativeHandle tray = win.AddWindow("Shell_TrayWnd", Rect{0, 740, 1024, 768});
  EXPECT_EQ(win.FindWindow("Shell_TrayWnd"), tray);
  EXPECT_FALSE(win.IsWindow(reinterpret_cast<NativeHandle>(uintptr_t(1))));
}

}  // namespace
