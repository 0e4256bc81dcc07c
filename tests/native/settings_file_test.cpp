// The settings file as users leave it: saved by a modern editor in another
// encoding, made read-only, or holding places that lie off every screen.
#include <gtest/gtest.h>

#include <string>

#include "lyrics_fixture.h"
#include "player/settings_ini.h"
#include "player/song_list.h"
#include "player/song_search.h"
#include "player/startup.h"
#include "player/window_place.h"
#include "player/settings_window.h"
#include "lyrics/lyrics_download_window.h"

namespace {

using tk::Prop;
using tk::headless::ProcessExit;

// Each read-only file is reported by a box whose whole text is this prefix followed by the file's
// path, so CountBoxes can count the reports for one file by exact match.
const char kReadOnlyMessage[] = "文件为只读，无法保存：";

// Builds the bytes an editor would save as UTF-16: each code unit is split into its high and low
// byte, written high first when bigEndian and low first otherwise. For example u'A' (0x0041) gives
// "A\0" little-endian and "\0A" big-endian. Units go through one by one, so a lone surrogate such
// as 0xD800 stays lone in the output.
std::string Utf16Bytes(const std::u16string& text, bool bigEndian, bool mark) {
  // The mark is added as a code unit before splitting, so it comes out in the same byte order as
  // the text: FF FE little-endian, FE FF big-endian.
  std::u16string units = mark ? u"\uFEFF" + text : text;
  std::string out;
  for (char16_t u : units) {
    const char hi = char(u >> 8), lo = char(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// Only the optional three-byte mark is added; the text bytes pass through unchanged, so an
// ill-formed sequence in the literal reaches the parser as written.
std::string Utf8Bytes(const char* u8text, bool mark) {
  return (mark ? std::string("\xEF\xBB\xBF") : std::string()) + u8text;
}

// The same settings in GBK (this file's narrow literals) and in Unicode.
const char kGbkSettings[] =
    "[界面布局]\r\n启动窗口左边=321\r\n音量位置=40\r\n[歌词服务]\r\n主机=歌词.example\r\n";
// Same text as kGbkSettings, so converting either Unicode form must give kGbkSettings byte for
// byte.
const char kUtf8Settings[] =
    u8"[界面布局]\r\n启动窗口左边=321\r\n音量位置=40\r\n[歌词服务]\r\n主机=歌词.example\r\n";
const char16_t kUtf16Settings[] =
    u"[界面布局]\r\n启动窗口左边=321\r\n音量位置=40\r\n[歌词服务]\r\n主机=歌词.example\r\n";

// Counts boxes whose text equals the given text exactly, which lets a test check that one file was
// reported once however many saves were tried.
int CountBoxes(TestApp& t, const std::string& text) {
  int n = 0;
  for (const auto& box : t.ui.boxes) n += box.text == text;
  return n;
}

// The exit menu ends the headless process by throwing ProcessExit; exit also writes settings, so
// tests read the files only after this returns.
void Exit(TestApp& t) { EXPECT_THROW(t.Menu("退出(ESC)"), ProcessExit); }

TEST(SettingsEncoding, ConvertsWhatAnEditorSavedAndWritesItBackAsGbk) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"GBK", kGbkSettings},
      {"UTF-8 with mark", Utf8Bytes(kUtf8Settings, true)},
      {"UTF-8 without mark", Utf8Bytes(kUtf8Settings, false)},
      {"UTF-16 LE", Utf16Bytes(kUtf16Settings, false, true)},
      {"UTF-16 BE", Utf16Bytes(kUtf16Settings, true, true)},
  };
  for (const auto& c : cases) {
    std::string gbk;
    // True means the whole input converted; the GBK text is then compared with the GBK original.
    ASSERT_TRUE(player::IniTextAsGbk(c.bytes, &gbk)) << c.name;
    EXPECT_EQ(gbk, kGbkSettings) << c.name;

    TestApp t;
    const std::string path = t.Run("\\设置.INI");
    t.sys.AddFile(path, c.bytes);
    t.Start();
    EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Left), 321) << c.name;
    EXPECT_EQ(t.Int("音量大小", Prop::Position), 40) << c.name;
    Exit(t);
    // Every value is kept, in GBK, with what exit wrote beside it.
    const std::string after = t.File(path);
    // A UTF-16 file written back without converting would still hold zero bytes between its ASCII
    // units.
    EXPECT_EQ(after.find('\0'), std::string::npos) << c.name;
    // rfind with position 0 can only match at the start, so this checks that the file still begins
    // with the original section and line.
    EXPECT_NE(after.rfind("[界面布局]\r\n启动窗口左边=321\r\n", 0), std::string::npos) << c.name;
    EXPECT_EQ(player::ReadIniText(t.sys, path, "歌词服务", "主机", ""), "歌词.example") << c.name;
    // A key that was neither in the file nor written on exit stays absent, so the default comes
    // back.
    EXPECT_EQ(player::ReadIniText(t.sys, path, "列表文件", "模式", ""), "") << c.name;
    // Written by exit beside the values the user saved, showing both are kept in one file.
    EXPECT_EQ(player::ReadIniText(t.sys, path, "歌词设置", "目录", ""),
              "d:\\Program Files\\音乐播放器\\lrc\\")
        << c.name;
    std::string again;
    ASSERT_TRUE(player::IniTextAsGbk(after, &again)) << c.name;
    // Converting the saved file a second time changes nothing, which is what GBK input gives (see
    // GbkThatIsNoUtf8StaysGbk), so the file was written as GBK.
    EXPECT_EQ(again, after) << c.name << ": written as GBK";
    EXPECT_TRUE(t.ui.boxes.empty()) << c.name;
  }
}

