// UTF-8 to GBK cases shared by the native and the Windows tests: both
// converters must give these very bytes.
#pragma once

struct CodecCase {
  const char* utf8;
  const char* gbk;
};

inline const CodecCase kCodecCases[] = {
    {"A b~", "A b~"},
    {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xC4\xE3\xBA\xC3"},  // 你好
    {"\xE6\xB2\x92", "\x9B\x5D"},                      // a second byte that is "]"
    {"\xE2\x82\xAC", "\x80"},                          // euro sign
    {"\xC3\xA9", "\xA8\xA6"},                          // e with acute
    {"\xE2\x80\x95", "\xA8\x44"},                      // horizontal bar
    {"\xC3\x9F", "?"},                                 // sharp s: no GBK form
    {"\xE3\x83\xBB", "?"},                             // katakana middle dot: no best fit
    {"\xEF\xBB\xBF", "?"},                             // byte-order mark inside a text
    {"\xF0\x9F\x98\x80", "?"},                         // beyond the BMP
    {"\xC0\xAF", "??"},                                // overlong form
    {"\xE4\xBD"
     "A",
     "?A"},                        // cut short
    {"\xED\xA0\x80", "???"},       // encoded surrogate
    {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
    {"\xEE\x80\x80", "\xAA\xA1"},  // U+E000, user-defined area
    {"\xEE\x93\x86", "\xA1\x40"},  // U+E4C6
    {"\xEF\xA3\xB5", "\xFF"},      // U+F8F5
    {"\xEE\xA1\xA5", "?"},         // U+E865
};
