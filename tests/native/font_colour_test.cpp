// The font colour on the interface texts, and colour files read only as
// plain decimal numbers.
#include <gtest/gtest.h>

#include "player/colours.h"
#include "player/font_colour.h"
#include "playback_fixture.h"

namespace {

using tk::Prop;

// Main window texts that the font colour reaches; the song name label is left out and must keep a
// colour of its own.
const char* const kMainTexts[] = {"时间标签",   "时间标签1", "音量百分比标签", "超级列表框1",
                                  "总时间标签", "画板1",     "没有播放标签"};
const char* const kLyricsTexts[] = {
    "时间标签",   "时间标签1", "画板1", "上一曲标签", "播放标签",  "下一曲标签",  "置顶",
    "总时间标签", "斜杠标签",  "标签",  "没有找到2",  "没有找到1", "没有播放标签"};

TEST(FontColour, StartUpAppliesTheFileColourToTheMainWindow) {
  TestApp t;
  // The colour file holds one plain decimal number, and start-up sets it as the text colour of
  // each of these controls.
  t.sys.AddFile(t.Run("\\字体颜色设置.INI"), "123456");
  t.Start();
  for (const char* name : kMainTexts) EXPECT_EQ(t.Int(name, Prop::TextColour), 123456) << name;
  EXPECT_NE(t.Int("歌曲名标签", Prop::TextColour), 123456);
}

TEST(FontColour, ReachesTheLyricsWindowOnlyWhileItIsLoaded) {
  PlayerWithSongs t(kNoSongs);
  t.app.player.fontColour = 0x00FF00;
  // With the lyrics window closed, this call must still return, and it changes only the main
  // window.
  player::ApplyFontColour(t.app);  // lyrics window closed: nothing to touch there
  t.OpenLyricsWindow();
  // Opening the lyrics window does not by itself give its texts the stored colour; only the next
  // apply does.
  for (const char* name : kLyricsTexts)
    EXPECT_NE(t.ui.GetInt(t.L(name), Prop::TextColour), 0x00FF00) << name;
  player::ApplyFontColour(t.app);
  for (const char* name : kMainTexts) EXPECT_EQ(t.Int(name, Prop::TextColour), 0x00FF00) << name;
  for (const char* name : kLyricsTexts)
    EXPECT_EQ(t.ui.GetInt(t.L(name), Prop::TextColour), 0x00FF00) << name;
}

// Hexadecimal, exponents and "inf" are no decimal numbers.
TEST(FontColour, ColourFilesTakeOnlyPlainDecimals) {
  // The file holds two numbers split by "---", the selected row's text colour and then its back
  // colour.
  struct Case {
    const char* content;
    int32_t first, second;
  } cases[] = {
      {"0x10---1e5", 0, 1},
      {"inf---nan", 0, 0},
      {"-99999999999---+12.9", INT32_MIN, 12},
  };
  // Reading stops at the first byte that is no digit, so "1e5" gives 1 and "+12.9" gives 12;
  // "-99999999999" lies below the int32 range and gives INT32_MIN.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    TestApp t;
    t.sys.AddFile(t.Run("\\选中颜色设置.INI"), c.content);
    // Loads straight from the file, with no start-up run first.
    player::LoadSelectionColours(t.app);
    EXPECT_EQ(t.app.player.selectedRowTextColour, c.first);
    EXPECT_EQ(t.app.player.selectedRowBackColour, c.second);
  }
}

}  // namespace
