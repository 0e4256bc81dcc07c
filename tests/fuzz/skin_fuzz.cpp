// libFuzzer target: the skin engine's block reader.  A block is taken
// exactly when its header and size are right; then every colour is the
// little-endian value with its top byte cleared; anything else leaves the
// output untouched.  Each input is also read as colours written into a
// well-formed block, which must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "skin/skin_format.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  skin::SkinColours out;
  std::memset(&out, 0xA5, sizeof out);
  const bool ok = skin::ParseSkin(data, static_cast<long long>(size), &out);
  const bool wellFormed = size >= skin::kSkinHeaderSize && std::memcmp(data, "OSKN", 4) == 0 &&
                          (data[4] | data[5] << 8) == skin::kSkinVersion &&
                          size_t(data[6] | data[7] << 8) >= skin::kSkinColourCount &&
                          size == skin::kSkinHeaderSize + 4 * size_t(data[6] | data[7] << 8);
  FUZZ_CHECK(ok == wellFormed);
  for (int i = 0; i < skin::kSkinColourCount; ++i) {
    if (ok)
      FUZZ_CHECK(out.colour[i] == (Le32(data + skin::kSkinHeaderSize + 4 * i) & 0x00FFFFFFu));
    else
      FUZZ_CHECK(out.colour[i] == 0xA5A5A5A5u);
  }
  FUZZ_CHECK(!skin::ParseSkin(nullptr, static_cast<long long>(size), &out));

  // The input's bytes as the colours of a block with `extra` more colours.
  const size_t extra = size > 0 ? data[0] % 4 : 0;
  const size_t count = skin::kSkinColourCount + extra;
  std::vector<uint8_t> block(skin::kSkinHeaderSize + 4 * count, 0);
  std::memcpy(block.data(), "OSKN\x01\x00", 6);
  block[6] = uint8_t(count);
  block[7] = uint8_t(count >> 8);
  for (size_t k = 0; k < 4 * count && k < size; ++k) block[skin::kSkinHeaderSize + k] = data[k];
  skin::SkinColours back;
  FUZZ_CHECK(skin::ParseSkin(block.data(), static_cast<long long>(block.size()), &back));
  for (int i = 0; i < skin::kSkinColourCount; ++i)
    FUZZ_CHECK(back.colour[i] ==
               (Le32(block.data() + skin::kSkinHeaderSize + 4 * i) & 0x00FFFFFFu));
  // One byte more or less is no block.
  FUZZ_CHECK(!skin::ParseSkin(block.data(), static_cast<long long>(block.size()) - 1, &back));
  block.push_back(0);
  FUZZ_CHECK(!skin::ParseSkin(block.data(), static_cast<long long>(block.size()), &back));
  return 0;
}
