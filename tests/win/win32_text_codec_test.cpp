// The Win32 layer's text conversion against the system's own converter for
// code page 936: the portable private-use table equals the system's, and no
// character that the system would fit to a look-alike comes out as one.
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <string>

#include "toolkit/text_codec.h"

namespace {

TEST(Win32TextCodec, PrivateUseTableEqualsTheSystems) {
  for (unsigned u = 0xE000; u <= 0xF8FF; ++u) {
    const wchar_t unit = wchar_t(u);
    char buf[4];
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &unit, 1, buf, 4, "?", &lost);
    std::string mine;
    const bool mapped = tk::codec_detail::PrivateUseToGbk(char16_t(u), &mine);
    EXPECT_EQ(mapped ? mine : "?", lost ? "?" : std::string(buf, size_t(n))) << std::hex << u;
  }
}

// Every character of the Basic Multilingual Plane that the system's best fit
// turns into something else (a look-alike, or another character's bytes).
TEST(Win32TextCodec, NoCharacterBecomesALookAlike) {
  int fitted = 0;
  for (unsigned u = 1; u <= 0xFFFF; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    const wchar_t unit = wchar_t(u);
    char buf[4];
    const int n = WideCharToMultiByte(936, 0, &unit, 1, buf, 4, nullptr, nullptr);
    if (n <= 0) continue;
    wchar_t back[2];
    if (MultiByteToWideChar(936, 0, buf, n, back, 2) == 1 && back[0] == unit) continue;
    ++fitted;
    const std::wstring wide(1, unit);
    bool notGbk = false;
    EXPECT_EQ(tk::NarrowName(wide, &notGbk), "?") << std::hex << u;
    EXPECT_TRUE(notGbk) << std::hex << u;
    EXPECT_EQ(tk::Narrow(wide), "?") << std::hex << u;
  }
  EXPECT_GT(fitted, 0);  // the system has best fits to refuse
}

}  // namespace
