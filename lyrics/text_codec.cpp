// Utf8ToGbk for the native build: glibc's GBK table, which equals code page
// 936 apart from the private-use area.
#ifndef _WIN32
#include "lyrics/text_codec.h"

#include <iconv.h>

#include <cerrno>

namespace lyrics {

std::string Utf8ToGbk(std::string_view utf8) {
  const std::u16string units = codec_detail::DecodeUtf8ToBmp(utf8);
  std::string out;
  out.reserve(units.size() * 2);
  iconv_t cd = iconv_open("GBK", "UTF-16LE");
  if (cd == iconv_t(-1)) return out;
  // UTF-16LE bytes of the units, converted run by run.
  std::string in;
  in.reserve(units.size() * 2);
  for (char16_t u : units) {
    in.push_back(char(u & 0xFF));
    in.push_back(char(u >> 8));
  }
  char* ip = in.data();
  size_t il = in.size();
  char buf[4096];
  while (il > 0) {
    char* op = buf;
    size_t ol = sizeof buf;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.append(buf, size_t(op - buf));
    if (r != size_t(-1)) break;
    if (errno == E2BIG) continue;
    // A character without a GBK form here (EILSEQ): code page 936 maps a
    // few private-use characters; every other one becomes "?".
    const char16_t unit = char16_t(uint8_t(ip[0]) | (uint8_t(ip[1]) << 8));
    if (!codec_detail::PrivateUseToGbk(unit, &out)) out.push_back('?');
    ip += 2;
    il -= 2;
  }
  iconv_close(cd);
  return out;
}

}  // namespace lyrics
#endif
