// UTF-8 to GBK (code page 936) conversion, and UTF-8 checks: for texts
// from outside (lyrics, settings and list files saved by editors).
#pragma once

#include <string>
#include <string_view>

namespace tk {

// Converts UTF-8 bytes into GBK bytes, the same bytes on every platform.
// An ill-formed UTF-8 sequence (its longest valid prefix) and every
// character without a GBK form (everything beyond the Basic Multilingual
// Plane among them) become one "?".  A byte-order mark is not removed.
std::string Utf8ToGbk(std::string_view utf8);

// True when the bytes are well-formed UTF-8 as a whole (no overlong forms,
// no encoded surrogates, nothing beyond U+10FFFF, no sequence cut short)
// and hold at least one character beyond ASCII.
bool IsMultiByteUtf8(std::string_view bytes);
// The same without the need for a character beyond ASCII.
bool IsWellFormedUtf8(std::string_view bytes);

// The GBK form of UTF-16 units, only when every character has one (the
// bytes convert back to the same units); false otherwise.
bool Utf16AsGbk(std::u16string_view units, std::string* gbk);
// The same for UTF-8 bytes, which must also be well-formed.
bool Utf8AsGbk(std::string_view utf8, std::string* gbk);

namespace codec_detail {

// Decodes UTF-8 into UTF-16 code units of the Basic Multilingual Plane;
// ill-formed sequences and supplementary characters become U+FFFD, which
// has no GBK form.
std::u16string DecodeUtf8ToBmp(std::string_view utf8);

}  // namespace codec_detail
}  // namespace tk
