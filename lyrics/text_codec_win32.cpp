// Utf8ToGbk for Windows: the system's code page 936 converter.
#include <windows.h>

#include "lyrics/text_codec.h"

namespace lyrics {

std::string Utf8ToGbk(std::string_view utf8) {
  const std::u16string units = codec_detail::DecodeUtf8ToBmp(utf8);
  if (units.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
  const int count = int(units.size());
  // No best-fit substitutes: a character without its own GBK form is "?".
  const int size = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, count, nullptr, 0, "?", nullptr);
  std::string out(size_t(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide, count, out.data(), size, "?", nullptr);
  return out;
}

}  // namespace lyrics
