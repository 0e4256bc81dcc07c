#include "toolkit/gbk.h"

#include <cstdint>

namespace tk::gbk {

size_t CharLength(std::string_view text, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

size_t ValidCharLength(std::string_view text, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                 IsTrailByte(static_cast<unsigned char>(text[i + 1]))
             ? 2
             : 1;
}

size_t CutLength(std::string_view text, size_t maxBytes) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t next = NextChar(text, i);
    if (next > maxBytes) break;
    i = next;
  }
  return i;
}

size_t FindAscii(std::string_view text, char c, size_t from) {
  for (size_t i = from; i < text.size(); i = NextChar(text, i))
    if (text[i] == c) return i;
  return std::string_view::npos;
}

size_t FindLastAscii(std::string_view text, char c) {
  size_t found = std::string_view::npos;
  for (size_t i = FindAscii(text, c); i != std::string_view::npos; i = FindAscii(text, c, i + 1))
    found = i;
  return found;
}

bool IsValid(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b <= 0x80) continue;
    if (!IsDoubleByteAt(text, i)) return false;
    ++i;
  }
  return true;
}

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
  if (unit == 0xF8F5) {
    out->push_back(char(0xFF));
    return true;
  }
  for (const PrivateUseRun& r : kPrivateUse) {
    if (unit >= r.first && unit <= r.last) {
      const unsigned code = r.gbk + (unit - r.first);
      out->push_back(char(code >> 8));
      out->push_back(char(code & 0xFF));
      return true;
    }
  }
  return false;
}

}  // namespace tk::gbk
