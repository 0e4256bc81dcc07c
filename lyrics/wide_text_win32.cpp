// GBK <-> UTF-16 through the system's code page 936 converter.
#include "toolkit/win32/win_api.h"

#include "lyrics/wide_text.h"

namespace lyrics {

// Empty input returns early. Otherwise the first call measures the output in code units and the
// second call fills it; a failed measurement (n <= 0) gives an empty result.
std::u16string GbkToUtf16(std::string_view gbk) {
  if (gbk.empty()) return {};
  const int n = MultiByteToWideChar(936, 0, gbk.data(), int(gbk.size()), nullptr, 0);
  std::u16string out(size_t(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(936, 0, gbk.data(), int(gbk.size()), reinterpret_cast<wchar_t*>(&out[0]), n);
  return out;
}

std::string Utf16ToGbk(std::u16string_view units) {
  if (units.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
  const int count = int(units.size());
  // WC_NO_BEST_FIT_CHARS with "?" as the default turns any character that has no GBK form of its
  // own into "?", not into a look-alike.
  const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, count, nullptr, 0, "?", nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, count, &out[0], n, "?", nullptr);
  return out;
}

}  // namespace lyrics
