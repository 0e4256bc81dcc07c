/*
 * Walks GBK bytes one character at a time, so cuts and ASCII searches never split a double-byte
 * character or match its trail byte.
 */
#include "toolkit/gbk.h"

namespace tk::gbk {

size_t CharLength(std::string_view text, size_t i) {
  // A lead byte at the very end counts as one byte, so NextChar never steps past the text.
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
    // A pair that would end past maxBytes stops the cut: "a" plus a pair, limit 2, gives 1.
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
    // Bytes above 0x80 must start a well-formed pair, whose trail byte the loop then skips.
    if (b <= 0x80) continue;
    if (!IsDoubleByteAt(text, i)) return false;
    ++i;
  }
  return true;
}

}  // namespace tk::gbk
