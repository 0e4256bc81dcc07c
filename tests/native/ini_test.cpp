// Settings files and numbers read from text.
#include <gtest/gtest.h>

#include <limits>

#include "player/settings_ini.h"
#include "player/text_number.h"
#include "test_app.h"

namespace {

TEST(NumericValue, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* text;
    double value;
    int64_t truncated;
  } cases[] = {
      {"72", 72, 72},    {"12abc", 12, 12},    {"-5", -5, -5},  {"+7", 7, 7},
      {"3.75", 3.75, 3}, {"-3.75", -3.75, -3}, {"12.", 12, 12}, {"", 0, 0},
      {"abc", 0, 0},     {" 5", 0, 0},         {".5", 0, 0},    {"-", 0, 0},
      {"0x1F", 0, 0},    {"1e3", 1, 1},        {"inf", 0, 0},   {"-32000", -32000, -32000},
      {"００", 0, 0},  // full-width digits are no digits
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(player::NumericValue(c.text), c.value) << c.text;
    EXPECT_EQ(player::TruncatedValue(c.text), c.truncated) << c.text;
  }
}

TEST(NumericValue, SaturatesBeyondTheRange) {
  EXPECT_EQ(player::TruncatedValue32("4294967296"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(player::TruncatedValue32("-99999999999"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(player::TruncatedValue32("2147483647"), 2147483647);
  EXPECT_EQ(player::TruncatedValue("99999999999999999999"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(player::TruncatedValue(std::string(400, '9')), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(player::TruncatedValue("-" + std::string(400, '9')),
            std::numeric_limits<int64_t>::min());
  EXPECT_EQ(player::TruncatedValue("0." + std::string(400, '0') + "1"), 0);
}

TEST(SetIniText, WritesAndReplacesInPlace) {
  std::string f;
  f = player::SetIniText(f, "界面布局", "启动窗口左边", "100");
  EXPECT_EQ(f, "[界面布局]\r\n启动窗口左边=100\r\n");
  f = player::SetIniText(f, "列表文件", "模式", "随机播放");
  f = player::SetIniText(f, "界面布局", "启动窗口顶边", "50");   // appended to its section
  f = player::SetIniText(f, "界面布局", "启动窗口左边", "-32");  // replaced in place
  EXPECT_EQ(f,
            "[界面布局]\r\n启动窗口左边=-32\r\n启动窗口顶边=50\r\n[列表文件]\r\n模式=随机播放\r\n");
}

TEST(SetIniText, KeepsForeignLinesAndComparesBytes) {
  const std::string f = "; note\n[a]\nK=1\n\n[b]\nx = 2 \nweird line\n";
  // LF lines come back as CR LF; other lines and their order stay.
  EXPECT_EQ(player::SetIniText(f, "b", "k", "3"),
            "; note\r\n[a]\r\nK=1\r\n\r\n[b]\r\nx = 2 \r\nweird line\r\nk=3\r\n");
  // The new key goes after the last filled line of its section, not after the blank.
  EXPECT_EQ(player::SetIniText(f, "a", "k", "9"),
            "; note\r\n[a]\r\nK=1\r\nk=9\r\n\r\n[b]\r\nx = 2 \r\nweird line\r\n");
}

TEST(ReadIniText, FindsTheFirstMatchOrTheDefault) {
  TestApp t;
  const std::string path = t.Run("\\设置.INI");
  EXPECT_EQ(player::ReadIniText(t.sys, path, "s", "k", "dflt"), "dflt");  // no file
  t.sys.AddFile(path,
                "[s]\r\nK=upper\r\n k = spaced \r\n[t]\r\nk=other\r\n[s]\r\nk=second\r\n"
                "[是否启动播放]\r\n是否：=是\r\n");
  EXPECT_EQ(player::ReadIniText(t.sys, path, "s", "k", "dflt"), "spaced");
  EXPECT_EQ(player::ReadIniText(t.sys, path, "S", "k", "dflt"), "dflt");  // byte for byte
  EXPECT_EQ(player::ReadIniText(t.sys, path, "t", "K", "dflt"), "dflt");
  EXPECT_EQ(player::ReadIniText(t.sys, path, "是否启动播放", "是否：", ""), "是");
  EXPECT_EQ(player::ReadIniText(t.sys, path, "是否启动播放", "是否:", "x"),
            "x");  // ASCII colon differs
}

TEST(ReadIniText, SectionWithGbkBracketByte) {
  // "\x81]" is one character whose second byte looks like "]".
  TestApp t;
  const std::string path = t.Run("\\x.ini");
  std::string f = player::SetIniText("", "a\x81]b", "k", "v");
  EXPECT_EQ(f, "[a\x81]b]\r\nk=v\r\n");
  t.sys.AddFile(path, f);
  EXPECT_EQ(player::ReadIniText(t.sys, path, "a\x81]b", "k", ""), "v");
}

TEST(ReadIniText, ByteFFIsNoLeadByteInASectionName) {
  // 0xFF starts no GBK character, so the "]" after it closes the section
  // (as the system's reading of code page 936 has it).
  TestApp t;
  const std::string path = t.Run("\\x.ini");
  t.sys.AddFile(path, "[a\xFF]\r\nk=v\r\n");
  EXPECT_EQ(player::ReadIniText(t.sys, path, "a\xFF", "k", ""), "v");
}

}  // namespace
