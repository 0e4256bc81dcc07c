// INI files ("[section]" lines and "key=value" lines) read and written as
// GBK bytes over the platform's file calls, so they behave the same on any
// system code page.  Sections and keys are compared byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/app.h"
#include "player/user_files.h"

namespace player {

// The text of an INI file as GBK.  A file that a modern editor saved as
// UTF-16 (LE or BE, with its byte-order mark) or UTF-8 (with a mark, or
// without one when it is valid UTF-8 holding at least one multi-byte
// sequence) is converted; any other file is GBK already.  False when the
// text cannot be held as GBK without losing a character (and for zero
// bytes, which no GBK text holds, such as UTF-16 without a mark): such a
// file can be neither read nor rewritten.
bool IniTextAsGbk(const std::string& bytes, std::string* gbk);
// What can be read of a file that IniTextAsGbk refuses (a few damaged
// bytes, a character beyond GBK): its lines that convert whole, as GBK,
// each ending in CR LF; lines holding a zero byte, a broken sequence or a
// character beyond GBK are left out.
std::string ReadableIniLines(const std::string& bytes);

// The value of `key` in `section` of the file at `path`; `defaultValue`
// when the file, the section or the key is missing, or the key's line
// cannot be read as GBK text (ReadableIniLines).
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

// The sections and keys of the settings file.  Each is written here only;
// every reader and writer names it by these constants, so a key cannot be
// read under one spelling and written under another.
//
// [界面布局]: the saved place (left, top) of each window, and the volume.
inline constexpr char kLayoutSection[] = "界面布局";
struct PlaceKeys {
  const char* left;
  const char* top;
};
inline constexpr PlaceKeys kMainWindowPlace = {"启动窗口左边", "启动窗口顶边"};
inline constexpr PlaceKeys kLyricsWindowPlace = {"歌词窗口左边", "歌词窗口顶边"};
inline constexpr PlaceKeys kSettingsWindowPlace = {"设置窗口左边", "设置窗口顶边"};
inline constexpr PlaceKeys kLyricsDownloadWindowPlace = {"歌词下载窗口左边", "歌词下载窗口顶边"};
inline constexpr char kVolumeKey[] = "音量位置";
// The key of both yes/no sections below; it ends in a full-width colon.
inline constexpr char kAnswerKey[] = "是否：";
// [是否启动播放] 是否： "是" / "否": start playing at start-up.
inline constexpr char kAutoPlaySection[] = "是否启动播放";
// [歌词启动窗口] 是否： "假" while the lyrics window is open, "真" once closed.
inline constexpr char kLyricsWindowOpenSection[] = "歌词启动窗口";
// [皮肤选择] 第几: the skin's number.
inline constexpr char kSkinSection[] = "皮肤选择";
inline constexpr char kSkinKey[] = "第几";
// [列表文件] 模式: the play mode's name.
inline constexpr char kPlayModeSection[] = "列表文件";
inline constexpr char kPlayModeKey[] = "模式";
// [歌词设置] 目录 (the lyrics folder) and 服务器 (the lyrics service's host).
inline constexpr char kLyricsSection[] = "歌词设置";
inline constexpr char kLyricsFolderKey[] = "目录";
inline constexpr char kServiceHostKey[] = "服务器";
// [关于窗口] 解码器下载地址: the decoder download page.
inline constexpr char kCodecDownloadSection[] = "关于窗口";
inline constexpr char kCodecDownloadKey[] = "解码器下载地址";
// [查找选项] 当前为: the song search's mode.
inline constexpr char kSearchOptionSection[] = "查找选项";
inline constexpr char kSearchOptionKey[] = "当前为";

std::string ReadSetting(App& app, const std::string& section, const std::string& key,
                        const std::string& defaultValue = "");
// The values of `keys` in `section`, from one read of the settings file;
// nullopt for a key it does not hold (or when it cannot be read).
std::vector<std::optional<std::string>> ReadSettings(App& app, const std::string& section,
                                                     const std::vector<std::string>& keys);
// True when the settings file holds the key (even with an empty value).
bool SettingPresent(App& app, const std::string& section, const std::string& key);
// The setting as a number (truncated toward zero; 0 when it is no number).
int64_t ReadSettingNumber(App& app, const std::string& section, const std::string& key,
                          const std::string& defaultValue = "");
// As WriteIniText on the settings file; a file that cannot be read whole is
// left as it is, and so is one that cannot be written, and the user is told
// once a run which file and why (user_files.h).  Nothing is written in a
// run that could not read the file at its start.
bool WriteSetting(App& app, const std::string& section, const std::string& key,
                  const std::string& value);

// At start: a settings file that is there but cannot be read at all (held
// open by another program without sharing, a folder in its place) is told,
// with the reason, and not written this run: the run goes on with the
// defaults, and the user's own settings are kept for the next.
//
// A settings file that cannot be read whole (damaged bytes, a
// character beyond GBK) is kept beside it as it is ("设置(已损坏).INI"),
// then replaced by the settings that could be read, so that they hold and
// later changes are saved; the user is told.  When no copy can be kept the
// file stays as it is and is not written this run.
void KeepDamagedSettings(App& app);

}  // namespace player
