/*
 * Counts, cuts, searches and sorts GBK text in UTF-16 code units by calling named JScript
 * functions in a script host, then converts the results back to GBK text or to a clamped int.
 * CreateScriptHost tries the platform's host for kScriptTextCode and falls back to
 * MemoryScriptHost, which runs the same seven functions over UTF-16 in memory. ScriptTextHelper
 * builds ScriptValue arguments, calls the host through RunText or RunNumber, and maps the script's
 * 0 for "not found" to -1. Replacement and lower-casing work directly on GBK bytes, walking whole
 * characters with tk::gbk::CharLength. Each helper enters the script apartment once, and
 * Uninitialize releases the host before leaving it; clones share one host through shared_ptr.
 */
#include "lyrics/script_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/text_codec.h"
#include "toolkit/gbk.h"

namespace lyrics {

// All positions in these functions are 1-based: the middle and find functions subtract 1 before
// calling the 0-based JScript methods, and both find functions add 1 to the result, so "not found"
// (-1) comes back as 0.
const char kScriptTextCode[] =
    "function 取字符串长度(t){ return t.length ;};"
    "function 取字符串中间(t,i,s){ return t.substr(i-1,s);};"
    "function 取字符串左边(t,s){ return t.slice(0,s);};"
    "function 取字符串右边(t,s){ return t.slice(t.length-s);};"
    "function 寻找字符串(t,r,i){ return t.indexOf(r,i-1)+1;};"
    "function 倒找字符串(t,r){ return t.lastIndexOf(r)+1;};"
    "function 排序(t,s){ tt = t.split(s); return tt.sort(function(a,b){return "
    "a.localeCompare(b)}).join(s); };";

namespace {

// These names must match the function names in kScriptTextCode exactly, because both the script
// host and MemoryScriptHost::Run select the function by this text.
const char kLengthFunction[] = "取字符串长度";
const char kMidFunction[] = "取字符串中间";
const char kLeftFunction[] = "取字符串左边";
const char kRightFunction[] = "取字符串右边";
const char kFindFunction[] = "寻找字符串";
const char kFindLastFunction[] = "倒找字符串";
const char kSortFunction[] = "排序";

// --- the in-memory engine ---------------------------------------------------

using Units = std::u16string;

// ToInteger of a double (NaN gives 0), clamped to what a string index needs.
int64_t ToInteger(double d) {
  // The clamp to ±1e15 keeps the int64_t conversion in range for infinities and huge values; for
  // example, Infinity becomes 1e15, which every later min/max then pulls back to the text's
  // length.
  if (std::isnan(d)) return 0;
  if (d > 1e15) return int64_t(1e15);
  if (d < -1e15) return -int64_t(1e15);
  return int64_t(std::trunc(d));
}

double ToNumber(const ScriptValue& v) {
  if (!v.isText) return v.number;
  const std::string& t = v.text;
  // Blank or empty text counts as 0, and any non-blank character left after the number gives NaN,
  // so "  7 " gives 7 while "7x" and "abc" give NaN.
  if (t.find_first_not_of(" \t\r\n") == std::string::npos) return 0;
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  for (const char* p = end; *p; ++p)
    if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return NAN;
  return d;
}

Units ToUnits(const ScriptValue& v) {
  if (v.isText) return tk::GbkToUtf16(v.text);
  char buf[40];
  // Whole numbers below 1e15 print without a fraction, so 3.0 becomes "3"; the ASCII digits are
  // then widened one by one into code units.
  if (v.number == std::trunc(v.number) && std::fabs(v.number) < 1e15)
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v.number));
  else
    std::snprintf(buf, sizeof buf, "%.17g", v.number);
  return Units(buf, buf + std::strlen(buf));
}

// String.prototype.substr of the classic engine: a negative start counts as 0.
Units Substr(const Units& t, int64_t start, int64_t count) {
  const int64_t len = int64_t(t.size());
  // Example: with a length of 5, a start of -2 becomes 0 and a count of 10 becomes 5, so the whole
  // text is returned.
  start = std::min(std::max<int64_t>(start, 0), len);
  count = std::min(std::max<int64_t>(count, 0), len - start);
  return t.substr(size_t(start), size_t(count));
}

