// INI files ("[section]" lines and "key=value" lines) read and written as
// GBK bytes over the platform's file calls, so they behave the same on any
// system code page.  Sections and keys are compared byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "player/app.h"

namespace player {

// The value of `key` in `section` of the file at `path`; `defaultValue`
// when the file, the section or the key is missing.
std::string ReadIniText(tk::Platform& sys, const std::string& path, const std::string& section,
                        const std::string& key, const std::string& defaultValue);
// Sets `key` in `section`: replaces its line, or appends the key at the end
// of its section, or appends the section at the end of the file.  Other
// lines stay as they are; lines end in CR LF.  False when the file cannot
// be written.
bool WriteIniText(tk::Platform& sys, const std::string& path, const std::string& section,
                  const std::string& key, const std::string& value);
// Changes a file's text as WriteIniText would (for tests and batch writes).
std::string SetIniText(const std::string& fileText, const std::string& section,
                       const std::string& key, const std::string& value);

// The settings file: run directory + "\设置.INI".
std::string SettingsFilePath(App& app);
std::string ReadSetting(App& app, const std::string& section, const std::string& key,
                        const std::string& defaultValue = "");
// The setting as a number (truncated toward zero; 0 when it is no number).
int64_t ReadSettingNumber(App& app, const std::string& section, const std::string& key,
                          const std::string& defaultValue = "");
bool WriteSetting(App& app, const std::string& section, const std::string& key,
                  const std::string& value);

}  // namespace player
