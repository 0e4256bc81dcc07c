/*
 * Builds the conversions that are the same on every platform around the linked layer's GbkToUtf16
 * and Utf16ToGbk. Wide texts and UTF-8 are first brought to UTF-16 units and then handed to the
 * layer. A round trip back to UTF-16 tells whether every character had a GBK form. ScanUtf8 and
 * Utf8ToUtf16 use the same lead-byte and second-byte ranges, so the well-formedness check and the
 * decoder agree on what is valid. The private-use table lets a layer whose own GBK table lacks
 * those characters map them both ways.
 */
#include "toolkit/text_codec.h"

#include <cstdint>

namespace tk {

// --- GBK <-> UTF-16 ---------------------------------------------------------------

bool Utf16AsGbk(std::u16string_view units, std::string* gbk) {
  // A character without a GBK form comes out as "?", which converts back to U+003F and not to the
  // original unit, so the comparison catches it. The output is written only on success.
  std::string out = Utf16ToGbk(units);
  if (GbkToUtf16(out) != units) return false;
  *gbk = std::move(out);
  return true;
}

// --- the wide-character APIs -------------------------------------------------------

namespace {

// The UTF-16 units of a wide text.  A wchar_t is a UTF-16 unit on Windows; a
// wider one (other systems) may hold a supplementary character.
std::u16string UnitsOf(const wchar_t* wide, size_t length) {
  std::u16string units;
  units.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    // On systems where wchar_t is wider than char16_t, values past U+10FFFF become U+FFFD and
    // supplementary ones are split into a surrogate pair. For example, U+1F600 leaves 0xF600 after
    // the subtraction, giving 0xD800+0x3D = 0xD83D and 0xDC00+0x200 = 0xDE00.
    uint32_t c = uint32_t(wide[i]);
    if constexpr (sizeof(wchar_t) > sizeof(char16_t)) {
      if (c > 0x10FFFF) c = 0xFFFD;
      if (c > 0xFFFF) {
        units.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        c = 0xDC00 + ((c - 0x10000) & 0x3FF);
      }
    }
    units.push_back(char16_t(c));
  }
  return units;
}

}  // namespace

std::wstring Wide(std::string_view gbk) {
  const std::u16string units = GbkToUtf16(gbk);
  // Each UTF-16 unit is copied into one wchar_t, so a surrogate pair stays two elements.
  return std::wstring(units.begin(), units.end());
}

std::string Narrow(const wchar_t* wide, size_t length) { return Utf16ToGbk(UnitsOf(wide, length)); }

std::string Narrow(const std::wstring& wide) { return Narrow(wide.data(), wide.size()); }

std::string NarrowName(const wchar_t* wide, size_t length, bool* notGbk) {
  const std::u16string units = UnitsOf(wide, length);
  std::string gbk = Utf16ToGbk(units);
  *notGbk = GbkToUtf16(gbk) != units;
  return gbk;
}

std::string NarrowName(const std::wstring& wide, bool* notGbk) {
  return NarrowName(wide.data(), wide.size(), notGbk);
}

// --- UTF-8 ---------------------------------------------------------------------------