// String.prototype.slice (end absent: the length).
Units Slice(const Units& t, int64_t start, std::optional<int64_t> end) {
  const int64_t len = int64_t(t.size());
  auto clamp = [len](int64_t k) {
    // A negative index counts back from the end: with a length of 5, -2 becomes 3. A positive
    // index is capped at the length.
    return k < 0 ? std::max<int64_t>(len + k, 0) : std::min(k, len);
  };
  const int64_t from = clamp(start);
  const int64_t to = end ? clamp(*end) : len;
  return from < to ? t.substr(size_t(from), size_t(to - from)) : Units();
}

int64_t IndexOf(const Units& t, const Units& r, int64_t position) {
  // The start is clamped to [0, length], so an empty search text is found at the clamped start
  // rather than failing.
  const int64_t start = std::min(std::max<int64_t>(position, 0), int64_t(t.size()));
  const size_t at = t.find(r, size_t(start));
  return at == Units::npos ? -1 : int64_t(at);
}

int64_t LastIndexOf(const Units& t, const Units& r) {
  const size_t at = t.rfind(r);
  return at == Units::npos ? -1 : int64_t(at);
}

char16_t FoldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Stand-in for localeCompare: letters without case first, then code units.
bool LocaleLess(const Units& a, const Units& b) {
  // Example: "A" and "a" fold to the same letter and have the same length, so the raw comparison
  // decides, and "A" (65) sorts before "a" (97). When one text is a prefix of the other, the
  // shorter one comes first.
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return FoldAscii(a[i]) < FoldAscii(b[i]);
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

Units SortParts(const Units& t, const Units& separator) {
  std::vector<Units> parts;
  // An empty separator splits the text into single code units, as the script's split("") does.
  if (separator.empty()) {
    for (char16_t c : t) parts.emplace_back(1, c);
  } else {
    size_t from = 0;
    for (size_t at; (at = t.find(separator, from)) != Units::npos; from = at + separator.size())
      parts.push_back(t.substr(from, at - from));
    parts.push_back(t.substr(from));
  }
  // A stable sort keeps parts that compare equal in their input order. Example: "b,a,,c" with ","
  // splits into "b", "a", "", "c" and joins back as ",a,b,c".
  std::stable_sort(parts.begin(), parts.end(), LocaleLess);
  Units out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

class MemoryScriptHost : public ScriptHost {
 public:
  std::optional<ScriptValue> Run(const std::string& function,
                                 const std::vector<ScriptValue>& args) override {
    // text(i) converts on each call, which is why the right function copies the text into t once:
    // its length and the slice must come from the same units.
    auto text = [&](size_t i) { return ToUnits(args[i]); };
    auto integer = [&](size_t i) { return ToInteger(ToNumber(args[i])); };
    auto give = [](const Units& u) { return ScriptValue::Text(tk::Utf16ToGbk(u)); };
    auto number = [](int64_t n) { return ScriptValue{false, {}, double(n)}; };
    const size_t n = args.size();
    // A call with too few arguments, or with an unknown name, falls through to nullopt, which
    // RunText turns into "" and RunNumber into 0.
    if (function == kLengthFunction && n >= 1) return number(int64_t(text(0).size()));
    if (function == kMidFunction && n >= 3)
      return give(Substr(text(0), integer(1) - 1, integer(2)));
    if (function == kLeftFunction && n >= 2) return give(Slice(text(0), 0, integer(1)));
    if (function == kRightFunction && n >= 2) {
      const Units t = text(0);
      return give(Slice(t, int64_t(t.size()) - integer(1), std::nullopt));
    }
    if (function == kFindFunction && n >= 3)
      return number(IndexOf(text(0), text(1), integer(2) - 1) + 1);
    if (function == kFindLastFunction && n >= 2) return number(LastIndexOf(text(0), text(1)) + 1);
    if (function == kSortFunction && n >= 2) return give(SortParts(text(0), text(1)));
    return std::nullopt;
  }
};

// Does `find` stand at text[at]?  Without case only ASCII letters of
// single-byte characters are folded.
bool MatchesAt(const std::string& text, size_t at, const std::string& find, bool caseSensitive) {
  // The caller must pass at <= text.size(), because the subtraction is unsigned. The check ensures
  // that a match never reads past the end.
  if (text.size() - at < find.size()) return false;
  if (caseSensitive) return text.compare(at, find.size(), find) == 0;
  // Stepping by the length of each character in find means a double-byte character's trail byte,
  // which can be an ASCII letter in GBK, is compared exactly and never folded. Any length other
  // than 1 is compared as two bytes.
  for (size_t j = 0; j < find.size();) {
    const size_t len = tk::gbk::CharLength(find, j);
    if (len == 1) {
      auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
      if (fold(text[at + j]) != fold(find[j])) return false;
    } else if (text.compare(at + j, 2, find, j, 2) != 0) {
      return false;
    }
    j += len;
  }
  return true;
}

}  // namespace

std::unique_ptr<ScriptHost> MakeMemoryScriptHost() { return std::make_unique<MemoryScriptHost>(); }

namespace script_detail {
std::shared_ptr<ScriptHost> CreateScriptHost(const std::string& code) {
  // The in-memory host is used only when the platform host returns null.
  std::shared_ptr<ScriptHost> host = tk::CreateScriptControlHost(code);
  if (!host) host = MakeMemoryScriptHost();
  return host;
}
}  // namespace script_detail

std::string ReplaceGbkText(const std::string& text, const std::string& find,
                           const std::string& replacement, int count, bool caseSensitive) {
  // An empty search text, or a count of 0, returns the text unchanged; a negative count replaces
  // every occurrence.
  if (find.empty() || count == 0) return text;
  std::string out;
  out.reserve(text.size());
  int replaced = 0;
  size_t i = 0;
  while (i < text.size()) {
    // A match skips the whole search text, so occurrences never overlap. A miss copies one whole
    // character, so matches can start only on character boundaries. Example: "aXbX" with "x",
    // replacement "-", count 1 and case ignored gives "a-bX".
    if (MatchesAt(text, i, find, caseSensitive)) {
      out += replacement;
      i += find.size();
      if (count > 0 && ++replaced == count) break;
      continue;
    }
    const size_t len = tk::gbk::CharLength(text, i);
    out.append(text, i, len);
    i += len;
  }
  // This adds the rest of the text after a break on count. The min keeps the start position within
  // the text if the last character's length ran past the end.
  out.append(text, std::min(i, text.size()), std::string::npos);
  return out;
}

std::string LowerGbkAscii(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size();) {
    const size_t len = tk::gbk::CharLength(out, i);
    if (len == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = char(out[i] + 32);
    i += len;
  }
  return out;
}

// --- ScriptTextHelper -------------------------------------------------------------

ScriptTextHelper::ScriptTextHelper() { Initialize(); }

ScriptTextHelper::ScriptTextHelper(std::shared_ptr<ScriptHost> engine)
    : scriptEngine(std::move(engine)) {
  // This constructor enters the apartment itself, because it skips Initialize; the flag it sets
  // lets Uninitialize leave the apartment exactly once.
  apartmentEntered_ = tk::EnterScriptApartment();
}

ScriptTextHelper::ScriptTextHelper(CloneTag, std::shared_ptr<ScriptHost> engine)
    : ScriptTextHelper(std::move(engine)) {}

ScriptTextHelper::~ScriptTextHelper() { ScriptTextHelper::Destroy(); }

void ScriptTextHelper::Initialize() {
  // The flag stops a second Initialize from entering the apartment again, which would leave the
  // enter and leave calls unbalanced.
  if (!apartmentEntered_) apartmentEntered_ = tk::EnterScriptApartment();
  scriptEngine = script_detail::CreateScriptHost(kScriptTextCode);
}

void ScriptTextHelper::Uninitialize() {
  // The host goes first: its last reference is released inside the apartment.
  scriptEngine.reset();
  if (apartmentEntered_) {
    apartmentEntered_ = false;
    tk::LeaveScriptApartment();
  }
}

void ScriptTextHelper::Destroy() {
  Uninitialize();
  scriptEngine.reset();
}

std::unique_ptr<ScriptTextHelper> ScriptTextHelper::Clone() {
  // The clone shares scriptEngine but enters the apartment through the engine constructor, so each
  // helper's Destroy leaves the apartment once.
  return std::unique_ptr<ScriptTextHelper>(new ScriptTextHelper(CloneTag{}, scriptEngine));
}

std::string ScriptTextHelper::RunText(const char* function, std::vector<ScriptValue> args) {
  if (!scriptEngine) return {};
  std::optional<ScriptValue> v = scriptEngine->Run(function, args);
  if (!v) return {};
  if (v->isText) return v->text;
  // A numeric result becomes text, so 5 is returned as "5".
  return tk::Utf16ToGbk(ToUnits(*v));
}

int ScriptTextHelper::RunNumber(const char* function, std::vector<ScriptValue> args) {
  if (!scriptEngine) return 0;
  std::optional<ScriptValue> v = scriptEngine->Run(function, args);
  if (!v) return 0;
  // A text result is parsed with ToNumber, NaN counts as 0, and the value is clamped to the int
  // range, so 3e10 gives INT_MAX.
  const int64_t n = ToInteger(ToNumber(*v));
  return int(std::min<int64_t>(std::max<int64_t>(n, INT_MIN), INT_MAX));
}

int ScriptTextHelper::Length(const std::string& text) {
  return RunNumber(kLengthFunction, {ScriptValue::Text(text)});
}

std::string ScriptTextHelper::CharAt(const std::string& text, std::optional<int> position) {
  return Mid(text, position.value_or(1), 1);
}

std::string ScriptTextHelper::Mid(const std::string& text, int start, int count) {
  return RunText(kMidFunction,
                 {ScriptValue::Text(text), ScriptValue::Number(start), ScriptValue::Number(count)});
}

std::string ScriptTextHelper::Left(const std::string& text, int count) {
  return RunText(kLeftFunction, {ScriptValue::Text(text), ScriptValue::Number(count)});
}

std::string ScriptTextHelper::Right(const std::string& text, int count) {
  return RunText(kRightFunction, {ScriptValue::Text(text), ScriptValue::Number(count)});
}

std::string ScriptTextHelper::ReplaceRange(const std::string& text, int start, int length,
                                           const std::string& replacement) {
  if (text.empty()) return {};
  if (start < 1) start = 1;
  const int n = Length(text);
  // Example: in "abcdef" (n = 6), start 2 and length 3 give rightCount 2, so the result is "a",
  // then the replacement, then "ef". A start past the end returns the text unchanged.
  if (start > n) return text;
  // 64-bit: start + length may pass the int range.
  const int64_t rightCount = int64_t(n) - start - length + 1;
  const int right = int(std::max<int64_t>(std::min<int64_t>(rightCount, INT_MAX), INT_MIN));
  return Left(text, start - 1) + replacement + Right(text, right);
}

std::string ScriptTextHelper::ReplaceSubtext(const std::string& text, const std::string& find,
                                             const std::string& replacement,
                                             std::optional<int> start, std::optional<int> count,
                                             bool caseSensitive) {
  if (text.empty() || find.empty()) return text;
  // A negative count becomes 0, which makes ReplaceGbkText return the text unchanged; an absent
  // count becomes -1, which replaces every occurrence.
  const int times = count ? std::max(*count, 0) : -1;
  if (!start || *start < 1) return ReplaceGbkText(text, find, replacement, times, caseSensitive);
  // Example: "abcabc" with start 3 splits into the head "ab" and the tail "cabc"; only the tail is
  // searched.
  const std::string head = Left(text, *start - 1);
  const std::string tail = Right(text, Length(text) - *start + 1);
  return head + ReplaceGbkText(tail, find, replacement, times, caseSensitive);
}

int ScriptTextHelper::Find(const std::string& text, const std::string& find,
                           std::optional<int> start, bool ignoreCase) {
  const bool fold = ignoreCase;
  // Lower-casing changes only ASCII letters, and it keeps each character's length, so positions
  // found in the lowered text are also valid positions in the original.
  const int p = RunNumber(kFindFunction, {ScriptValue::Text(fold ? LowerGbkAscii(text) : text),
                                          ScriptValue::Text(fold ? LowerGbkAscii(find) : find),
                                          ScriptValue::Number(start.value_or(0))});
  return p == 0 ? -1 : p;
}

int ScriptTextHelper::FindLast(const std::string& text, const std::string& find,
                               std::optional<int> start, bool ignoreCase) {
  if (start) return Find(text, find, start, ignoreCase);
  const bool fold = ignoreCase;
  const int p =
      RunNumber(kFindLastFunction, {ScriptValue::Text(fold ? LowerGbkAscii(text) : text),
                                    ScriptValue::Text(fold ? LowerGbkAscii(find) : find)});
  return p == 0 ? -1 : p;
}

std::string ScriptTextHelper::Sort(const std::string& text, const std::string& separator) {
  return RunText(kSortFunction, {ScriptValue::Text(text), ScriptValue::Text(separator)});
}

}  // namespace lyrics
