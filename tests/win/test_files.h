// Files the Windows tests share: the player.exe under test, a file's bytes
// and the removal of a test's own folder.
#pragma once

#include "toolkit/win32/win_api.h"
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "toolkit/text_codec.h"

namespace wintest {

// ORVIK_PLAYER_EXE, or the player.exe of the same build tree
// (..\dist\player.exe beside this test's folder).
inline std::wstring PlayerExe() {
  if (const char* env = std::getenv("ORVIK_PLAYER_EXE")) return tk::Wide(env);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir(self);
  dir.resize(dir.find_last_of(L'\\'));
  return dir + L"\\..\\dist\\player.exe";
}

// The bytes of the file at `path`; "<none>" when it cannot be opened.
inline std::string FileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE h =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<none>";
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(h, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(h);
  return bytes;
}

// Deletes `dir` with all it holds, quietly.
inline void RemoveTree(const std::wstring& dir) {
  std::wstring from = dir;
  from.push_back(L'\0');  // the list ends with two NULs
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  SHFileOperationW(&op);
}

}  // namespace wintest
