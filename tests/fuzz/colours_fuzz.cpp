// libFuzzer target: the colour files.  The input is a file's bytes.  A
// file with exactly one "---" gives the two numbers its pieces start with,
// any other file the defaults; the font colour file gives the number it
// starts with.  The numbers are checked against the C library.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "player/colours.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/native/test_app.h"

namespace {

int32_t Reference32(const std::string& text) {
  return fuzz::ReferenceTruncate<int32_t>(fuzz::ReferenceNumber(text),
                                          std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TestApp t;
  auto& p = t.app.player;

  // The expected pair: the pieces around the only "---", else the defaults.
  const size_t cut = bytes.find("---");
  const bool onePair = cut != std::string::npos && bytes.find("---", cut + 3) == std::string::npos;
  auto expect = [&](int32_t firstDefault, int32_t secondDefault, int32_t first, int32_t second) {
    if (!onePair) return first == firstDefault && second == secondDefault;
    return first == Reference32(bytes.substr(0, cut)) &&
           second == Reference32(bytes.substr(cut + 3));
  };

  player::LoadListColours(t.app);  // no file yet: the defaults
  FUZZ_CHECK(p.playingRowTextColour == 255 && p.playingRowBackColour == 15527148);
  t.sys.AddFile(t.Run("\\背景颜色设置.INI"), bytes);
  t.sys.AddFile(t.Run("\\选中颜色设置.INI"), bytes);
  t.sys.AddFile(t.Run("\\字体颜色设置.INI"), bytes);
  player::LoadListColours(t.app);
  FUZZ_CHECK(expect(255, 15527148, p.playingRowTextColour, p.playingRowBackColour));
  player::LoadSelectionColours(t.app);
  FUZZ_CHECK(expect(16777215, 6316128, p.selectedRowTextColour, p.selectedRowBackColour));
  player::LoadFontColour(t.app);
  FUZZ_CHECK(p.fontColour == Reference32(bytes));
  // Reading never writes.
  FUZZ_CHECK(t.File(t.Run("\\背景颜色设置.INI")) == bytes);
  FUZZ_CHECK(t.sys.filesWritten.empty());
  return 0;
}
