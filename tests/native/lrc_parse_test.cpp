#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "lyrics/lrc.h"

namespace {

using lyrics::LrcLines;

TEST(LrcTimeTag, ReadsTimesAndRefusesEverythingElse) {
  struct Case {
    const char* tag;
    int64_t ms;  // kNone: not a time
  };
  constexpr int64_t kNone = INT64_MIN;
  // clang-format off
  const Case cases[] = {
      {"01:02.50", 62500}, {"00:05", 5000},      {"1:2", 62000},       {"00:01.005", 1005},
      {"12", 12000},       {"5.5", 5500},        {"01:02:03", 62030},  {" 00:03.00\t", 3000},
      {"00:01.0059", 1005}, {"3.", 3000},        {"00:75", 75000},
      {"35791:23.647", 2147483647},  // the last time that fits in 32 bits
      {"35791:23.648", kNone}, {"9999999999999:00", kNone},
      {"ti:Title", kNone},  {"ar:x", kNone},     {"offset:500", kNone}, {"offset:-300", kNone},
      {"abc", kNone},       {"", kNone},         {"1:", kNone},        {":30", kNone},
      {"length: 03:25", kNone}, {"1:Title", kNone}, {"-:05", kNone},   {".5", kNone},
      // a number is the decimal number its text starts with; the rest is ignored
      {"00:12,34", 12000},  {"00:05.5x", 5500},  {"12abc", 12000},     {"1.2.3", 1200},
      {"0 1:00", 0},        {"00: 07", 7000},    {"1.5:00", 90000},    {"00:10.9999", 10999},
      // more fields than a time has, and "mm:ss:xx" with more than digits:
      // the number the tag starts with, in seconds
      {"1:02:03.45", 1000}, {"1:2:3:4", 1000},   {"00:01:", 0},        {"00:12:34x", 0},
      // signs, truncated toward zero
      {"-1:00", -60000},    {"+1:00", 60000},    {"-0:01.5", 1500},    {"-1:30", -30000},
      {"-1:59.9999", 0},    {"1:-60.0001", 0},  {"-5.5", -5500},
      {"-35791:-23.648", INT32_MIN}, {"-35791:-23.649", kNone},
      {"0000000000000000012:00", 720000},  // leading zeros are no digits too many
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto ms = lyrics::ParseLrcTimeTag(c.tag);
    if (c.ms == kNone)
      EXPECT_FALSE(ms.has_value()) << c.tag << " gave " << *ms;
    else
      EXPECT_EQ(ms.value_or(-1), c.ms) << c.tag;
  }
}

TEST(LrcParse, TextsToTimesAndLines) {
  struct Case {
    std::string text;
    std::vector<int32_t> times;
    std::vector<std::string> texts;
    int result;
  } cases[] = {
      {"[00:01.00]Hello\r\n[00:02.50]World", {1000, 2500}, {"Hello", "World"}, 1},
      {"[00:10.00][00:50.00]Chorus\r\n[00:20.00]Verse",
       {10000, 20000, 50000},
       {"Chorus", "Verse", "Chorus"},
       1},
      {"[ti:Title]\r\n[ar:Singer]\r\n[00:01.00]A", {1000}, {"A"}, 1},
      {"[ti:Title]", {}, {}, 1},
      // loosely written times keep their lines; metadata beside them makes none
      {"[00:12,34]A\r\n[00:05.5x]B\r\n[1:02:03.45]C\r\n[offset:500]\r\n[12abc][-0:03]D",
       {1000, 3000, 5500, 12000, 12000},
       {"C", "D", "B", "D", "A"},
       1},
      {"[00:03.00]  Hi  ", {3000}, {"Hi"}, 1},
      {"[00:03.00]", {3000}, {""}, 1},
      {"[00:01]A[00:02]B", {1000, 2000}, {"A", "B"}, 1},
      {"[00:01] [00:02]X", {1000, 2000}, {"", "X"}, 1},
      {"junk before\r\n[00:01]A", {1000}, {"A"}, 1},
      // LF alone, stray CR and tabs read like CR LF
      {"[00:01]A\n[00:02]B\r[00:03]\tC\t\r\r\n\n", {1000, 2000, 3000}, {"A", "B", "C"}, 1},
      // equal times leave in the exchange order
      {"[00:05]A\r\n[00:03]B\r\n[00:05]C\r\n[00:03]D",
       {3000, 3000, 5000, 5000},
       {"B", "D", "C", "A"},
       1},
      // GBK characters whose second byte is "]" or "[" stay whole
      {"[00:01]我沒有\r\n[00:02]乕[00:03]B", {1000, 2000, 3000}, {"我沒有", "乕", "B"}, 1},
      {std::string("[00:01]A\0[00:02]B", 17), {1000}, {"A"}, 1},
      {"no tags at all", {}, {}, 0},
      {"", {}, {}, 0},
  };
  for (const Case& c : cases) {
    LrcLines lines{{7}, {"stale"}};
    EXPECT_EQ(lyrics::ParseLrcText(c.text, &lines), c.result) << c.text;
    EXPECT_EQ(lines.times, c.times) << c.text;
    EXPECT_EQ(lines.texts, c.texts) << c.text;
  }
}

TEST(LrcParse, FileBytesChooseTheText) {
  // UTF-8 with a byte-order mark becomes GBK; "[" first is GBK already;
  // anything else is no lyrics.
  EXPECT_EQ(lyrics::LrcTextOfFile("\xEF\xBB\xBF[00:01]\xE4\xBD\xA0\xE5\xA5\xBD"), "[00:01]你好");
  EXPECT_EQ(lyrics::LrcTextOfFile("[00:01]你好"), "[00:01]你好");
  for (const char* other : {"", " [00:01]x", "\r\n[00:01]x", "\xFF\xFE[\0", "\xEF"})
    EXPECT_EQ(lyrics::LrcTextOfFile(other), "") << other;

  LrcLines lines;
  lyrics::ParseLrcText(lyrics::LrcTextOfFile("\xEF\xBB\xBF[00:02]\xE4\xBD\xA0\r\n[00:01]ok"),
                       &lines);
  EXPECT_EQ(lines.texts, (std::vector<std::string>{"ok", "你"}));
  EXPECT_EQ(lyrics::DecodeLrcBytes("abc", "GB2312"), "");
}

TEST(LrcParse, FileWithoutMarkIsUtf8OnlyWhenWellFormedAsAWhole) {
  // Literals in this file are GBK; UTF-8 bytes are written out.
  struct Case {
    const char* why;
    std::string bytes;
    std::string text;  // GBK
  } cases[] = {
      {"UTF-8 without a mark", "[00:01]\xE7\xAE\x80\xE5\x8D\x95\xE7\x82\xB9\r\n[00:02]ok",
       "[00:01]简单点\r\n[00:02]ok"},
      {"UTF-8 with a character GBK lacks",
       "[00:01]\xF0\x9F\x98\x80"
       "A",
       "[00:01]?A"},
      {"GBK lyrics: C4 E3 is no UTF-8 pair",
       "[00:01.00]月亮代表我的心\r\n[00:05.00]你问我爱你有多深",
       "[00:01.00]月亮代表我的心\r\n[00:05.00]你问我爱你有多深"},
      // C1 AA CD A8 has the shape of two UTF-8 pairs, but C1 only starts
      // overlong forms
      {"GBK 联通", "[00:01]联通", "[00:01]联通"},
      // C4 B0 C2 B7 is well-formed UTF-8 (U+0130 U+00B7); the line after it
      // is not, and the whole file decides
      {"GBK 陌路 then 你好", "[00:01]陌路\r\n[00:02]你好", "[00:01]陌路\r\n[00:02]你好"},
      // Alone, it cannot be told from UTF-8: it is read as UTF-8
      {"GBK 陌路 alone", "[00:01]陌路", "[00:01]?\xA1\xA4"},
      {"ASCII", "[00:01]abc", "[00:01]abc"},
      {"UTF-8 cut short at the end", "[00:01]\xE7\xAE\x80\xE5\x8D", "[00:01]\xE7\xAE\x80\xE5\x8D"},
      {"an encoded surrogate", "[00:01]\xED\xA0\x80", "[00:01]\xED\xA0\x80"},
      {"beyond U+10FFFF", "[00:01]\xF4\x90\x80\x80", "[00:01]\xF4\x90\x80\x80"},
      {"UTF-8 not starting with [", "\xE7\xAE\x80[00:01]x", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lyrics::LrcTextOfFile(c.bytes), c.text) << c.why;
    LrcLines direct, viaText;
    EXPECT_EQ(lyrics::ParseLrcFileBytes(c.bytes, &direct),
              lyrics::ParseLrcText(lyrics::LrcTextOfFile(c.bytes), &viaText))
        << c.why;
    EXPECT_EQ(direct.texts, viaText.texts) << c.why;
  }
}

// The exchange sort, literally, as the reference for equal times.
std::vector<int> ExchangeSorted(std::vector<std::pair<int32_t, int>> e) {
  for (size_t i = 0; i + 1 < e.size(); ++i)
    for (size_t j = i + 1; j < e.size(); ++j)
      if (e[j].first < e[i].first) std::swap(e[i], e[j]);
  std::vector<int> ids;
  for (auto& x : e) ids.push_back(x.second);
  return ids;
}

TEST(LrcSort, MatchesTheExchangeSortOnRandomInput) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; ++round) {
    const int n = 1 + int(rng() % (round < 2800 ? 12 : 300));
    const int spread = 1 + int(rng() % (round % 2 ? 4 : 40));
    std::vector<lyrics::LyricEntry> entries;
    std::vector<std::string> lineTexts;
    std::vector<std::pair<int32_t, int>> reference;
    for (int k = 0; k < n; ++k) {
      const int32_t t = int32_t(rng() % unsigned(spread)) * 1000;
      entries.push_back({t, k + 1});
      lineTexts.push_back(std::to_string(k));
      reference.push_back({t, k});
    }
    LrcLines out;
    lyrics::SortLrcEntries(entries, lineTexts, &out);
    std::vector<int> got;
    for (const std::string& s : out.texts) got.push_back(std::stoi(s));
    ASSERT_EQ(got, ExchangeSorted(reference)) << "round " << round;
  }
}

TEST(LrcPaths, ExtensionAndFileName) {
  struct Case {
    const char* path;
    const char* lrc;
    const char* name;
  } cases[] = {
      {"D:\\music\\a.mp3", "D:\\music\\a.lrc", "a.mp3"},
      {"D:\\music\\a.flac", "D:\\music\\a.lrc", "a.flac"},
      {"D:\\my.music\\song", "D:\\my.music\\song.lrc", "song"},
      {"D:\\歌\\表.b.wma", "D:\\歌\\表.b.lrc", "表.b.wma"},
      {"D:\\乗\\x.ape", "D:\\乗\\x.lrc", "x.ape"},  // second byte of 乗 is "\"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lyrics::ReplaceExtension(c.path, ".lrc"), c.lrc);
    EXPECT_EQ(lyrics::FileNameOf(c.path), c.name);
  }
}

}  // namespace