// A file that cannot be read whole (damaged bytes, characters beyond GBK):
// the user is told at start, its bytes are kept beside it, every line that
// can be read holds, and it is saved as usual from then on.
TEST(SettingsEncoding, ADamagedFileIsKeptAsItWasAndWhatCanBeReadHolds) {
  const struct {
    const char* name;
    std::string bytes;
    // 321 where the layout lines come before the damage; 100 where nothing in the file can be
    // read.
    int left;  // the main window's place read from it (100 without one)
  } cases[] = {
      {"GBK with zero bytes after valid lines",
       std::string(kGbkSettings) + std::string("\0\0\xFF\0", 4), 321},
      {"UTF-8 with a character beyond GBK",
       Utf8Bytes(u8"[界面布局]\r\n启动窗口左边=321\r\n[x]\r\n名=\U0001F3B5\r\n", true), 321},
      {"UTF-8 without mark, beyond GBK",
       Utf8Bytes(u8"[界面布局]\r\n启动窗口左边=321\r\n[x]\r\n名=ก\r\n", false), 321},
      {"UTF-16 LE beyond GBK",
       Utf16Bytes(u"[界面布局]\r\n启动窗口左边=321\r\n名=ก\r\n", false, true), 321},
      {"UTF-16 LE, odd length",
       Utf16Bytes(u"[界面布局]\r\n启动窗口左边=321\r\n", false, true) + "x", 321},
      {"UTF-16 LE, lone surrogate",
       Utf16Bytes(u"[界面布局]\r\n启动窗口左边=321\r\n名=\xD800\r\n", false, true), 321},
      {"UTF-16 LE without mark", Utf16Bytes(u"[界面布局]\r\n启动窗口左边=321\r\n", false, false),
       100},
      {"UTF-8 with mark, ill-formed", Utf8Bytes("[界面布局]\r\nk=\xC3\x28\r\n", true), 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string gbk;
    // None of these inputs converts whole, which is what sends start-up down the damaged-file
    // path.
    EXPECT_FALSE(player::IniTextAsGbk(c.bytes, &gbk));

    TestApp t;
    const std::string path = t.Run("\\设置.INI");
    // Path the damaged bytes are copied to, beside the settings file.
    const std::string kept = t.Run("\\设置(已损坏).INI");
    t.sys.AddFile(path, c.bytes);
    t.Start();
    // One box at start, naming both the damaged file and its copy.
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text,
              "设置文件已损坏：" + path + "\r\n能读出的设置已保留，损坏的原文件已另存为：" + kept);
    EXPECT_EQ(t.File(kept), c.bytes);
    EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Left), c.left);
    // After the damage is reported the settings file takes writes again.
    EXPECT_TRUE(player::WriteSetting(t.app, "界面布局", "音量位置", "10"));
    Exit(t);
    const std::string after = t.File(path);
    ASSERT_TRUE(player::IniTextAsGbk(after, &gbk));
    EXPECT_EQ(gbk, after) << "written as GBK";
    EXPECT_EQ(player::ReadIniText(t.sys, path, "界面布局", "启动窗口左边", ""),
              std::to_string(c.left));
    // The line that could not be read is dropped whole, not kept in part.
    EXPECT_EQ(player::ReadIniText(t.sys, path, "x", "名", "none"), "none");
    // Later saves touch only the settings file; the copy keeps the original bytes, and the count
    // of boxes stays at one, so saving does not report again.
    EXPECT_EQ(t.File(kept), c.bytes);
    EXPECT_EQ(t.ui.boxes.size(), 1u);
  }
}

