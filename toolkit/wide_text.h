// UTF-8 texts as UTF-16 code units and back, the same on every platform.
// (GBK texts convert with tk::GbkToUtf16 and tk::Utf16ToGbk of
// toolkit/platform.h.)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tk {

// Supplementary characters become surrogate pairs; ill-formed sequences U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);

// The code units of UTF-16 bytes that start with a byte-order mark (FF FE:
// little-endian, FE FF: big-endian), the mark left out; nullopt without a
// mark.  A last byte left over belongs to no unit; *oddByte (optional) tells
// whether there was one.
std::optional<std::u16string> Utf16OfMarkedBytes(std::string_view bytes, bool* oddByte = nullptr);

}  // namespace tk
