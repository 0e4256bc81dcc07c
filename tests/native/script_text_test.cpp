// ScriptTextHelper over the in-memory script host: the operations' own
// logic (ReplaceRange, ReplaceSubtext, Find, FindLast) and the JScript
// string semantics of the seven script functions.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "lyrics/script_text.h"

namespace lyrics {
namespace {

using std::nullopt;

TEST(ScriptTextHelperTest, CountsAndCutsInCharacters) {
  ScriptTextHelper h;
  EXPECT_EQ(h.Length("歌词"), 2);  // four bytes
  EXPECT_EQ(h.Length(""), 0);
  EXPECT_EQ(h.Length("a歌b"), 3);

  struct Case {
    const char* what;
    std::string got, want;
  } cases[] = {
      {"Mid(abcdef,2,3)", h.Mid("abcdef", 2, 3), "bcd"},
      {"Mid(abc,3,5)", h.Mid("abc", 3, 5), "c"},
      {"Mid(abc,2,0)", h.Mid("abc", 2, 0), ""},
      {"Mid(abc,2,-1)", h.Mid("abc", 2, -1), ""},
      {"Mid(abc,0,2): negative substr start counts as 0", h.Mid("abc", 0, 2), "ab"},
      {"Mid(abc,9,1)", h.Mid("abc", 9, 1), ""},
      {"Mid(歌词a,2,2)", h.Mid("歌词a", 2, 2), "词a"},
      {"CharAt(abc)", h.CharAt("abc"), "a"},
      {"CharAt(abc,3)", h.CharAt("abc", 3), "c"},
      {"Left(abc,2)", h.Left("abc", 2), "ab"},
      {"Left(abc,9)", h.Left("abc", 9), "abc"},
      {"Left(abc,-1)", h.Left("abc", -1), "ab"},
      {"Left(歌词,1)", h.Left("歌词", 1), "歌"},
      {"Right(abc,2)", h.Right("abc", 2), "bc"},
      {"Right(abc,0)", h.Right("abc", 0), ""},
      {"Right(abc,-1)", h.Right("abc", -1), ""},
      {"Right(abc,5): slice from -2", h.Right("abc", 5), "bc"},
      {"Right(歌词,1)", h.Right("歌词", 1), "词"},
      {"Sort(b,a,c)", h.Sort("b,a,c", ","), "a,b,c"},
      {"Sort(B,a,c) without case", h.Sort("B,a,c", ","), "a,B,c"},
      {"Sort(cba,\"\")", h.Sort("cba", ""), "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ScriptTextHelperTest, ReplaceRange) {
  ScriptTextHelper h;
  struct Case {
    std::string text;
    int start, length;
    std::string replacement, want;
  } cases[] = {
      {"abcdef", 2, 3, "XY", "aXYef"},  {"abc", 0, 1, "X", "Xbc"},
      {"abc", 5, 1, "X", "abc"},        {"", 1, 1, "X", ""},
      {"abc", 2, 9, "X", "aX"},          // past the end: everything from start
      {"歌词歌词", 2, 2, "X", "歌X词"},  // characters, not bytes
      {"abc", 3, 1, "", "ab"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(h.ReplaceRange(c.text, c.start, c.length, c.replacement), c.want)
        << c.text << " " << c.start << " " << c.length;
  EXPECT_EQ(h.ReplaceRange("abc", 2, 1), "ac");  // absent replacement
}

TEST(ScriptTextHelperTest, ReplaceSubtext) {
  ScriptTextHelper h;
  EXPECT_EQ(h.ReplaceSubtext("a,b,c", ","), "abc");
  EXPECT_EQ(h.ReplaceSubtext("a,b,c", ",", "", nullopt, 1), "ab,c");
  EXPECT_EQ(h.ReplaceSubtext("a,b,c", ",", "", 3), "a,bc");
  EXPECT_EQ(h.ReplaceSubtext("a,b,c", ""), "a,b,c");
  EXPECT_EQ(h.ReplaceSubtext("", ","), "");
  EXPECT_EQ(h.ReplaceSubtext("a,b,c", ",", ";", nullopt, 0), "a,b,c");
  // Non-overlapping from the left.
  EXPECT_EQ(h.ReplaceSubtext("aaaa", "aa", "b"), "bb");
  // The start counts characters: the first two (four bytes) stay untouched.
  EXPECT_EQ(h.ReplaceSubtext("歌,词,a,", ",", "", 3), "歌,词a");
  // Without case by default; with case when asked.
  EXPECT_EQ(h.ReplaceSubtext("AbA", "a", "x"), "xbx");
  EXPECT_EQ(h.ReplaceSubtext("AbA", "a", "x", nullopt, nullopt, true), "AbA");
}

TEST(ScriptTextHelperTest, ReplaceSubtextMatchesWholeGbkCharactersOnly) {
  ScriptTextHelper h;
  // 0x81 0x5C is one character whose second byte is "\"; 0x81 0x61 ends in "a".
  const std::string backslashTrail = "\x81\x5C";
  const std::string letterTrail = "\x81\x61";
  EXPECT_EQ(h.ReplaceSubtext(backslashTrail + "x\\y", "\\"), backslashTrail + "xy");
  EXPECT_EQ(h.ReplaceSubtext(letterTrail + "A", "a"), letterTrail);
  // Bytes 81 61 inside "\xD2\x81" + "a" are no character of the text.
  EXPECT_EQ(h.ReplaceSubtext("\xD2\x81"
                             "a",
                             letterTrail, "Z"),
            "\xD2\x81"
            "a");
  EXPECT_EQ(h.ReplaceSubtext("乙" + letterTrail, letterTrail, "Z"), "乙Z");
}

TEST(ScriptTextHelperTest, FindAndFindLast) {
  ScriptTextHelper h;
  EXPECT_EQ(h.Find("abcabc", "c"), 3);
  EXPECT_EQ(h.Find("abcabc", "c", 4), 6);
  EXPECT_EQ(h.Find("abcabc", "c", 0), 3);
  EXPECT_EQ(h.Find("abcabc", "c", -5), 3);
  EXPECT_EQ(h.Find("abcabc", "c", 7), -1);
  EXPECT_EQ(h.Find("abc", "x"), -1);
  EXPECT_EQ(h.Find("ABC", "b", nullopt, true), 2);
  EXPECT_EQ(h.Find("ABC", "b"), -1);
  EXPECT_EQ(h.Find("歌词歌词", "词", 3), 4);
  // Lower-casing leaves the second byte of a double-byte character alone
  // (0x81 0x41 ends in "A").
  EXPECT_EQ(h.Find("\x81\x41"
                   "A",
                   "\x81\x41", nullopt, true),
            1);
  EXPECT_EQ(h.FindLast("\x81\x41"
                       "A",
                       "a", nullopt, true),
            2);
  EXPECT_EQ(h.FindLast("abcabc", "c"), 6);
  EXPECT_EQ(h.FindLast("abcabc", "c", 1), 3);  // a forward search from the start given
  EXPECT_EQ(h.FindLast("abcabc", "x"), -1);
  EXPECT_EQ(h.FindLast("ABCABC", "b", nullopt, true), 5);
  EXPECT_EQ(h.FindLast("歌词歌词", "歌"), 3);
}

TEST(ScriptTextHelperTest, WithoutScriptHostEveryOperationIsEmpty) {
  ScriptTextHelper h(nullptr);
  EXPECT_EQ(h.Length("abc"), 0);
  EXPECT_EQ(h.Mid("abc", 1, 1), "");
  EXPECT_EQ(h.Find("abc", "a"), -1);
  EXPECT_EQ(h.FindLast("abc", "a"), -1);
  EXPECT_EQ(h.ReplaceRange("abc", 1, 1, "X"), "abc");  // Length 0: start is past the end
  // The byte replacement needs no script.
  EXPECT_EQ(h.ReplaceSubtext("a,b", ","), "ab");
}

TEST(ScriptTextHelperTest, CloneSharesTheHostAndOutlivesTheOriginal) {
  auto original = std::make_unique<ScriptTextHelper>();
  std::unique_ptr<ScriptTextHelper> clone = original->Clone();
  original->Destroy();
  EXPECT_EQ(original->Length("abc"), 0);  // destroyed: no host any more
  original.reset();
  EXPECT_EQ(clone->Length("歌词"), 2);
  EXPECT_EQ(clone->Mid("abcdef", 2, 3), "bcd");
  clone->Destroy();
  clone->Destroy();  // a second Destroy does nothing
}

}  // namespace
}  // namespace lyrics
