// libFuzzer target: LRC file bytes through the decoder and the parser, the
// time tags against a plain reading of the usual forms, and the ordering
// of equal times against the plain exchange sort.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lyrics/lrc.h"
#include "toolkit/text_codec.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void ParseAndCheck(std::string_view text) {
  lyrics::LrcLines lines;
  const int result = lyrics::ParseLrcText(text, &lines);
  Check(result == 0 || result == 1);
  Check(lines.times.size() == lines.texts.size());
  for (size_t k = 0; k < lines.times.size(); ++k) {
    if (k > 0) Check(lines.times[k - 1] <= lines.times[k]);
    Check(lines.texts[k].size() <= text.size());
  }
  if (result == 0) Check(lines.times.empty());
}

// Entries made of the input bytes (a few distinct times), ordered both ways.
void CompareWithExchangeSort(const uint8_t* data, size_t size) {
  if (size > 256) size = 256;
  std::vector<lyrics::LyricEntry> entries;
  std::vector<std::string> texts;
  std::vector<std::pair<int32_t, int>> plain;
  for (size_t k = 0; k < size; ++k) {
    const int32_t t = int32_t(data[k] % 8) * 1000;
    entries.push_back({t, int32_t(k) + 1});
    texts.push_back(std::to_string(k));
    plain.push_back({t, int(k)});
  }
  for (size_t i = 0; i + 1 < plain.size(); ++i)
    for (size_t j = i + 1; j < plain.size(); ++j)
      if (plain[j].first < plain[i].first) std::swap(plain[i], plain[j]);
  lyrics::LrcLines out;
  lyrics::SortLrcEntries(entries, texts, &out);
  Check(out.texts.size() == plain.size());
  for (size_t k = 0; k < plain.size(); ++k) Check(out.texts[k] == std::to_string(plain[k].second));
}

// "m:s" and "m:s.f" with a few digits each: the plain reading.
void CheckUsualTag(std::string_view tag) {
  size_t i = 0;
  auto digits = [&](size_t most, int64_t* value, size_t* count) {
    *value = 0;
    *count = 0;
    while (i < tag.size() && tag[i] >= '0' && tag[i] <= '9' && *count < most)
      *value = *value * 10 + (tag[i++] - '0'), ++*count;
    return *count > 0;
  };
  int64_t m, s, f = 0;
  size_t n, fn = 0;
  if (!digits(6, &m, &n) || i >= tag.size() || tag[i++] != ':' || !digits(6, &s, &n)) return;
  if (i < tag.size() && tag[i] == '.') {
    ++i;
    if (!digits(3, &f, &fn)) return;
  }
  if (i != tag.size()) return;
  for (size_t k = fn; k < 3; ++k) f *= 10;
  const auto ms = lyrics::ParseLrcTimeTag(tag);
  const int64_t expected = m * 60000 + s * 1000 + f;
  // A time beyond 32 bits is refused rather than wrapped.
  if (expected > INT32_MAX) {
    Check(!ms.has_value());
    return;
  }
  Check(ms.has_value() && *ms == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = lyrics::LrcTextOfFile(bytes);
  ParseAndCheck(text);
  // The file's text: "" unless it starts with "[" or a byte-order mark;
  // as it stands unless it has a mark or is well-formed multi-byte UTF-8.
  if (!bytes.empty() && bytes[0] == '[' && !tk::IsMultiByteUtf8(bytes)) Check(text == bytes);
  if (bytes.empty() || (bytes[0] != '[' && uint8_t(bytes[0]) != 0xEF)) Check(text.empty());
  lyrics::LrcLines direct, viaText;
  Check(lyrics::ParseLrcFileBytes(bytes, &direct) == lyrics::ParseLrcText(text, &viaText));
  Check(direct.times == viaText.times && direct.texts == viaText.texts);
  ParseAndCheck(bytes);  // the same bytes taken as GBK text whatever they start with
  const std::string gbk = tk::Utf8ToGbk(bytes);
  Check(gbk.size() <= size * 2);
  (void)lyrics::ParseLrcTimeTag(bytes.substr(0, 64));
  CheckUsualTag(bytes.substr(0, 24));
  (void)lyrics::ReplaceExtension(bytes, ".lrc");
  CompareWithExchangeSort(data, size);
  return 0;
}