namespace {

// Decodes UTF-8 into UTF-16 code units of the Basic Multilingual Plane;
// ill-formed sequences and supplementary characters become U+FFFD, which
// has no GBK form.
std::u16string DecodeUtf8ToBmp(std::string_view s) {
  // A character beyond the BMP (a surrogate pair here) is one U+FFFD.
  std::u16string out = Utf8ToUtf16(s);
  // Compacts in place, with w never ahead of r. Utf8ToUtf16 emits a high surrogate only followed
  // by its low one, so each pair becomes one U+FFFD and r skips the low unit. For example, D83D
  // DE00 becomes a single FFFD.
  size_t w = 0;
  for (size_t r = 0; r < out.size(); ++r, ++w) {
    const bool pair = out[r] >= 0xD800 && out[r] <= 0xDBFF && r + 1 < out.size();
    out[w] = pair ? u'\uFFFD' : out[r];
    r += pair ? 1 : 0;
  }
  out.resize(w);
  return out;
}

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
    // Only the second byte gets a narrowed range; the lead byte cases below tighten it to reject
    // overlong forms, surrogates and values past U+10FFFF.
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
    // True when fewer than `need` bytes follow the lead. With the lead at i=3 of n=5 and need 2,
    // only index 4 remains, so the sequence is cut short.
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

// Supplementary characters have already become one U+FFFD each, which the layer turns into one
// "?".
std::string Utf8ToGbk(std::string_view utf8) { return Utf16ToGbk(DecodeUtf8ToBmp(utf8)); }

bool Utf8AsGbk(std::string_view utf8, std::string* gbk) {
  // Ill-formed bytes are refused before decoding. Everything else goes through Utf16AsGbk's round
  // trip, which refuses any character without a GBK form, supplementary ones among them.
  return IsWellFormedUtf8(utf8) && Utf16AsGbk(Utf8ToUtf16(utf8), gbk);
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t c = uint8_t(s[i]);
    int need;
    uint32_t cp;
    uint8_t lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      out.push_back(char16_t(c));
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      need = 1, cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2, cp = c & 0x0Fu;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3, cp = c & 0x07u;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    int k = 1;
    // Stops at the first byte outside its range or at the end of input. k then counts the lead
    // plus the bytes accepted, and that whole prefix becomes one U+FFFD. For example, E4 B8 41
    // gives k=2, one U+FFFD, and decoding resumes at 41.
    for (; k <= need && i + size_t(k) < n; ++k) {
      const uint8_t t = uint8_t(s[i + size_t(k)]);
      if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) break;
      cp = (cp << 6) | (t & 0x3Fu);
    }
    if (k <= need) {
      out.push_back(u'\uFFFD');
      i += size_t(k);
      continue;
    }
    // Only a four-byte lead can reach this branch; its code point is split into a surrogate pair.
    if (cp > 0xFFFF) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += size_t(need) + 1;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  // Three bytes per unit covers the longest case: a BMP unit takes at most three bytes, and a pair
  // of units takes four.
  out.reserve(units.size() * 3);
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t cp = units[i];
    // A high surrogate joins the next unit only when that unit is a low surrogate. Any other
    // surrogate alone becomes U+FFFD, written below as EF BF BD.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00u);
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool IsWellFormedUtf8(std::string_view s) {
  bool multiByte;
  return ScanUtf8(s, &multiByte);
}

bool IsMultiByteUtf8(std::string_view s) {
  bool multiByte;
  return ScanUtf8(s, &multiByte) && multiByte;
}

// --- UTF-16 bytes ------------------------------------------------------------------

std::optional<std::u16string> Utf16OfMarkedBytes(std::string_view bytes, bool* oddByte) {
  // The mark decides the byte order. Input of 0 or 1 byte yields a shorter substring, matches
  // neither mark and gives nullopt.
  const bool littleEndian = bytes.substr(0, 2) == "\xFF\xFE";
  if (!littleEndian && bytes.substr(0, 2) != "\xFE\xFF") return std::nullopt;
  if (oddByte) *oddByte = bytes.size() % 2 != 0;
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Reads byte pairs from offset 2; a last lone byte fails the i + 1 test and is dropped. For
  // example, FF FE 41 00 gives the single unit 0x0041.
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
    units.push_back(char16_t(littleEndian ? (b << 8 | a) : (a << 8 | b)));
  }
  return units;
}

}  // namespace tk

