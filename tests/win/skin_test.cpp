// The skin engine SkinH_EL.dll on real windows: colours read back from the
// screen, bad skin bytes, a later skin replacing the first, windows created
// after the call, and the engine living with the docking procedure, the row
// colouring and the relay library on the same windows.
//
// A skin stays for the life of the process, so each case runs in a child
// process of its own (SkinEngineChild.*, run by SkinEngine.EachCaseInItsOwnProcess);
// the rest of win_tests.exe never sees a skin.
#include "toolkit/win32/win_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "docking/docking.h"
#include "player/app.h"
#include "player/dropped_files_win32.h"
#include "player/row_colour.h"
#include "player/skin.h"
#include "player/skin_data.h"
#include "player/skin_win32.h"
#include "skin/skin_format.h"
#include "toolkit/form.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

using AttachProc = int(WINAPI*)(const void*, int, const char*, int, int, int);

AttachProc Engine() {
  static AttachProc attach = [] {
    HMODULE dll = LoadLibraryW((ProgramFolder() + L"SkinH_EL.dll").c_str());
    return dll ? reinterpret_cast<AttachProc>(
                     reinterpret_cast<void*>(GetProcAddress(dll, "SkinH_AttachRes")))
               : nullptr;
  }();
  return attach;
}

int Attach(const std::string& bytes) {
  return Engine()(bytes.data(), int(bytes.size()), "", 0, 0, 0);
}

COLORREF SkinColour(int skinNumber, int which) {
  skin::SkinColours colours;
  std::string b = player::SkinData(skinNumber);
  EXPECT_TRUE(skin::ParseSkin(b.data(), (long long)b.size(), &colours));
  return COLORREF(colours.colour[which]);
}

tk::ControlDesc Make(const char* name, tk::Kind kind, int x, int y, int w, int h,
                     const char* text = "") {
  return tk::Placed(name, kind, x, y, w, h, text);
}

const tk::FormDesc& SkinForm() {
  static const tk::FormDesc form = [] {
    tk::ControlDesc list = Make("超级列表框1", tk::Kind::ListView, 10, 125, 200, 80);
    list.columns = {"歌曲编号", "歌曲名称"};
    list.columnWidths = {60, 120};
    tk::ControlDesc combo = Make("组合框", tk::Kind::ComboBox, 140, 65, 80, 20, "皮肤1");
    combo.columns = {"皮肤1", "皮肤2"};
    return tk::FormDesc{1,
                        "MainWindow",
                        "皮肤测试",
                        330,
                        270,
                        0,
                        nullptr,
                        0,
                        {
                            Make("标签1", tk::Kind::Label, 10, 10, 120, 20, "标签"),
                            Make("标签2", tk::Kind::TransparentLabel, 10, 35, 120, 20, "透明"),
                            Make("按钮", tk::Kind::Button, 140, 10, 70, 24, "播放"),
                            Make("选择框", tk::Kind::CheckBox, 140, 40, 70, 18, "自动"),
                            Make("分组框", tk::Kind::GroupBox, 220, 5, 90, 55, "组"),
                            Make("编辑框", tk::Kind::EditBox, 10, 65, 120, 22),
                            combo,
                            Make("进度条", tk::Kind::TrackBar, 10, 95, 200, 24),
                            list,
                        }};
  }();
  return form;
}

const tk::FormDesc& LaterForm() {
  static const tk::FormDesc form{3,
                                 "SettingsWindow",
                                 "后来的窗口",
                                 200,
                                 120,
                                 0,
                                 nullptr,
                                 0,
                                 {Make("标签", tk::Kind::Label, 10, 10, 120, 20, "后来"),
                                  Make("列表", tk::Kind::ListView, 10, 40, 120, 60)}};
  return form;
}

class SkinEngineChild : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("ORVIK_SKIN_CHILD")) GTEST_SKIP() << "runs in its own process";
    ASSERT_TRUE(Engine()) << "SkinH_EL.dll beside the tests, exporting SkinH_AttachRes";
    ui = std::make_unique<tk::Win32Toolkit>();
    app = std::make_unique<player::App>(*ui, sys, win);
    player::SetCurrentApp(app.get());
    ui->LoadWindow(SkinForm(), [this](const tk::Event& e) -> int64_t {
      if (e.kind == tk::EventKind::Feedback) ++feedbacks;
      return 0;
    });
    main = Hwnd("");
    ASSERT_TRUE(main);
    SetWindowPos(main, HWND_TOPMOST, 50, 50, 0, 0, SWP_NOSIZE);
    Pump(100);
  }
  void TearDown() override {
    player::SetCurrentApp(nullptr);
    app.reset();
    ui.reset();
  }

  HWND Hwnd(const char* name) {
    tk::ControlRef ref = *name ? tk::Find(SkinForm(), name) : tk::ControlRef{1, 0};
    return static_cast<HWND>(ui->Handle(ref));
  }
  void Pump(int ms) {
    const DWORD end = GetTickCount() + DWORD(ms);
    do {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(5);
    } while (int(end - GetTickCount()) > 0);
  }
  // The colour on screen at (x, y) of `window`'s client area, after a full
  // repaint.
  COLORREF At(HWND window, int x, int y) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
  }
  COLORREF Background() { return At(main, 300, 200); }
  COLORREF LabelBack() { return At(Hwnd("标签1"), 110, 10); }  // past its text

  tk::Win32Platform sys;
  tk::Win32NativeWindows win;
  std::unique_ptr<tk::Win32Toolkit> ui;
  std::unique_ptr<player::App> app;
  HWND main = nullptr;
  int feedbacks = 0;
};

