/*
 * Reads the colour files beside the program into the player's colour fields. Each loader stores
 * its defaults before looking at the file, so a missing or malformed file leaves those defaults in
 * place.
 */
#include "player/colours.h"

#include <vector>

#include "player/text_number.h"

namespace player {

void LoadColourPair(App& app, const std::string& path, int32_t* first, int32_t* second,
                    int32_t firstDefault, int32_t secondDefault) {
  *first = firstDefault;
  *second = secondDefault;
  if (!app.sys.FileExists(path)) return;
  std::string text;
  app.sys.ReadFile(path, &text);
  size_t cut = text.find("---");
  // Exactly one "---" is needed: "255---15527148" splits at 3 into "255" and "15527148", while
  // text with no "---" or a second one keeps both defaults.
  if (cut == std::string::npos || text.find("---", cut + 3) != std::string::npos) return;
  *first = TruncatedValue32(text.substr(0, cut));
  *second = TruncatedValue32(text.substr(cut + 3));
}

void LoadListColours(App& app, const std::string& file) {
  LoadColourPair(app, file.empty() ? app.sys.RunDirectory() + "\\背景颜色设置.INI" : file,
                 &app.player.playingRowTextColour, &app.player.playingRowBackColour, 255, 15527148);
}

void LoadSelectionColours(App& app, const std::string& file) {
  LoadColourPair(app, file.empty() ? app.sys.RunDirectory() + "\\选中颜色设置.INI" : file,
                 &app.player.selectedRowTextColour, &app.player.selectedRowBackColour, 16777215,
                 6316128);
}

void LoadFontColour(App& app, const std::string& file) {
  const std::string path = file.empty() ? app.sys.RunDirectory() + "\\字体颜色设置.INI" : file;
  app.player.fontColour = 6316128;
  if (!app.sys.FileExists(path)) return;
  std::string text;
  app.sys.ReadFile(path, &text);
  // Unlike the pair files, the whole text is read with no split at "---"; the default stays only
  // when the file is missing.
  app.player.fontColour = TruncatedValue32(text);
}

}  // namespace player
