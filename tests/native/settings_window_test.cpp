// The settings window: what it shows when it opens, what closing it stores
// (by either opener or the close box), the live font colour, the autoplay
// label and the skin entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "lyrics/lyrics_window.h"
#include "lyrics/lyrics_download_window.h"
#include "lyrics/lyrics_window_commands.h"
#include "player/about_window.h"
#include "player/settings_ini.h"
#include "player/settings_window.h"
#include "player/skin.h"
#include "player/skin_data.h"
#include "test_app.h"

namespace {

using tk::Prop;

// Test harness for the settings window that keeps the handle of the last opened window, so fade
// checks still read that window's record after it has closed.
struct SettingsApp : TestApp {
  static tk::ControlRef S(const char* name) { return player::SettingsControl(name); }
  static tk::ControlRef Window() { return player::SettingsWindowRef(); }
  bool Open() { return ui.IsLoaded(player::kSettingsWindow); }
  int64_t SInt(const char* name, Prop prop) { return ui.GetInt(S(name), prop); }
  void SetColour(const char* picker, int64_t colour) { ui.SetInt(S(picker), Prop::Colour, colour); }
  std::string Setting(const char* section, const char* key) {
    return player::ReadSetting(app, section, key, "<none>");
  }
  std::string Colours(const char* file) { return sys.FileBytes(Run(file)).value_or("<none>"); }
  // Checks count before operator[] so the lookup adds no entry, and -1 separates "never faded"
  // from a fade down to 0.
  int Alpha() { return ui.alpha.count(handle) ? ui.alpha[handle] : -1; }
  // The same button also closes the window (see the closers below), so calling this while the
  // window is open closes it instead.
  void OpenSettings() {
    Click("设置按钮");
    // The handle is read after the click, once the window exists, and stays set after the window
    // closes.
    handle = ui.Handle(Window());
  }
  tk::NativeHandle handle = nullptr;
};

TEST(SettingsWindow, OpensWithTheStoredChoicesFadedInAndDocked) {
  SettingsApp t;
  // The stored left "500.9" comes back as 500 and the negative top stays -20, so the fraction is
  // dropped and the place is not forced onto the screen.
  t.sys.AddFile(t.Run("\\设置.INI"),
                "[皮肤选择]\r\n第几=3\r\n[是否启动播放]\r\n是否：=否\r\n"
                "[界面布局]\r\n设置窗口左边=500.9\r\n设置窗口顶边=-20\r\n");
  // Two-colour files keep their values apart with "---", while the font colour file holds a single
  // value.
  t.sys.AddFile(t.Run("\\背景颜色设置.INI"), "1---2");
  t.sys.AddFile(t.Run("\\选中颜色设置.INI"), "3---4");
  t.sys.AddFile(t.Run("\\字体颜色设置.INI"), "5");
  // The first value here feeds player.lyricColour and the lyric picker, and the second feeds the
  // highlight picker.
  t.sys.AddFile(t.Run("\\歌词设置.INI"), "255---65280");
  t.Start();
  // The dock count is taken after start-up, so the check below proves that opening adds exactly
  // one dock window.
  const size_t docked = t.app.dock.dockWindows.size();
  t.OpenSettings();
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(t.ui.GetText(t.Window(), Prop::Caption), "歌词窗口设置");
  EXPECT_EQ(t.ui.GetText(t.S("组合框"), Prop::Text), "皮肤3");
  EXPECT_EQ(t.SInt("选择框1", Prop::Checked), 0);
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Left), 500);
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Top), -20);
  // The lyric colours are read afresh from their file.
  EXPECT_EQ(t.app.player.lyricColour, 255);
  const std::pair<const char*, int64_t> pickers[] = {
      {"背景颜色选择器", 1},        {"背景交换颜色选择器", 2}, {"选中颜色选择器", 3},
      {"选中交换颜色选择器", 4},    {"字体颜色选择器", 5},     {"歌词颜色选择器", 255},
      {"高亮歌词颜色选择器", 65280}};
  for (const auto& [picker, colour] : pickers)
    EXPECT_EQ(t.SInt(picker, Prop::Colour), colour) << picker;
  EXPECT_EQ(t.Alpha(), 254);
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Visible), 1);
  // The new window is appended at the end of the dock list, dock hooks are installed a single
  // time, and snapping to the work area stays off.
  ASSERT_EQ(t.app.dock.dockWindows.size(), docked + 1);
  EXPECT_EQ(t.app.dock.dockWindows.back(), t.handle);
  EXPECT_EQ(t.app.dock.dockHooksInstalled, 1);
  EXPECT_EQ(t.app.dock.dockSnapToWorkArea, 0);
}