TEST_F(SkinEngineChild, DrawsTheWindowAndItsControlsInTheSkinsColours) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ASSERT_EQ(Background(), face);
  ASSERT_EQ(LabelBack(), face);

  const int n = 9;
  ASSERT_EQ(Attach(player::SkinData(n)), 1);
  EXPECT_EQ(Background(), SkinColour(n, skin::kWindowBack));
  EXPECT_EQ(LabelBack(), SkinColour(n, skin::kWindowBack));
  EXPECT_EQ(At(Hwnd("按钮"), 3, 3), SkinColour(n, skin::kFace));
  EXPECT_EQ(At(Hwnd("选择框"), 60, 9), SkinColour(n, skin::kWindowBack));
  EXPECT_EQ(At(Hwnd("编辑框"), 100, 8), SkinColour(n, skin::kFieldBack));
  EXPECT_EQ(At(Hwnd("进度条"), 1, 1), SkinColour(n, skin::kWindowBack));
  EXPECT_EQ(At(Hwnd("超级列表框1"), 150, 60), SkinColour(n, skin::kFieldBack));
  // A text colour that the program chose (the font colour) is kept.
  ui->SetInt(tk::Find(SkinForm(), "标签1"), tk::Prop::TextColour, 0x0000FF);
  ui->SetText(tk::Find(SkinForm(), "标签1"), tk::Prop::Caption, "■■■■");
  At(Hwnd("标签1"), 0, 0);
  HDC dc = GetDC(Hwnd("标签1"));
  int red = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
  ReleaseDC(Hwnd("标签1"), dc);
  EXPECT_GT(red, 20);

  // Controls that draw themselves at once on a change of state (not
  // through WM_PAINT) come out skinned as well.
  auto now = [](HWND window, int x, int y) {
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
  };
  SendMessageW(Hwnd("选择框"), BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(now(Hwnd("选择框"), 60, 9), SkinColour(n, skin::kWindowBack));
  SendMessageW(Hwnd("按钮"), BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(now(Hwnd("按钮"), 3, 3), SkinColour(n, skin::kHighlight));
  SendMessageW(Hwnd("按钮"), BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(now(Hwnd("按钮"), 3, 3), SkinColour(n, skin::kFace));
  // The combo box's list.
  HWND combo = Hwnd("组合框");
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Pump(50);
  COMBOBOXINFO info = {};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetComboBoxInfo(combo, &info));
  RECT listRect = {};
  GetClientRect(info.hwndList, &listRect);
  EXPECT_EQ(At(info.hwndList, listRect.right - 3, listRect.bottom - 2),
            SkinColour(n, skin::kFieldBack));
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);

  // A later call replaces the skin.
  ASSERT_EQ(Attach(player::SkinData(30)), 1);
  EXPECT_EQ(Background(), SkinColour(30, skin::kWindowBack));
  EXPECT_EQ(LabelBack(), SkinColour(30, skin::kWindowBack));
  EXPECT_EQ(At(Hwnd("按钮"), 3, 3), SkinColour(30, skin::kFace));

  // Windows created afterwards come skinned.
  ui->LoadWindow(LaterForm(), [](const tk::Event&) -> int64_t { return 0; });
  HWND later = static_cast<HWND>(ui->Handle(tk::ControlRef{3, 0}));
  ASSERT_TRUE(later);
  SetWindowPos(later, HWND_TOPMOST, 420, 50, 0, 0, SWP_NOSIZE);
  Pump(50);
  EXPECT_EQ(At(later, 150, 70), SkinColour(30, skin::kWindowBack));
  HWND laterLabel = static_cast<HWND>(ui->Handle(tk::Find(LaterForm(), "标签")));
  EXPECT_EQ(At(laterLabel, 110, 10), SkinColour(30, skin::kWindowBack));
  HWND laterList = static_cast<HWND>(ui->Handle(tk::Find(LaterForm(), "列表")));
  EXPECT_EQ(COLORREF(SendMessageW(laterList, LVM_GETBKCOLOR, 0, 0)),
            SkinColour(30, skin::kFieldBack));
  EXPECT_EQ(At(laterList, 100, 50), SkinColour(30, skin::kFieldBack));
}

