// The main window's own events: tray clicks, fixed width, parking the
// lyrics window, raising, resetting places, and the menu buttons.
#include <gtest/gtest.h>

#include "lyrics/lyrics_download_window.h"
#include "lyrics_fixture.h"
#include "player/settings_window.h"

namespace {

using tk::EventKind;
using tk::Prop;
using Popup = tk::headless::HeadlessToolkit::Popup;

// A reference to the lyrics window, built once for this file, used wherever a test reads the
// lyrics window's own properties.
const tk::ControlRef kLyrics = LyricsApp::LyricsWindow();

// Each menu is expected at the main window's left of 200 plus its button's offset plus 6, and at
// the main window's top of 40 plus 121 (73 + 23 + 25), whichever button pops it.
TEST(MainWindowEvents, ButtonsPopTheirMenusJustUnderThemselves) {
  LyricsApp t;
  t.Start();
  t.ui.SetInt(t.Main(), Prop::Left, 200);
  t.ui.SetInt(t.Main(), Prop::Top, 40);
  const struct {
    const char* button;
    const char* menu;
    int x;
  } cases[] = {
      {"添加按钮", "添加", 200 + 5 + 6},
      {"删除按钮", "删除", 200 + 56 + 6},
      {"模式按钮", "模式", 200 + 103 + 6},
  };
  // Only the latest popup is checked, so popups left by earlier cases in this loop do not disturb
  // the result.
  for (const auto& c : cases) {
    t.Click(c.button);
    ASSERT_FALSE(t.ui.popups.empty());
    const Popup& p = t.ui.popups.back();
    EXPECT_EQ(p.how, Popup::AtPoint) << c.button;
    EXPECT_EQ(p.menu, t.C(c.menu)) << c.button;
    EXPECT_EQ(p.x, c.x) << c.button;
    EXPECT_EQ(p.y, 40 + 73 + 23 + 25) << c.button;
  }
}

TEST(MainWindowEvents, TrayRightClickPopsUpEditMenu) {
  LyricsApp t;
  t.Start();
  // Tray code 3 pops up the 编辑 menu from the tray; code 2 must add no popup and must not hide the
  // main window.
  t.ui.Fire(t.Main(), EventKind::Tray, 3);
  ASSERT_EQ(t.ui.popups.size(), 1u);
  EXPECT_EQ(t.ui.popups[0].how, Popup::FromTray);
  EXPECT_EQ(t.ui.popups[0].menu, t.C("编辑"));
  t.ui.Fire(t.Main(), EventKind::Tray, 2);  // other codes do nothing
  EXPECT_EQ(t.ui.popups.size(), 1u);
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Visible), 1);
}

TEST(MainWindowEvents, TrayLeftClickHidesThenShowsWithLyricsPinnedOnlyWhenChosen) {
  // The same hide-and-show round is run once per pin caption; only the lyrics window's topmost
  // state may follow the caption, while the main window comes back not topmost either way.
  for (const char* pin : {"未置顶", "已置顶"}) {
    LyricsApp t;
    t.Start();
    lyrics::OpenLyricsWindow(t.app);
    ASSERT_TRUE(t.Open());
    // The caption of 置顶 is the only pin state set here, so the restore must read it from that
    // label.
    t.ui.SetText(t.L("置顶"), Prop::Caption, pin);

    t.ui.Fire(t.Main(), EventKind::Tray, 1);  // hide to the tray
    EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Visible), 0);
    EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Visible), 0);

    t.ui.Fire(t.Main(), EventKind::Tray, 1);  // and back
    EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Visible), 1);
    EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::AlwaysOnTop), 0);
    EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Visible), 1);
    EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::AlwaysOnTop), std::string(pin) == "已置顶") << pin;
  }
}

// Top -32000 stands for the minimised state; the tray click then restores the saved place, or 0, 0
// when the settings file has no place keys.
TEST(MainWindowEvents, TrayLeftClickWhileMinimisedRestoresTheSavedPlaceOrZero) {
  const struct {
    const char* settings;
    int left, top;
  } cases[] = {
      {"[界面布局]\r\n启动窗口左边=321\r\n启动窗口顶边=123\r\n", 321, 123},
      {"[界面布局]\r\n音量位置=50\r\n", 0, 0},
  };
  for (const auto& c : cases) {
    LyricsApp t;
    t.sys.AddFile(t.Run("\\设置.INI"), c.settings);
    t.Start();
    t.ui.SetInt(t.Main(), Prop::Top, -32000);
    t.ui.Fire(t.Main(), EventKind::Tray, 1);
    EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Left), c.left);
    EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Top), c.top);
  }
}

TEST(MainWindowEvents, WidthStaysFixedAndTheListFollowsTheHeight) {
  LyricsApp t;
  t.Start();
  // Any width set is forced back to 347 - 39 = 308, while the list follows the height: 600 - 137 =
  // 463.
  t.ui.SetInt(t.Main(), Prop::Width, 500);
  t.ui.SetInt(t.Main(), Prop::Height, 600);
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Width), 347 - 39);
  EXPECT_EQ(t.Int("超级列表框1", Prop::Height), 600 - 137);
}

