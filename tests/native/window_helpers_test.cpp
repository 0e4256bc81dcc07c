// What the windows share: the fade of the windows that fade, and their
// places saved on closing unless minimised.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lyrics/lyrics_download_window.h"
#include "player/settings_ini.h"
#include "player/window_place.h"
#include "test_app.h"

namespace {

using tk::Prop;

// The alpha values set on `window`, and whether it was visible at each.
struct Steps {
  std::vector<int> alphas;
  std::vector<bool> visible;
};
// Keeps only the steps of `window` from index `from` on, so steps before the mark and those of
// other windows are left out; the two vectors stay the same length, entry for entry.
Steps StepsOf(const TestApp& t, tk::NativeHandle window, size_t from) {
  Steps s;
  for (size_t i = from; i < t.ui.alphaSteps.size(); ++i) {
    if (t.ui.alphaSteps[i].window != window) continue;
    s.alphas.push_back(t.ui.alphaSteps[i].alpha);
    s.visible.push_back(t.ui.alphaSteps[i].visible);
  }
  return s;
}
// Counts by one from `first` to `last`, both included, up or down: Range(1, 4) is 1, 2, 3, 4 and
// Range(253, 0) is 254 values; equal ends give one value.
std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int a = first;; a += first < last ? 1 : -1) {
    v.push_back(a);
    if (a == last) break;
  }
  return v;
}

// The user's actions that open and close the window; the settings window opens and closes by the
// same button.
struct FadingWindow {
  const char* name;
  int id;
  std::function<void(TestApp&)> open, close;
};
const FadingWindow kFadingWindows[] = {
    {"settings", player::kSettingsWindow, [](TestApp& t) { t.Click("设置按钮"); },
     [](TestApp& t) { t.Click("设置按钮"); }},
    {"lyrics download", player::kLyricsDownloadWindow,
     [](TestApp& t) { lyrics::LoadLyricsDownloadWindow(t.app); },
     [](TestApp& t) { lyrics::CloseLyricsDownloadWindow(t.app); }},
};

TEST(WindowFade, InFromOneTo254ThenOutFrom253ToNothingWhileShown) {
  for (const FadingWindow& w : kFadingWindows) {
    TestApp t;
    t.Start();
    // Marked before opening, so the alpha steps of start-up are not taken for the fade-in.
    size_t mark = t.ui.alphaSteps.size();
    w.open(t);
    ASSERT_TRUE(t.ui.IsLoaded(w.id)) << w.name;
    // Taken while the window is loaded, since the fade-out steps are matched by this handle after
    // the window is gone.
    const tk::NativeHandle handle = t.ui.Handle(tk::ControlRef{w.id, 0});
    Steps in = StepsOf(t, handle, mark);
    EXPECT_EQ(in.alphas, Range(1, 254)) << w.name;  // and not 255: just short of opaque
    EXPECT_EQ(t.ui.GetInt(tk::ControlRef{w.id, 0}, Prop::Visible), 1) << w.name;

    // Marked again so the fade-in steps are not counted as fade-out ones.
    mark = t.ui.alphaSteps.size();
    w.close(t);
    EXPECT_FALSE(t.ui.IsLoaded(w.id)) << w.name;
    const Steps out = StepsOf(t, handle, mark);
    EXPECT_EQ(out.alphas, Range(253, 0)) << w.name;
    // Seen fading, not hidden first and then faded unseen.
    EXPECT_EQ(out.visible, std::vector<bool>(out.visible.size(), true)) << w.name;
  }
}

TEST(WindowPlace, SavedUnlessMinimisedAndAFailedWriteIsTold) {
  struct Case {
    const char* what;
    int left, top;
    bool readOnly;
    const char *savedLeft, *savedTop;  // "<none>": not written
    bool result;
  } cases[] = {
      {"on screen", 430, 310, false, "430", "310", true},
      {"off the top-left", -5, -20, false, "-5", "-20", true},
      {"minimised", -32000, -32000, false, "<none>", "<none>", true},
      {"top minimised only", 70, -32000, false, "<none>", "<none>", true},
      {"read-only file", 430, 310, true, "<none>", "<none>", false},
  };
  for (const Case& c : cases) {
    TestApp t;
    t.Start();
    const std::string settings = player::SettingsFilePath(t.app);
    // Read-only only for the save; writable again before the values are read back.
    t.sys.SetReadOnly(settings, c.readOnly);
    t.ui.SetPlace(t.Main(), c.left, c.top, 300, 200);
    const bool result = player::SaveWindowPlace(t.app, t.Main(), player::kSettingsWindowPlace);
    EXPECT_EQ(result, c.result) << c.what;
    t.sys.SetReadOnly(settings, false);
    // Read back by the file's own key names.
    EXPECT_EQ(player::ReadSetting(t.app, "界面布局", "设置窗口左边", "<none>"), c.savedLeft)
        << c.what;
    EXPECT_EQ(player::ReadSetting(t.app, "界面布局", "设置窗口顶边", "<none>"), c.savedTop)
        << c.what;
    // Only a top of -32000 counts as minimised: the case with left 70 and top -32000 is minimised,
    // and nothing of it is saved.
    EXPECT_EQ(player::WindowMinimised(t.app, t.Main()), c.top == -32000) << c.what;
  }
}

}  // namespace
