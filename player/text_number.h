// Numbers read from text (settings values, colour files, time tags).
#pragma once

#include <cstdint>
#include <string>

namespace player {

// The decimal number at the start of `text`: an optional sign, digits, and
// optionally a point and further digits.  0 when the text does not start
// with a number ("12abc" gives 12; " 5", ".5", "abc" and "" give 0).
double NumericValue(const std::string& text);
// NumericValue truncated toward zero; values beyond the type's range
// saturate at its limits.
int64_t TruncatedValue(const std::string& text);
int32_t TruncatedValue32(const std::string& text);

}  // namespace player