// Where no copy can be kept the file is neither read in part nor written.
TEST(SettingsEncoding, ADamagedFileThatCannotBeKeptIsLeftAsItIs) {
  TestApp t;
  const std::string path = t.Run("\\设置.INI");
  const std::string bytes = std::string(kGbkSettings) + std::string("\0\0", 2);
  t.sys.AddFile(path, bytes);
  // Copying the damaged file fails as if the disk were full, so no copy exists.
  t.sys.FailWritesTo(t.Run("\\设置(已损坏).INI"), tk::WriteFault::DiskFull);
  t.Start();
  // Neither this write nor the many keys written on exit may change the file, since without a copy
  // they would overwrite the only original.
  player::WriteSetting(t.app, "界面布局", "音量位置", "10");
  Exit(t);  // writes many keys
  EXPECT_EQ(t.File(path), bytes);
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_EQ(t.ui.boxes[0].text, "设置文件已损坏：" + path +
                                    "\r\n无法另存一份原文件（磁盘空间已满），为免丢失，设置不会"
                                    "保存，文件保持原样。");
}

// Text that is valid GBK but not valid UTF-8 as a whole, including text whose first bytes would
// pass as UTF-8, must come back unchanged; an empty text converts to an empty one.
TEST(SettingsEncoding, GbkThatIsNoUtf8StaysGbk) {
  // Plain GBK texts, also ones whose bytes look partly like UTF-8.
  for (const char* text : {"[a]\r\nk=中文\r\n", "[界面布局]\r\n启动窗口左边=5\r\n",
                           "k=\xC3\xA9\xD6\xD0\r\n", "plain ASCII\r\n", ""}) {
    std::string gbk;
    ASSERT_TRUE(player::IniTextAsGbk(text, &gbk)) << text;
    EXPECT_EQ(gbk, text);
  }
}

// Both files are read normally; then two playlist saves, a setting write, a mode change and exit
// all try to write. Neither file changes, and each is named in exactly one box.
TEST(ReadOnlyFiles, AreLeftAsTheyAreAndReportedOncePerFile) {
  TestApp t;
  const std::string settings = t.Run("\\设置.INI");
  const std::string list = t.Run("\\播放器默认列表.ini");
  const std::string settingsBytes = std::string(kGbkSettings) + "[列表文件]\r\n模式=单曲循环\r\n";
  const std::string listBytes = "音乐播放器列表文件\r\nc:\\a.mp3--歌词: ";
  t.sys.AddFile(settings, settingsBytes);
  t.sys.AddFile(list, listBytes);
  t.sys.SetReadOnly(settings, true);
  t.sys.SetReadOnly(list, true);
  t.Start();
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Left), 321);  // read as usual
  EXPECT_EQ(t.Int("单曲循环(&S)", Prop::Checked), 1);

  for (const char* song : {"c:\\b.mp3", "c:\\c.mp3"}) {
    player::AddSongToPlaylist(t.app, song);
    player::SavePlaylistFile(t.app);
  }
  // A write to a read-only settings file reports failure rather than silently succeeding.
  EXPECT_FALSE(player::WriteSetting(t.app, "界面布局", "音量位置", "3"));
  // Changing the play mode would write the mode setting; it adds no second box for the settings
  // file.
  t.Menu("列表循环(&N)");
  Exit(t);
  EXPECT_EQ(t.File(settings), settingsBytes);
  EXPECT_EQ(t.File(list), listBytes);
  EXPECT_EQ(CountBoxes(t, kReadOnlyMessage + list), 1);
  EXPECT_EQ(CountBoxes(t, kReadOnlyMessage + settings), 1);
  EXPECT_EQ(t.ui.boxes.size(), 2u);
}

