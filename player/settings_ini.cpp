#include "player/settings_ini.h"

#include <algorithm>
#include <vector>

#include "toolkit/text_codec.h"
#include "player/text_number.h"
#include "toolkit/gbk.h"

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
  // The first "]" that is not the second byte of a character.
  const size_t close = tk::gbk::FindAscii(t, ']', 1);
  if (close == std::string::npos) return false;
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

const char kUnreadable[] = "设置文件的编码无法转换，设置不会保存，文件保持原样：";

// The settings file could not be read at start.
std::string UnreadAtStartText(const std::string& path, tk::ReadFault fault) {
  return "无法读取设置文件（" + ReadFaultText(fault) + "）：" + path +
         "\r\n本次运行按默认设置工作；为免丢失原有设置，设置不会保存，文件保持原样。";
}

enum class IniFile { Missing, Read, Unreadable, NotGbk };

// The file's text as GBK ("" when there is none); for a file that cannot
// be read whole (NotGbk), the lines that can be.  *fault: why a file that
// is there cannot be read (Unreadable).
IniFile ReadIniFile(tk::Platform& sys, const std::string& path, std::string* text,
                    tk::ReadFault* fault = nullptr) {
  text->clear();
  std::string bytes;
  tk::ReadFault why = tk::ReadFault::Other;
  if (fault) *fault = tk::ReadFault::None;
  if (!sys.ReadFile(path, &bytes, &why)) {  // there but not readable now (held...), or missing
    if (why == tk::ReadFault::Missing && !sys.FileExists(path)) return IniFile::Missing;
    if (fault) *fault = why == tk::ReadFault::Missing ? tk::ReadFault::Other : why;
    return IniFile::Unreadable;
  }
  if (IniTextAsGbk(bytes, text)) return IniFile::Read;
  *text = ReadableIniLines(bytes);
  return IniFile::NotGbk;
}

}  // namespace

bool IniTextAsGbk(const std::string& bytes, std::string* gbk) {
  auto startsWith = [&](const char* mark, size_t n) { return bytes.compare(0, n, mark, n) == 0; };
  bool oddByte = false;
  if (const std::optional<std::u16string> units = tk::Utf16OfMarkedBytes(bytes, &oddByte)) {
    if (oddByte || units->find(u'\0') != std::u16string::npos) return false;
    return tk::Utf16AsGbk(*units, gbk);
  }
  if (bytes.find('\0') != std::string::npos) return false;
  if (startsWith("\xEF\xBB\xBF", 3)) return tk::Utf8AsGbk(std::string_view(bytes).substr(3), gbk);
  if (tk::IsMultiByteUtf8(bytes)) return tk::Utf16AsGbk(tk::Utf8ToUtf16(bytes), gbk);
  *gbk = bytes;
  return true;
}

std::string ReadableIniLines(const std::string& bytes) {
  std::string out;
  std::string gbk;
  if (const std::optional<std::u16string> units = tk::Utf16OfMarkedBytes(bytes)) {
    for (size_t start = 0; start < units->size();) {
      size_t end = units->find(u'\n', start);
      if (end == std::u16string::npos) end = units->size();
      std::u16string_view line = std::u16string_view(*units).substr(start, end - start);
      if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
      if (line.find(u'\0') == std::u16string_view::npos && tk::Utf16AsGbk(line, &gbk))
        out += gbk + "\r\n";
      start = end + 1;
    }
    return out;
  }
  const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  std::vector<std::string> lines = SplitLines(marked ? bytes.substr(3) : bytes);
  lines.erase(
      std::remove_if(lines.begin(), lines.end(),
                     [](const std::string& l) { return l.find('\0') != std::string::npos; }),
      lines.end());
  // Without a mark the lines left are UTF-8 when they are as a whole, as
  // for a whole file.
  bool utf8 = marked;
  if (!marked) {
    std::string rest;
    for (const std::string& line : lines) rest += line + "\n";
    utf8 = tk::IsMultiByteUtf8(rest);
  }
  for (const std::string& line : lines) {
    if (!utf8)
      out += line + "\r\n";
    else if (tk::Utf8AsGbk(line, &gbk))
      out += gbk + "\r\n";
  }
  return out;
}

