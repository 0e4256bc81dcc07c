// Every write of one session that touches all the user's files, made to
// fail in turn (a full disk) and, in turn, the one at which the process is
// killed.  After each run every user file holds what it held before the
// session or what the session wrote into it, never less; the next start
// loads it whole, without a word; and each failed write was told once,
// naming the file and the reason.
//
// The writes are counted in a first run that fails nowhere, so the sweep
// follows the session as the program changes (another write, a copy kept
// before a download replaces a file) without a number written here.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lyrics/lyrics_download_window.h"
#include "lyrics/lyrics_service.h"
#include "lyrics/lyrics_window_commands.h"
#include "player/app.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/settings_window.h"
#include "player/startup.h"
#include "toolkit/headless/headless.h"

namespace {

using tk::EventKind;
using tk::Prop;
using tk::headless::Machine;

const char kHost[] = "lrc.test";
const std::string kMusic = "c:\\音乐\\";
const std::string kLyricsFile = "d:\\Program Files\\音乐播放器\\lrc\\歌手-歌名.lrc";
const std::string kRun = "c:\\orvik";

// The user's files as the session finds them.
const std::map<std::string, std::string>& UserFilesBefore() {
  static const std::map<std::string, std::string> files = {
      {kRun + "\\设置.INI",
       "[界面布局]\r\n启动窗口左边=600\r\n启动窗口顶边=70\r\n音量位置=20\r\n"
       "[皮肤选择]\r\n第几=3\r\n[列表文件]\r\n模式=顺序播放\r\n[是否启动播放]\r\n是否：=否\r\n"
       "[歌词设置]\r\n服务器=lrc.test\r\n"},
      {kRun + "\\播放器默认列表.ini",
       "音乐播放器列表文件\r\n" + kMusic + "歌手-歌名.mp3--歌词: \r\n" + kMusic + "二.mp3--歌词: "},
      {kRun + "\\背景颜色设置.INI", "255---15527148"},
      {kRun + "\\选中颜色设置.INI", "16777215---6316128"},
      {kRun + "\\字体颜色设置.INI", "6316128"},
      {kRun + "\\歌词设置.INI", "0---255"},
      {kLyricsFile, "[00:01.00]旧的第一行\r\n[00:02.00]旧的第二行\r\n"},
  };
  return files;
}

bool IsIni(const std::string& path) { return path == kRun + "\\设置.INI"; }

// Each write call's path in order, and every content each file was given.
struct WriteLog {
  std::vector<std::string> calls;
  std::map<std::string, std::set<std::string>> versions;
};

struct LoggingPlatform : tk::headless::HeadlessPlatform {
  LoggingPlatform(std::shared_ptr<Machine> m, WriteLog* log)
      : HeadlessPlatform(std::move(m)), log(log) {}
  bool WriteFile(const std::string& path, const std::string& bytes,
                 tk::WriteFault* fault) override {
    if (log) log->calls.push_back(path);
    const bool ok = HeadlessPlatform::WriteFile(path, bytes, fault);
    if (ok && log) log->versions[path].insert(bytes);
    return ok;
  }
  using HeadlessPlatform::WriteFile;
  WriteLog* log;
};

// One process of the player on the machine.
struct Process {
  explicit Process(std::shared_ptr<Machine> m, WriteLog* log = nullptr)
      : sys(std::move(m), log), ui(sys), win(ui), app(ui, sys, win) {
    player::SetCurrentApp(&app);
  }
  ~Process() { player::SetCurrentApp(nullptr); }
  static tk::ControlRef C(const char* name) { return player::MainControl(name); }
  static tk::ControlRef S(const char* name) { return player::SettingsControl(name); }
  static tk::ControlRef D(const char* name) { return lyrics::LyricsDownloadControl(name); }
  void Click(const char* name) { ui.Fire(C(name), EventKind::Clicked); }
  void Menu(const char* name) { ui.Fire(C(name), EventKind::MenuSelected); }

