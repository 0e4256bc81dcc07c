// The main window's form, and where a form places its controls.
#include <gtest/gtest.h>

#include <cstring>

#include "player/main_window.h"

namespace {

using tk::Kind;

// Checks the window's caption and size, then each visible control's kind, place, size and text by
// name.
TEST(MainWindowForm, WindowAndControls) {
  const tk::FormDesc& f = player::MainWindowForm();
  EXPECT_EQ(f.id, player::kMainWindow);
  EXPECT_STREQ(f.caption, "Orvik音乐播放器");
  EXPECT_EQ(f.width, 307);
  EXPECT_EQ(f.height, 516);

  struct Expected {
    const char* name;
    Kind kind;
    int x, y, w, h;
    const char* text;
  } controls[] = {
      {"播放暂停按钮", Kind::Button, 59, 6, 49, 23, "播放"},
      {"上一曲按钮", Kind::Button, 9, 6, 49, 23, "上一曲"},
      {"下一曲按钮", Kind::Button, 109, 6, 49, 23, "下一曲"},
      {"停止按钮", Kind::Button, 159, 6, 49, 23, "停止"},
      {"录音按钮", Kind::Button, 209, 6, 49, 23, "录音"},
      {"添加按钮", Kind::Button, 5, 73, 49, 23, "添加"},
      {"删除按钮", Kind::Button, 56, 73, 46, 23, "删除"},
      {"模式按钮", Kind::Button, 103, 73, 46, 23, "模式"},
      {"查找按钮", Kind::Button, 150, 73, 44, 23, "查找"},
      {"设置按钮", Kind::Button, 195, 73, 49, 23, "设置"},
      {"歌词按钮", Kind::Button, 246, 73, 49, 23, "歌词开"},
      {"关于按钮", Kind::Button, 80, 152, 48, 23, "关于"},
      {"时间标签1", Kind::TransparentLabel, 5, 49, 65, 24, "正在播放："},
      {"时间标签", Kind::TransparentLabel, 8, 30, 46, 24, "00:00"},
      {"总时间标签", Kind::TransparentLabel, 228, 34, 36, 16, "00:00"},
      {"音量百分比标签", Kind::TransparentLabel, 271, 54, 30, 16, ""},
      {"没有播放标签", Kind::TransparentLabel, 72, 55, 144, 12, "没有播放"},
      {"歌曲名标签", Kind::TransparentLabel, 40, 175, 96, 16, "歌曲名标签"},
      {"画板1", Kind::Canvas, 64, 54, 192, 14, ""},
      {"歌曲进度条", Kind::TrackBar, 41, 34, 180, 13, ""},
      {"音量大小", Kind::VerticalTrackBar, 272, 7, 13, 46, ""},
      {"超级列表框1", Kind::ListView, 5, 101, 288, 358, ""},
      {"标签1", Kind::Label, 83, 192, 48, 48, ""},
      {"标签2", Kind::Label, 171, 208, 56, 48, ""},
  };
  for (const Expected& e : controls) {
    SCOPED_TRACE(e.name);
    const tk::ControlDesc* d = tk::Describe(f, tk::Find(f, e.name));
    // Stops this case when the name is not found, since the checks below read through the pointer.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->kind, e.kind);
    EXPECT_EQ(d->x, e.x);
    EXPECT_EQ(d->y, e.y);
    EXPECT_EQ(d->width, e.w);
    EXPECT_EQ(d->height, e.h);
    EXPECT_STREQ(d->text, e.text);
  }
  // The song list shows two columns, number first and name second.
  const tk::ControlDesc* list = tk::Describe(f, tk::Find(f, "超级列表框1"));
  ASSERT_EQ(list->columns.size(), 2u);
  EXPECT_STREQ(list->columns[0], "歌曲编号");
  EXPECT_STREQ(list->columns[1], "歌曲名称");

  // Controls with no place on screen; only the list timer has a nonzero period, 10.
  struct Other {
    const char* name;
    Kind kind;
    int period;
  } others[] = {
      {"播放时间时钟", Kind::Timer, 0},    {"歌曲滚动时钟", Kind::Timer, 0},
      {"列表时钟", Kind::Timer, 10},       {"录音时钟", Kind::Timer, 0},
      {"媒体播放1", Kind::MediaPlayer, 0}, {"录音1", Kind::WaveRecorder, 0},
  };
  for (const Other& o : others) {
    // Unlike the visible controls, these lookups are not checked for null before use.
    const tk::ControlDesc* d = tk::Describe(f, tk::Find(f, o.name));
    EXPECT_EQ(d->kind, o.kind) << o.name;
    EXPECT_EQ(d->period, o.period) << o.name;
  }
}

TEST(MainWindowForm, MenusInOrder) {
  // Each menu entry as "parent/name" ("-" a separator), in form order.
  std::vector<std::string> entries;
  for (const tk::ControlDesc& d : player::MainWindowForm().controls) {
    if (d.kind != Kind::Menu && d.kind != Kind::MenuItem && d.kind != Kind::MenuSeparator) continue;
    // Separators have no name worth comparing, so they show as "-", and menus are bracketed to
    // tell a submenu such as "编辑/[播放控制]" from an item.
    std::string name = d.kind == Kind::MenuSeparator ? "-" : d.name;
    if (d.kind == Kind::Menu) name = "[" + name + "]";
    // A top-level menu has a null parent, so its entry starts with "/".
    entries.push_back(std::string(d.parent ? d.parent : "") + "/" + name);
  }
  // clang-format off
  const std::vector<std::string> expected = {
      "/[添加]", "添加/添加文件(&F)", "添加/添加目录(&P)", "添加/-", "添加/刷新列表(&E)",
      "/[删除]", "删除/移除选中(&D)", "删除/移除所有(&A)", "删除/去除重复(&S)", "删除/-",
      "删除/删除到回收站(&P)", "删除/-", "删除/定位文件(&K)",
      "/[模式]", "模式/单曲循环(&S)", "模式/列表循环(&N)", "模式/顺序播放(&C)", "模式/随机播放(&R)",
      "/[编辑]", "编辑/[播放控制]", "播放控制/播放", "播放控制/上一曲", "播放控制/下一曲",
      "播放控制/停止", "播放控制/录音", "编辑/软件设置(&O)", "编辑/重置窗口(&Z)", "编辑/退出(ESC)",
  };
  // clang-format on
  EXPECT_EQ(entries, expected);
  // Captions are the item texts.
  for (const tk::ControlDesc& d : player::MainWindowForm().controls) {
    // Each menu item must carry its name as its caption.
    if (d.kind == Kind::MenuItem) {
      EXPECT_STREQ(d.text, d.name);
    }
  }
}

TEST(MainWindowForm, NamesAreUnique) {
  const tk::FormDesc& f = player::MainWindowForm();
  for (size_t i = 0; i < f.controls.size(); ++i) {
    // The outer loop skips separators, so two separators are never compared, but a separator is
    // still compared against each earlier control that is not one.
    if (f.controls[i].kind == Kind::MenuSeparator) continue;
    for (size_t j = i + 1; j < f.controls.size(); ++j)
      EXPECT_STRNE(f.controls[i].name, f.controls[j].name);
  }
}

}  // namespace

