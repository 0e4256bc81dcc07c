// The lyric lines of the lyrics window: the eleven labels around the line
// at the play position, written only where their text changes.
#include "lyrics/lyrics_display.h"

#include <algorithm>
#include <string>
#include <vector>

#include "player/app.h"
#include "player/main_window.h"

namespace lyrics {

using player::App;
using tk::Prop;

namespace {

int64_t PlayerPositionMs(App& app) {
  return app.ui.Player(player::MainControl(player::main_form::kMediaPlayer)).PositionMs();
}

bool LabelsShown(App& app) {
  return !app.lyrics.currentLyricLabel.IsNull() &&
         app.ui.IsLoaded(app.lyrics.currentLyricLabel.window);
}

}  // namespace

int UpdateLyricsAtPosition(App& app, int64_t positionMs, bool force) {
  auto& L = app.lyrics;
  if (L.lyricTimes.empty() || !LabelsShown(app)) return 0;
  // The number of times not after the position (the times ascend).
  const int32_t index =
      int32_t(std::upper_bound(L.lyricTimes.begin(), L.lyricTimes.end(), positionMs,
                               [](int64_t pos, int32_t t) { return pos < int64_t(t); }) -
              L.lyricTimes.begin());
  if (index != L.shownLyricIndex || force) {
    ShowLyricLinesAround(app, index);
    L.shownLyricIndex = index;
  }
  return 1;
}

namespace {

// Shows `texts` (top to bottom) in the line labels, writing only the labels
// whose text differs from what they show.
void WriteLyricLines(App& app, const std::vector<std::string>& texts) {
  auto& L = app.lyrics;
  std::vector<tk::ControlRef> labels(L.lyricLabelsAbove.rbegin(), L.lyricLabelsAbove.rend());
  labels.push_back(L.currentLyricLabel);
  labels.insert(labels.end(), L.lyricLabelsBelow.begin(), L.lyricLabelsBelow.end());
  const bool known = L.shownLineTexts.size() == labels.size();
  for (size_t k = 0; k < labels.size() && k < texts.size(); ++k) {
    if (known && L.shownLineTexts[k] == texts[k]) continue;
    app.ui.SetText(labels[k], Prop::Caption, texts[k]);
  }
  L.shownLineTexts = texts;
  L.shownLineTexts.resize(labels.size());
}

}  // namespace

void ShowLyricLinesAround(App& app, int32_t index) {
  auto& L = app.lyrics;
  if (!LabelsShown(app)) return;
  const int64_t n = int64_t(L.lyricTexts.size());
  auto line = [&](int64_t k) -> std::string {
    return k >= 1 && k <= n ? L.lyricTexts[size_t(k - 1)] : std::string(" ");
  };
  std::vector<std::string> texts;
  for (size_t k = L.lyricLabelsAbove.size(); k >= 1; --k)
    texts.push_back(line(int64_t(index) - int64_t(k)));
  texts.push_back(line(index));
  for (size_t k = 1; k <= L.lyricLabelsBelow.size(); ++k)
    texts.push_back(line(int64_t(index) + int64_t(k)));
  WriteLyricLines(app, texts);
}

void ClearLyricLines(App& app) {
  auto& L = app.lyrics;
  if (!LabelsShown(app)) return;
  WriteLyricLines(
      app, std::vector<std::string>(L.lyricLabelsAbove.size() + 1 + L.lyricLabelsBelow.size()));
}

void LyricsWindowSyncTimerTick(App& app) {
  UpdateLyricsAtPosition(app, PlayerPositionMs(app), true);
}

}  // namespace lyrics
