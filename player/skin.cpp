// Applying a skin: the engine library beside the program is made the
// program's own one, then handed a fresh copy of the skin's bytes.
#include "player/skin.h"

#include <memory>

#include "player/skin_data.h"

namespace player {

std::string SkinEngineDllPath(App& app) { return app.sys.RunDirectory() + "\\SkinH_EL.dll"; }

bool EnsureSkinEngineDll(App& app) {
  if (!app.skin) return false;
  const std::string path = SkinEngineDllPath(app);
  // Only the program's own engine is ever loaded: a file planted or damaged
  // under that name would run inside the player.  Without an image to
  // compare with nothing can be trusted.
  const std::string image = app.skin->EngineImage();
  if (image.empty()) return false;
  std::string present;
  if (app.sys.FileExists(path) && app.sys.ReadFile(path, &present) && present == image) return true;
  if (!app.sys.WriteFile(path, image)) return false;
  app.skin->SetFileAttributes(path, kFileAttributeHidden);
  return true;
}

void ApplySkin(App& app, int skinNumber) {
  if (!app.skin) return;
  const std::string data = SkinData(skinNumber);
  if (data.empty()) return;
  if (!EnsureSkinEngineDll(app)) return;  // no skin rather than a foreign engine
  // The engine copies what it needs; the buffer goes as soon as it returns.
  auto buffer = std::make_unique<unsigned char[]>(data.size());
  data.copy(reinterpret_cast<char*>(buffer.get()), data.size());
  app.skin->AttachRes(SkinEngineDllPath(app), buffer.get(), int(data.size()));
}

}  // namespace player