// A control's place in its window adds the places of the group boxes it sits
// in, outwards; a box that names no box, itself, or a ring of boxes ends.
TEST(FormPlace, AddsTheGroupBoxesOutwards) {
  // A small form that holds only the controls needed for the placement cases.
  tk::FormDesc form{9,
                    "T",
                    "T",
                    300,
                    200,
                    0,
                    nullptr,
                    0,
                    {tk::Placed("outer", tk::Kind::GroupBox, 10, 20, 200, 150),
                     tk::Placed("inner", tk::Kind::GroupBox, 5, 6, 100, 80),
                     tk::Placed("button", tk::Kind::Button, 1, 2, 30, 20),
                     tk::Placed("loose", tk::Kind::Button, 7, 8, 30, 20),
                     tk::Placed("ringA", tk::Kind::GroupBox, 1, 1, 10, 10),
                     tk::Placed("ringB", tk::Kind::GroupBox, 2, 2, 10, 10),
                     tk::Placed("self", tk::Kind::GroupBox, 3, 3, 10, 10)}};
  // inner sits in outer, and button sits in inner.
  form.controls[1].parent = "outer";
  form.controls[2].parent = "inner";
  // loose names a box the form does not hold, so its own place stands.
  form.controls[3].parent = "nowhere";
  // ringA and ringB name each other, and self names itself.
  form.controls[4].parent = "ringB";
  form.controls[5].parent = "ringA";
  form.controls[6].parent = "self";
  const struct {
    int index, x, y;
  } cases[] = {{0, 10, 20}, {1, 15, 26}, {2, 16, 28}, {3, 7, 8}, {6, 3, 3}};
  for (const auto& c : cases) {
    const tk::FormPoint p = tk::PlaceInWindow(form, form.controls[size_t(c.index)]);
    EXPECT_EQ(p.x, c.x) << form.controls[size_t(c.index)].name;
    EXPECT_EQ(p.y, c.y) << form.controls[size_t(c.index)].name;
  }
  // Only returning is checked here; ringA's place is not compared.
  tk::PlaceInWindow(form, form.controls[4]);  // the ring: returns at all
}