TEST(SettingsWindow, EveryWayOfClosingAppliesAndStoresTheChoices) {
  // Each closer runs in a fresh SettingsApp, so files stored by one closer cannot hide another
  // closer's failure to store.
  const std::pair<const char*, std::function<void(SettingsApp&)>> closers[] = {
      {"设置按钮", [](SettingsApp& t) { t.Click("设置按钮"); }},
      {"软件设置(&O)", [](SettingsApp& t) { t.Menu("软件设置(&O)"); }},
      {"close box", [](SettingsApp& t) { t.ui.Close(player::kSettingsWindow); }},
      {"Esc", [](SettingsApp& t) { t.ui.Fire(t.Window(), tk::EventKind::KeyPressed, 27); }},
      {"Enter on the skin list",
       [](SettingsApp& t) {
         // The last argument names the skin combo box as the control the Enter key came from.
         t.ui.Fire(t.Window(), tk::EventKind::KeyPressed, 13, t.S("组合框").control);
       }},
  };
  for (const auto& [how, close] : closers) {
    SettingsApp t;
    t.Start();
    t.OpenSettings();
    t.SetColour("背景颜色选择器", 11);
    t.SetColour("背景交换颜色选择器", 12);
    t.SetColour("选中颜色选择器", 13);
    t.SetColour("选中交换颜色选择器", 14);
    t.SetColour("字体颜色选择器", 15);
    t.SetColour("歌词颜色选择器", 16);
    t.SetColour("高亮歌词颜色选择器", 16777215);
    t.ui.ChooseComboEntry(t.S("组合框"), "皮肤14");
    t.ui.SetInt(t.S("选择框1"), Prop::Checked, 1);
    // Only the first two values, left and top, are checked as stored below (430 and 310).
    t.ui.SetPlace(t.Window(), 430, 310, 398, 199);
    close(t);
    EXPECT_FALSE(t.Open()) << how;
    // An alpha of 0 after the window is gone shows the fade-out ran to its end on every path, the
    // keys and the close box included.
    EXPECT_EQ(t.Alpha(), 0) << how;  // faded out before it went
    EXPECT_EQ(t.Colours("\\背景颜色设置.INI"), "11---12") << how;
    EXPECT_EQ(t.Colours("\\选中颜色设置.INI"), "13---14") << how;
    EXPECT_EQ(t.Colours("\\字体颜色设置.INI"), "15") << how;
    EXPECT_EQ(t.Colours("\\歌词设置.INI"), "16---16777215") << how;
    // The entry "皮肤14" is stored as its entry number 14, not as the table number 33 that
    // SkinNumberOfEntry gives for it.
    EXPECT_EQ(t.Setting("皮肤选择", "第几"), "14") << how;
    EXPECT_EQ(t.Setting("是否启动播放", "是否："), "是") << how;
    EXPECT_EQ(t.Setting("界面布局", "设置窗口左边"), "430") << how;
    EXPECT_EQ(t.Setting("界面布局", "设置窗口顶边"), "310") << how;
    const player::PlayerState& p = t.app.player;
    // Closing also updates the running player: the background picker feeds the playing row's text
    // colour, and its swap picker feeds that row's back colour.
    EXPECT_EQ(p.playingRowTextColour, 11);
    EXPECT_EQ(p.playingRowBackColour, 12);
    EXPECT_EQ(p.selectedRowTextColour, 13);
    EXPECT_EQ(p.selectedRowBackColour, 14);
    EXPECT_EQ(p.fontColour, 15);
    EXPECT_EQ(p.lyricColour, 16);
    EXPECT_EQ(p.lyricHighlightColour, 16777215);
    // No message box after any closer means every write succeeded.
    EXPECT_TRUE(t.ui.boxes.empty()) << how;
    // The next opening shows what was stored.
    t.OpenSettings();
    EXPECT_EQ(t.ui.GetText(t.S("组合框"), Prop::Text), "皮肤14") << how;
    EXPECT_EQ(t.SInt("选择框1", Prop::Checked), 1) << how;
    EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Left), 430) << how;
    EXPECT_EQ(t.SInt("歌词颜色选择器", Prop::Colour), 16) << how;
  }
}