TEST_F(SkinEngineChild, BadBytesChangeNothing) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  std::string good = player::SkinData(2);
  std::string badMagic = good;
  badMagic[0] = 'X';
  std::string zeros(48, '\0');
  const std::vector<std::pair<std::string, int>> bad = {
      {good, int(good.size()) - 1},     {good, 0},  {good, -5}, {good, 7},
      {badMagic, int(badMagic.size())}, {zeros, 48}};
  for (const auto& b : bad) EXPECT_EQ(Engine()(b.first.data(), b.second, "", 0, 0, 0), 0);
  EXPECT_EQ(Engine()(nullptr, 48, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(Background(), face);
  EXPECT_EQ(LabelBack(), face);

  ASSERT_EQ(Attach(good), 1);
  for (const auto& b : bad) EXPECT_EQ(Engine()(b.first.data(), b.second, "", 0, 0, 0), 0);
  EXPECT_EQ(Background(), SkinColour(2, skin::kWindowBack));
  EXPECT_EQ(LabelBack(), SkinColour(2, skin::kWindowBack));
}

TEST_F(SkinEngineChild, LivesWithDockingRowColouringAndTheRelay) {
  const tk::ControlRef mainRef{1, 0}, list = tk::Find(SkinForm(), "超级列表框1");
  HWND listView = Hwnd("超级列表框1");
  // Start-up order: relay on the list, row colouring, docking, then the skin.
  ASSERT_TRUE(player::Win32DropServices().WinRelay(listView, Hwnd("标签1"), Hwnd("标签2")));
  const LONG_PTR relayProc = GetWindowLongPtrW(listView, GWLP_WNDPROC);
  const LONG_PTR relaySaved = GetWindowLongPtrW(listView, GWLP_USERDATA);
  player::RegisterListRowColour(*app, mainRef, list, -1, 255, 15527148);
  docking::SetDockSnapDistance(*app, 20);
  ASSERT_EQ(docking::RegisterDockWindow(*app, main), 1);
  ASSERT_EQ(docking::HookDockWindows(*app, 1, 0), 1);
  const auto dockProc = reinterpret_cast<LONG_PTR>(&docking::DockWindowProcEntry);
  ASSERT_EQ(GetWindowLongPtrW(main, GWLP_WNDPROC), dockProc);

  const int n = 19;
  const COLORREF back = SkinColour(n, skin::kWindowBack);
  ASSERT_EQ(Attach(player::SkinData(n)), 1);
  // The engine took no place in the main window's chain nor the list's.
  EXPECT_EQ(GetWindowLongPtrW(main, GWLP_WNDPROC), dockProc);
  EXPECT_EQ(GetWindowLongPtrW(listView, GWLP_WNDPROC), relayProc);
  EXPECT_EQ(GetWindowLongPtrW(listView, GWLP_USERDATA), relaySaved);
  EXPECT_EQ(Background(), back);
  EXPECT_EQ(LabelBack(), back);
  EXPECT_EQ(At(listView, 150, 60), SkinColour(n, skin::kFieldBack));

  // The settings window joins: unhook, register, hook again.
  ASSERT_EQ(docking::UnhookDockWindows(*app), 1);
  EXPECT_NE(GetWindowLongPtrW(main, GWLP_WNDPROC), dockProc);
  EXPECT_EQ(LabelBack(), back);
  ASSERT_EQ(docking::HookDockWindows(*app, 1, 0), 1);
  EXPECT_EQ(GetWindowLongPtrW(main, GWLP_WNDPROC), dockProc);
  EXPECT_EQ(LabelBack(), back);

  // A play: row colouring goes in front, the list timer puts docking back.
  player::UnregisterListRowColours(*app, list);
  player::RegisterListRowColour(*app, mainRef, list, 0, 255, 15527148);
  EXPECT_EQ(LabelBack(), back);
  docking::RehookDockWindow(*app, 1);
  EXPECT_EQ(GetWindowLongPtrW(main, GWLP_WNDPROC), dockProc);
  EXPECT_EQ(Background(), back);
  EXPECT_EQ(LabelBack(), back);
  EXPECT_EQ(At(Hwnd("按钮"), 3, 3), SkinColour(n, skin::kFace));

  // Docking still works: the main window's destruction reaches it.
  // The relay still reports the list's messages.
  const int before = feedbacks;
  SendMessageW(listView, WM_USER + 7, 1, 2);
  EXPECT_GE(feedbacks, before + 2);
  EXPECT_EQ(GetWindowLongPtrW(listView, GWLP_USERDATA), relaySaved);
  // And the docking procedure still sees the main window's messages.
  ASSERT_FALSE(app->dock.dockEnabled.empty());
  EXPECT_EQ(app->dock.dockEnabled[0], 1);
  ui->DestroyWindow(1);
  EXPECT_EQ(app->dock.dockEnabled[0], 0);
}

// A procedure found through a window property (a comctl32 subclass) costs a
// request to the window server on every message, and labels get many
// (texts, paints, the relay's notices): skinned controls and labels, of a
// window there before the skin and of one made after it, carry none.  (Track
// bars are left out: the system's theming keeps a property of its own there.)
BOOL CALLBACK NameProperty(HWND, LPWSTR name, HANDLE, ULONG_PTR names) {
  std::string& all = *reinterpret_cast<std::string*>(names);
  if (IS_INTRESOURCE(name)) {
    all += "#" + std::to_string(uintptr_t(name)) + " ";
  } else {
    for (const wchar_t* p = name; *p; ++p) all += *p < 128 ? char(*p) : '?';
    all += " ";
  }
  return TRUE;
}
// The names of `window`'s properties, each followed by a space.
std::string Properties(HWND window) {
  std::string names;
  EnumPropsExW(window, NameProperty, reinterpret_cast<LPARAM>(&names));
  return names;
}

TEST_F(SkinEngineChild, SkinnedControlsAndLabelsCarryNoWindowProperties) {
  const int n = 13;
  ASSERT_EQ(Attach(player::SkinData(n)), 1);
  ui->LoadWindow(LaterForm(), [](const tk::Event&) -> int64_t { return 0; });
  HWND laterLabel = static_cast<HWND>(ui->Handle(tk::Find(LaterForm(), "标签")));
  struct Case {
    const char* name;
    HWND window;
  };
  const Case cases[] = {{"label", Hwnd("标签1")},
                        {"transparent label", Hwnd("标签2")},
                        {"button", Hwnd("按钮")},
                        {"check box", Hwnd("选择框")},
                        {"later window's label", laterLabel}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.window) << c.name;
    EXPECT_EQ(Properties(c.window), "") << c.name;
  }
  // Still skinned, and the labels still report the relay's notices.
  EXPECT_EQ(LabelBack(), SkinColour(n, skin::kWindowBack));
  EXPECT_EQ(At(laterLabel, 110, 10), SkinColour(n, skin::kWindowBack));
  EXPECT_EQ(At(Hwnd("按钮"), 3, 3), SkinColour(n, skin::kFace));
  HWND listView = Hwnd("超级列表框1");
  ASSERT_TRUE(player::Win32DropServices().WinRelay(listView, Hwnd("标签1"), Hwnd("标签2")));
  const int before = feedbacks;
  SendMessageW(listView, WM_USER + 7, 1, 2);
  EXPECT_GE(feedbacks, before + 2);
}

