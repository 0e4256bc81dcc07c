// The in-memory platform: files, registry, named events, process.
#include <algorithm>

#include "toolkit/gbk.h"
#include "toolkit/headless/headless.h"
#include "toolkit/http_address.h"

namespace tk::headless {
namespace {

// Lowercases ASCII A–Z only. Every other byte passes through unchanged, so keys ignore case for
// ASCII letters alone.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Splits a path into its parts at "\" and "/", keeping GBK characters whole.
std::vector<std::string> Parts(const std::string& path) {
  // Empty parts are kept. For example, "\\\\Srv\\A" gives "", "", "srv", "a", and FileKey later
  // drops the empty ones.
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // The two-byte check runs before the separator test, so a GBK trail byte equal to '\\' stays
    // inside its character instead of splitting the path.
    if (gbk::CharLength(path, i) == 2) {
      part += path[i];
      // Takes the trail byte here so that the loop's own ++i lands on the next character. Two-byte
      // characters are copied unfolded.
      part += path[++i];
    } else if (c == '\\' || c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part += Fold(path[i]);
    }
  }
  // The final part is pushed even when empty, so a trailing separator yields an empty last part.
  parts.push_back(part);
  return parts;
}

// Treats "X:..." (including drive-relative "C:foo") and anything starting with two separators as
// absolute. Everything else is joined to the current directory by FileKey.
bool IsAbsolute(const std::string& path) {
  return (path.size() >= 2 && path[1] == ':') ||
         (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
          (path[1] == '\\' || path[1] == '/'));
}

// The part of a key before its last "\" ("" for a drive root).
std::string ParentKey(const std::string& key) {
  // Steps over two-byte characters so their trail bytes are never taken as the cut. For example,
  // "c:\\a\\b" gives "c:\\a", "c:\\a" gives "c:", and "c:" gives "".
  size_t cut = std::string::npos;
  for (size_t i = 0; i < key.size(); ++i) {
    if (gbk::CharLength(key, i) == 2) {
      ++i;
    } else if (key[i] == '\\') {
      cut = i;
    }
  }
  return cut == std::string::npos ? std::string() : key.substr(0, cut);
}

std::string LastPart(const std::string& path) {
  // Accepts either separator and returns the whole string when there is none. For example,
  // "C:\\x\\*.txt" gives "*.txt".
  size_t cut = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (gbk::CharLength(path, i) == 2) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      cut = i + 1;
    }
  }
  return path.substr(cut);
}

// A drive root key is exactly a letter and a colon, such as "c:". No node need exist for it.
bool IsDriveRoot(const std::string& key) { return key.size() == 2 && key[1] == ':'; }

// One character (one or two bytes) at `i`.
size_t CharLen(const std::string& s, size_t i) { return gbk::CharLength(s, i); }

// Recursive wildcard match over whole characters. '*' matches any run, including an empty one, and
// '?' matches one character of one or two bytes. ASCII bytes compare case-insensitively.
bool MatchFrom(const std::string& p, size_t pi, const std::string& n, size_t ni) {
  while (pi < p.size()) {
    if (p[pi] == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      // A run of stars is collapsed, and a trailing star matches whatever is left of the name.
      if (pi == p.size()) return true;
      // k may equal n.size() so that the rest of the pattern is also tried against the empty tail.
      // Past the end it steps by 1 so the loop ends.
      for (size_t k = ni; k <= n.size(); k += (k < n.size() ? CharLen(n, k) : 1)) {
        if (MatchFrom(p, pi, n, k)) return true;
      }
      return false;
    }
    // Pattern characters remain but the name is used up, so no match.
    if (ni >= n.size()) return false;
    size_t pl = CharLen(p, pi), nl = CharLen(n, ni);
    // '?' advances the pattern by one byte but the name by a whole character, so it never splits a
    // GBK character.
    if (p[pi] == '?') {
      pi += 1;
      ni += nl;
      continue;
    }
    // A one-byte character never equals a two-byte one.
    if (pl != nl) return false;
    for (size_t k = 0; k < pl; ++k) {
      // Single bytes are folded; both bytes of a two-byte character must match exactly.
      char a = pl == 1 ? Fold(p[pi]) : p[pi + k];
      char b = nl == 1 ? Fold(n[ni]) : n[ni + k];
      if (a != b) return false;
    }
    pi += pl;
    ni += nl;
  }
  // The whole name must be consumed, not just a prefix.
  return ni == n.size();
}

}  // namespace

