#include "player/text_number.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace player {

double NumericValue(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i == digits) return 0;  // no digit after the sign
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  // from_chars takes no "+" and is independent of the C locale.
  size_t start = text[0] == '+' ? 1 : 0;
  double value = 0;
  auto result = std::from_chars(text.data() + start, text.data() + i, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too many digits for a double: huge, or a vanishing fraction.
    bool huge = text.find_first_of("123456789", digits) < text.find('.', digits);
    double magnitude = huge ? HUGE_VAL : 0.0;
    value = text[0] == '-' ? -magnitude : magnitude;
  }
  return value;
}

namespace {
template <typename T>
T Truncate(double value) {
  double t = std::trunc(value);
  if (t <= double(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (t >= double(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return T(t);
}
}  // namespace

int64_t TruncatedValue(const std::string& text) { return Truncate<int64_t>(NumericValue(text)); }
int32_t TruncatedValue32(const std::string& text) { return Truncate<int32_t>(NumericValue(text)); }

}  // namespace player
