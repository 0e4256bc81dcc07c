// libFuzzer target: the settings INI.  The input gives a file's bytes and
// a section, key and value as the program writes them (well-formed GBK
// without line breaks; a key without "=").  Setting the key makes it read
// back as the value and changes no other key that reads from the file; a
// write that fails leaves the file as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "player/settings_ini.h"
#include "tests/fuzz/fuzz_check.h"
#include "toolkit/headless/headless.h"

namespace {

const char kNone[] = "\x01(none)";

// Section and key names the file might hold: every "[...]" and every text
// before a "=", the GBK-unaware way and trimmed (a superset is harmless).
void NamesIn(const std::string& text, std::set<std::string>* sections, std::set<std::string>* keys) {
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
      size_t c = 1;
      while (c < t.size() && t[c] != ']') c += (static_cast<unsigned char>(t[c]) >= 0x81 && c + 1 < t.size()) ? 2 : 1;
      if (c < t.size()) sections->insert(fuzz::TrimBlanks(t.substr(1, c - 1)));
    }
    const size_t eq = t.find('=');
    if (eq != std::string::npos) keys->insert(fuzz::TrimBlanks(t.substr(0, eq)));
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string section = fuzz::TrimBlanks(fuzz::CleanGbk(in.ConsumeRandomLengthString(40), "\r\n]"));
  std::string key = fuzz::TrimBlanks(fuzz::CleanGbk(in.ConsumeRandomLengthString(40), "\r\n="));
  while (!key.empty() && (key[0] == ';' || key[0] == '[')) key = fuzz::TrimBlanks(key.substr(1));
  const std::string value = fuzz::TrimBlanks(fuzz::CleanGbk(in.ConsumeRandomLengthString(80), "\r\n"));
  const std::string text = in.ConsumeRemainingBytesAsString();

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
  for (const auto& sk : before) beforeValues.push_back(player::ReadIniText(sys, path, sk.first, sk.second, kNone));

  if (!player::WriteIniText(sys, path, section, key, value)) {
    FUZZ_CHECK(sys.FileBytes(path).value_or("") == text);
    return 0;
  }
  FUZZ_CHECK(player::ReadIniText(sys, path, section, key, kNone) == value);
  for (size_t k = 0; k < before.size(); ++k) {
    if (before[k].first == section && before[k].second == key) continue;
    FUZZ_CHECK(player::ReadIniText(sys, path, before[k].first, before[k].second, kNone) == beforeValues[k]);
  }
  // Setting the same value again changes nothing.
  const std::string once = sys.FileBytes(path).value_or("");
  FUZZ_CHECK(player::WriteIniText(sys, path, section, key, value));
  FUZZ_CHECK(sys.FileBytes(path).value_or("") == once);
  return 0;
}
