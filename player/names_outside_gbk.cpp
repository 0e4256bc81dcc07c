/*
 * Builds the warning about names GBK cannot write; TellNamesOutsideGbk shows it with an OK button
 * and does nothing for an empty list.
 */
#include "player/names_outside_gbk.h"

#include <algorithm>

#include "toolkit/gbk.h"

namespace player {

std::string NamesOutsideGbkText(const std::vector<std::string>& names, const char* refused) {
  const bool folders = std::any_of(names.begin(), names.end(), [](const std::string& name) {
    // A name is a folder when the last backslash is its final byte, as in "D:\a\"; empty names are
    // skipped, since size() - 1 would wrap.
    return !name.empty() && tk::gbk::FindLastAscii(name, '\\') == name.size() - 1;
  });
  std::string text = "以下" + std::to_string(names.size()) +
                     (folders ? "个文件或文件夹" : "个文件") +
                     "的名称中有本播放器无法识别的字符（显示为“?”），" + refused + "：\n";
  for (size_t i = 0; i < names.size() && i < kMaxNamesShown; ++i) text += names[i] + "\n";
  // With 13 names, the first 10 are listed and the next line reads "……另有3个".
  if (names.size() > kMaxNamesShown)
    text += "……另有" + std::to_string(names.size() - kMaxNamesShown) + "个\n";
  text += "请把名称中的这些字符改掉后再添加。";
  return text;
}

void TellNamesOutsideGbk(App& app, const std::vector<std::string>& names, const char* refused) {
  if (names.empty()) return;
  app.ui.MessageBox(NamesOutsideGbkText(names, refused), tk::MbOk | tk::MbIconWarning, nullptr);
}

}  // namespace player
