// The about window: its openers, the five-second close, the click close and
// the download link, which opens only web addresses.
#include <gtest/gtest.h>

#include "lyrics/lyrics_window.h"
#include "lyrics/lyrics_download_window.h"
#include "lyrics/lyrics_window_commands.h"
#include "player/about_window.h"
#include "test_app.h"

namespace {

using tk::Prop;

// Each helper works on the about window: A looks a control up by name, Open is true while the
// window is loaded, and ClickLink fires a click on the download link.
struct AboutApp : TestApp {
  static tk::ControlRef A(const char* name) { return player::AboutControl(name); }
  bool Open() { return ui.IsLoaded(player::kAboutWindow); }
  void ClickLink() { ui.Fire(A("超级链接框1"), tk::EventKind::Clicked); }
};

TEST(AboutWindow, BothOpenersShowItForFiveSeconds) {
  // A fresh app for each opener, so the second run's timer and window state do not carry over from
  // the first.
  for (bool fromLyricsMenu : {false, true}) {
    AboutApp t;
    t.Start();
    if (fromLyricsMenu) {
      t.Click("歌词按钮");
      t.ui.Fire(lyrics::LyricsControl("关于/帮助"), tk::EventKind::MenuSelected);
    } else {
      t.Click("关于按钮");
    }
    ASSERT_TRUE(t.Open()) << fromLyricsMenu;
    EXPECT_EQ(t.ui.GetText(t.A("超级链接框1"), Prop::Caption), "点击下载");
    EXPECT_EQ(t.ui.GetText(t.A("透明标签2"), Prop::Caption), "5秒后自动关闭");
    // 4999 ms is still open and one more makes 5000, so the close falls exactly at five seconds.
    t.ui.Advance(4999);
    EXPECT_TRUE(t.Open()) << fromLyricsMenu;
    t.ui.Advance(1);
    EXPECT_FALSE(t.Open()) << fromLyricsMenu;
  }
}

TEST(AboutWindow, APressOnTheTextOrTheCloseBoxClosesItAtOnce) {
  AboutApp t;
  t.Start();
  t.Click("关于按钮");
  t.ui.Fire(t.A("透明标签1"), tk::EventKind::LeftButtonDown);
  EXPECT_FALSE(t.Open());
  t.Click("关于按钮");
  t.ui.Close(player::kAboutWindow);
  EXPECT_FALSE(t.Open());
  // A later opening gets its full five seconds again.
  t.ui.Advance(3000);
  t.Click("关于按钮");
  // The second window opened at 3000 and is checked at 7000, past five seconds from the first
  // opening, so a timer left over from a closed window would fail this.
  t.ui.Advance(4000);
  EXPECT_TRUE(t.Open());
}

TEST(AboutWindow, OpeningItAgainBringsItForwardWithFiveMoreSeconds) {
  AboutApp t;
  t.Start();
  t.Click("关于按钮");
  // Reopened at 4000, so it must still be open at 8000 and closed at 9000, five seconds after the
  // second opening.
  t.ui.Advance(4000);
  t.Click("关于按钮");
  EXPECT_EQ(t.ui.raised.back(), player::kAboutWindow);
  t.ui.Advance(4000);
  EXPECT_TRUE(t.Open());
  t.ui.Advance(1000);
  EXPECT_FALSE(t.Open());
}

TEST(AboutWindow, SitsOverTheMainWindowOnTheScreen) {
  AboutApp t;
  // The settings place the main window with its left at 900 and its top at 100.
  t.sys.AddFile(t.Run("\\设置.INI"), "[界面布局]\r\n启动窗口左边=900\r\n启动窗口顶边=100\r\n");
  t.Start();
  t.Click("关于按钮");
  const tk::ControlRef about = player::AboutWindowRef();
  // Centred over the main window would leave the screen on the right.
  EXPECT_EQ(t.ui.GetInt(about, Prop::Left), t.ui.screenWidth - 361);
  // Vertically it is centred on the main window, from that top of 100.
  EXPECT_EQ(t.ui.GetInt(about, Prop::Top), 100 + (t.ui.GetInt(t.Main(), Prop::Height) - 201) / 2);
}

TEST(AboutWindow, TheLinkOpensTheDefaultPageAndLeavesTheWindowOpen) {
  AboutApp t;
  t.Start();
  t.Click("关于按钮");
  t.ui.Advance(2000);
  t.ClickLink();
  ASSERT_EQ(t.sys.shellOpened.size(), 1u);
  EXPECT_EQ(t.sys.shellOpened[0], player::kCodecDownloadDefault);
  EXPECT_TRUE(t.Open());
  // 2000 before the click plus 3000 after is 5000 from opening.
  t.ui.Advance(3000);  // the timer still closes it five seconds after it opened
  EXPECT_FALSE(t.Open());
}

TEST(AboutWindow, TheLinkOpensOnlyAWebAddressFromTheSettings) {
  const std::pair<const char*, bool> cases[] = {
      {"http://example.com/codecs", true},
      {"HTTPS://example.com/a?b=c&d=%20#x", true},
      {"https://[::1]:8080/", true},
      {"file:///c:/windows/system32/calc.exe", false},
      {"c:\\windows\\system32\\calc.exe", false},
      {"\\\\server\\share\\setup.exe", false},
      {"javascript:alert(1)", false},
      {"http://", false},
      {"https:///path", false},
      {"http://example.com/a b", false},
      {"http://example.com/\"--new-window", false},
      {"http://example.com/<b>", false},
      {"http://example.com/\x01", false},
      {"http://例子.com/", false},
      {"ftp://example.com/", false},
  };
  for (const auto& [address, opens] : cases) {
    AboutApp t;
    t.sys.AddFile(t.Run("\\设置.INI"),
                  std::string("[关于窗口]\r\n解码器下载地址=") + address + "\r\n");
    t.Start();
    t.Click("关于按钮");
    // The click comes at 4000, so without a fresh five seconds after the message the window would
    // be gone by the check at 5000.
    t.ui.Advance(4000);
    t.ClickLink();
    // The address as the settings hold it is checked too, so the accept rule and the opening agree
    // case by case.
    const std::string written = player::CodecDownloadAddress(t.app);
    EXPECT_EQ(player::IsWebAddress(written), opens) << address;
    EXPECT_EQ(t.sys.shellOpened.size(), opens ? 1u : 0u) << address;
    EXPECT_EQ(t.ui.boxes.size(), opens ? 0u : 1u) << address;
    // After the message the window gets its five seconds again.
    t.ui.Advance(1000);
    EXPECT_EQ(t.Open(), !opens) << address;
  }
}

TEST(AboutWindow, AddressesLongerThan2048BytesAreRefused) {
  std::string address = "https://example.com/";
  // resize pads with 'a' to exactly 2048 bytes, which is still accepted; the byte added next makes
  // 2049 and is refused.
  address.resize(2048, 'a');
  EXPECT_TRUE(player::IsWebAddress(address));
  address += 'a';
  EXPECT_FALSE(player::IsWebAddress(address));
}

TEST(AboutWindow, AnEmptyAddressSettingFallsBackToTheDefault) {
  AboutApp t;
  // The key is present but its value is empty.
  t.sys.AddFile(t.Run("\\设置.INI"), "[关于窗口]\r\n解码器下载地址=\r\n");
  t.Start();
  EXPECT_EQ(player::CodecDownloadAddress(t.app), player::kCodecDownloadDefault);
}

}  // namespace