// Setting read-only and then clearing it leaves the file writable, so the save appends the song
// line and no box appears.
TEST(ReadOnlyFiles, AWritableFileIsSavedWithoutAWord) {
  TestApp t;
  const std::string list = t.Run("\\播放器默认列表.ini");
  t.sys.AddFile(list, "音乐播放器列表文件");
  t.sys.SetReadOnly(list, true);
  t.sys.SetReadOnly(list, false);
  t.Start();
  player::AddSongToPlaylist(t.app, "c:\\b.mp3");
  player::SavePlaylistFile(t.app);
  EXPECT_EQ(t.File(list), "音乐播放器列表文件\r\nc:\\b.mp3--歌词: ");
  EXPECT_TRUE(t.ui.boxes.empty());
}

// As the cases show, a place is kept while at least 32 pixels of the window stay on the work area
// across and the top is between 32 pixels above it and 32 pixels above its bottom. Otherwise that
// side is moved in: left 993 with width 308 shows 31 pixels, so left becomes 1024-308=716; top 697
// shows 31 pixels, so top becomes 728-400=328.
TEST(WindowPlace, OffTheWorkAreaComesBackOntoIt) {
  const tk::Rect area{0, 0, 1024, 728};
  const tk::Rect right{1024, 0, 2048, 768};  // a second screen
  const struct {
    int64_t left, top, width, height;
    tk::Rect area;
    player::WindowPlace expected;
  } cases[] = {
      {100, 50, 308, 400, area, {100, 50}},  // inside: unchanged
      {99999999999, 50, 308, 400, area, {716, 50}},
      {-32768, -32768, 308, 400, area, {0, 0}},
      {-32000, -32000, 308, 400, area, {0, 0}},
      {100, 99999999999, 308, 400, area, {100, 328}},
      {-99999999999, -99999999999, 308, 400, area, {0, 0}},
      {321, -12, 308, 400, area, {321, -12}},  // caption partly above: kept
      {321, -32, 308, 400, area, {321, -32}},
      {321, -33, 308, 400, area, {321, 0}},  // caption out of reach
      {992, 50, 308, 400, area, {992, 50}},  // a 32-pixel strip shows
      {993, 50, 308, 400, area, {716, 50}},
      {-276, 50, 308, 400, area, {-276, 50}},
      {-277, 50, 308, 400, area, {0, 50}},
      {100, 696, 308, 400, area, {100, 696}},
      {100, 697, 308, 400, area, {100, 328}},   // below the taskbar's edge
      {5000, 5000, 2000, 1000, area, {0, 0}},   // larger than the area
      {3000, 10, 308, 400, right, {1740, 10}},  // on the screen it is nearest
      {1100, 10, 308, 400, right, {1100, 10}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(player::PlaceOnWorkArea(c.left, c.top, c.width, c.height, c.area), c.expected)
        << c.left << ", " << c.top;
  }
}

// Saved places far outside every screen, including -32000 and -32768, must bring both windows
// wholly onto the 1024 by 728 work area when they open, and again when the tray restores the main
// window.
TEST(WindowPlace, SavedPlacesOffEveryScreenAreBroughtBackWhereTheyAreApplied) {
  const char* const values[] = {"99999999999", "-32768", "-32000"};
  for (const char* v : values) {
    LyricsApp t;
    t.win.workAreas = {tk::Rect{0, 0, 1024, 728}};
    const std::string place = std::string("[界面布局]\r\n启动窗口左边=") + v +
                              "\r\n启动窗口顶边=" + v + "\r\n歌词窗口左边=" + v +
                              "\r\n歌词窗口顶边=" + v + "\r\n[歌词启动窗口]\r\n是否：=假\r\n";
    t.sys.AddFile(t.Run("\\设置.INI"), place);
    t.Start();
    ASSERT_TRUE(t.Open()) << v;
    for (tk::ControlRef w : {t.Main(), t.LyricsWindow()}) {
      tk::Rect r;
      ASSERT_TRUE(t.win.GetWindowRect(t.ui.Handle(w), &r));
      EXPECT_GE(r.left, 0) << v;
      EXPECT_GE(r.top, 0) << v;
      EXPECT_LE(r.right, 1024) << v;
      EXPECT_LE(r.bottom, 728) << v;
    }
    // The tray restore reads the same keys.
    t.ui.SetInt(t.Main(), Prop::Top, -32000);
    // Putting the main window's top at -32000 first means this restore starts from a place off the
    // screen.
    t.ui.Fire(t.Main(), tk::EventKind::Tray, 1);
    EXPECT_GE(t.ui.GetInt(t.Main(), Prop::Left), 0) << v;
    EXPECT_GE(t.ui.GetInt(t.Main(), Prop::Top), 0) << v;
    EXPECT_LE(t.ui.GetInt(t.Main(), Prop::Left) + t.ui.GetInt(t.Main(), Prop::Width), 1024) << v;
    EXPECT_LE(t.ui.GetInt(t.Main(), Prop::Top) + t.ui.GetInt(t.Main(), Prop::Height), 728) << v;
  }
}

// Unlike PlaceOnWorkArea, the whole window must fit: left 757 with width 281 ends at 1038, so left
// becomes 1024-281=743. A window larger than the area is put at the area's left or top edge.
TEST(WindowPlace, FitOnWorkAreaPutsTheWholeWindowOnIt) {
  const tk::Rect area{0, 0, 1024, 728};
  const tk::Rect right{1024, 0, 2048, 768};  // a second screen
  const struct {
    const char* name;
    int64_t left, top, width, height;
    tk::Rect area;
    player::WindowPlace expected;
  } cases[] = {
      {"already inside: unchanged", 100, 50, 308, 400, area, {100, 50}},
      {"touching every side: unchanged", 0, 0, 1024, 728, area, {0, 0}},
      {"off the right edge", 757, 50, 281, 300, area, {743, 50}},
      {"off the bottom edge", 408, 600, 347, 310, area, {408, 418}},
      {"off right and bottom", 900, 700, 200, 100, area, {824, 628}},
      {"negative left and top", -50, -20, 300, 200, area, {0, 0}},
      {"wider than the area", 100, 50, 1500, 200, area, {0, 50}},
      {"taller than the area", 100, 50, 300, 900, area, {100, 0}},
      {"bigger than the area", -300, -300, 1500, 900, area, {0, 0}},
      {"on the second screen, off its right", 1900, 10, 308, 400, right, {1740, 10}},
      {"on the second screen, inside", 1100, 10, 308, 400, right, {1100, 10}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(player::FitOnWorkArea(c.left, c.top, c.width, c.height, c.area), c.expected)
        << c.name;
  }
}

// A screen 1024 pixels wide whose bottom 40 pixels are the taskbar.
struct SmallScreenApp : LyricsApp {
  // The 768-pixel-high screen minus the 40-pixel taskbar leaves 728.
  const tk::Rect area{0, 0, 1024, 728};
  SmallScreenApp() {
    win.screen = tk::Rect{0, 0, 1024, 768};
    win.workAreas = {area};
    ui.screenWidth = 1024;
    ui.screenHeight = 768;
  }
  tk::Rect RectOf(tk::ControlRef w) {
    tk::Rect r;
    EXPECT_TRUE(win.GetWindowRect(ui.Handle(w), &r));
    return r;
  }
  // Opens the main, lyrics, settings and lyrics download windows.
  std::vector<tk::ControlRef> OpenAll() {
    // The settings field must be set before this call; left empty, the file holds no saved places.
    sys.AddFile(Run("\\设置.INI"), settings + "[歌词启动窗口]\r\n是否：=假\r\n");
    Start();
    player::SettingsButtonClicked(app);
    lyrics::LyricsWindowDownloadMenuSelected(app);
    std::vector<tk::ControlRef> windows = {Main(), LyricsWindow(),
                                           tk::ControlRef{player::kSettingsWindow, 0},
                                           tk::ControlRef{player::kLyricsDownloadWindow, 0}};
    for (tk::ControlRef w : windows) EXPECT_TRUE(ui.IsLoaded(w.window)) << w.window;
    return windows;
  }
  std::string settings;
};

TEST(WindowPlace, WindowsWithNoSavedPlaceOpenWhollyOnASmallScreen) {
  SmallScreenApp t;
  for (tk::ControlRef w : t.OpenAll()) {
    const tk::Rect r = t.RectOf(w);
    EXPECT_GE(r.left, 0) << w.window;
    EXPECT_GE(r.top, 0) << w.window;
    EXPECT_LE(r.right, 1024) << w.window;
    EXPECT_LE(r.bottom, 728) << w.window;
  }
  // The download window only moved in as far as needed.
  const tk::Rect download = t.RectOf(tk::ControlRef{player::kLyricsDownloadWindow, 0});
  EXPECT_EQ(download.right, 1024);
  EXPECT_EQ(download.top, 50);

  // The song search window opens beside the main window, here near the
  // screen's right and bottom edges.
  t.ui.SetInt(t.Main(), Prop::Left, 700);
  t.ui.SetInt(t.Main(), Prop::Top, 500);
  player::FindButtonClicked(t.app);
  const tk::Rect search = t.RectOf(player::SongSearchWindowRef());
  EXPECT_EQ(search.right, 1024);
  EXPECT_EQ(search.bottom, 728);
}

// A window opening at its place reads the settings file once, for both
// keys: whether each is there and what it holds.
TEST(WindowPlace, OpeningAtItsPlaceReadsTheSettingsFileOnce) {
  // One file with both keys and one with only the left key; in both cases the file is read once.
  for (const char* settings : {"[界面布局]\r\n启动窗口左边=300\r\n启动窗口顶边=40\r\n",
                               "[界面布局]\r\n启动窗口左边=300\r\n"}) {
    SCOPED_TRACE(settings);
    TestApp t;
    t.sys.AddFile(t.Run("\\设置.INI"), settings);
    t.Start();
    // Clearing the record after start-up leaves only the reads made by the call below.
    t.sys.filesRead.clear();
    // 100 and 50 are the fallbacks; the saved left of 300 must win over them.
    player::OpenWindowAtItsPlace(t.app, t.Main(), player::kMainWindowPlace, "100", "50");
    EXPECT_EQ(t.sys.filesRead, std::vector<std::string>{t.Run("\\设置.INI")});
    EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Left), 300);
  }
}

