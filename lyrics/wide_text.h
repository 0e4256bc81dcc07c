// UTF-8 texts as UTF-16 code units and back, the same on every platform.
// (GBK texts convert with tk::GbkToUtf16 and tk::Utf16ToGbk of
// toolkit/platform.h.)
#pragma once

#include <string>
#include <string_view>

namespace lyrics {

// Supplementary characters become surrogate pairs; ill-formed sequences U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

}  // namespace lyrics
