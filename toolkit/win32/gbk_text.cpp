/*
 * Converts between GBK bytes and wide text through the Windows code-page calls. Decoding goes
 * through WideOf. Encoding goes through GbkOf, where Narrow allows best-fit look-alikes, while
 * NarrowName and Utf16ToGbk demand exact forms. Each conversion asks for the needed length first,
 * then fills a buffer of that size.
 */
#include "toolkit/win32/gbk_text.h"

#include <windows.h>

#include "toolkit/gbk.h"
#include "toolkit/platform.h"

namespace tk {

namespace {

constexpr UINT kGbk = 936;

// Best fit: a character without a GBK form may become a look-alike ("a" for
// an accented "a").  Without it, every such character becomes "?".
enum class Fit { Best, Exact };

std::wstring WideOf(const char* gbk, size_t size) {
  if (size == 0) return std::wstring();
  // A null buffer makes this call return the length needed; on failure it returns 0, and the
  // result is then empty.
  int n = MultiByteToWideChar(kGbk, 0, gbk, int(size), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(kGbk, 0, gbk, int(size), &out[0], n);
  return out;
}

// *lost (optional, exact fit only): some character had no GBK form.
std::string GbkOf(const wchar_t* wide, size_t length, Fit fit, bool* lost = nullptr) {
  if (lost) *lost = false;
  if (length == 0) return std::string();
  // Only the exact fit forbids look-alikes and names "?" as the replacement; best fit passes null
  // for both.
  const DWORD flags = fit == Fit::Exact ? WC_NO_BEST_FIT_CHARS : 0;
  const char* fallback = fit == Fit::Exact ? "?" : nullptr;
  BOOL usedFallback = FALSE;
  BOOL* used = fit == Fit::Exact ? &usedFallback : nullptr;
  // Only this sizing call reports whether the fallback was used; the filling call repeats the same
  // conversion, so it passes nullptr.
  int n = WideCharToMultiByte(kGbk, flags, wide, int(length), nullptr, 0, fallback, used);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(kGbk, flags, wide, int(length), &out[0], n, fallback, nullptr);
  // A conversion that failed outright also counts as lost.
  if (lost) *lost = n <= 0 || usedFallback;
  return out;
}

}  // namespace

std::wstring Wide(const std::string& gbk) { return WideOf(gbk.data(), gbk.size()); }

std::string Narrow(const wchar_t* wide, size_t length) { return GbkOf(wide, length, Fit::Best); }

std::string Narrow(const std::wstring& wide) { return Narrow(wide.data(), wide.size()); }

std::string NarrowName(const wchar_t* wide, size_t length, bool* notGbk) {
  return GbkOf(wide, length, Fit::Exact, notGbk);
}

std::string NarrowName(const std::wstring& wide, bool* notGbk) {
  return NarrowName(wide.data(), wide.size(), notGbk);
}

std::string CutGbk(const std::string& gbk, size_t maxBytes) {
  return gbk.substr(0, gbk::CutLength(gbk, maxBytes));
}

std::u16string GbkToUtf16(std::string_view gbk) {
  const std::wstring wide = WideOf(gbk.data(), gbk.size());
  // On Windows wchar_t is a 16-bit UTF-16 unit, so each one copies into a char16_t unchanged.
  return std::u16string(wide.begin(), wide.end());
}

std::string Utf16ToGbk(std::u16string_view units) {
  // The cast relies on the same 16-bit wchar_t.
  return GbkOf(reinterpret_cast<const wchar_t*>(units.data()), units.size(), Fit::Exact);
}

}  // namespace tk
