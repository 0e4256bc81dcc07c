// A small window with one control of each kind, loaded with the Win32
// toolkit layer, and a log of the events it raised.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/win32/win32_toolkit.h"

namespace wintest {

using tk::ControlDesc;
using tk::Kind;

// Builds a placed control through tk::Placed and sets its parent by name; a null parent leaves the
// control directly on the window, while menu items, the nested menu and the check box name their
// owner.
inline ControlDesc Make(const char* name, Kind kind, int x, int y, int w, int h,
                        const char* text = "", const char* parent = nullptr) {
  ControlDesc d = tk::Placed(name, kind, x, y, w, h, text);
  d.parent = parent;
  return d;
}

// A timer needs no placement, so only its kind and `period` are set; the form's own timer below
// leaves `period` at its default.
inline ControlDesc Timer(const char* name, int period) {
  ControlDesc d{name, Kind::Timer};
  d.period = period;
  return d;
}

// Built once in a function-local static, so every call returns the same object and the references
// found by name stay the same for the whole run.
inline const tk::FormDesc& TestForm() {
  static const tk::FormDesc form = [] {
    // The list covers the button at (10,100), and the canvas takes the same rectangle as the label
    // placed first, which gives tests controls that lie under others.
    ControlDesc list = Make("列表", Kind::ListView, 5, 60, 280, 150);
    list.columns = {"歌曲编号", "歌曲名称"};
    list.columnWidths = {60, 200};
    ControlDesc timer{"时钟", Kind::Timer};
    ControlDesc combo = Make("组合框", Kind::ComboBox, 200, 5, 80, 20, "皮肤1");
    combo.columns = {"皮肤1", "皮肤2", "皮肤3"};
    ControlDesc bold = Make("粗体标签", Kind::TransparentLabel, 5, 220, 120, 20, "粗体");
    bold.flags = tk::FlagBold;
    bold.fontHeight = 16;
    return tk::FormDesc{
        7,
        "TestWindow",
        "测试窗口",
        320,
        300,
        tk::FormSizable,
        nullptr,
        0,
        {
            Make("被盖按钮", Kind::Button, 10, 100, 50, 20, "盖"),  // under the list
            Make("画板下标签", Kind::TransparentLabel, 140, 220, 100, 20,
                 "■■■■■■"),  // under the canvas
            Make("标签1", Kind::Label, 5, 5, 60, 20, "标签"),
            Make("按钮", Kind::Button, 70, 5, 60, 23, "播放"),
            Make("进度条", Kind::TrackBar, 5, 32, 180, 20),
            Make("音量", Kind::VerticalTrackBar, 290, 5, 20, 50),
            list,
            timer,
            Make("添加", Kind::Menu, 0, 0, 0, 0, "添加"),
            Make("添加文件(&F)", Kind::MenuItem, 0, 0, 0, 0, "添加文件(&F)", "添加"),
            Make("-", Kind::MenuSeparator, 0, 0, 0, 0, "-", "添加"),
            Make("播放控制", Kind::Menu, 0, 0, 0, 0, "播放控制", "添加"),
            Make("停止", Kind::MenuItem, 0, 0, 0, 0, "停止", "播放控制"),
            combo,
            Make("画板", Kind::Canvas, 140, 220, 100, 20),
            bold,
            Make("分组框", Kind::GroupBox, 190, 30, 90, 28, "组"),
            Make("选择框", Kind::CheckBox, 10, 12, 20, 14, "", "分组框"),
        }};
  }();
  return form;
}

// Loads TestForm() in a fresh toolkit; every event lands in `events`.
// `answer` is what the handler gives back (feedback, can-be-closed).
class ToolkitTest : public ::testing::Test {
 protected:
  // The handler logs each event before calling `onEvent`, then returns `answer`; the ASSERT stops
  // SetUp, and so the test, if the window did not load.
  void SetUp() override {
    ui = std::make_unique<tk::Win32Toolkit>();
    ui->LoadWindow(TestForm(), [this](const tk::Event& e) -> int64_t {
      events.push_back(e);
      if (onEvent) onEvent(e);
      return answer;
    });
    ASSERT_TRUE(ui->IsLoaded(TestForm().id));
  }
  void TearDown() override { ui.reset(); }

  // Looks a control up by its name in TestForm(); WindowRef uses 0 in place of a control to refer
  // to the window itself.
  tk::ControlRef Ref(const char* name) { return tk::Find(TestForm(), name); }
  tk::ControlRef WindowRef() { return tk::ControlRef{TestForm().id, 0}; }
  HWND Hwnd(const char* name) { return static_cast<HWND>(ui->Handle(Ref(name))); }
  HWND WindowHwnd() { return static_cast<HWND>(ui->Handle(WindowRef())); }
  // Each match adds the bool as 0 or 1, so the result is the number of logged events of that kind
  // from that source.
  int Count(tk::EventKind kind, tk::ControlRef source) {
    int n = 0;
    for (const tk::Event& e : events) n += e.kind == kind && e.source == source;
    return n;
  }
  // Runs the message loop for `ms` milliseconds.
  void Pump(int ms) {
    // Comparing the signed difference keeps the loop right when the tick count wraps; the do-while
    // pumps at least once, even when `ms` is 0.
    DWORD end = GetTickCount() + DWORD(ms);
    do {
      ui->ProcessPendingEvents();
      Sleep(5);
    } while (int(end - GetTickCount()) > 0);
  }

  std::unique_ptr<tk::Win32Toolkit> ui;
  std::vector<tk::Event> events;
  std::function<void(const tk::Event&)> onEvent;
  int64_t answer = 0;
};

}  // namespace wintest
