// The headless layer's files are plain memory of the GUI thread, so a
// lookup takes the candidates' bytes with it instead of reading them later
// from its worker.
#ifndef _WIN32
#include "lyrics/lyric_files.h"

#include <map>

#include "player/app.h"

namespace lyrics {
namespace {

class PrefetchedFiles : public LyricFiles {
 public:
  bool IsFile(const std::string& path) override { return files_.count(path) > 0; }
  bool Read(const std::string& path, std::string* bytes) override {
    auto it = files_.find(path);
    if (it == files_.end()) return false;
    *bytes = it->second;
    return true;
  }
  std::map<std::string, std::string> files_;
};

}  // namespace

std::shared_ptr<LyricFiles> SystemLyricFiles(player::App& app,
                                             const std::vector<std::string>& candidates) {
  auto files = std::make_shared<PrefetchedFiles>();
  for (const std::string& path : candidates) {
    std::string bytes;
    if (app.sys.ReadFile(path, &bytes)) files->files_[path] = std::move(bytes);
  }
  return files;
}

}  // namespace lyrics
#endif
