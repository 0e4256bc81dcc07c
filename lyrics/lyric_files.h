// The files a lyrics lookup reads, for a worker thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace player { struct App; }

namespace lyrics {

class LyricFiles {
 public:
  virtual ~LyricFiles() = default;
  // Both may be called on any thread.  IsFile: a file (not a folder) is
  // there.  Read: all its bytes.
  virtual bool IsFile(const std::string& path) = 0;
  virtual bool Read(const std::string& path, std::string* bytes) = 0;
};

// The system's files for one lookup of `candidates`; made on the GUI
// thread.  On Windows the file system itself; elsewhere (the headless
// layer) the candidates are read from the platform at once.
std::shared_ptr<LyricFiles> SystemLyricFiles(player::App& app,
                                             const std::vector<std::string>& candidates);

}  // namespace lyrics