// Builds the canonical key used by the file map. Relative paths are joined to currentDirectory,
// ASCII is folded, and empty and "." parts are dropped. ".." pops a part but never the first one
// (drive or server). For example, ("..\\..\\X.TXT", "C:\\a") gives "c:\\x.txt".
std::string FileKey(const std::string& path, const std::string& currentDirectory) {
  std::string full = IsAbsolute(path) ? path : currentDirectory + "\\" + path;
  std::vector<std::string> out;
  // Decided on the joined string, because the leading empty parts that mark a UNC path are
  // discarded below.
  bool unc = full.size() >= 2 && (full[0] == '\\' || full[0] == '/');
  for (const std::string& part : Parts(full)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (out.size() > 1) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  // Restores the "\\\\" prefix, so "\\\\Srv\\Share\\f" becomes "\\\\srv\\share\\f".
  std::string key = unc ? "\\\\" : "";
  for (size_t i = 0; i < out.size(); ++i) {
    if (i) key += '\\';
    key += out[i];
  }
  return key;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // "*.*" is widened to "*", so names without a dot, such as "README", also match.
  std::string p = pattern == "*.*" ? "*" : pattern;
  return MatchFrom(p, 0, name, 0);
}

// Each platform on a shared Machine takes the next process id. Several platforms then share files,
// registry and named events but own their events and windows separately.
HeadlessPlatform::HeadlessPlatform(std::shared_ptr<Machine> machine)
    : machine_(std::move(machine)), processId_(machine_->nextProcessId++) {}

std::string HeadlessPlatform::Key(const std::string& path) const {
  return FileKey(path, currentDirectory);
}

bool HeadlessPlatform::OnMissingDrive(const std::string& key) const {
  // Only keys of the form "x:..." can be on a missing drive. The letter is folded before the set
  // lookup.
  if (key.size() < 2 || key[1] != ':') return false;
  const char drive = key[0] >= 'A' && key[0] <= 'Z' ? char(key[0] - 'A' + 'a') : key[0];
  return missingDrives.count(drive) > 0;
}

Machine::Node* HeadlessPlatform::Lookup(const std::string& key, std::string* resolvedKey) {
  // Follow links in the folders of the path (a bounded number of times, so
  // that a link loop cannot hang a test).
  std::string k = key;
  // Each round rescans the key from the start, because a replaced prefix may itself contain links.
  // After 64 rounds the key is used as it stands.
  for (int hops = 0; hops < 64; ++hops) {
    bool replaced = false;
    std::string prefix;
    size_t i = 0;
    // Uses <= so that the whole key is tested last; a link at the end of the path resolves to its
    // target.
    while (i <= k.size()) {
      size_t next = i;
      while (next < k.size() && k[next] != '\\') next += CharLen(k, next);
      prefix = k.substr(0, next);
      {
        auto it = machine_->files.find(prefix);
        if (it != machine_->files.end() && it->second.isLink) {
          // For example, with link "c:\\l" targeting "D:\\real", the key "c:\\l\\f.txt" becomes
          // "d:\\real\\f.txt". The target is keyed against the current directory at lookup time.
          k = FileKey(it->second.linkTarget, currentDirectory) + k.substr(next);
          replaced = true;
          break;
        }
      }
      i = next + 1;
    }
    if (!replaced) break;
  }
  // The resolved key is returned even when no node exists there, so writers create the node at the
  // link's target.
  if (resolvedKey) *resolvedKey = k;
  auto it = machine_->files.find(k);
  return it == machine_->files.end() ? nullptr : &it->second;
}

void HeadlessPlatform::MakeFolders(const std::string& key) {
  // Recurses to the top first, so parents are created before children. It stops at a drive root or
  // an empty key.
  if (key.empty() || IsDriveRoot(key)) return;
  MakeFolders(ParentKey(key));
  auto& node = machine_->files[key];
  // An existing node keeps its kind and spelling, so a file already there is not turned into a
  // folder.
  if (node.path.empty()) {
    node.path = key;
    node.isDirectory = true;
  }
}

void HeadlessPlatform::AddFile(const std::string& path, const std::string& bytes) {
  std::string key = Key(path);
  MakeFolders(ParentKey(key));
  Machine::Node& node = machine_->files[key];
  // Replaces the node wholesale, clearing any earlier link, read-only or media flags. The stored
  // path keeps the caller's spelling, which FindFiles reports as the name.
  node = Machine::Node{};
  node.path = path;
  node.bytes = bytes;
}

void HeadlessPlatform::AddFolder(const std::string& path) {
  std::string key = Key(path);
  MakeFolders(key);
  // Overwrites the shown spelling even when the folder already existed.
  machine_->files[key].path = path;
}

void HeadlessPlatform::AddLink(const std::string& path, const std::string& target) {
  std::string key = Key(path);
  MakeFolders(ParentKey(key));
  Machine::Node& node = machine_->files[key];
  // A link counts as a directory. Its target is stored as given and keyed only when Lookup follows
  // it.
  node = Machine::Node{};
  node.path = path;
  node.isDirectory = true;
  node.isLink = true;
  node.linkTarget = target;
}

void HeadlessPlatform::AddAudioFile(const std::string& path, int64_t lengthMs) {
  AddFile(path, "audio");
  // Addressed by unresolved key, the same one AddFile just wrote.
  machine_->files[Key(path)].mediaLengthMs = lengthMs;
}

void HeadlessPlatform::AddBrokenAudioFile(const std::string& path, int64_t lengthMs,
                                          MediaFault fault) {
  AddAudioFile(path, lengthMs);
  machine_->files[Key(path)].mediaFault = fault;
}

int HeadlessPlatform::MediaFaultOf(const std::string& path) {
  Machine::Node* node = Lookup(Key(path));
  // Missing paths and folders report MediaPlays.
  return node && !node->isDirectory ? node->mediaFault : MediaPlays;
}

std::optional<std::string> HeadlessPlatform::FileBytes(const std::string& path) {
  // The missing-drive check comes first, so files on that drive are unreadable even if nodes exist
  // for them.
  if (OnMissingDrive(Key(path))) return std::nullopt;
  Machine::Node* node = Lookup(Key(path));
  if (!node || node->isDirectory) return std::nullopt;
  return node->bytes;
}

int64_t HeadlessPlatform::AudioLengthMs(const std::string& path) {
  Machine::Node* node = Lookup(Key(path));
  // Returns -1 for missing paths, folders and files written through Store.
  return node && !node->isDirectory ? node->mediaLengthMs : -1;
}

bool HeadlessPlatform::FileExists(const std::string& path) {
  std::string key = Key(path);
  if (OnMissingDrive(key)) return false;
  // A drive root exists, even without a node, unless its drive is marked missing.
  if (IsDriveRoot(key)) return true;
  const Machine::Node* node = Lookup(key);
  // Nodes marked outside GBK are reported as absent.
  return node && !node->notGbk;
}

namespace {

// The canned answers of the table, one request at a time.
class CannedHttp : public HttpTransport {
 public:
  // Holds the answer table by reference, so the table must outlive the transport. Every URL asked
  // for is appended to *asked.
  CannedHttp(const std::map<std::string, std::string>& answers, std::vector<std::string>* asked)
      : answers_(answers), asked_(asked) {}
  HttpFailure SendRequest(const std::string& url, std::string* head) override {
    asked_->push_back(url);
    auto it = answers_.find(url);
    // URLs with no canned answer fail as if there were no connection.
    if (it == answers_.end()) return HttpFailure::kNoConnection;
    const std::string& sent = it->second;
    // The head ends at whichever comes first, CRLF CRLF or a bare blank line. For example,
    // "HTTP/1.1 200 OK\n\nhi" gives head "HTTP/1.1 200 OK" and body "hi". With neither, the whole
    // answer is the head and the body is empty.
    size_t end = sent.find("\r\n\r\n"), skip = 4;
    if (const size_t bare = sent.find("\n\n"); bare < end) end = bare, skip = 2;
    *head = sent.substr(0, end);
    rest_ = end == std::string::npos ? std::string() : sent.substr(end + skip);
    return HttpFailure::kNone;
  }
  bool ReadBody(uint64_t length, std::string* body) override {
    *body = rest_.substr(0, size_t(std::min<uint64_t>(length, rest_.size())));
    return true;
  }

 private:
  const std::map<std::string, std::string>& answers_;
  std::vector<std::string>* asked_;
  std::string rest_;  // what the server sent after the head of its answer
};

}  // namespace

HttpAnswer HeadlessPlatform::HttpGet(const std::string& url) {
  // The hook is moved out and cleared before it runs, so it fires once. A nested HttpGet made from
  // inside it does not run it again.
  if (duringHttp) {
    auto run = std::move(duringHttp);
    duringHttp = nullptr;
    run();
  }
  CannedHttp transport(httpAnswers, &httpRequests);
  return RunHttpGet(url, transport);
}

std::shared_ptr<GuiDispatcher> HeadlessPlatform::MakeGuiDispatcher() {
  return std::make_shared<QueuedGuiDispatcher>();
}

namespace {

// A snapshot taken on the calling side. Lookups use the path strings exactly as passed, with no
// key normalisation.
class PrefetchedFiles : public WorkerFiles {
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

std::shared_ptr<WorkerFiles> HeadlessPlatform::FilesForWorker(
    const std::vector<std::string>& paths) {
  auto files = std::make_shared<PrefetchedFiles>();
  for (const std::string& path : paths) {
    std::string bytes;
    // Unreadable paths are left out silently. Each attempt is still logged in filesRead by
    // Readable.
    if (ReadFile(path, &bytes)) files->files_[path] = std::move(bytes);
  }
  return files;
}

bool HeadlessPlatform::ReadFile(const std::string& path, std::string* bytes, ReadFault* fault) {
  std::optional<std::string> b = Readable(path, fault);
  if (!b) return false;
  *bytes = std::move(*b);
  return true;
}

std::optional<std::string> HeadlessPlatform::Readable(const std::string& path, ReadFault* fault) {
  // Every attempt is logged, including ones that fail.
  filesRead.push_back(path);
  ReadFault why = ReadFault::None;
  std::string key;
  // Injected failures are matched against the link-resolved key.
  Machine::Node* node = OnMissingDrive(Key(path)) ? nullptr : Lookup(Key(path), &key);
  const auto failing = node ? failingReads.find(key) : failingReads.end();
  // Priority: a missing or non-GBK node first, then an injected fault, then the folder check. So a
  // fault set on a folder wins over IsFolder.
  if (!node || node->notGbk)
    why = ReadFault::Missing;
  else if (failing != failingReads.end())
    why = failing->second;
  else if (node->isDirectory)
    why = ReadFault::IsFolder;
  if (fault) *fault = why;
  if (why != ReadFault::None) return std::nullopt;
  return node->bytes;
}

void HeadlessPlatform::FailReadsOf(const std::string& path, ReadFault fault) {
  failingReads[Key(path)] = fault;
}

bool HeadlessPlatform::ReadFileInPieces(const std::string& path,
                                        const std::function<bool(std::string_view piece)>& take,
                                        ReadFault* fault) {
  std::optional<std::string> b = Readable(path, fault);
  if (!b) return false;
  const std::string_view bytes = *b;
  // A piece size of 0 is treated as 1. For example, 10 bytes with a piece size of 4 arrive as 4, 4
  // and 2 bytes.
  const size_t piece = std::max<size_t>(readPieceSize, 1);
  for (size_t at = 0; at < bytes.size(); at += piece)
    if (!take(bytes.substr(at, piece))) break;
  return true;
}

void HeadlessPlatform::SetReadOnly(const std::string& path, bool readOnly) {
  Machine::Node* node = Lookup(Key(path));
  // Folders and missing paths are ignored.
  if (node && !node->isDirectory) node->readOnly = readOnly;
}

void HeadlessPlatform::MarkNameOutsideGbk(const std::string& shownPath) {
  // Hides the node from FileExists and Readable, while FindFiles still lists it with the flag set.
  if (Machine::Node* node = Lookup(Key(shownPath))) node->notGbk = true;
}

bool HeadlessPlatform::RemoveFile(const std::string& path) {
  std::string key;
  Machine::Node* node = Lookup(Key(path), &key);
  // Only the link-resolved file node is erased; folders are refused.
  if (!node || node->isDirectory) return false;
  machine_->files.erase(key);
  return true;
}

bool HeadlessPlatform::IsReadOnly(const std::string& path) {
  Machine::Node* node = Lookup(Key(path));
  return node && !node->isDirectory && node->readOnly;
}

void HeadlessPlatform::FailWritesTo(const std::string& path, WriteFault fault) {
  failingFiles[Key(path)] = fault;
}

bool HeadlessPlatform::WriteFile(const std::string& path, const std::string& bytes,
                                 WriteFault* fault) {
  // The counter grows on every call, and the kill test runs before the failure test. At the kill,
  // the target keeps its old bytes while the new ones sit at the unfinished-write path.
  if (++writeCalls == killAtWrite) {
    // Killed after the new bytes were written beside the file, before they
    // replaced it.
    Machine::Node* existing = Lookup(Key(path));
    // Store's result is ignored here. The throw ends the call either way.
    if (!existing || !existing->isDirectory) Store(UnfinishedWritePath(path), bytes, nullptr);
    throw ProcessKilled{};
  }
  // Forced failures are not added to filesWritten.
  if (writeCalls == failAtWrite) {
    if (fault) *fault = writeFault;
    return false;
  }
  if (!Store(path, bytes, fault)) return false;
  filesWritten.push_back(path);
  return true;
}

bool HeadlessPlatform::Store(const std::string& path, const std::string& bytes, WriteFault* fault) {
  auto fail = [&](WriteFault f) {
    if (fault) *fault = f;
    return false;
  };
  // Order: global failure, missing drive, per-file fault, folder in the way, read-only file, then
  // missing parent.
  if (failWrites) return fail(writeFault);
  if (OnMissingDrive(Key(path))) return fail(WriteFault::NoFolder);
  std::string key;
  Machine::Node* existing = Lookup(Key(path), &key);
  const auto failing = failingFiles.find(key);
  if (failing != failingFiles.end()) return fail(failing->second);
  if (existing && existing->isDirectory) return fail(WriteFault::AccessDenied);
  if (existing && existing->readOnly) return fail(WriteFault::ReadOnlyFile);
  std::string parent = ParentKey(key);
  // The parent is looked up through links. A drive root needs no node.
  if (!IsDriveRoot(parent)) {
    Machine::Node* folder = Lookup(parent);
    if (!folder || !folder->isDirectory) return fail(WriteFault::NoFolder);
  }
  if (fault) *fault = WriteFault::None;
  Machine::Node& node = machine_->files[key];
  // Keeps the existing shown spelling. The media fields are reset, so overwriting an audio file
  // leaves a plain file.
  if (node.path.empty()) node.path = path;
  node.bytes = bytes;
  node.mediaLengthMs = -1;
  node.mediaFault = MediaPlays;
  return true;
}

bool HeadlessPlatform::CreateDirectories(const std::string& path) {
  // Logged before any check, so refused calls appear too.
  foldersCreated.push_back(path);
  std::string key = Key(path);
  if (OnMissingDrive(key)) return false;
  // Walks from the full key up to just below the root. Any file on the way refuses the call; links
  // count as folders and pass.
  for (std::string k = key; !k.empty() && !IsDriveRoot(k); k = ParentKey(k)) {
    Machine::Node* node = Lookup(k);
    if (node && !node->isDirectory) return false;  // a file stands in the way
  }
  MakeFolders(key);
  return true;
}

std::vector<FoundEntry> HeadlessPlatform::FindFiles(const std::string& pattern,
                                                    bool directoriesOnly) {
  std::vector<FoundEntry> found;
  std::string namePattern = LastPart(pattern);
  // Keeps the trailing separator, so "C:\\x\\*.txt" gives "C:\\x\\". An empty folder means the
  // current directory.
  std::string folder = pattern.substr(0, pattern.size() - namePattern.size());
  std::string dirKey;
  Machine::Node* dir = Lookup(Key(folder.empty() ? "." : folder), &dirKey);
  // A drive root may have no node but can still be listed.
  bool root = IsDriveRoot(dirKey);
  if (!root && (!dir || !dir->isDirectory)) return found;
  if (!root) {
    // Non-root folders report "." and ".." first, when the pattern matches them.
    for (const char* dots : {".", ".."}) {
      if (WildcardMatch(namePattern, dots)) found.push_back(FoundEntry{dots, true, false});
    }
  }
  std::string prefix = dirKey + "\\";
  // The map is ordered by key, so every descendant of the folder sits in one contiguous range
  // starting at prefix.
  for (auto it = machine_->files.lower_bound(prefix);
       it != machine_->files.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    if (ParentKey(it->first) != dirKey) continue;  // deeper down
    const Machine::Node& node = it->second;
    if (directoriesOnly && !node.isDirectory) continue;
    // Names come from the stored spelling, not from the folded key.
    std::string name = LastPart(node.path);
    if (!WildcardMatch(namePattern, name)) continue;
    found.push_back(FoundEntry{name, node.isDirectory, node.isLink, node.notGbk});
  }
  return found;
}

std::string HeadlessPlatform::FolderIdentity(const std::string& folder) {
  std::string key;
  Machine::Node* node = Lookup(Key(folder), &key);
  if (IsDriveRoot(key)) return key;
  // Gives the resolved key, so the same folder reached through different links has one identity.
  // Files, missing paths and nodes still links after resolution give "".
  return node && node->isDirectory && !node->isLink ? key : std::string();
}

bool HeadlessPlatform::MoveToRecycleBin(const std::string& path) {
  std::string key = Key(path);
  // Uses the exact key without following links.
  auto it = machine_->files.find(key);
  if (it == machine_->files.end() || noRecycleBin) return false;
  // Only a file's bytes are kept, under the caller's path. A folder's contents are erased without
  // being kept.
  if (!it->second.isDirectory) recycleBin[path] = it->second.bytes;
  std::string prefix = key + "\\";
  for (auto c = machine_->files.lower_bound(prefix);
       c != machine_->files.end() && c->first.compare(0, prefix.size(), prefix) == 0;) {
    // erase returns the next iterator, so the scan continues safely.
    c = machine_->files.erase(c);
  }
  machine_->files.erase(key);
  recycled.push_back(path);
  return true;
}

bool HeadlessPlatform::RunProgram(const std::string& commandLine) {
  // Only records the command line.
  programsRun.push_back(commandLine);
  return true;
}

bool HeadlessPlatform::ShellOpen(const std::string& path) {
  // Only records the path.
  shellOpened.push_back(path);
  return true;
}

static std::string RegistryKey(const std::string& name) {
  // Folds ASCII letters so that registry names match regardless of case. The logs keep the
  // caller's spelling.
  std::string k = name;
  for (char& c : k) c = Fold(c);
  return k;
}

bool HeadlessPlatform::ReadRegistryNumber(const std::string& name, int64_t* value) {
  auto it = machine_->registry.find(RegistryKey(name));
  if (it == machine_->registry.end()) return false;
  *value = it->second;
  return true;
}

void HeadlessPlatform::WriteRegistryNumber(const std::string& name, int64_t value) {
  machine_->registry[RegistryKey(name)] = value;
  registryWritten.push_back(name);
}

void HeadlessPlatform::DeleteRegistryValue(const std::string& name) {
  machine_->registry.erase(RegistryKey(name));
  registryDeleted.push_back(name);
}

bool HeadlessPlatform::OpenNamedEvent(const std::string& name) {
  // Existence is read before the hook runs. A hook that creates or removes the event changes later
  // calls, not this result.
  const bool there = machine_->namedEvents.count(name) != 0;
  if (afterOpenNamedEvent) {
    auto run = std::move(afterOpenNamedEvent);
    afterOpenNamedEvent = nullptr;
    run();
  }
  return there;
}

bool HeadlessPlatform::CreateNamedEvent(const std::string& name) {
  const auto made = machine_->namedEvents.emplace(name, processId_);
  // Succeeds when the event is new or already owned by this process, and fails when another
  // process holds it.
  return made.second || made.first->second == processId_;
}

void HeadlessPlatform::DiscardUnfinishedWrite(const std::string& path) {
  const std::string temp = UnfinishedWritePath(path);
  // If the target still exists, the leftover temporary copy is simply deleted.
  if (FileExists(path)) {
    RemoveFile(temp);
    return;
  }
  std::string tempKey;
  Machine::Node* left = Lookup(Key(temp), &tempKey);
  if (!left || left->isDirectory) return;
  // Otherwise the leftover node, with its bytes and flags, is moved to the target's resolved key
  // and given the target's spelling.
  Machine::Node node = *left;
  machine_->files.erase(tempKey);
  std::string key;
  Lookup(Key(path), &key);
  node.path = path;
  machine_->files[key] = std::move(node);
}

bool HeadlessPlatform::IsProgramMainWindow(NativeHandle window) {
  // A null handle is never a main window. Windows are registered by owning process id.
  return window && machine_->programWindows.count(window) != 0;
}

void HeadlessPlatform::OpenIcon(NativeHandle window) { iconsOpened.push_back(window); }

void HeadlessPlatform::ExitProcess(int code) {
  // The process ends: its events and windows go with it.
  for (auto it = machine_->namedEvents.begin(); it != machine_->namedEvents.end();) {
    // Removes only entries owned by this process id, so other platforms on the same Machine keep
    // theirs.
    it = it->second == processId_ ? machine_->namedEvents.erase(it) : std::next(it);
  }
  for (auto it = machine_->programWindows.begin(); it != machine_->programWindows.end();) {
    it = it->second == processId_ ? machine_->programWindows.erase(it) : std::next(it);
  }
  exited = true;
  exitCode = code;
  // Never returns normally; the throw unwinds the caller's stack.
  throw ProcessExit{code};
}

}  // namespace tk::headless

namespace tk {

// No script host without COM: the logic's in-memory host stands in.
bool EnterScriptApartment() { return true; }
void LeaveScriptApartment() {}
// Returns no host for any name; the argument is ignored.
std::shared_ptr<ScriptHost> CreateScriptControlHost(const std::string&) { return nullptr; }

}  // namespace tk
