#include "toolkit/win32/gbk_text.h"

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
  size_t i = 0;
  while (i < gbk.size()) {
    // A lead byte 0x81..0xFE starts a two-byte character; everything else is one byte.
    unsigned char c = static_cast<unsigned char>(gbk[i]);
    size_t len = (c >= 0x81 && c <= 0xFE && i + 1 < gbk.size()) ? 2 : 1;
    if (i + len > maxBytes) break;
    i += len;
  }
  return gbk.substr(0, i);
}

}  // namespace tk
