// Text conversion against whichever code page 936 the test program links
// (glibc's table natively, the system's converter under Wine): the same
// cases give the same bytes, and no way into GBK fits a look-alike.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/text_codec.h"

namespace {

struct Utf8Case {
  const char* utf8;
  const char* gbk;
};

const Utf8Case kUtf8ToGbk[] = {
    {"A b~", "A b~"},
    {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xC4\xE3\xBA\xC3"},  // 你好
    {"\xE6\xB2\x92", "\x9B\x5D"},                      // a second byte that is "]"
    {"\xE2\x82\xAC", "\x80"},                          // euro sign
    {"\xC3\xA9", "\xA8\xA6"},                          // e with acute
    {"\xE2\x80\x95", "\xA8\x44"},                      // horizontal bar
    {"\xC3\x9F", "?"},                                 // sharp s: no GBK form
    {"\xE3\x83\xBB", "?"},                             // katakana middle dot: no best fit
    {"\xEF\xBB\xBF", "?"},                             // byte-order mark inside a text
    {"\xF0\x9F\x98\x80", "?"},                         // beyond the BMP
    {"\xC0\xAF", "??"},                                // overlong form
    {"\xE4\xBD"
     "A",
     "?A"},                        // cut short
    {"\xED\xA0\x80", "???"},       // encoded surrogate
    {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
    {"\xEE\x80\x80", "\xAA\xA1"},  // U+E000, user-defined area
    {"\xEE\x93\x86", "\xA1\x40"},  // U+E4C6
    {"\xEF\xA3\xB5", "\xFF"},      // U+F8F5
    {"\xEE\xA1\xA5", "?"},         // U+E865
};

TEST(TextCodec, Utf8ToGbkGivesCodePage936Bytes) {
  for (const Utf8Case& c : kUtf8ToGbk) EXPECT_EQ(tk::Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
}

// UTF-16 into GBK by every way in.  A character without a GBK form is "?",
// never a look-alike of itself, and a name holding one is marked.
struct ToGbkCase {
  const char* what;
  std::u16string units;
  std::string gbk;
  bool whole;  // every character has a GBK form
};

const ToGbkCase kToGbk[] = {
    {"ASCII", u"a.mp3", "a.mp3", true},
    {"Chinese", u"\u597D\u6B4C.mp3", "好歌.mp3", true},
    {"an accented a: not the plain one", u"b\u00E5r.mp3", "b?r.mp3", false},
    {"a feminine ordinal: not the letter a", u"\u00AAb.mp3", "?b.mp3", false},
    {"a broken bar: not \"|\"", u"a\u00A6b", "a?b", false},
    {"Korean", u"\uD55C.mp3", "?.mp3", false},
    {"the katakana middle dot: not the Chinese one", u"\u30FB", "?", false},
    {"the middle dot GBK has", u"\u00B7", "\xA1\xA4", true},
    {"e with acute", u"\u00E9", "\xA8\xA6", true},
    {"a question mark of its own", u"?", "?", true},
    {"the user-defined area", u"\uE000\uE4C6", "\xAA\xA1\xA1\x40", true},
    {"U+F8F5, a byte of its own", u"\uF8F5", "\xFF", true},
    {"a lone surrogate", std::u16string(1, char16_t(0xDC00)), "?", false},
    {"nothing", u"", "", true},
};

TEST(TextCodec, IntoGbkWithoutLookAlikes) {
  for (const ToGbkCase& c : kToGbk) {
    SCOPED_TRACE(c.what);
    const std::wstring wide(c.units.begin(), c.units.end());
    EXPECT_EQ(tk::Utf16ToGbk(c.units), c.gbk);
    EXPECT_EQ(tk::Narrow(wide), c.gbk);
    EXPECT_EQ(tk::Narrow(wide.data(), wide.size()), c.gbk);
    bool notGbk = !c.whole;
    EXPECT_EQ(tk::NarrowName(wide, &notGbk), c.gbk);
    EXPECT_EQ(notGbk, !c.whole);
    std::string gbk = "unchanged";
    EXPECT_EQ(tk::Utf16AsGbk(c.units, &gbk), c.whole);
    EXPECT_EQ(gbk, c.whole ? c.gbk : "unchanged");
    if (c.whole) {
      EXPECT_EQ(tk::GbkToUtf16(c.gbk), c.units);
      EXPECT_EQ(tk::Wide(c.gbk), wide);
    }
  }
}

}  // namespace
