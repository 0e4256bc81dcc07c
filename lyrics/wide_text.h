// GBK and UTF-8 texts as UTF-16 code units and back, the same on every
// platform (code page 936 on Windows, glibc's GBK table elsewhere).
#pragma once

#include <string>
#include <string_view>

namespace lyrics {

// Bytes that are no GBK character become U+003F.
std::u16string GbkToUtf16(std::string_view gbk);
// Units without a GBK form (lone surrogates among them) become "?".
std::string Utf16ToGbk(std::u16string_view units);

// Supplementary characters become surrogate pairs; ill-formed sequences U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace lyrics