// The lyrics window's own menu item opens and closes the settings window just as the main button
// does.
TEST(SettingsWindow, LyricsMenuItemTogglesItToo) {
  SettingsApp t;
  t.Start();
  t.Click("歌词按钮");
  ASSERT_TRUE(t.ui.IsLoaded(player::kLyricsWindow));
  const tk::ControlRef item = lyrics::LyricsControl("软件设置");
  t.ui.Fire(item, tk::EventKind::MenuSelected);
  ASSERT_TRUE(t.Open());
  t.SetColour("高亮歌词颜色选择器", 65280);
  // Selecting the item a second time closes the window, which pushes the new highlight colour into
  // the open lyrics window's label.
  t.ui.Fire(item, tk::EventKind::MenuSelected);
  EXPECT_FALSE(t.Open());
  // The open lyrics window takes the new lyric colours at once.
  EXPECT_EQ(t.ui.GetInt(lyrics::LyricsControl("透明标签6"), Prop::TextColour), 65280);
}

TEST(SettingsWindow, OpenedOverAndOverItStillDocks) {
  SettingsApp t;
  t.Start();
  for (int k = 1; k <= 20; ++k) {  // far more openings than there are indexes
    t.OpenSettings();
    ASSERT_TRUE(t.Open()) << k;
    // The list stays at two entries: the entry at index 0 is there from start-up, and each new
    // settings window takes index 1 again.
    ASSERT_EQ(t.app.dock.dockWindows.size(), 2u) << k << ": the closed window's index is reused";
    EXPECT_EQ(t.app.dock.dockWindows[1], t.ui.Handle(t.Window())) << k;
    // Each reuse enables the slot again, while the hooks stay installed once across all twenty
    // openings.
    EXPECT_EQ(t.app.dock.dockEnabled[1], 1) << k;
    EXPECT_EQ(t.app.dock.dockHooksInstalled, 1) << k;
    t.Click("设置按钮");
    EXPECT_FALSE(t.Open()) << k;
  }
  // One more open and close after the loop checks that the reused slot still stores its place on
  // close.
  t.OpenSettings();
  t.ui.SetPlace(t.Window(), 433, 366, 398, 199);
  t.Click("设置按钮");
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.Setting("界面布局", "设置窗口左边"), "433");
}

TEST(SettingsWindow, MinimisedWindowClosesWithoutStoringItsPlace) {
  SettingsApp t;
  t.sys.AddFile(t.Run("\\设置.INI"), "[界面布局]\r\n设置窗口左边=440\r\n设置窗口顶边=370\r\n");
  t.Start();
  t.OpenSettings();
  // This is the place the test treats as minimised, and closing from it leaves the stored left and
  // top as they were.
  t.ui.SetPlace(t.Window(), -32000, -32000, 160, 28);
  t.Click("设置按钮");
  EXPECT_FALSE(t.Open());
  EXPECT_EQ(t.Setting("界面布局", "设置窗口左边"), "440");
  EXPECT_EQ(t.Setting("界面布局", "设置窗口顶边"), "370");
  EXPECT_EQ(t.Setting("是否启动播放", "是否："), "否");  // the other choices are stored
  EXPECT_TRUE(t.ui.boxes.empty());  // nothing failed: a place not written is no failure
}

TEST(SettingsWindow, WithoutASettingsFileItKeepsItsDesignAndStoresNoSkin) {
  SettingsApp t;
  t.Start();
  // The file that the first run wrote is gone (deleted while the player runs).
  t.machine->files.erase(tk::headless::FileKey(t.Run("\\设置.INI"), t.sys.currentDirectory));
  t.OpenSettings();
  EXPECT_EQ(t.ui.GetText(t.S("组合框"), Prop::Text), "");
  EXPECT_EQ(t.SInt("选择框1", Prop::Checked), 0);
  // 408 and 365 are the window's design place, used when no place is stored and then written back
  // on close.
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Left), 408);
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Top), 365);
  // Default colours when the colour files are missing too.
  EXPECT_EQ(t.SInt("背景交换颜色选择器", Prop::Colour), 15527148);
  EXPECT_EQ(t.SInt("高亮歌词颜色选择器", Prop::Colour), 128);
  t.Click("设置按钮");
  // With the combo box empty, no skin key is written, yet the check box state and the place are
  // still stored.
  EXPECT_EQ(t.Setting("皮肤选择", "第几"), "<none>");
  EXPECT_EQ(t.Setting("是否启动播放", "是否："), "否");
  EXPECT_EQ(t.Setting("界面布局", "设置窗口左边"), "408");
  EXPECT_EQ(t.Setting("界面布局", "设置窗口顶边"), "365");
}

