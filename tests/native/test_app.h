// The player on the headless layer, for native tests.
//
//   TestApp t;                       // one machine, one process, nothing run yet
//   t.sys.AddFile(t.Run("\\设置.INI"), "...");   // set the stage
//   t.Start();                       // the start routine: main window + start-up
//   t.Click("播放暂停按钮");  t.Menu("退出(ESC)");  t.ui.Advance(500);
//   t.ui.GetText(t.C("歌曲名标签"), tk::Prop::Caption);
//
// Exit ends in tk::headless::ProcessExit (thrown by the platform).  For a
// second instance build another TestApp over the same machine:
//   TestApp second(first.machine);
#pragma once

#include <memory>
#include <string>

#include "player/app.h"
#include "player/main_window.h"
#include "player/startup.h"
#include "toolkit/headless/headless.h"

struct TestApp {
  explicit TestApp(
      std::shared_ptr<tk::headless::Machine> m = std::make_shared<tk::headless::Machine>())
      : machine(m), sys(m), ui(sys), win(ui), app(ui, sys, win) {
    sys.AddFolder(sys.RunDirectory());
    player::SetCurrentApp(&app);
  }
  ~TestApp() {
    if (player::CurrentApp() == &app) player::SetCurrentApp(nullptr);
  }
  TestApp(const TestApp&) = delete;
  TestApp& operator=(const TestApp&) = delete;

  // Runs the start routine (the main window's Created event does the rest).
  void Start() { player::StartPlayer(app); }

  // A control of the main window by name, and the window itself.
  static tk::ControlRef C(const char* name) { return player::MainControl(name); }
  static tk::ControlRef Main() { return player::MainWindowRef(); }
  // Run directory + `name` ("\\设置.INI").
  std::string Run(const std::string& name) { return sys.RunDirectory() + name; }

  // The user's actions.
  int64_t Click(const char* button) { return ui.Fire(C(button), tk::EventKind::Clicked); }
  int64_t Menu(const char* item) { return ui.Fire(C(item), tk::EventKind::MenuSelected); }

  // Reading back.
  std::string Text(const char* name) { return ui.GetText(C(name), tk::Prop::Caption); }
  int64_t Int(const char* name, tk::Prop prop) { return ui.GetInt(C(name), prop); }
  tk::headless::FakeMediaPlayer& Media() { return ui.FakePlayer(C("媒体播放1")); }
  tk::headless::FakeRecorder& Recorder() { return ui.FakeWaveRecorder(C("录音1")); }
  // A file's bytes ("" when missing).
  std::string File(const std::string& path) { return sys.FileBytes(path).value_or(""); }

  std::shared_ptr<tk::headless::Machine> machine;
  tk::headless::HeadlessPlatform sys;
  tk::headless::HeadlessToolkit ui;
  tk::headless::HeadlessWindows win;
  player::App app;
};
