#include "toolkit/text_codec.h"

#include <cstdint>

#include "toolkit/wide_text.h"
#include "toolkit/platform.h"

namespace tk {

std::string Utf8ToGbk(std::string_view utf8) {
  return tk::Utf16ToGbk(codec_detail::DecodeUtf8ToBmp(utf8));
}

namespace {

// Whether the bytes are well-formed UTF-8, and whether they hold a
// character beyond ASCII.
bool ScanUtf8(std::string_view s, bool* multiByte) {
  *multiByte = false;
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const uint8_t c = uint8_t(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t need;
    uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else {
      return false;  // a continuation byte alone, C0, C1 or F5..FF
    }
    if (need >= n - i) return false;
    for (size_t k = 1; k <= need; ++k) {
      const uint8_t t = uint8_t(s[i + k]);
      if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) return false;
    }
    *multiByte = true;
    i += need + 1;
  }
  return true;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view s) {
  bool multiByte;
  return ScanUtf8(s, &multiByte);
}

bool IsMultiByteUtf8(std::string_view s) {
  bool multiByte;
  return ScanUtf8(s, &multiByte) && multiByte;
}

bool Utf16AsGbk(std::u16string_view units, std::string* gbk) {
  std::string out = Utf16ToGbk(units);
  if (GbkToUtf16(out) != units) return false;
  *gbk = std::move(out);
  return true;
}

bool Utf8AsGbk(std::string_view utf8, std::string* gbk) {
  return IsWellFormedUtf8(utf8) && Utf16AsGbk(Utf8ToUtf16(utf8), gbk);
}

}  // namespace tk

namespace tk::codec_detail {

std::u16string DecodeUtf8ToBmp(std::string_view s) {
  // A character beyond the BMP (a surrogate pair here) is one U+FFFD.
  std::u16string out = Utf8ToUtf16(s);
  size_t w = 0;
  for (size_t r = 0; r < out.size(); ++r, ++w) {
    const bool pair = out[r] >= 0xD800 && out[r] <= 0xDBFF && r + 1 < out.size();
    out[w] = pair ? u'\uFFFD' : out[r];
    r += pair ? 1 : 0;
  }
  out.resize(w);
  return out;
}

}  // namespace tk::codec_detail
