#include "toolkit/win32/gbk_text.h"

#include "toolkit/gbk.h"

#include <windows.h>

namespace tk {

namespace {
constexpr UINT kGbk = 936;
}

std::wstring Wide(const std::string& gbk) {
  if (gbk.empty()) return std::wstring();
  int n = MultiByteToWideChar(kGbk, 0, gbk.data(), int(gbk.size()), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(kGbk, 0, gbk.data(), int(gbk.size()), &out[0], n);
  return out;
}

std::string Narrow(const wchar_t* wide, size_t length) {
  if (length == 0) return std::string();
  int n = WideCharToMultiByte(kGbk, 0, wide, int(length), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(kGbk, 0, wide, int(length), &out[0], n, nullptr, nullptr);
  return out;
}

std::string Narrow(const std::wstring& wide) { return Narrow(wide.data(), wide.size()); }

std::string CutGbk(const std::string& gbk, size_t maxBytes) {
  return gbk.substr(0, gbk::CutLength(gbk, maxBytes));
}

}  // namespace tk