namespace {

// The values of `keys` in the first `section` of `text`; nullopt for a key
// it does not hold.
std::vector<std::optional<std::string>> FindIniValues(const std::string& text,
                                                      const std::string& section,
                                                      const std::vector<std::string>& keys) {
  std::vector<std::optional<std::string>> values(keys.size());
  bool inSection = false;
  for (const std::string& line : SplitLines(text)) {
    std::string name, k, v;
    if (SectionName(line, &name)) {
      if (inSection) break;  // only the first section of that name counts
      inSection = name == section;
    } else if (inSection && KeyOf(line, &k, &v)) {
      for (size_t i = 0; i < keys.size(); ++i)
        if (!values[i] && k == keys[i]) values[i] = v;
    }
  }
  return values;
}

// The text ReadIniText looks in: "" when the file cannot be read.
std::string ReadableIniText(tk::Platform& sys, const std::string& path) {
  std::string text;
  const IniFile file = ReadIniFile(sys, path, &text);
  return file == IniFile::Read || file == IniFile::NotGbk ? text : std::string();
}

}  // namespace

std::string ReadIniText(tk::Platform& sys, const std::string& path, const std::string& section,
                        const std::string& key, const std::string& defaultValue) {
  return FindIniValues(ReadableIniText(sys, path), section, {key})[0].value_or(defaultValue);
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
  const IniFile file = ReadIniFile(sys, path, &text);
  if (file != IniFile::Read && file != IniFile::Missing)
    return false;  // never lose what cannot be read
  return sys.WriteFile(path, SetIniText(text, section, key, value));  // a missing file starts empty
}

std::string SettingsFilePath(App& app) { return app.sys.RunDirectory() + "\\设置.INI"; }

std::string ReadSetting(App& app, const std::string& section, const std::string& key,
                        const std::string& defaultValue) {
  return ReadIniText(app.sys, SettingsFilePath(app), section, key, defaultValue);
}

std::vector<std::optional<std::string>> ReadSettings(App& app, const std::string& section,
                                                     const std::vector<std::string>& keys) {
  return FindIniValues(ReadableIniText(app.sys, SettingsFilePath(app)), section, keys);
}

bool SettingPresent(App& app, const std::string& section, const std::string& key) {
  // A value is one line of the file: it never holds a line break.
  const char kAbsent[] = "\n";
  return ReadSetting(app, section, key, kAbsent) != kAbsent;
}

int64_t ReadSettingNumber(App& app, const std::string& section, const std::string& key,
                          const std::string& defaultValue) {
  return TruncatedValue(ReadSetting(app, section, key, defaultValue));
}

bool WriteSetting(App& app, const std::string& section, const std::string& key,
                  const std::string& value) {
  const std::string path = SettingsFilePath(app);
  // What the file held when this run started is still unknown: writing the
  // run's values into it would replace the user's own.
  if (app.player.settingsUnreadAtStart != tk::ReadFault::None) {
    TellOnce(app, path, UnreadAtStartText(path, app.player.settingsUnreadAtStart));
    return false;
  }
  std::string text;
  tk::ReadFault fault;
  const IniFile file = ReadIniFile(app.sys, path, &text, &fault);
  if (file == IniFile::NotGbk) TellOnce(app, path, kUnreadable + path);
  if (file == IniFile::Unreadable) TellNotSavedUnreadable(app, path, fault);
  if (file != IniFile::Read && file != IniFile::Missing) return false;
  return SaveUserFile(app, path, SetIniText(text, section, key, value));
}

void KeepDamagedSettings(App& app) {
  const std::string path = SettingsFilePath(app);
  std::string bytes, text;
  tk::ReadFault why = tk::ReadFault::None;
  if (!app.sys.ReadFile(path, &bytes, &why)) {
    if (why == tk::ReadFault::Missing && !app.sys.FileExists(path)) return;  // a first run
    if (why == tk::ReadFault::Missing || why == tk::ReadFault::None) why = tk::ReadFault::Other;
    app.player.settingsUnreadAtStart = why;
    TellOnce(app, path, UnreadAtStartText(path, why));
    return;
  }
  if (IniTextAsGbk(bytes, &text)) return;
  tk::WriteFault fault;
  const std::optional<std::string> kept = KeepUnreadableCopy(app, path, bytes, "已损坏", &fault);
  if (!kept) {
    TellOnce(app, path,
             "设置文件已损坏：" + path + "\r\n无法另存一份原文件（" + WriteFaultText(fault) +
                 "），为免丢失，设置不会保存，文件保持原样。");
    return;
  }
  if (!SaveUserFile(app, path, ReadableIniLines(bytes))) return;  // told there
  TellOnce(app, path,
           "设置文件已损坏：" + path + "\r\n能读出的设置已保留，损坏的原文件已另存为：" + *kept);
}

}  // namespace player
