// libFuzzer target: the number-from-text rule (settings values, colour
// files) against the C library on the number the text starts with.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "player/text_number.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const double value = player::NumericValue(text);
  const double reference = fuzz::ReferenceNumber(text);
  FUZZ_CHECK(!std::isnan(value));
  FUZZ_CHECK(fuzz::SameNumber(value, reference));
  FUZZ_CHECK(player::TruncatedValue(text) ==
             fuzz::ReferenceTruncate<int64_t>(value, std::numeric_limits<int64_t>::min(),
                                              std::numeric_limits<int64_t>::max()));
  FUZZ_CHECK(player::TruncatedValue32(text) ==
             fuzz::ReferenceTruncate<int32_t>(value, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
  // What follows the number never changes it.
  FUZZ_CHECK(fuzz::SameNumber(player::NumericValue(text + "x9"), reference));
  return 0;
}