// Saved places partly off the screen, such as a settings window at -100, 650, are restored
// unchanged, unlike windows without a saved place, which FitOnWorkArea moves.
TEST(WindowPlace, SavedPlacesAreRestoredAsSaved) {
  // Partly off the screen, but the user left them there and can reach them.
  SmallScreenApp t;
  t.settings =
      "[界面布局]\r\n启动窗口左边=900\r\n启动窗口顶边=-20\r\n歌词窗口左边=850\r\n"
      "歌词窗口顶边=600\r\n设置窗口左边=-100\r\n设置窗口顶边=650\r\n"
      "歌词下载窗口左边=757\r\n歌词下载窗口顶边=50\r\n";
  const std::vector<tk::ControlRef> windows = t.OpenAll();
  // Rows follow the order OpenAll returns: main, lyrics, settings, lyrics download.
  const int64_t expected[][2] = {{900, -20}, {850, 600}, {-100, 650}, {757, 50}};
  for (size_t k = 0; k < windows.size(); ++k) {
    EXPECT_EQ(t.ui.GetInt(windows[k], Prop::Left), expected[k][0]) << windows[k].window;
    EXPECT_EQ(t.ui.GetInt(windows[k], Prop::Top), expected[k][1]) << windows[k].window;
  }
}

}  // namespace
