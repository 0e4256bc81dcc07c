// libFuzzer target: the settings INI.  The input gives a file's bytes and
// a section, key and value as the program writes them (well-formed GBK
// without line breaks; a key without "=").  Setting the key makes it read
// back as the value and changes no other key that reads from the file; a
// write that fails leaves the file as it was.  The file's encoding: a GBK
// file that is not valid multi-byte UTF-8 is taken byte for byte; the
// UTF-16 (LE, BE) and UTF-8 (with its mark) forms of a GBK text read back
// as exactly that text; a file that cannot be read as GBK is never
// written, by WriteIniText nor by WriteSetting.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/text_codec.h"
#include "player/settings_ini.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/native/test_app.h"
#include "toolkit/headless/headless.h"

namespace {

const char kNone[] = "\x01(none)";

// Section and key names the file might hold: every "[...]" and every text
// before a "=", the GBK-unaware way and trimmed (a superset is harmless).
void NamesIn(const std::string& text, std::set<std::string>* sections,
             std::set<std::string>* keys) {
  size_t start = 0;
  while (start <= text.size() && sections->size() + keys->size() < 40) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = fuzz::TrimBlanks(line);
    if (!t.empty() && t[0] == '[') {
      const size_t close = t.find(']');
      if (close != std::string::npos) sections->insert(fuzz::TrimBlanks(t.substr(1, close - 1)));
      // the GBK-aware reading of the same line
      const size_t c = tk::gbk::FindAscii(t, ']', 1);
      if (c != std::string::npos) sections->insert(fuzz::TrimBlanks(t.substr(1, c - 1)));
    }
    const size_t eq = t.find('=');
    if (eq != std::string::npos) keys->insert(fuzz::TrimBlanks(t.substr(0, eq)));
    start = end + 1;
  }
}

std::string Utf16Bytes(const std::u16string& units, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t u : units) {
    const char hi = char(u >> 8), lo = char(u & 0xFF);
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// The encodings of the file's text.
void CheckEncodings(const std::string& text) {
  std::string gbk = "\x01(unset)";
  const bool readable = player::IniTextAsGbk(text, &gbk);
  const bool marked = text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0 ||
                      text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (!marked && text.find('\0') == std::string::npos && !tk::IsMultiByteUtf8(text)) {
    FUZZ_CHECK(readable);
    FUZZ_CHECK(gbk == text);
  }
  if (readable) FUZZ_CHECK(gbk.find('\0') == std::string::npos);

  // A GBK text (only characters that GBK holds) in the forms an editor saves.
  const std::string clean = fuzz::CleanGbk(text, std::string(1, '\0'));
  const std::u16string units = tk::GbkToUtf16(clean);
  if (tk::Utf16ToGbk(units) != clean) return;
  const std::string forms[] = {Utf16Bytes(units, false), Utf16Bytes(units, true),
                               "\xEF\xBB\xBF" + tk::Utf16ToUtf8(units)};
  for (const std::string& form : forms) {
    std::string back = "\x01(unset)";
    FUZZ_CHECK(player::IniTextAsGbk(form, &back));
    FUZZ_CHECK(back == clean);
  }
}

// A settings file that cannot be read is left as it is by WriteSetting.
void CheckUnreadableSettings(const std::string& text, const std::string& section,
                             const std::string& key, const std::string& value) {
  std::string gbk;
  if (player::IniTextAsGbk(text, &gbk)) return;
  TestApp t;
  const std::string path = player::SettingsFilePath(t.app);
  t.sys.AddFile(path, text);
  FUZZ_CHECK(!player::WriteSetting(t.app, section, key, value));
  FUZZ_CHECK(t.File(path) == text);
  FUZZ_CHECK(!player::WriteSetting(t.app, section, key, value));
  FUZZ_CHECK(t.File(path) == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  // The program's texts are C strings: no zero byte (a file holding one
  // cannot be read as text).
  const std::string nul(1, '\0');
  const std::string section =
      fuzz::TrimBlanks(fuzz::CleanGbk(in.ConsumeRandomLengthString(40), "\r\n]" + nul));
  std::string key =
      fuzz::TrimBlanks(fuzz::CleanGbk(in.ConsumeRandomLengthString(40), "\r\n=" + nul));
  while (!key.empty() && (key[0] == ';' || key[0] == '[')) key = fuzz::TrimBlanks(key.substr(1));
  const std::string value =
      fuzz::TrimBlanks(fuzz::CleanGbk(in.ConsumeRandomLengthString(80), "\r\n" + nul));
  const std::string text = in.ConsumeRemainingBytesAsString();

  CheckEncodings(text);
  CheckUnreadableSettings(text, section, key, value);

  auto machine = std::make_shared<tk::headless::Machine>();
  tk::headless::HeadlessPlatform sys(machine);
  const std::string path = sys.RunDirectory() + "\\设置.INI";
  sys.AddFolder(sys.RunDirectory());
  sys.AddFile(path, text);

  std::set<std::string> sections{section, "歌词设置", ""}, keys{key, "服务器", ""};
  NamesIn(text, &sections, &keys);
  std::vector<std::pair<std::string, std::string>> before;
  for (const std::string& s : sections)
    for (const std::string& k : keys) before.push_back({s, k});
  std::vector<std::string> beforeValues;
  for (const auto& sk : before)
    beforeValues.push_back(player::ReadIniText(sys, path, sk.first, sk.second, kNone));

  std::string readable;
  const bool canRead = player::IniTextAsGbk(text, &readable);
  if (!player::WriteIniText(sys, path, section, key, value)) {
    FUZZ_CHECK(sys.FileBytes(path).value_or("") == text);
    return 0;
  }
  FUZZ_CHECK(canRead);
  // The file is written as GBK, and a GBK text whose bytes happen to be
  // valid multi-byte UTF-8 reads back as UTF-8 (an editor's UTF-8 file
  // without a mark is far likelier than such GBK).  Where the written file
  // is such a text, what it reads as is no longer what was written, so the
  // read-back properties hold only for the others.
  if (tk::IsMultiByteUtf8(sys.FileBytes(path).value_or(""))) return 0;
  FUZZ_CHECK(player::ReadIniText(sys, path, section, key, kNone) == value);
  for (size_t k = 0; k < before.size(); ++k) {
    if (before[k].first == section && before[k].second == key) continue;
    FUZZ_CHECK(player::ReadIniText(sys, path, before[k].first, before[k].second, kNone) ==
               beforeValues[k]);
  }
  // Setting the same value again changes nothing.
  const std::string once = sys.FileBytes(path).value_or("");
  FUZZ_CHECK(player::WriteIniText(sys, path, section, key, value));
  FUZZ_CHECK(sys.FileBytes(path).value_or("") == once);
  return 0;
}