TEST(MainWindowEvents, MinimisingParksTheLyricsWindowAndRestoringBringsItBack) {
  LyricsApp t;
  t.Start();
  lyrics::OpenLyricsWindow(t.app);
  // Parking the main window at -32000 drags the lyrics window's top there too; the next move, to
  // 77, brings it back to 77.
  t.ui.SetInt(t.Main(), Prop::Top, -32000);
  EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Top), -32000);
  t.ui.SetInt(t.Main(), Prop::Top, 77);
  EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Top), 77);
  const int64_t left = t.ui.GetInt(kLyrics, Prop::Left);
  // After the restore, a later move of the main window must change neither the top nor the left of
  // the lyrics window.
  t.ui.SetInt(t.Main(), Prop::Top, 90);  // an ordinary move leaves it alone
  EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Top), 77);
  EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Left), left);
}

TEST(MainWindowEvents, FocusRaisesLoadedSecondaryWindows) {
  LyricsApp t;
  t.Start();
  // The raised list is cleared before each focus event, so only raises caused by that event are
  // counted.
  t.ui.raised.clear();
  t.ui.Fire(t.Main(), EventKind::GotFocus);
  EXPECT_TRUE(t.ui.raised.empty());
  lyrics::OpenLyricsWindow(t.app);
  t.ui.raised.clear();
  t.ui.Fire(t.Main(), EventKind::GotFocus);
  EXPECT_EQ(t.ui.raised, std::vector<int>{player::kLyricsWindow});
}

TEST(MainWindowEvents, ResetPlacesWindowsOrOpensTheLyricsWindowAtItsSavedPlace) {
  LyricsApp t;
  t.sys.AddFile(t.Run("\\设置.INI"), "[界面布局]\r\n歌词窗口左边=600\r\n歌词窗口顶边=300\r\n");
  t.Start();
  ASSERT_FALSE(t.Open());
  // With the lyrics window closed, reset opens it at its saved place of 600, 300 instead of its
  // first place.
  t.Menu("重置窗口(&Z)");
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Left), 100);
  EXPECT_EQ(t.ui.GetInt(t.Main(), Prop::Top), 50);
  ASSERT_TRUE(t.Open());
  EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Left), 600);
  EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Top), 300);

  t.Menu("重置窗口(&Z)");  // open now: moved to its first place
  EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Left), 408);
  EXPECT_EQ(t.ui.GetInt(kLyrics, Prop::Top), 50);
  // The main window was moved by reset, yet no main place key may appear in the settings file.
  const std::string settings = t.File(t.Run("\\设置.INI"));
  EXPECT_EQ(settings.find("启动窗口左边"), std::string::npos);  // nothing written
}

// Reset moves each open window to its first place, pulled wholly onto the
// work area of the screen where it lands, as a window with no saved place
// opens; on a large screen the first places stand as they are.
TEST(MainWindowEvents, ResetKeepsEveryWindowItMovesWhollyOnTheWorkArea) {
  // The left and top expected for one window after reset.
  struct Placed {
    int64_t left, top;
  };
  const struct {
    const char* screen;
    tk::Rect area;
    Placed main, lyrics, settings, download;
  } cases[] = {
      // Windows: main 307 x 516, lyrics 347 x 310, settings 398 x 199,
      // download 281 x 310.
      {"1280 x 900", {0, 0, 1280, 870}, {100, 50}, {408, 50}, {408, 365}, {757, 50}},
      {"1024 x 768", {0, 0, 1024, 738}, {100, 50}, {408, 50}, {408, 365}, {743, 50}},
      {"800 x 600", {0, 0, 800, 570}, {100, 50}, {408, 50}, {402, 365}, {519, 50}},
      {"640 x 480, work area below a top bar",
       {0, 30, 640, 480},
       {100, 30},
       {293, 50},
       {242, 281},
       {359, 50}},
  };
  for (const auto& c : cases) {
    LyricsApp t;
    // The screen reaches from 0, 0 to the work area's right and bottom, with that single work
    // area.
    t.win.screen = tk::Rect{0, 0, c.area.right, c.area.bottom};
    t.win.workAreas = {c.area};
    t.Start();
    lyrics::OpenLyricsWindow(t.app);
    player::SettingsButtonClicked(t.app);
    lyrics::LoadLyricsDownloadWindow(t.app);
    const int windows[] = {player::kMainWindow, player::kLyricsWindow, player::kSettingsWindow,
                           player::kLyricsDownloadWindow};
    for (int id : windows) {
      ASSERT_TRUE(t.ui.IsLoaded(id)) << c.screen << " " << id;
      // Every window starts from 5, 5, so each checked place can come only from the reset itself.
      t.ui.SetInt(tk::ControlRef{id, 0}, Prop::Left, 5);
      t.ui.SetInt(tk::ControlRef{id, 0}, Prop::Top, 5);
    }
    t.Menu("重置窗口(&Z)");
    const Placed expected[] = {c.main, c.lyrics, c.settings, c.download};
    // Example, 800 x 600: the download window at 757 would end at 1038, so it is pulled to 800 -
    // 281 = 519; at 640 x 480 the 516-high main window cannot fit the 450-high area and stands at
    // its top, 30.
    for (size_t i = 0; i < 4; ++i) {
      const tk::ControlRef w{windows[i], 0};
      EXPECT_EQ(t.ui.GetInt(w, Prop::Left), expected[i].left)
          << c.screen << " window " << windows[i];
      EXPECT_EQ(t.ui.GetInt(w, Prop::Top), expected[i].top) << c.screen << " window " << windows[i];
    }
  }
}

}  // namespace
