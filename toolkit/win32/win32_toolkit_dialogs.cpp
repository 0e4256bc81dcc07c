// The modal dialogs: message boxes, the common open dialog and the folder
// browser.
#include "toolkit/win32/win32_toolkit.h"

#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "toolkit/win32/win32_toolkit_internal.h"

namespace tk {

int Win32Toolkit::MessageBox(const std::string& text, int flags, const std::string* title) {
  ShowTickChanges();  // what a tick changed shows while the box waits
  HWND owner = GetActiveWindow();
  return MessageBoxW(owner, Wide(text).c_str(), Wide(title ? *title : defaultTitle_).c_str(),
                     UINT(flags));
}

std::wstring Win32Toolkit::DialogFilter(const std::string& filter) {
  std::wstring out;
  size_t start = 0;
  while (start <= filter.size() && !filter.empty()) {
    size_t bar = filter.find('|', start);
    std::string part =
        filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    out += Wide(part);
    out.push_back(L'\0');
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  out.push_back(L'\0');
  return out;
}

namespace {

// The common open dialog over `buffer` (which holds the initial name and
// receives the answer).  False when cancelled.
bool ShowOpenDialog(const std::string& title, const std::string& filter, DWORD extraFlags,
                    std::vector<wchar_t>* buffer) {
  std::wstring wideFilter = Win32Toolkit::DialogFilter(filter);
  std::wstring wideTitle = Wide(title);
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = GetActiveWindow();
  ofn.lpstrFilter = filter.empty() ? nullptr : wideFilter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer->data();
  ofn.nMaxFile = DWORD(buffer->size());
  ofn.lpstrTitle = wideTitle.empty() ? nullptr : wideTitle.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_NOCHANGEDIR | extraFlags;
  return GetOpenFileNameW(&ofn) != FALSE;
}

}  // namespace

bool Win32Toolkit::OpenFileDialog(ControlRef dialog, const std::string& title,
                                  const std::string& filter, PickedFile* file) {
  Ctl* c = FindCtl(dialog);
  if (c) {
    c->title = title;
    c->text = filter;
  }
  std::vector<wchar_t> buffer(32768, L'\0');
  std::wstring initial = Wide(file ? file->path : "");
  if (initial.size() < buffer.size()) std::copy(initial.begin(), initial.end(), buffer.begin());
  if (!ShowOpenDialog(title, filter, 0, &buffer)) return false;
  // The exact conversion, as on every other way in: the system's
  // look-alikes ("b?r" or "bar" for "bår") would name another file, or none.
  if (file) file->path = NarrowName(buffer.data(), std::wcslen(buffer.data()), &file->notGbk);
  return true;
}

std::vector<PickedFile> Win32Toolkit::OpenFilesDialog(const std::string& title,
                                                      const std::string& filter) {
  // 1 MB of names: thousands of files at once.
  std::vector<wchar_t> buffer(512 * 1024, L'\0');
  if (!ShowOpenDialog(title, filter, OFN_ALLOWMULTISELECT, &buffer)) return {};
  return SelectedFiles(buffer.data());
}

std::vector<PickedFile> Win32Toolkit::SelectedFiles(const wchar_t* buffer) {
  std::vector<PickedFile> files;
  auto pick = [&files](const std::wstring& path) {
    PickedFile file;
    file.path = NarrowName(path, &file.notGbk);
    files.push_back(std::move(file));
  };
  std::wstring first = buffer;
  if (first.empty()) return files;
  const wchar_t* p = buffer + first.size() + 1;
  if (*p == L'\0') {
    pick(first);
    return files;
  }
  if (first.back() != L'\\') first.push_back(L'\\');  // a drive root has it already
  while (*p) {
    std::wstring name = p;
    p += name.size() + 1;
    pick(first + name);
  }
  return files;
}

PickedFile Win32Toolkit::BrowseForFolder(const std::string& title) {
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  wchar_t display[MAX_PATH] = {};
  std::wstring wideTitle = Wide(title);
  BROWSEINFOW info = {};
  info.hwndOwner = GetActiveWindow();
  info.pszDisplayName = display;
  info.lpszTitle = wideTitle.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  PickedFile folder;
  if (LPITEMIDLIST item = SHBrowseForFolderW(&info)) {
    wchar_t path[MAX_PATH * 2] = {};
    if (SHGetPathFromIDListW(item, path))
      folder.path = NarrowName(path, std::wcslen(path), &folder.notGbk);
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return folder;
}

}  // namespace tk
