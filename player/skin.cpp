// Applying a skin: the engine library is put beside the program when it is
// missing, then handed a fresh copy of the skin's bytes.
#include "player/skin.h"

#include <memory>

namespace player {

std::string SkinEngineDllPath(App& app) { return app.sys.RunDirectory() + "\\SkinH_EL.dll"; }

void EnsureSkinEngineDll(App& app) {
  if (!app.skin) return;
  const std::string path = SkinEngineDllPath(app);
  if (app.sys.FileExists(path)) return;  // whatever its content
  // An empty file would count as present from then on and never load.
  const std::string image = app.skin->EngineImage();
  if (image.empty()) return;
  if (!app.sys.WriteFile(path, image)) return;
  app.skin->SetFileAttributes(path, kFileAttributeHidden);
}

void ApplySkin(App& app, int skinNumber) {
  if (!app.skin) return;
  const std::string data = SkinData(skinNumber);
  if (data.empty()) return;
  EnsureSkinEngineDll(app);
  // The engine copies what it needs; the buffer goes as soon as it returns.
  auto buffer = std::make_unique<unsigned char[]>(data.size());
  data.copy(reinterpret_cast<char*>(buffer.get()), data.size());
  app.skin->AttachRes(SkinEngineDllPath(app), buffer.get(), int(data.size()));
}

}  // namespace player