TEST(SettingsWindow, UnknownStoredValuesLeaveTheControlsAlone) {
  // "0" and "15" are out of range, while "03", "3.0" and the entry text are not plain entry
  // numbers. None of these values is "是", so the check box stays unchecked.
  for (const char* value : {"15", "0", "03", "3.0", "皮肤3", ""}) {
    SettingsApp t;
    t.sys.AddFile(t.Run("\\设置.INI"), std::string("[皮肤选择]\r\n第几=") + value +
                                           "\r\n[是否启动播放]\r\n是否：=" + value + "\r\n");
    t.Start();
    t.OpenSettings();
    EXPECT_EQ(t.ui.GetText(t.S("组合框"), Prop::Text), "") << value;
    EXPECT_EQ(t.SInt("选择框1", Prop::Checked), 0) << value;
  }
}

TEST(SettingsWindow, FontPickerRecoloursAtOnceButItsFileWaitsForTheClose) {
  SettingsApp t;
  t.Start();
  t.Click("歌词按钮");
  t.OpenSettings();
  // The picker is set and then its Changed event is fired with the same colour, the way a user's
  // pick would arrive.
  t.SetColour("字体颜色选择器", 0x00FF00);
  t.ui.Fire(t.S("字体颜色选择器"), tk::EventKind::Changed, 0x00FF00);
  EXPECT_EQ(t.app.player.fontColour, 0x00FF00);
  // The main window's time label and list, and the lyrics window's "置顶" control, all take the new
  // font colour right away.
  EXPECT_EQ(t.Int("时间标签", Prop::TextColour), 0x00FF00);
  EXPECT_EQ(t.Int("超级列表框1", Prop::TextColour), 0x00FF00);
  EXPECT_EQ(t.ui.GetInt(lyrics::LyricsControl("置顶"), Prop::TextColour), 0x00FF00);
  EXPECT_EQ(t.Colours("\\字体颜色设置.INI"), "<none>");
  // Exit with the window open: its place is kept, none of its choices.
  t.ui.SetPlace(t.Window(), 401, 402, 398, 199);
  // Exiting throws ProcessExit in the headless run, and this exit stores the open window's place
  // but not the font colour file.
  EXPECT_THROW(t.Menu("退出(ESC)"), tk::headless::ProcessExit);
  EXPECT_EQ(t.Colours("\\字体颜色设置.INI"), "<none>");
  EXPECT_EQ(t.Setting("界面布局", "设置窗口左边"), "401");
}

TEST(SettingsWindow, AutoPlayLabelFlipsTheCheckBox) {
  SettingsApp t;
  t.Start();
  t.OpenSettings();
  ASSERT_EQ(t.SInt("选择框1", Prop::Checked), 0);  // first run stored "否"
  // Each press on the label flips the check box, so three presses leave it checked and the close
  // stores "是".
  t.ui.Fire(t.S("透明标签2"), tk::EventKind::LeftButtonDown);
  EXPECT_EQ(t.SInt("选择框1", Prop::Checked), 1);
  t.ui.Fire(t.S("透明标签2"), tk::EventKind::LeftButtonDown);
  EXPECT_EQ(t.SInt("选择框1", Prop::Checked), 0);
  t.ui.Fire(t.S("透明标签2"), tk::EventKind::LeftButtonDown);
  t.Click("设置按钮");
  EXPECT_EQ(t.Setting("是否启动播放", "是否："), "是");
}

TEST(SettingsWindow, SkinEntriesStandForTheTableNumbers) {
  // Only "皮肤" followed by 1 to 14, with no leading zero, maps to a table number, and anything else
  // maps to 0.
  const std::pair<const char*, int> entries[] = {
      {"皮肤1", 1},   {"皮肤2", 2},  {"皮肤3", 6}, {"皮肤5", 9}, {"皮肤10", 20},
      {"皮肤14", 33}, {"皮肤15", 0}, {"皮肤", 0},  {"", 0},      {"皮肤01", 0}};
  for (const auto& [entry, skin] : entries)
    EXPECT_EQ(player::SkinNumberOfEntry(entry), skin) << entry;
  // The combo box offers exactly the fourteen entries, in order.
  const tk::ControlDesc* combo =
      tk::Describe(player::SettingsWindowForm(), player::SettingsControl("组合框"));
  // The combo's columns hold the entries it offers.
  ASSERT_EQ(combo->columns.size(), 14u);
  for (int k = 1; k <= 14; ++k)
    EXPECT_EQ(combo->columns[size_t(k - 1)], "皮肤" + std::to_string(k));
}

