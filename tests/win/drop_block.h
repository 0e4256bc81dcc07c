// A drop as Explorer hands it over: DROPFILES, then the wide paths, each
// with its zero, and one more zero.  The caller owns the block.
#pragma once

#include "toolkit/win32/win_api.h"

#include <shlobj.h>

#include <string>
#include <vector>

inline HGLOBAL MakeDrop(const std::vector<std::wstring>& paths, POINT at = {40, 40}) {
  size_t chars = 1;
  for (const std::wstring& p : paths) chars += p.size() + 1;
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(block));
  header->pFiles = sizeof(DROPFILES);
  header->pt = at;
  header->fWide = TRUE;
  auto* out = reinterpret_cast<wchar_t*>(header + 1);
  for (const std::wstring& p : paths) {
    p.copy(out, p.size());
    out += p.size() + 1;
  }
  GlobalUnlock(block);
  return block;
}
