// The one-window program (minimal_window.cpp) with what the player's main
// window holds, as standard controls at the same places: twelve buttons,
// seven labels, a progress bar, a volume slider, the two-column list and two
// hidden labels, in the player's font.  No skin, no list file, no settings:
// the least a program does to show that window.  bench/playback_cpu.sh
// times its start-up beside the player's and the one-window program's.
//   form_window.exe
#include <windows.h>

#include <commctrl.h>

#include "bench/plain_window.h"

namespace {

struct Child {
  const wchar_t* cls;
  const wchar_t* text;
  int x, y, width, height;
  DWORD style;
  bool hidden;
};

void CreateForm(HWND window, HINSTANCE instance) {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  HFONT font =
      CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
  const DWORD button = BS_PUSHBUTTON, label = SS_LEFT;
  const bool shown = false, hidden = true;
  static const Child children[] = {
      {L"BUTTON", L"播放", 59, 6, 49, 23, button, shown},
      {L"BUTTON", L"上一曲", 9, 6, 49, 23, button, shown},
      {L"BUTTON", L"下一曲", 109, 6, 49, 23, button, shown},
      {L"BUTTON", L"停止", 159, 6, 49, 23, button, shown},
      {L"BUTTON", L"录音", 209, 6, 49, 23, button, shown},
      {L"BUTTON", L"添加", 5, 73, 49, 23, button, shown},
      {L"BUTTON", L"删除", 56, 73, 46, 23, button, shown},
      {L"BUTTON", L"模式", 103, 73, 46, 23, button, shown},
      {L"BUTTON", L"查找", 150, 73, 44, 23, button, shown},
      {L"BUTTON", L"设置", 195, 73, 49, 23, button, shown},
      {L"BUTTON", L"歌词开", 246, 73, 49, 23, button, shown},
      {L"BUTTON", L"关于", 80, 152, 48, 23, button, shown},
      {L"STATIC", L"正在播放：", 5, 49, 65, 24, label, shown},
      {L"STATIC", L"00:00", 8, 30, 46, 24, label, shown},
      {L"STATIC", L"00:00", 228, 34, 36, 16, label, shown},
      {L"STATIC", L"", 271, 54, 30, 16, label, shown},
      {L"STATIC", L"没有播放", 72, 55, 144, 12, label, shown},
      {L"STATIC", L"歌曲名标签", 40, 175, 96, 16, label, shown},
      {L"STATIC", L"", 64, 54, 192, 14, label, hidden},
      {TRACKBAR_CLASSW, L"", 41, 34, 180, 13, TBS_NOTICKS, shown},
      {TRACKBAR_CLASSW, L"", 272, 7, 13, 46, TBS_VERT | TBS_NOTICKS, shown},
      {WC_LISTVIEWW, L"", 5, 101, 288, 358, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, shown},
      {L"STATIC", L"", 83, 192, 48, 48, label, hidden},
      {L"STATIC", L"", 171, 208, 56, 48, label, hidden},
  };
  // The last in the list lies on top, as in the player: each new child goes
  // to the bottom, so they are made from the last.
  for (int i = int(sizeof(children) / sizeof(children[0])); i-- > 0;) {
    const Child& c = children[i];
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (c.hidden ? 0 : WS_VISIBLE) | c.style;
    HWND child = CreateWindowExW(0, c.cls, c.text, style, c.x, c.y, c.width, c.height, window,
                                 HMENU(INT_PTR(100 + i)), instance, nullptr);
    SendMessageW(child, WM_SETFONT, WPARAM(font), FALSE);
    if (lstrcmpW(c.cls, WC_LISTVIEWW) == 0) {
      SendMessageW(child, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
      LVCOLUMNW column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 60;
      column.pszText = const_cast<wchar_t*>(L"歌曲编号");
      SendMessageW(child, LVM_INSERTCOLUMNW, 0, LPARAM(&column));
      column.cx = 200;
      column.pszText = const_cast<wchar_t*>(L"歌曲名称");
      SendMessageW(child, LVM_INSERTCOLUMNW, 1, LPARAM(&column));
    }
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  if (!bench::RegisterPlainWindowClass(instance, L"FormWindow")) return 1;
  // The window shows once its controls are there, as the player's does.
  HWND window = CreateWindowExW(0, L"FormWindow", L"form", WS_OVERLAPPEDWINDOW, 100, 50, 307, 516,
                                nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  CreateForm(window, instance);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return bench::RunMessageLoop();
}
