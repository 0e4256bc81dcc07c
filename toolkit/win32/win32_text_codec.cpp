// Code page 936 for the Win32 layer: the system's converter, always for code
// page 936 whatever the machine's ANSI code page is.
#include <windows.h>

#include "toolkit/text_codec.h"

namespace tk {

namespace {

constexpr UINT kGbk = 936;

}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  if (gbk.empty()) return std::u16string();
  const int n = MultiByteToWideChar(kGbk, 0, gbk.data(), int(gbk.size()), nullptr, 0);
  std::u16string out(size_t(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(kGbk, 0, gbk.data(), int(gbk.size()), reinterpret_cast<wchar_t*>(&out[0]),
                        n);
  return out;
}

std::string Utf16ToGbk(std::u16string_view units) {
  if (units.empty()) return std::string();
  // No best fit: without WC_NO_BEST_FIT_CHARS a character without a GBK form
  // may become a look-alike ("a" for an accented "a").
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(units.data());
  const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, int(units.size()), nullptr, 0,
                                    "?", nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, wide, int(units.size()), &out[0], n, "?",
                        nullptr);
  return out;
}

}  // namespace tk
