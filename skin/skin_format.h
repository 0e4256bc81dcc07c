// The skin engine's data format, shared by the engine (SkinH_EL.dll) and by
// the player, which holds its skins as byte blocks of this format.
//
//   offset  size  field
//   0       4     magic "OSKN"
//   4       2     version, little-endian: 1
//   6       2     number of colours n, little-endian: at least kSkinColourCount
//   8       4*n   colours, each a little-endian 0x00BBGGRR value
//
// A block is exactly 8 + 4*n bytes.  Colours past the ones this version
// knows are ignored, so later versions may append more.
#pragma once

#include <cstddef>
#include <cstdint>

namespace skin {

enum SkinColour : int {
  kWindowBack = 0,  // window and label background
  kFace,            // push button face
  kText,            // labels, buttons, check boxes, group boxes
  kFieldBack,       // edit, combo and list view background
  kFieldText,       // edit and combo text
  kHighlight,       // the chosen entry of a combo's list
  kHighlightText,
  kFrame,         // button border
  kTrackChannel,  // track bar groove
  kTrackThumb,    // track bar thumb
  kSkinColourCount
};

constexpr uint16_t kSkinVersion = 1;
constexpr size_t kSkinHeaderSize = 8;
constexpr size_t kSkinBlockSize = kSkinHeaderSize + 4 * kSkinColourCount;

struct SkinColours {
  uint32_t colour[kSkinColourCount];
};

// Reads a skin block; false (and `out` untouched) for anything malformed.
inline bool ParseSkin(const void* data, long long size, SkinColours* out) {
  if (!data || size < static_cast<long long>(kSkinHeaderSize) || !out) return false;
  const auto* b = static_cast<const unsigned char*>(data);
  if (b[0] != 'O' || b[1] != 'S' || b[2] != 'K' || b[3] != 'N') return false;
  unsigned version = b[4] | unsigned(b[5]) << 8;
  unsigned count = b[6] | unsigned(b[7]) << 8;
  if (version != kSkinVersion || count < kSkinColourCount) return false;
  if (size != static_cast<long long>(kSkinHeaderSize + 4 * size_t(count))) return false;
  SkinColours read;
  for (int i = 0; i < kSkinColourCount; ++i) {
    const unsigned char* p = b + kSkinHeaderSize + 4 * i;
    read.colour[i] =
        (p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24) & 0x00FFFFFFu;
  }
  *out = read;
  return true;
}

}  // namespace skin