namespace tk::codec_detail {
namespace {

struct PrivateUseRun {
  uint16_t first, last, gbk;  // first..last map to gbk, gbk + 1, ... (one lead byte)
};

// The private-use mappings of code page 936.
const PrivateUseRun kPrivateUse[] = {
    {0xE000, 0xE05D, 0xAAA1}, {0xE05E, 0xE0BB, 0xABA1}, {0xE0BC, 0xE119, 0xACA1},
    {0xE11A, 0xE177, 0xADA1}, {0xE178, 0xE1D5, 0xAEA1}, {0xE1D6, 0xE233, 0xAFA1},
    {0xE234, 0xE291, 0xF8A1}, {0xE292, 0xE2EF, 0xF9A1}, {0xE2F0, 0xE34D, 0xFAA1},
    {0xE34E, 0xE3AB, 0xFBA1}, {0xE3AC, 0xE409, 0xFCA1}, {0xE40A, 0xE467, 0xFDA1},
    {0xE468, 0xE4C5, 0xFEA1}, {0xE4C6, 0xE504, 0xA140}, {0xE505, 0xE525, 0xA180},
    {0xE526, 0xE564, 0xA240}, {0xE565, 0xE585, 0xA280}, {0xE586, 0xE5C4, 0xA340},
    {0xE5C5, 0xE5E5, 0xA380}, {0xE5E6, 0xE624, 0xA440}, {0xE625, 0xE645, 0xA480},
    {0xE646, 0xE684, 0xA540}, {0xE685, 0xE6A5, 0xA580}, {0xE6A6, 0xE6E4, 0xA640},
    {0xE6E5, 0xE705, 0xA680}, {0xE706, 0xE744, 0xA740}, {0xE745, 0xE765, 0xA780},
    {0xE766, 0xE76B, 0xA2AB}, {0xE76C, 0xE76D, 0xA2E3}, {0xE76E, 0xE76F, 0xA2EF},
    {0xE770, 0xE771, 0xA2FD}, {0xE772, 0xE77C, 0xA4F4}, {0xE77D, 0xE784, 0xA5F7},
    {0xE785, 0xE78C, 0xA6B9}, {0xE78D, 0xE793, 0xA6D9}, {0xE794, 0xE795, 0xA6EC},
    {0xE796, 0xE796, 0xA6F3}, {0xE797, 0xE79F, 0xA6F6}, {0xE7A0, 0xE7AE, 0xA7C2},
    {0xE7AF, 0xE7BB, 0xA7F2}, {0xE7BC, 0xE7C6, 0xA896}, {0xE7C7, 0xE7C7, 0xA8BC},
    {0xE7C8, 0xE7C8, 0xA8BF}, {0xE7C9, 0xE7CC, 0xA8C1}, {0xE7CD, 0xE7E1, 0xA8EA},
    {0xE7E2, 0xE7E2, 0xA958}, {0xE7E3, 0xE7E3, 0xA95B}, {0xE7E4, 0xE7E6, 0xA95D},
    {0xE7E7, 0xE7F3, 0xA989}, {0xE7F4, 0xE800, 0xA997}, {0xE801, 0xE80F, 0xA9F0},
    {0xE810, 0xE814, 0xD7FA}, {0xE815, 0xE843, 0xFE50}, {0xE844, 0xE864, 0xFE80},
};

}  // namespace

bool PrivateUseToGbk(char16_t unit, std::string* out) {
  // U+F8F5 is the only entry that maps to a single byte, 0xFF; every run below maps to two bytes.
  if (unit == 0xF8F5) {
    out->push_back(char(0xFF));
    return true;
  }
  for (const PrivateUseRun& r : kPrivateUse) {
    if (unit >= r.first && unit <= r.last) {
      // The offset inside the run is added to the run's first code. Unit 0xE001 in the first run
      // gives 0xAAA1+1 = 0xAAA2, written as lead byte 0xAA, then 0xA2.
      const unsigned code = r.gbk + (unit - r.first);
      out->push_back(char(code >> 8));
      out->push_back(char(code & 0xFF));
      return true;
    }
  }
  return false;
}

bool PrivateUseOfGbk(std::string_view character, char16_t* unit) {
  if (character == "\xFF") {
    *unit = 0xF8F5;
    return true;
  }
  if (character.size() != 2) return false;
  const unsigned code = unsigned(uint8_t(character[0])) << 8 | uint8_t(character[1]);
  for (const PrivateUseRun& r : kPrivateUse) {
    // The reverse lookup: the code must lie within the run's length counted from its GBK start, so
    // 0xAAA2 gives back 0xE000+1.
    if (code >= r.gbk && code <= r.gbk + unsigned(r.last - r.first)) {
      *unit = char16_t(r.first + (code - r.gbk));
      return true;
    }
  }
  return false;
}

}  // namespace tk::codec_detail
