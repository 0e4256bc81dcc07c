// The route table: which route an event runs, what the handler answers, the
// tables it refuses, and every window's own table against its form.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lyrics/lyrics_window.h"
#include "lyrics/lyrics_download_window.h"
#include "player/about_window.h"
#include "player/main_window.h"
#include "player/settings_window.h"
#include "player/song_search.h"
#include "toolkit/routes.h"

namespace {

using tk::ControlDesc;
using tk::Event;
using tk::EventKind;
using tk::Kind;

// What the routines saw, in order.
struct Log {
  std::vector<std::string> ran;
};

void Created(Log& log) { log.ran.push_back("created"); }
void WindowRightUp(Log& log) { log.ran.push_back("window right up"); }
void PlayClicked(Log& log) { log.ran.push_back("play clicked"); }
void PlayRightUp(Log& log) { log.ran.push_back("play right up"); }
void BoxKey(Log& log, int64_t key) { log.ran.push_back("box key " + std::to_string(key)); }
int64_t Closing(Log& log) {
  log.ran.push_back("closing");
  return 7;
}
int64_t SinkMessage(Log& log, int64_t a, int64_t b) {
  log.ran.push_back("sink " + std::to_string(a) + "," + std::to_string(b));
  return a * 100 + b;
}
void Other(Log& log) { log.ran.push_back("other"); }

const int kWindow = 90;

const tk::FormDesc& SmallForm() {
  static const tk::FormDesc form{kWindow,
                                 "SmallWindow",
                                 "small",
                                 100,
                                 100,
                                 0,
                                 nullptr,
                                 0,
                                 {
                                     ControlDesc{"播放", Kind::Button},
                                     ControlDesc{"编辑框", Kind::EditBox},
                                     ControlDesc{"标签", Kind::Label},
                                     ControlDesc{"-", Kind::MenuSeparator},
                                     ControlDesc{"-", Kind::MenuSeparator},
                                 }};
  return form;
}

const tk::RouteTable<Log>& SmallRoutes() {
  static const tk::RouteTable<Log> routes(SmallForm(),
                                          {
                                              {nullptr, EventKind::Created, Created},
                                              {nullptr, EventKind::CanBeClosed, Closing},
                                              {nullptr, EventKind::RightButtonUp, WindowRightUp},
                                              {"播放", EventKind::Clicked, PlayClicked},
                                              {"播放", EventKind::RightButtonUp, PlayRightUp},
                                              {"编辑框", EventKind::KeyPressed, BoxKey},
                                              {"标签", EventKind::Feedback, SinkMessage},
                                          });
  return routes;
}

tk::ControlRef Ref(int control) { return tk::ControlRef{kWindow, control}; }

TEST(Routes, AnEventRunsTheOneRouteOfItsControlAndKind) {
  struct Case {
    const char* what;
    Event event;
    std::vector<std::string> ran;
    int64_t answer;
  } cases[] = {
      {"window created", {EventKind::Created, Ref(0)}, {"created"}, 0},
      {"window close answers", {EventKind::CanBeClosed, Ref(0)}, {"closing"}, 7},
      {"window right button", {EventKind::RightButtonUp, Ref(0)}, {"window right up"}, 0},
      {"button click", {EventKind::Clicked, Ref(1)}, {"play clicked"}, 0},
      // The same kind from a control runs the control's route, not the window's.
      {"button right button", {EventKind::RightButtonUp, Ref(1)}, {"play right up"}, 0},
      {"key code passed", {EventKind::KeyPressed, Ref(2), 13}, {"box key 13"}, 0},
      {"message numbers and answer", {EventKind::Feedback, Ref(3), 4, 2}, {"sink 4,2"}, 402},
      // Nothing routed for these.
      {"label right button", {EventKind::RightButtonUp, Ref(3)}, {}, 0},
      {"kind of no route", {EventKind::Tick, Ref(1)}, {}, 0},
      {"window-level kind of a control route", {EventKind::Clicked, Ref(0)}, {}, 0},
      {"control-level kind of a window route", {EventKind::Created, Ref(1)}, {}, 0},
      {"control out of the form", {EventKind::Clicked, Ref(9)}, {}, 0},
      {"another window", {EventKind::Clicked, tk::ControlRef{kWindow + 1, 1}}, {}, 0},
      {"another window's close", {EventKind::CanBeClosed, tk::ControlRef{kWindow + 1, 0}}, {}, 0},
  };
  ASSERT_TRUE(SmallRoutes().Problems().empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    const tk::EventHandler handler = SmallRoutes().Handler(log);
    EXPECT_EQ(handler(c.event), c.answer);
    EXPECT_EQ(log.ran, c.ran);
  }
}

TEST(Routes, TablesThatLeaveItOpenWhatRunsAreRefused) {
  // One event runs one route; a table that names an event twice, a control
  // its form lacks or a control two of its controls share is refused.
  struct Case {
    const char* what;
    std::vector<tk::Route<Log>> routes;
    const char* problem;  // nullptr: accepted
  } cases[] = {
      {"one route each",
       {{"播放", EventKind::Clicked, PlayClicked}, {"播放", EventKind::Tick, Other}},
       nullptr},
      {"one control, one kind twice",
       {{"播放", EventKind::Clicked, PlayClicked}, {"播放", EventKind::Clicked, Other}},
       "two routes for one event of 播放"},
      {"the window, one kind twice",
       {{nullptr, EventKind::Created, Created}, {nullptr, EventKind::Created, Other}},
       "two routes for one event of (the window)"},
      {"a name the form lacks",
       {{"播放按钮", EventKind::Clicked, PlayClicked}},
       "no control named 播放按钮"},
      {"a name two controls share",
       {{"-", EventKind::MenuSelected, Other}},
       "two controls named -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<tk::RouteKey> keys;
    for (const tk::Route<Log>& r : c.routes) keys.push_back(r.key);
    std::vector<std::string> problems;
    tk::ResolveRoutes(SmallForm(), keys, &problems);
    if (!c.problem) {
      EXPECT_TRUE(problems.empty());
    } else {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_EQ(problems[0], c.problem);
    }
  }
}

TEST(RoutesDeathTest, AHandlerFromARefusedTableIsNeverMade) {
  // As with a control looked up by a wrong name: the first load of the
  // window stops the program instead of leaving a route that never runs.
  static const tk::RouteTable<Log> misspelt(SmallForm(),
                                            {{"播放按钮", EventKind::Clicked, PlayClicked}});
  ASSERT_EQ(misspelt.Problems().size(), 1u);
  Log log;
  EXPECT_DEATH(misspelt.Handler(log), "routes of SmallWindow: no control named");
}

// Every window of the program: its routes name controls its form holds once,
// and no event has two routes.
TEST(Routes, EveryWindowsTableFitsItsForm) {
  const std::vector<std::function<const tk::RouteTable<player::App>&()>> tables = {
      player::MainWindowRoutes,     player::AboutWindowRoutes,
      player::SettingsWindowRoutes, player::SongSearchWindowRoutes,
      lyrics::LyricsWindowRoutes,   lyrics::LyricsDownloadWindowRoutes,
  };
  for (const auto& table : tables) {
    const tk::RouteTable<player::App>& routes = table();
    SCOPED_TRACE(routes.Form().name);
    EXPECT_EQ(routes.Problems(), std::vector<std::string>{});
  }
}

// Every control a window's code looks up by name is found by that name
// alone: the forms hold no two controls of one name (menu separators aside,
// which nothing looks up).
TEST(Routes, EveryFormNamesEachControlOnce) {
  for (const tk::FormDesc* form :
       {&player::MainWindowForm(), &player::AboutWindowForm(), &player::SettingsWindowForm(),
        &player::SongSearchWindowForm(), &lyrics::LyricsWindowForm(),
        &lyrics::LyricsDownloadWindowForm()}) {
    SCOPED_TRACE(form->name);
    for (size_t i = 0; i < form->controls.size(); ++i) {
      if (form->controls[i].kind == Kind::MenuSeparator) continue;
      for (size_t j = 0; j < i; ++j) EXPECT_STRNE(form->controls[i].name, form->controls[j].name);
    }
  }
}

}  // namespace
