#include "player/settings_ini.h"

#include <vector>

#include "player/text_number.h"

namespace player {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The section a "[name]" line opens, or false for any other line.
bool SectionName(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = 1;  // the first "]" that is not the second byte of a character
  while (close < t.size() && t[close] != ']')
    close += (static_cast<unsigned char>(t[close]) >= 0x81 && close + 1 < t.size()) ? 2 : 1;
  if (close >= t.size()) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// The key of a "key=value" line, or false.
bool KeyOf(const std::string& line, std::string* key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(t.substr(0, eq));
  if (value) *value = Trim(t.substr(eq + 1));
  return true;
}

}  // namespace

std::string ReadIniText(tk::Platform& sys, const std::string& path, const std::string& section,
                        const std::string& key, const std::string& defaultValue) {
  std::string text;
  if (!sys.ReadFile(path, &text)) return defaultValue;
  bool inSection = false;
  for (const std::string& line : SplitLines(text)) {
    std::string name, k, v;
    if (SectionName(line, &name)) {
      if (inSection) break;  // only the first section of that name counts
      inSection = name == section;
    } else if (inSection && KeyOf(line, &k, &v) && k == key) {
      return v;
    }
  }
  return defaultValue;
}

std::string SetIniText(const std::string& fileText, const std::string& section,
                       const std::string& key, const std::string& value) {
  std::vector<std::string> lines = SplitLines(fileText);
  const std::string entry = key + "=" + value;
  // Find the section, the key's line in it and the section's last non-blank line.
  long sectionLine = -1, keyLine = -1, lastLine = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name, k;
    if (SectionName(lines[i], &name)) {
      if (sectionLine >= 0) break;
      if (name == section) sectionLine = lastLine = long(i);
    } else if (sectionLine >= 0) {
      if (!Trim(lines[i]).empty()) lastLine = long(i);
      if (KeyOf(lines[i], &k, nullptr) && k == key) {
        keyLine = long(i);
        break;
      }
    }
  }
  if (keyLine >= 0) {
    lines[size_t(keyLine)] = entry;
  } else if (sectionLine >= 0) {
    lines.insert(lines.begin() + lastLine + 1, entry);
  } else {
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

bool WriteIniText(tk::Platform& sys, const std::string& path, const std::string& section,
                  const std::string& key, const std::string& value) {
  std::string text;
  sys.ReadFile(path, &text);  // a missing file starts empty
  return sys.WriteFile(path, SetIniText(text, section, key, value));
}

std::string SettingsFilePath(App& app) { return app.sys.RunDirectory() + "\\设置.INI"; }

std::string ReadSetting(App& app, const std::string& section, const std::string& key,
                        const std::string& defaultValue) {
  return ReadIniText(app.sys, SettingsFilePath(app), section, key, defaultValue);
}

int64_t ReadSettingNumber(App& app, const std::string& section, const std::string& key,
                          const std::string& defaultValue) {
  return TruncatedValue(ReadSetting(app, section, key, defaultValue));
}

bool WriteSetting(App& app, const std::string& section, const std::string& key,
                  const std::string& value) {
  return WriteIniText(app.sys, SettingsFilePath(app), section, key, value);
}

}  // namespace player
