/*
 * Converts UTF-8 bytes to UTF-16 code units and back by hand, with no platform call, and reads
 * UTF-16 bytes that start with a byte-order mark. The two conversions each make one pass and put
 * U+FFFD where input cannot be decoded; none of the functions share state.
 */
#include "toolkit/wide_text.h"

#include <cstdint>

namespace tk {

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t c = uint8_t(s[i]);
    int need;
    uint32_t cp;
    // These bounds apply to the first continuation byte only: E0 and F0 narrow them to reject
    // overlong forms, ED to reject surrogates, F4 to stay at or below U+10FFFF.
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
    // Stops at the first byte that is not a valid continuation, or at the end of input, leaving k
    // as the lead byte plus the continuations accepted.
    for (; k <= need && i + size_t(k) < n; ++k) {
      const uint8_t t = uint8_t(s[i + size_t(k)]);
      if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) break;
      cp = (cp << 6) | (t & 0x3Fu);
    }
    // One U+FFFD stands for the lead and the valid continuations after it. For "E2 82 41" the loop
    // breaks at k=2, so two bytes are skipped and 0x41 is then read as "A".
    if (k <= need) {
      out.push_back(u'\uFFFD');
      i += size_t(k);
      continue;
    }
    // A supplementary character becomes a surrogate pair: U+1F600 leaves 0xF600, giving
    // D800+0x3D=D83D and DC00+0x200=DE00.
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

std::optional<std::u16string> Utf16OfMarkedBytes(std::string_view bytes, bool* oddByte) {
  // Input shorter than two bytes gives a shorter substring, so it matches neither mark and yields
  // nullopt.
  const bool littleEndian = bytes.substr(0, 2) == "\xFF\xFE";
  if (!littleEndian && bytes.substr(0, 2) != "\xFE\xFF") return std::nullopt;
  if (oddByte) *oddByte = bytes.size() % 2 != 0;
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
    units.push_back(char16_t(littleEndian ? (b << 8 | a) : (a << 8 | b)));
  }
  return units;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  // One unit never needs more than three bytes; a surrogate pair yields four bytes from two units.
  out.reserve(units.size() * 3);
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t cp = units[i];
    // A high surrogate pairs only with a low one right after it; the ++i below consumes that low
    // unit.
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

}  // namespace tk