  LoggingPlatform sys;
  tk::headless::HeadlessToolkit ui;
  tk::headless::HeadlessWindows win;
  player::App app;
};

std::shared_ptr<Machine> Stage() {
  auto machine = std::make_shared<Machine>();
  tk::headless::HeadlessPlatform sys(machine);
  sys.AddFolder(kRun);
  for (const auto& [path, bytes] : UserFilesBefore()) sys.AddFile(path, bytes);
  for (const char* song : {"歌手-歌名.mp3", "二.mp3", "三.mp3", "四.mp3"})
    sys.AddAudioFile(kMusic + song, 60000);
  return machine;
}

// The session: start, play, add two songs, remove one, new colours, skin
// and autoplay in the settings window, the lyrics window opened, the
// playing song's lyrics downloaded over the file it has, exit.
void Session(Process& p) {
  using namespace player::main_form;
  namespace sf = player::settings_form;
  p.sys.AddHttpAnswer(lyrics::LyricsSearchAddress(kHost, lyrics::MakeSearchDigits(p.app, "歌手"),
                                                  lyrics::MakeSearchDigits(p.app, "歌名")),
                      u8"<lrc id=\"12\" artist=\"歌手\" title=\"歌名\"></lrc>");
  p.sys.AddHttpAnswer(lyrics::LyricsDownloadAddress(kHost, "12", "歌手", "歌名"),
                      u8"[00:01.00]新的第一行\r\n[00:02.00]新的第二行\r\n[00:03.00]第三行\r\n");
  player::StartPlayer(p.app);
  p.ui.SelectRows(p.C(kPlaylist), {0});
  p.ui.Fire(p.C(kPlaylist), EventKind::DoubleClicked);
  p.ui.AnswerOpenFiles({kMusic + "三.mp3", kMusic + "四.mp3"});
  p.Menu(kAddFilesItem);
  p.ui.SelectRows(p.C(kPlaylist), {1});
  p.Menu(kRemoveSelectedItem);

  p.Click(kSettingsButton);
  int64_t colour = 100;
  for (const char* picker :
       {sf::kFontColourPicker, sf::kBackColourPicker, sf::kBackSwapColourPicker,
        sf::kSelectedColourPicker, sf::kSelectedSwapColourPicker, sf::kLyricColourPicker,
        sf::kHighlightColourPicker})
    p.ui.SetInt(p.S(picker), Prop::Colour, colour++);
  p.ui.ChooseComboEntry(p.S(sf::kSkinCombo), "皮肤7");
  p.ui.Fire(p.S(sf::kSkinCombo), EventKind::EntrySelected, 6);
  p.ui.SetInt(p.S(sf::kAutoPlayCheck), Prop::Checked, 1);
  p.Click(kSettingsButton);

  p.Click(kLyricsButton);
  lyrics::LyricsWindowDownloadMenuSelected(p.app);
  p.ui.SetText(p.D("编辑框1"), Prop::Text, "歌手");
  p.ui.SetText(p.D("编辑框2"), Prop::Text, "歌名");
  p.ui.Fire(p.D("搜索按钮"), EventKind::Clicked);
  p.ui.SetText(p.D("编辑框4"), Prop::Text, "歌手-歌名");
  p.ui.Fire(p.D("下载按钮"), EventKind::Clicked);

  p.Menu(kExitItem);
}

// The keys and values of an INI text, by section.
std::map<std::pair<std::string, std::string>, std::string> IniValues(const std::string& text) {
  std::map<std::pair<std::string, std::string>, std::string> values;
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (!line.empty() && line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
    } else if (const size_t eq = line.find('='); eq != std::string::npos) {
      values.emplace(std::make_pair(section, line.substr(0, eq)), line.substr(eq + 1));
    }
  }
  return values;
}

// What a file may hold after a run: before, or as the clean run wrote it.
// A settings file is told key by key: each of its keys holds its value from
// before or one the clean run wrote, and no key it had is gone.
void ExpectOldOrNew(const std::string& path, const std::string& now, const WriteLog& clean) {
  const std::string& before = UserFilesBefore().at(path);
  const auto written = clean.versions.find(path);
  const std::set<std::string> none;
  const std::set<std::string>& versions = written == clean.versions.end() ? none : written->second;
  if (!IsIni(path)) {
    EXPECT_TRUE(now == before || versions.count(now) != 0) << path << " holds:\n" << now;
    return;
  }
  std::string gbk;
  EXPECT_TRUE(player::IniTextAsGbk(now, &gbk)) << path;
  const auto values = IniValues(now);
  for (const auto& [key, value] : IniValues(before))
    EXPECT_TRUE(values.count(key)) << path << " lost " << key.first << "/" << key.second;
  for (const auto& [key, value] : values) {
    bool known = IniValues(before).count(key) && IniValues(before).at(key) == value;
    for (const std::string& version : versions) {
      const auto there = IniValues(version);
      known = known || (there.count(key) && there.at(key) == value);
    }
    EXPECT_TRUE(known) << path << " " << key.first << "/" << key.second << "=" << value;
  }
}

