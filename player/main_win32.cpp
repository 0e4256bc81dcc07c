// The program's start routine: the Win32 layers, the App, the main window
// and the message loop.
#include "toolkit/win32/win_api.h"

#include "player/app.h"
#include "player/dropped_files_win32.h"
#include "player/skin_win32.h"
#include "player/startup.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_BAR_CLASSES |
                                                         ICC_LISTVIEW_CLASSES |
                                                         ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  tk::Win32Toolkit ui;
  tk::Win32Platform sys;
  tk::Win32NativeWindows win;
  ui.SetQuitWhenLastWindowCloses(true);  // e.g. a second instance destroys its window

  // The App holds every array of the player, empty at first.
  player::App app(ui, sys, win);
  app.drop = &player::Win32DropServices();
  app.skin = &player::Win32SkinEngine();
  player::StartPlayer(app);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) tk::Win32Toolkit::HandleThreadMessage(msg);
  player::SetCurrentApp(nullptr);
  return 0;
}
