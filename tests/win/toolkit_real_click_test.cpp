// Real mouse input on the program's own forms: a click through the system's
// input queue (SendInput at the control's place on the screen) reaches the
// control the user sees there and runs its event, also where labels of a
// form overlap (the lyrics window's links lie over its lyric lines, the
// search window's not-found label lies beneath its mode buttons).
// The forms are loaded with a handler that only records what arrives, so a
// click that lands on the wrong control shows as the wrong event source.
#include <gtest/gtest.h>

#include "toolkit/win32/win_api.h"

#include <ostream>
#include <string>
#include <vector>

#include "lyrics/lyrics_window.h"
#include "player/about_window.h"
#include "player/song_search.h"
#include "tests/win/real_input.h"
#include "tests/win/player_fixture.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

using real_input::MouseAt;

using tk::EventKind;

// One click: on `control` of `form` (a point of the control, its own
// coordinates; -1 for its middle), after the controls in `show` were shown
// and those in `hide` hidden, must raise `expected` on that control.
struct ClickCase {
  const tk::FormDesc& (*form)();
  const char* control;
  EventKind expected;
  bool right;
  std::vector<const char*> show, hide;
  int x = -1, y = -1;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.form().name << " " << c.control; }

class RealClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(RealClicks, ReachTheControlSeenAtTheirPlace) {
  const ClickCase& c = GetParam();
  const tk::FormDesc& form = c.form();
  tk::Win32Toolkit ui;
  std::vector<tk::Event> events;
  ui.LoadWindow(form, [&](const tk::Event& e) -> int64_t {
    if (e.kind != EventKind::Changed && e.kind != EventKind::Tick) events.push_back(e);
    return 0;
  });
  ASSERT_TRUE(ui.IsLoaded(form.id));
  for (const char* name : c.show) ui.SetInt(tk::Find(form, name), tk::Prop::Visible, 1);
  for (const char* name : c.hide) ui.SetInt(tk::Find(form, name), tk::Prop::Visible, 0);
  HWND window = static_cast<HWND>(ui.Handle(tk::ControlRef{form.id, 0}));
  // In front of everything, well inside the screen.
  SetWindowPos(window, HWND_TOPMOST, 120, 120, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window);
  const tk::ControlRef target = tk::Find(form, c.control);
  HWND control = static_cast<HWND>(ui.Handle(target));
  ASSERT_NE(control, nullptr);
  ASSERT_TRUE(IsWindowVisible(control));
  RECT r;
  GetWindowRect(control, &r);
  POINT p = {c.x >= 0 ? r.left + c.x : (r.left + r.right) / 2,
             c.y >= 0 ? r.top + c.y : (r.top + r.bottom) / 2};
  // Nothing pending from the loading before the click.
  wintest::Pump(ui, 50);
  events.clear();

  MouseAt(p.x, p.y, 0);
  ASSERT_TRUE(wintest::PumpUntil(
      ui,
      [&] {
        POINT at;
        return GetCursorPos(&at) && at.x == p.x && at.y == p.y;
      },
      5000))
      << "the pointer did not get there";
  MouseAt(p.x, p.y, c.right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  MouseAt(p.x, p.y, c.right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  auto arrived = [&] {
    for (const tk::Event& e : events)
      if (e.kind == c.expected) return true;
    return false;
  };
  EXPECT_TRUE(wintest::PumpUntil(ui, arrived, 5000));
  // Every mouse event of the click went to the control seen there.
  bool any = false;
  for (const tk::Event& e : events) {
    if (e.kind != EventKind::LeftButtonDown && e.kind != EventKind::LeftButtonUp &&
        e.kind != EventKind::RightButtonUp && e.kind != EventKind::Clicked)
      continue;
    any = true;
    const tk::ControlDesc* got = tk::Describe(form, e.source);
    EXPECT_EQ(e.source, target) << "the click went to " << (got ? got->name : "the window")
                                << " (event " << int(e.kind) << ")";
  }
  EXPECT_TRUE(any);
  ui.DestroyWindow(form.id);
}

const tk::FormDesc& Lyrics() { return lyrics::LyricsWindowForm(); }
const tk::FormDesc& About() { return player::AboutWindowForm(); }
const tk::FormDesc& Search() { return player::SongSearchWindowForm(); }

// The lyrics window as a song without lyrics leaves it: the banner hidden,
// the two links shown over the lyric lines.
const std::vector<const char*> kLinksShown = {"没有找到1", "没有找到2"};
const std::vector<const char*> kBannerHidden = {"标签"};

const ClickCase kCases[] = {
    {Lyrics, "没有找到1", EventKind::LeftButtonDown, false, kLinksShown, kBannerHidden},
    {Lyrics, "没有找到2", EventKind::LeftButtonUp, false, kLinksShown, kBannerHidden},
    {Lyrics, "没有找到1", EventKind::RightButtonUp, true, kLinksShown, kBannerHidden},
    {Lyrics, "没有找到2", EventKind::RightButtonUp, true, kLinksShown, kBannerHidden},
    {Lyrics, "上一曲标签", EventKind::LeftButtonDown, false, {}, {}},
    {Lyrics, "播放标签", EventKind::LeftButtonDown, false, {}, {}},
    {Lyrics, "下一曲标签", EventKind::LeftButtonDown, false, {}, {}},
    {Lyrics, "置顶", EventKind::LeftButtonUp, false, {}, {}},
    {Lyrics, "标签", EventKind::RightButtonUp, true, {}, {}},
    {Lyrics, "透明标签6", EventKind::RightButtonUp, true, {}, kBannerHidden},
    {Lyrics, "透明标签15", EventKind::RightButtonUp, true, {"透明标签15"}, kBannerHidden},
    // The about window's text, beside its link and over it.
    {About, "透明标签1", EventKind::LeftButtonDown, false, {}, {}, 300, 20},
    {About, "超级链接框1", EventKind::Clicked, false, {}, {}},
    // The mode buttons answer while the not-found label shows.
    {Search, "单选框1", EventKind::Clicked, false, {"找不到标签"}, {}, 6, -1},
    {Search, "单选框2", EventKind::Clicked, false, {"找不到标签"}, {}, 6, -1},
};

std::string CaseName(const ::testing::TestParamInfo<ClickCase>& info) {
  return std::string(info.param.form().name) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Forms, RealClicks, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