// The user file a write is made for: a copy kept before lyrics are
// replaced ("歌手-歌名(旧).lrc") is told by the lyrics file it keeps.
std::string FileTheWriteIsFor(const std::string& path) {
  const std::string kept = "(旧).lrc";
  if (path.size() > kept.size() && path.compare(path.size() - kept.size(), kept.size(), kept) == 0)
    return path.substr(0, path.size() - kept.size()) + ".lrc";
  return path;
}

// Lyrics that a run replaced can still be had back: their bytes are in the
// recycle bin or in a file of the machine.
void ExpectOldLyricsKept(Process& p, const Machine& machine) {
  const std::string& old = UserFilesBefore().at(kLyricsFile);
  const std::optional<std::string> now = p.sys.FileBytes(kLyricsFile);
  if (now == old) return;
  bool kept = false;
  for (const auto& [path, bytes] : p.sys.recycleBin) kept = kept || bytes == old;
  for (const auto& [key, node] : machine.files) kept = kept || node.bytes == old;
  EXPECT_TRUE(kept) << "the lyrics replaced are nowhere";
}

// Starts the player again on the machine and checks that every user file
// is as it may be and is taken whole.
void ExpectUserFilesWhole(const std::shared_ptr<Machine>& machine, const WriteLog& clean) {
  Process next(machine);
  player::StartPlayer(next.app);
  for (const auto& box : next.ui.boxes) ADD_FAILURE() << "the next start says: " << box.text;
  for (const auto& [path, before] : UserFilesBefore()) {
    const std::optional<std::string> now = next.sys.FileBytes(path);
    ASSERT_TRUE(now.has_value()) << path << " is gone";
    ExpectOldOrNew(path, *now, clean);
  }
  // The list's entries are all in the list view.
  const std::string list = *next.sys.FileBytes(kRun + "\\播放器默认列表.ini");
  size_t lines = 0;
  for (size_t at = 0; (at = list.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(next.app.player.songPaths.size(), lines);
}

TEST(UserFilesSweep, EveryWriteFailingOrKilledLeavesEveryFileOldOrNewAndToldOnce) {
  WriteLog clean;
  // What the clean run tells (where the lyrics it replaced went) is told in
  // every run; no failure is among it.
  std::set<std::string> cleanSaid;
  {
    const std::shared_ptr<Machine> machine = Stage();
    Process p(machine, &clean);
    EXPECT_THROW(Session(p), tk::headless::ProcessExit);
    for (const auto& box : p.ui.boxes) {
      EXPECT_EQ(box.text.find("无法"), std::string::npos) << box.text;
      cleanSaid.insert(box.text);
    }
    ExpectOldLyricsKept(p, *machine);
    // The session touches every user file.
    for (const auto& [path, before] : UserFilesBefore()) {
      ASSERT_TRUE(clean.versions.count(path)) << path << " is never written";
      EXPECT_NE(*p.sys.FileBytes(path), before) << path;
    }
    ExpectUserFilesWhole(machine, clean);
  }
  ASSERT_FALSE(clean.calls.empty());
  RecordProperty("writes", int(clean.calls.size()));

  for (size_t n = 1; n <= clean.calls.size(); ++n) {
    const std::string& path = clean.calls[n - 1];
    {
      SCOPED_TRACE("write " + std::to_string(n) + " fails: " + path);
      const std::shared_ptr<Machine> machine = Stage();
      Process p(machine);
      p.sys.failAtWrite = int(n);
      p.sys.writeFault = tk::WriteFault::DiskFull;
      EXPECT_THROW(Session(p), tk::headless::ProcessExit);
      int told = 0;
      for (const auto& box : p.ui.boxes) {
        if (box.text.find(FileTheWriteIsFor(path)) != std::string::npos &&
            box.text.find("磁盘空间已满") != std::string::npos)
          ++told;
        else if (!cleanSaid.count(box.text))
          ADD_FAILURE() << "also said: " << box.text;
      }
      EXPECT_EQ(told, 1);
      ExpectOldLyricsKept(p, *machine);
      ExpectUserFilesWhole(machine, clean);
    }
    {
      SCOPED_TRACE("killed at write " + std::to_string(n) + ": " + path);
      const std::shared_ptr<Machine> machine = Stage();
      {
        Process p(machine);
        p.sys.killAtWrite = int(n);
        EXPECT_THROW(Session(p), tk::headless::ProcessKilled);
        ExpectOldLyricsKept(p, *machine);
        // What the killed process held goes with it.
        for (auto it = machine->namedEvents.begin(); it != machine->namedEvents.end();)
          it = it->second == p.sys.processId() ? machine->namedEvents.erase(it) : std::next(it);
      }
      ExpectUserFilesWhole(machine, clean);
    }
  }
}

}  // namespace
