// The colour files.
#include <gtest/gtest.h>

#include "player/colours.h"
#include "test_app.h"

namespace {

// Each case starts a fresh app, writes the colour file under the run directory (or writes none),
// loads it, and checks both playing-row colours. The rows show that the text splits on "---" and
// that each part is read as a leading integer. A missing file, a single value, empty text or three
// parts all give 255 and 15527148. "abc" reads as 0, "7.9" as 7, "1----2" as 1 and -2, and an
// oversized number stops at 2147483647.
TEST(ColourFiles, TwoValueFiles) {
  struct Case {
    std::optional<std::string> content;  // nullopt: no file
    int32_t first, second;
  } cases[] = {
      {std::nullopt, 255, 15527148},
      {"255---65280", 255, 65280},
      {"255", 255, 15527148},
      {"", 255, 15527148},
      {"1---2---3", 255, 15527148},
      {"abc---12", 0, 12},
      {"-5---7.9", -5, 7},
      {"1----2", 1, -2},
      {"---", 0, 0},
      {"99999999999---1", 2147483647, 1},  // saturates, no overflow
      {"12abc---  3", 12, 0},
  };
  for (const Case& c : cases) {
    // Labels any failure with the case's file text.
    SCOPED_TRACE(c.content.value_or("(no file)"));
    TestApp t;
    if (c.content) t.sys.AddFile(t.Run("\\背景颜色设置.INI"), *c.content);
    player::LoadListColours(t.app);
    EXPECT_EQ(t.app.player.playingRowTextColour, c.first);
    EXPECT_EQ(t.app.player.playingRowBackColour, c.second);
  }
}

// Both colours are preset to 1 so the first load, with no file present, has to write the defaults
// 16777215 and 6316128 itself; the second load takes both values from the file.
TEST(ColourFiles, SelectionFileAndItsDefaults) {
  TestApp t;
  t.app.player.selectedRowTextColour = t.app.player.selectedRowBackColour = 1;
  player::LoadSelectionColours(t.app);
  EXPECT_EQ(t.app.player.selectedRowTextColour, 16777215);
  EXPECT_EQ(t.app.player.selectedRowBackColour, 6316128);
  t.sys.AddFile(t.Run("\\选中颜色设置.INI"), "10---20");
  player::LoadSelectionColours(t.app);
  EXPECT_EQ(t.app.player.selectedRowTextColour, 10);
  EXPECT_EQ(t.app.player.selectedRowBackColour, 20);
}

TEST(ColourFiles, FontFile) {
  struct Case {
    std::optional<std::string> content;
    int32_t colour;
  } cases[] = {
      {std::nullopt, 6316128}, {"abc", 0}, {"", 0}, {"255", 255}, {"1---2", 1}, {"-1", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.value_or("(no file)"));
    TestApp t;
    // Preset to 42 so every case, the missing file included, proves that the load wrote the
    // colour; only the part before "---" counts.
    t.app.player.fontColour = 42;
    if (c.content) t.sys.AddFile(t.Run("\\字体颜色设置.INI"), *c.content);
    player::LoadFontColour(t.app);
    EXPECT_EQ(t.app.player.fontColour, c.colour);
  }
}

}  // namespace
