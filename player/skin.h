// Skins: the skin table, the skin data blocks, and the skin engine library
// "SkinH_EL.dll" that the player writes beside itself and calls.
#pragma once

#include <cstdint>
#include <string>

#include "player/app.h"

namespace player {

// Skin number of each entry "皮肤1" .. "皮肤14" ("第几" = "1" .. "14").
constexpr int kSkinTable[14] = {1, 2, 6, 8, 9, 10, 13, 18, 19, 20, 25, 27, 30, 33};

// The platform calls behind skins.  Paths are GBK bytes.
class SkinEngine {
 public:
  virtual ~SkinEngine() = default;
  // skinEngineImage: the engine library's complete file image (empty when
  // this build carries none).
  virtual std::string EngineImage() = 0;
  // SetFileAttributes(path, attributes).
  virtual void SetFileAttributes(const std::string& path, uint32_t attributes) = 0;
  // SkinH_AttachRes(data, size, "", 0, 0, 0) of the library at
  // `libraryPath`, bound by name at the first call and kept for the run.
  // False when the library or its export cannot be had.
  virtual bool AttachRes(const std::string& libraryPath, const void* data, int size) = 0;
};

constexpr uint32_t kFileAttributeHidden = 2;

// Applies skin `skinNumber` (1 .. 33); nothing for any other number, and
// nothing when the program has no skin engine or its file cannot be made
// the program's own.
void ApplySkin(App& app, int skinNumber);
// Makes the file of the engine library in the run directory the program's
// own engine: a missing file, or one whose bytes differ from the embedded
// image, is written (hidden) from the image.  False when that cannot be
// had (no image, the write failed): then nothing may be loaded.
bool EnsureSkinEngineDll(App& app);
// Run directory + "\SkinH_EL.dll".
std::string SkinEngineDllPath(App& app);

}  // namespace player
