// The pinyin initials of the GBK double-byte characters, as the song search
// matches them: the first letter of the initial consonant of a character's
// first Mandarin reading.  The table is generated (pinyin_initials.cpp,
// by scripts/gen_pinyin_initials.py).
#pragma once

#include <cstdint>

namespace player {

constexpr int kPinyinLeadBytes = 0xFE - 0x81 + 1;   // lead bytes 0x81..0xFE
constexpr int kPinyinTrailBytes = 0xFE - 0x40 + 1;  // trail bytes 0x40..0xFE
// [lead - 0x81][trail - 0x40]: the initial's letter ('a'..'z'), '-' for a
// reading without an initial consonant, '.' for no reading at all.
extern const char kPinyinInitialTable[kPinyinLeadBytes][kPinyinTrailBytes + 1];

// What the pinyin service answers for one two-byte character.
struct PinyinInitial {
  bool hasPinyin = false;  // false: not a Chinese character (or none we know)
  char letter = 0;         // first letter of the initial consonant; 0 when it has none
};

inline PinyinInitial PinyinInitialOf(uint8_t lead, uint8_t trail) {
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return {};
  const char entry = kPinyinInitialTable[lead - 0x81][trail - 0x40];
  if (entry == '.') return {};
  return {true, entry == '-' ? char(0) : entry};
}

}  // namespace player
