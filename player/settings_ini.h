// INI files ("[section]" lines and "key=value" lines) read and written as
// GBK bytes over the platform's file calls, so they behave the same on any
// system code page.  Sections and keys are compared byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "player/app.h"

namespace player {

// The text of an INI file as GBK.  A file that a modern editor saved as
// UTF-16 (LE or BE, with its byte-order mark) or UTF-8 (with a mark, or
// without one when it is valid UTF-8 holding at least one multi-byte
// sequence) is converted; any other file is GBK already.  False when the
// text cannot be held as GBK without losing a character (and for zero
// bytes, which no GBK text holds, such as UTF-16 without a mark): such a
// file can be neither read nor rewritten.
bool IniTextAsGbk(const std::string& bytes, std::string* gbk);

// The value of `key` in `section` of the file at `path`; `defaultValue`
// when the file, the section or the key is missing, or the file cannot be
// read as GBK text.
std::string ReadIniText(tk::Platform& sys, const std::string& path, const std::string& section,
                        const std::string& key, const std::string& defaultValue);
// Sets `key` in `section`: replaces its line, or appends the key at the end
// of its section, or appends the section at the end of the file.  Other
// lines stay as they are; lines end in CR LF; the file is written as GBK.
// False, and the file untouched, when it cannot be written or exists but
// cannot be read (see IniTextAsGbk).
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
// As WriteIniText on the settings file; a file that cannot be read or is
// read-only is left as it is, and the user is told once a run.
bool WriteSetting(App& app, const std::string& section, const std::string& key,
                  const std::string& value);

// Writes one of the user's files (settings, playlist) through the platform.
// When the user made it read-only it stays as it is, the write fails, and
// the user is told once a run per file.
bool SaveUserFile(App& app, const std::string& path, const std::string& bytes);

}  // namespace player
