// A started player for the lyrics tests, with the lyrics window at hand.
#pragma once

#include <string>
#include <vector>

#include "lyrics/lyrics_window.h"
#include "player/settings_ini.h"
#include "test_app.h"

struct LyricsApp : TestApp {
  LyricsApp() = default;
  // Starts the player (first run unless the test set files up before).
  void StartPlayer() { Start(); }

  static tk::ControlRef L(const char* name) { return lyrics::LyricsControl(name); }
  static tk::ControlRef LyricsWindow() { return tk::ControlRef{player::kLyricsWindow, 0}; }
  bool Open() { return ui.IsLoaded(player::kLyricsWindow); }
  std::string LText(const char* name) { return ui.GetText(L(name), tk::Prop::Caption); }
  int64_t LInt(const char* name, tk::Prop prop) { return ui.GetInt(L(name), prop); }
  std::string Setting(const char* section, const char* key) {
    return player::ReadSetting(app, section, key, "<none>");
  }

  // The eleven line labels top to bottom: five before, the current line,
  // five after.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int k = 1; k <= 11; ++k) lines.push_back(LText(("透明标签" + std::to_string(k)).c_str()));
    return lines;
  }
  // The eleven labels for `current` (" " = blank) with `below` after it and
  // `above` before it (nearest first).
  static std::vector<std::string> Expect(std::vector<std::string> above, std::string current,
                                         std::vector<std::string> below) {
    std::vector<std::string> lines(11, " ");
    for (size_t k = 0; k < above.size(); ++k) lines[4 - k] = above[k];
    lines[5] = current;
    for (size_t k = 0; k < below.size(); ++k) lines[6 + k] = below[k];
    return lines;
  }
};
