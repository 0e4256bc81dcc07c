#include "player/font_colour.h"

#include "lyrics/lyrics_window.h"
#include "player/main_window.h"

namespace player {

using lyrics::LyricsControl;
using lyrics::LyricsWindowLoaded;

void ApplyFontColour(App& app) {
  const int32_t colour = app.player.fontColour;
  for (const char* name : {"时间标签", "时间标签1", "音量百分比标签", "超级列表框1", "总时间标签",
                           "画板1", "没有播放标签"})
    app.ui.SetInt(MainControl(name), tk::Prop::TextColour, colour);
  if (!LyricsWindowLoaded(app)) return;
  for (const char* name : {"时间标签", "时间标签1", "画板1", "上一曲标签", "播放标签", "下一曲标签",
                           "置顶", "总时间标签", "斜杠标签", "标签", "没有找到2", "没有找到1",
                           "没有播放标签"})
    app.ui.SetInt(LyricsControl(name), tk::Prop::TextColour, colour);
}

}  // namespace player
