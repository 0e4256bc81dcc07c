// The GBK byte rules every text routine steps by: well-formed text, and the
// malformed cases (a lone lead byte at the end, a lead byte before a byte
// that is no trail byte, 0x80 and 0xFF) where the two readings part.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/gbk.h"

namespace {

using tk::gbk::CharLength;
using tk::gbk::CutLength;
using tk::gbk::FindAscii;
using tk::gbk::FindLastAscii;
using tk::gbk::IsValid;
using tk::gbk::ValidCharLength;

constexpr size_t npos = std::string::npos;

struct LengthCase {
  const char* what;
  std::string text;
  size_t at;
  size_t length;       // as the converter reads it
  size_t validLength;  // a pair only with a trail byte
};

const LengthCase kLengths[] = {
    {"ASCII", "a\xB0\xA1", 0, 1, 1},
    {"a pair", "\xB0\xA1", 0, 2, 2},
    {"the lowest lead and trail", "\x81\x40", 0, 2, 2},
    {"the highest lead and trail", "\xFE\xFE", 0, 2, 2},
    {"a trail byte that is \"\\\"", "\xD5\x5C", 0, 2, 2},
    {"a trail byte that is \"]\"", "\xB0\x5D", 0, 2, 2},
    {"a lone lead byte at the end", "a\xB0", 1, 1, 1},
    {"a lead byte before a newline", "\xB0\n", 0, 2, 1},
    {"a lead byte before 0x7F", "\xB0\x7F", 0, 2, 1},
    {"a lead byte before 0xFF", "\xB0\xFF", 0, 2, 1},
    {"a lead byte before a lead byte", "\xB0\xB0\xA1", 0, 2, 2},
    {"0x80 (the euro sign) stands alone", "\x80\xA1", 0, 1, 1},
    {"0xFF is no lead byte", "\xFF\xA1", 0, 1, 1},
    {"0x40 is no lead byte", "\x40\xA1", 0, 1, 1},
};

TEST(Gbk, CharacterLengthsOfBothReadings) {
  for (const LengthCase& c : kLengths) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CharLength(c.text, c.at), c.length);
    EXPECT_EQ(ValidCharLength(c.text, c.at), c.validLength);
    EXPECT_EQ(tk::gbk::IsDoubleByteAt(c.text, c.at), c.validLength == 2);
    EXPECT_EQ(tk::gbk::NextChar(c.text, c.at), c.at + c.length);
  }
}

struct CutCase {
  std::string text;
  size_t maxBytes;
  size_t cut;
};

const CutCase kCuts[] = {
    {"", 4, 0},
    {"abc", 2, 2},
    {"abc", 9, 3},
    {"a\xB0\xA1", 2, 1},  // not inside the pair
    {"a\xB0\xA1", 3, 3},
    {"\xB0\xA1\xB0\xA1", 3, 2},
    {"ab\xB0", 3, 3},        // a lone lead byte at the end is a character
    {"a\xB0\n", 2, 1},       // a lead byte takes any byte with it
    {"\xFF\xB0\xA1", 1, 1},  // 0xFF alone
    {"\xB0\xA1", 0, 0},
};

TEST(Gbk, CutsOnCharacterBoundaries) {
  for (const CutCase& c : kCuts) {
    EXPECT_EQ(CutLength(c.text, c.maxBytes), c.cut) << c.text;
    EXPECT_EQ(tk::gbk::Cut(c.text, c.maxBytes), c.text.substr(0, c.cut)) << c.text;
  }
}

struct FindCase {
  std::string text;
  char c;
  size_t from;
  size_t first;
  size_t last;
};

const FindCase kFinds[] = {
    {"a\\b\\c", '\\', 0, 1, 3},        {"a\\b\\c", '\\', 2, 3, 3},
    {"\xD5\x5C\\", '\\', 0, 2, 2},  // the first "\" is a trail byte
    {"\xD5\x5C", '\\', 0, npos, npos}, {"[\xB0\x5D]", ']', 1, 3, 3},  // so is the first "]"
    {"[\xB0\x5D", ']', 1, npos, npos}, {"[\xFF]", ']', 1, 2, 2},      // 0xFF takes nothing with it
    {"\xB0\n]", '\n', 0, npos, npos},  // a lead byte takes any byte with it
    {"ab\xB0", '\xB0', 0, 2, 2},       // a lone lead byte at the end stands alone
    {"", 'a', 0, npos, npos},
};

TEST(Gbk, FindsAsciiBytesOutsideDoubleByteCharacters) {
  for (const FindCase& c : kFinds) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindAscii(c.text, c.c, c.from), c.first);
    EXPECT_EQ(FindLastAscii(c.text, c.c), c.last);
  }
}

struct ValidCase {
  std::string text;
  bool valid;
};

const ValidCase kValid[] = {
    {"", true},
    {"abc\x80", true},
    {"\xB0\xA1\x81\x40\xFE\xFE", true},
    {"\xB0", false},    // a lone lead byte at the end
    {"\xB0\n", false},  // a lead byte before no trail byte
    {"\xB0\x7F", false},
    {"\xB0\xFF", false},
    {"\xFF", false},
    {"a\xB0\xA1\xB0", false},
};

TEST(Gbk, WholeTextIsValid) {
  for (const ValidCase& c : kValid) EXPECT_EQ(IsValid(c.text), c.valid) << c.text;
}

}  // namespace
