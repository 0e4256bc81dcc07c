#include "lyrics/lrc.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>

#include "toolkit/text_codec.h"
#include "toolkit/gbk.h"

namespace lyrics {
namespace {

using tk::gbk::IsDoubleByteAt;

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// The bytes that end or cut lines: CR, LF, "[" and "]".
constexpr std::array<bool, 256> kSpecial = [] {
  std::array<bool, 256> table{};
  table['\r'] = table['\n'] = table['['] = table[']'] = true;
  return table;
}();

// True when bytes[i] is the second byte of a GBK character.  Bytes 81..FE
// are lead bytes (or second bytes); a run of them pairs up from its start,
// because the byte before the run always ends a character.  So bytes[i]
// belongs to the character before it exactly when an odd number of such
// bytes precede it.
bool IsSecondByte(const uint8_t* bytes, size_t i) {
  size_t run = 0;
  while (run < i && tk::gbk::IsLeadByte(bytes[i - run - 1])) ++run;
  return run % 2 == 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A Fenwick tree of counts over the positions 0 .. n - 1.
class Counts {
 public:
  explicit Counts(size_t n, bool allOne = false) : tree_(n + 1, 0) {
    if (allOne)
      for (size_t i = 1; i <= n; ++i) tree_[i] = uint32_t(i & (~i + 1));
  }
  void Add(size_t pos, int delta) {
    for (size_t i = pos + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += uint32_t(delta);
  }
  // The sum over [lo, hi).
  uint32_t Sum(size_t lo, size_t hi) const { return hi > lo ? Prefix(hi) - Prefix(lo) : 0; }
  // The position holding the (k + 1)-th count (all counts 0 or 1).
  size_t Find(uint32_t k) const {
    size_t at = 0, step = 1;
    while (step * 2 < tree_.size()) step *= 2;
    for (; step > 0; step /= 2) {
      if (at + step < tree_.size() && tree_[at + step] <= k) {
        at += step;
        k -= tree_[at];
      }
    }
    return at;
  }

 private:
  uint32_t Prefix(size_t end) const {
    uint32_t sum = 0;
    for (size_t i = end; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
  }
  std::vector<uint32_t> tree_;
};

// `order` holds the entry indexes sorted by time, equal times in file
// order.  Rearranges every group of equal times into the exchange sort's
// order.
//
// Why this works: restricted to the entries not later than a time v, the
// exchange sort behaves exactly as on that subsequence alone, and there an
// entry of time v moves only while it heads the unsorted rest, to the place
// of the first earlier entry behind it.  Scanning the subsequence, the
// entries of time v therefore form a queue: each one joins at the back, and
// each earlier entry met while the queue is not empty moves its front to
// the back.  The queue is kept as a ring with a head index: joining inserts
// before the head, moving the front back advances the head; the insert
// places are resolved at the end, last insert first, with a tree of free
// slots.  O(n log n) in all.
void ReorderEqualTimes(const std::vector<LyricEntry>& entries, std::vector<uint32_t>* order) {
  const size_t n = order->size();
  Counts earlier(n);
  std::vector<uint32_t> insertAt, ring;
  for (size_t gs = 0; gs < n;) {
    const int32_t t = entries[(*order)[gs]].timeMs;
    size_t ge = gs + 1;
    while (ge < n && entries[(*order)[ge]].timeMs == t) ++ge;
    const size_t g = ge - gs;
    if (g > 1) {
      const uint32_t* pos = order->data() + gs;  // ascending file positions
      insertAt.assign(g, 0);
      size_t head = 0;
      for (size_t j = 0; j < g; ++j) {
        if (j > 0) insertAt[j] = uint32_t(head++);
        const size_t end = j + 1 < g ? pos[j + 1] : n;
        head = (head + earlier.Sum(pos[j] + 1, end)) % (j + 1);
      }
      Counts free(g, true);
      ring.assign(g, 0);
      for (size_t j = g; j-- > 0;) {
        const size_t slot = free.Find(insertAt[j]);
        free.Add(slot, -1);
        ring[slot] = pos[j];
      }
      for (size_t k = 0; k < g; ++k) (*order)[gs + k] = ring[(head + k) % g];
    }
    for (size_t k = gs; k < ge; ++k) earlier.Add((*order)[k], 1);
    gs = ge;
  }
}

// True when some entries of equal time leave the exchange sort other than
// in file order: an earlier time stands behind the first of them.
bool EqualTimesMove(const std::vector<LyricEntry>& entries, const std::vector<uint32_t>& order) {
  const size_t n = entries.size();
  std::vector<int32_t> minimumFrom(n + 1, INT32_MAX);  // the earliest time at k or behind it
  for (size_t k = n; k-- > 0;) minimumFrom[k] = std::min(minimumFrom[k + 1], entries[k].timeMs);
  for (size_t k = 1; k < n; ++k) {
    const LyricEntry& first = entries[order[k - 1]];
    if (first.timeMs == entries[order[k]].timeMs && minimumFrom[order[k - 1] + 1] < first.timeMs)
      return true;
  }
  return false;
}

// Appends the entries in time order, each with the text of its line.
template <class Texts>
void AppendSorted(const std::vector<LyricEntry>& entries, const Texts& lineTexts, LrcLines* out) {
  const size_t n = entries.size();
  // Sort keys: time (as an unsigned order) above the file position, which
  // keeps equal times in file order.
  std::vector<uint64_t> keys(n);
  bool inOrder = true;
  for (size_t k = 0; k < n; ++k) {
    keys[k] = uint64_t(uint32_t(entries[k].timeMs) ^ 0x80000000u) << 32 | k;
    inOrder = inOrder && (k == 0 || entries[k - 1].timeMs <= entries[k].timeMs);
  }
  std::vector<uint32_t> order;
  if (!inOrder) {  // entries already in order are never exchanged
    std::sort(keys.begin(), keys.end());
    order.resize(n);
    for (size_t k = 0; k < n; ++k) order[k] = uint32_t(keys[k]);
    if (EqualTimesMove(entries, order)) ReorderEqualTimes(entries, &order);
  }
  out->times.reserve(out->times.size() + n);
  out->texts.reserve(out->texts.size() + n);
  for (size_t at = 0; at < n; ++at) {
    const size_t k = order.empty() ? at : order[at];
    out->times.push_back(entries[k].timeMs);
    const size_t line = size_t(entries[k].lineNumber);
    if (line >= 1 && line <= lineTexts.size())
      out->texts.emplace_back(lineTexts[line - 1]);
    else
      out->texts.emplace_back();
  }
}

}  // namespace

std::string DecodeLrcBytes(std::string_view bytes, std::string_view charset) {
  std::string lower(charset);
  for (char& c : lower) c = char(std::tolower(uint8_t(c)));
  if (lower != "utf-8") return {};
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return tk::Utf8ToGbk(bytes);
}

std::string LrcTextOfFile(std::string_view bytes) {
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xEF && uint8_t(bytes[1]) == 0xBB)
    return DecodeLrcBytes(bytes);
  if (!bytes.empty() && bytes[0] == '[') {
    // Most lyrics found today are UTF-8 without a mark.  GBK text is almost
    // never well-formed UTF-8 over a whole file, so such a file is UTF-8.
    if (tk::IsMultiByteUtf8(bytes)) return tk::Utf8ToGbk(bytes);
    return std::string(bytes);
  }
  return {};
}

int ParseLrcFileBytes(std::string_view bytes, LrcLines* out) {
  if (!bytes.empty() && bytes[0] == '[' && !tk::IsMultiByteUtf8(bytes))
    return ParseLrcText(bytes, out);
  return ParseLrcText(LrcTextOfFile(bytes), out);
}

namespace {

// A decimal number read exactly: sign * (whole + fraction / 10^12).
struct Decimal {
  bool negative = false;
  int64_t whole = 0;
  int64_t fraction = 0;  // in 10^-12
};

constexpr int kWholeDigits = 12;
constexpr int64_t kFractionUnit = 1000000000000;  // 10^12

// The number at the start of a text: blanks, an optional sign, digits,
// optionally a point and further digits.  Whatever follows is ignored
// ("12,34" is 12, "5.5x" is 5.5).  Empty when the text does not start with
// a number, or its whole part has more digits than any time needs.
// Fraction digits past the twelfth are ignored.
std::optional<Decimal> LeadingNumber(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  Decimal d;
  if (i < n && (s[i] == '+' || s[i] == '-')) d.negative = s[i++] == '-';
  if (i == n || !IsDigit(s[i])) return std::nullopt;
  int significant = 0;
  for (; i < n && IsDigit(s[i]); ++i) {
    if (d.whole == 0 && s[i] == '0') continue;
    if (++significant > kWholeDigits) return std::nullopt;
    d.whole = d.whole * 10 + (s[i] - '0');
  }
  if (i < n && s[i] == '.') {
    int64_t scale = kFractionUnit / 10;
    for (++i; i < n && IsDigit(s[i]); ++i, scale /= 10) d.fraction += (s[i] - '0') * scale;
  }
  return d;
}

// trunc (a * aScale + b * bScale) in whole units, toward zero; aScale and
// bScale at most 60000.
int64_t TruncatedSum(const Decimal& a, int64_t aScale, const Decimal& b, int64_t bScale) {
  const int64_t aSign = a.negative ? -1 : 1, bSign = b.negative ? -1 : 1;
  const int64_t fraction = aSign * a.fraction * aScale + bSign * b.fraction * bScale;
  int64_t whole = aSign * a.whole * aScale + bSign * b.whole * bScale + fraction / kFractionUnit;
  const int64_t rest = fraction % kFractionUnit;  // same sign as `fraction`
  if (whole > 0 && rest < 0) --whole;
  if (whole < 0 && rest > 0) ++whole;
  return whole;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}

}  // namespace

std::optional<int32_t> ParseLrcTimeTag(std::string_view tag) {
  tag = TrimBlanks(tag);
  const size_t colons = size_t(std::count(tag.begin(), tag.end(), ':'));
  int64_t ms;
  if (colons == 1) {
    // Minutes and seconds, each a number ("01:02.50", "00:12,34").
    const size_t colon = tag.find(':');
    const auto minutes = LeadingNumber(tag.substr(0, colon));
    const auto seconds = LeadingNumber(tag.substr(colon + 1));
    if (!minutes || !seconds) return std::nullopt;  // "ti:Title", "offset:500", "1:"
    ms = TruncatedSum(*minutes, 60000, *seconds, 1000);
  } else {
    const size_t first = tag.find(':'), second = tag.find(':', first + 1);
    if (colons == 2 && AllDigits(tag.substr(0, first)) &&
        AllDigits(tag.substr(first + 1, second - first - 1)) && AllDigits(tag.substr(second + 1))) {
      // "mm:ss:xx": the last field is hundredths, as many players write them.
      const std::string_view m = tag.substr(0, first),
                             s = tag.substr(first + 1, second - first - 1);
      if (m.size() > kWholeDigits || s.size() > kWholeDigits) return std::nullopt;
      const std::string fraction = "0." + std::string(tag.substr(second + 1));
      ms = TruncatedSum(*LeadingNumber(m), 60000, *LeadingNumber(s), 1000) +
           TruncatedSum(Decimal{}, 0, *LeadingNumber(fraction), 1000);
    } else {
      // Seconds alone ("12", "5.5"), or more fields than a time has: the
      // number the tag starts with, in seconds ("1:02:03.45" is 1 s).
      const auto seconds = LeadingNumber(tag);
      if (!seconds) return std::nullopt;
      ms = TruncatedSum(Decimal{}, 0, *seconds, 1000);
    }
  }
  if (ms < INT32_MIN || ms > INT32_MAX) return std::nullopt;
  return int32_t(ms);
}

int ParseLrcText(std::string_view text, LrcLines* out) {
  out->times.clear();
  out->texts.clear();
  text = text.substr(0, text.find('\0'));  // a text ends at its first zero byte
  if (text.empty()) return 0;

  std::vector<LyricEntry> entries;
  std::vector<std::string_view> lineTexts;  // views into `text`
  entries.reserve(text.size() / 32);
  lineTexts.reserve(text.size() / 32);
  std::vector<size_t> closes;  // the "]" of the current line
  bool anyLine = false;
  size_t start = 0;

  auto endLine = [&](size_t end) {
    if (closes.empty()) return;
    anyLine = true;
    const int32_t lineNumber = int32_t(lineTexts.size()) + 1;
    bool tagged = false;
    size_t from = start;
    for (size_t close : closes) {
      if (auto ms = ParseLrcTimeTag(text.substr(from, close - from))) {
        entries.push_back({*ms, lineNumber});
        tagged = true;
      }
      from = close + 1;
      if (from < end && text[from] == '[') ++from;  // "][" chains the next tag
    }
    if (tagged) lineTexts.push_back(TrimBlanks(text.substr(from, end - from)));
    closes.clear();
  };

  const size_t n = text.size();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = bytes[i];
    if (!kSpecial[c]) continue;
    if (c == '\r' || c == '\n') {
      endLine(i);
      start = i + 1;
    } else if (!IsSecondByte(bytes, i)) {
      if (c == ']') {
        closes.push_back(i);
      } else if (closes.empty() || closes.back() != i - 1) {  // "][" chains tags
        endLine(i);
        start = i + 1;
      }
    }
  }
  endLine(n);

  if (!entries.empty()) AppendSorted(entries, lineTexts, out);
  return anyLine ? 1 : 0;
}

void SortLrcEntries(const std::vector<LyricEntry>& entries,
                    const std::vector<std::string>& lineTexts, LrcLines* out) {
  AppendSorted(entries, lineTexts, out);
}

std::string_view FileNameOf(std::string_view path) {
  size_t nameStart = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsDoubleByteAt(path, i))
      ++i;
    else if (path[i] == '\\')
      nameStart = i + 1;
  }
  return path.substr(nameStart);
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  const std::string_view name = FileNameOf(path);
  const size_t dot = name.rfind('.');  // "." is never the second byte of a GBK character
  std::string result(path.substr(
      0, dot == std::string_view::npos ? path.size() : path.size() - name.size() + dot));
  result += extension;
  return result;
}

}  // namespace lyrics
