// Helpers shared by the fuzz targets.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/gbk.h"

// A property that does not hold stops the run like a crash, saying which.
#define FUZZ_CHECK(condition)                                                                \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

namespace fuzz {

// The decimal number a text starts with (a sign, digits, a point and
// digits), read by the C library: the reference for the program's own
// number rule.
inline double ReferenceNumber(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t digits = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == digits) return 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  }
  return std::strtod(s.substr(0, i).c_str(), nullptr);
}

// Whether the program's value agrees with the reference: the same double,
// except that a value too small for a normal double may also read as 0.
inline bool SameNumber(double program, double reference) {
  if (std::fabs(reference) < DBL_MIN) return program == reference || program == 0;
  return program == reference;
}

// trunc (value), saturated at the limits of T.
template <class T>
T ReferenceTruncate(double value, T lowest, T highest) {
  const double t = std::trunc(value);
  if (t <= double(lowest)) return lowest;
  if (t >= double(highest)) return highest;
  return T(t);
}

// Whether text[i] and text[i + 1] make one GBK double-byte character.
inline bool IsGbkPair(const std::string& text, size_t i) {
  return tk::gbk::IsDoubleByteAt(text, i);
}

// Well-formed GBK text made of the bytes: a lead byte without its trail
// byte is dropped, and so is every single byte in `drop`.
inline std::string CleanGbk(const std::string& bytes, const std::string& drop) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (IsGbkPair(bytes, i)) {
      out.append(bytes, i, 2);
      ++i;
    } else if (static_cast<unsigned char>(bytes[i]) < 0x80 &&
               drop.find(bytes[i]) == std::string::npos) {
      out.push_back(bytes[i]);
    }
  }
  return out;
}

inline std::string TrimBlanks(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace fuzz
