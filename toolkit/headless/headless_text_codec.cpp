// Code page 936 for the headless layer: glibc's GBK table, which equals code
// page 936 apart from the private-use area (mapped both ways by
// tk::codec_detail::PrivateUseToGbk and PrivateUseOfGbk).
#include <iconv.h>

#include "toolkit/gbk.h"
#include "toolkit/text_codec.h"

namespace tk {

std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string out;
  out.reserve(gbk.size());
  iconv_t cd = iconv_open("UTF-16LE", "GBK");
  if (cd == iconv_t(-1)) return out;
  // Character by character, so a byte pair without a GBK form costs one "?".
  for (size_t i = 0; i < gbk.size();) {
    const size_t len = gbk::CharLength(gbk, i);
    char in[2] = {gbk[i], len == 2 ? gbk[i + 1] : '\0'};
    char buf[8];
    char* ip = in;
    size_t il = len;
    char* op = buf;
    size_t ol = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char16_t unit;
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || op - buf != 2) {
      out.push_back(codec_detail::PrivateUseOfGbk(gbk.substr(i, len), &unit) ? unit : u'?');
    } else {
      out.push_back(char16_t(uint8_t(buf[0]) | (uint8_t(buf[1]) << 8)));
    }
    i += len;
  }
  iconv_close(cd);
  return out;
}

std::string Utf16ToGbk(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 2);
  iconv_t cd = iconv_open("GBK", "UTF-16LE");
  if (cd == iconv_t(-1)) return out;
  for (char16_t u : units) {
    char in[2] = {char(u & 0xFF), char(u >> 8)};
    char buf[8];
    char* ip = in;
    size_t il = 2;
    char* op = buf;
    size_t ol = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
      if (!codec_detail::PrivateUseToGbk(u, &out)) out.push_back('?');
    } else {
      out.append(buf, size_t(op - buf));
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace tk