// The engine library as a recorder of the skins handed to it.
struct RecordingSkinEngine : player::SkinEngine {
  // A non-empty image lets ApplySkin write the library file before it attaches.
  std::string EngineImage() override { return "MZ"; }
  void SetFileAttributes(const std::string&, uint32_t) override {}
  // Copies size bytes into attached and returns true, so every attach counts as loaded.
  bool AttachRes(const std::string&, const void* data, int size) override {
    attached.emplace_back(static_cast<const char*>(data), size_t(size));
    return true;
  }
  std::vector<std::string> attached;
};

TEST(SettingsWindow, ChoosingASkinAppliesItAtOnceAndStoresItOnClose) {
  SettingsApp t;
  RecordingSkinEngine engine;
  t.app.skin = &engine;
  t.Start();
  // The first run stores entry 5, and that entry applies a skin on start-up.
  ASSERT_EQ(engine.attached.size(), 1u);  // the first run's skin "5"
  t.OpenSettings();
  EXPECT_EQ(engine.attached.size(), 1u);  // opening applies nothing
  t.ui.ChooseComboEntry(t.S("组合框"), "皮肤3");
  // The event index 2 is zero-based and matches the third entry "皮肤3", which maps to table number
  // 6.
  t.ui.Fire(t.S("组合框"), tk::EventKind::EntrySelected, 2);
  ASSERT_EQ(engine.attached.size(), 2u);
  EXPECT_EQ(engine.attached[1], player::SkinData(6));
  EXPECT_EQ(t.Setting("皮肤选择", "第几"), "5");  // stored only when the window closes
  t.Click("设置按钮");
  EXPECT_EQ(t.Setting("皮肤选择", "第几"), "3");
  EXPECT_EQ(engine.attached.size(), 2u);  // closing applies nothing either
}

TEST(SettingsWindow, AFailedWriteIsReportedAfterTheWindowCloses) {
  SettingsApp t;
  t.Start();
  t.OpenSettings();
  t.SetColour("选中颜色选择器", 99);
  // From here every file write fails.
  t.sys.failWrites = true;
  t.Click("设置按钮");
  EXPECT_FALSE(t.Open());
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_EQ(t.ui.boxes[0].flags, tk::MbIconWarning);
  EXPECT_NE(t.ui.boxes[0].text.find("未能"), std::string::npos);
  // The write failed, but the running player still holds the chosen colour.
  EXPECT_EQ(t.app.player.selectedRowTextColour, 99);  // this run keeps the choice
}

// The files that could not be written are named, with the reason, in the
// one message after the window closes, each time it closes: the user has
// just asked for that save.
TEST(SettingsWindow, AFailedWriteNamesTheFileAndTheReasonAtEachClose) {
  SettingsApp t;
  t.Start();
  const std::string font = t.Run("\\字体颜色设置.INI");
  // Only the font colour file fails, and it fails with the InUse reason.
  t.sys.FailWritesTo(font, tk::WriteFault::InUse);
  for (int i = 0; i < 2; ++i) {
    t.OpenSettings();
    t.Click("设置按钮");
  }
  ASSERT_EQ(t.ui.boxes.size(), 2u);  // both closes fail to save
  // The expected line is a CRLF, then the text for InUse, then the full path of the file.
  const std::string line = "\r\n文件正被其他程序使用，无法保存：" + font;
  EXPECT_NE(t.ui.boxes[0].text.find(line), std::string::npos) << t.ui.boxes[0].text;
  // No other settings file is named before a line break, since the others were written.
  EXPECT_EQ(t.ui.boxes[0].text.find("设置.INI\r\n"), std::string::npos);  // the others saved
  EXPECT_NE(t.ui.boxes[1].text.find(line), std::string::npos) << t.ui.boxes[1].text;
  EXPECT_EQ(t.Colours("\\选中颜色设置.INI").empty(), false);
}

}  // namespace
