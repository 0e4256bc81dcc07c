/*
 * Writes the user's files through app.sys.WriteFile and turns a failed write or read into a
 * message that names the reason and the path. TellOnce records each path in unsavableFilesTold, so
 * a failure shows in a box only the first time a run meets that file. While gatheredSaveFailures
 * is set, messages go into that list instead. SaveUserFile reports through TellOnce, while
 * SaveRequestedFile shows a box on every failure. KeepUnreadableCopy looks for a sibling name that
 * is free or already holds the same bytes, and writes the bytes there.
 */
#include "player/user_files.h"

#include <algorithm>
#include <vector>

#include "toolkit/gbk.h"

namespace player {

void TellOnce(App& app, const std::string& path, const std::string& message) {
  // insert's second is true only on the path's first insertion. The path is recorded even while
  // gathering, so a later ungathered failure of the same file shows no box.
  const bool first = app.player.unsavableFilesTold.insert(path).second;
  if (std::vector<std::string>* gathered = app.player.gatheredSaveFailures) {
    // Gathered messages are deduplicated by text: two failures of one file with the same reason
    // appear once.
    if (std::find(gathered->begin(), gathered->end(), message) == gathered->end())
      gathered->push_back(message);
  } else if (first) {
    app.ui.MessageBox(message, tk::MbIconWarning, nullptr);
  }
}

std::string WriteFaultText(tk::WriteFault fault) {
  switch (fault) {
    case tk::WriteFault::DiskFull:
      return "磁盘空间已满";
    case tk::WriteFault::ReadOnlyVolume:
      return "磁盘为只读（写保护）";
    case tk::WriteFault::ReadOnlyFile:
      return "文件为只读";
    case tk::WriteFault::InUse:
      return "文件正被其他程序使用";
    case tk::WriteFault::AccessDenied:
      return "拒绝访问（没有写入权限，或文件被其他程序占用）";
    case tk::WriteFault::NoFolder:
      return "文件所在的文件夹不存在";
    default:
      return "写入时出错";
  }
}

std::string ReadFaultText(tk::ReadFault fault) {
  switch (fault) {
    case tk::ReadFault::Missing:
      return "文件不存在";
    case tk::ReadFault::IsFolder:
      return "同名的文件夹占据了文件的位置";
    case tk::ReadFault::InUse:
      return "文件正被其他程序使用";
    case tk::ReadFault::AccessDenied:
      return "拒绝访问（没有读取权限，或文件被其他程序占用）";
    default:
      return "读取时出错";
  }
}

void TellNotSavedUnreadable(App& app, const std::string& path, tk::ReadFault fault) {
  TellOnce(app, path,
           "无法读取（" + ReadFaultText(fault) + "），为免丢失其中内容，没有保存，文件保持原样：" +
               path);
}

namespace {

bool Save(App& app, const std::string& path, const std::string& bytes, tk::WriteFault* fault) {
  *fault = tk::WriteFault::Other;
  return app.sys.WriteFile(path, bytes, fault);
}

}  // namespace

bool SaveUserFile(App& app, const std::string& path, const std::string& bytes) {
  tk::WriteFault fault;
  if (Save(app, path, bytes, &fault)) return true;
  TellOnce(app, path, WriteFaultText(fault) + "，无法保存：" + path);
  return false;
}

bool SaveRequestedFile(App& app, const std::string& path, const std::string& bytes,
                       const std::string& heading) {
  tk::WriteFault fault;
  if (Save(app, path, bytes, &fault)) return true;
  app.ui.MessageBox(heading + path + "\r\n（" + WriteFaultText(fault) + "）",
                    tk::MbOk | tk::MbIconWarning, nullptr);
  return false;
}

std::optional<std::string> KeepUnreadableCopy(App& app, const std::string& path,
                                              const std::string& bytes, const std::string& label,
                                              tk::WriteFault* fault) {
  // The name before its extension, so that the copy opens as the file did.
  const size_t separator = tk::gbk::FindLastAscii(path, '\\');
  // A path with no backslash is all name, so the name starts at 0.
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  size_t dot = tk::gbk::FindLastAscii(path, '.');
  // A dot before the name belongs to a folder. For "c:\a.b\list", the dot at 4 is before nameStart
  // 7, so the copy becomes "c:\a.b\list(label)".
  if (dot == std::string::npos || dot < nameStart) dot = path.size();
  // A copy kept in an earlier run stays; the same bytes are kept once.
  for (int n = 1; n < 100; ++n) {
    // n = 1 gives "list(label).ini", and n = 2 gives "list(label2).ini".
    const std::string kept = path.substr(0, dot) + "(" + label +
                             (n > 1 ? std::to_string(n) : std::string()) + ")" + path.substr(dot);
    std::string there;
    if (app.sys.FileExists(kept)) {
      // A copy holding other bytes, or one that cannot be read, is left alone and the next number
      // is tried.
      if (app.sys.ReadFile(kept, &there) && there == bytes) return kept;
      continue;
    }
    if (Save(app, kept, bytes, fault)) return kept;
    // A write failing at the first free name ends the search; Save has already set *fault.
    return std::nullopt;
  }
  *fault = tk::WriteFault::Other;
  return std::nullopt;
}

}  // namespace player