// Runs every case above in a process of its own.
TEST(SkinEngine, EachCaseInItsOwnProcess) {
  if (std::getenv("ORVIK_SKIN_CHILD")) GTEST_SKIP() << "the child itself";
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  SetEnvironmentVariableW(L"ORVIK_SKIN_CHILD", L"1");
  for (const wchar_t* name : {L"DrawsTheWindowAndItsControlsInTheSkinsColours",
                              L"BadBytesChangeNothing", L"LivesWithDockingRowColouringAndTheRelay",
                              L"SkinnedControlsAndLabelsCarryNoWindowProperties"}) {
    std::wstring line = std::wstring(L"\"") + exe + L"\" --gtest_filter=SkinEngineChild." + name;
    STARTUPINFOW start = {};
    start.cb = sizeof(start);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(exe, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                               &process));
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u) << "SkinEngineChild." << std::string(name, name + wcslen(name));
  }
  SetEnvironmentVariableW(L"ORVIK_SKIN_CHILD", nullptr);
}

// The program carries the engine of its own architecture as resource 201.
TEST(SkinEngine, TheProgramCarriesTheEngineImage) {
  std::string bytes;
  HANDLE file = CreateFileW((ProgramFolder() + L"SkinH_EL.dll").c_str(), GENERIC_READ,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "SkinH_EL.dll beside the tests";
  char chunk[4096];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(player::Win32SkinEngine().EngineImage(), bytes);
}

TEST(SkinEngine, HidesTheEngineFile) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  std::wstring path = std::wstring(folder) + L"皮肤引擎测试.dll";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, "MZ", 2, &written, nullptr);
  CloseHandle(file);
  int n = WideCharToMultiByte(936, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string gbk(size_t(n - 1), '\0');
  WideCharToMultiByte(936, 0, path.c_str(), -1, &gbk[0], n, nullptr, nullptr);
  player::Win32SkinEngine().SetFileAttributes(gbk, player::kFileAttributeHidden);
  DWORD attributes = GetFileAttributesW(path.c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

}  // namespace
