// The least a program can do to play a song: MCI opens and plays the file,
// a message loop runs until the time is up.  The player's CPU use while a
// song plays is compared with this one's (bench/playback_cpu.sh).
//   mci_minimal.exe FILE SECONDS [timers]
// With "timers" it also runs three empty timers of 10, 70 and 500 ms, the
// periods the player's timers have: what such timers alone cost; with
// "window" the timers belong to a shown window, as the player's do; "idle"
// is that window and its timers without any song (FILE is not opened): what
// a player that waits with nothing to play cannot go below.
#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc < 3) return 2;
  const std::wstring mode = argc > 3 ? argv[3] : L"";
  const bool song = mode != L"idle";
  const std::wstring open = L"open \"" + std::wstring(argv[1]) + L"\" type mpegvideo alias song";
  if (song && mciSendStringW(open.c_str(), nullptr, 0, nullptr) != 0) return 1;
  if (song) mciSendStringW(L"play song", nullptr, 0, nullptr);
  const UINT_PTR end = SetTimer(nullptr, 0, UINT(_wtoi(argv[2])) * 1000, nullptr);
  HWND window = nullptr;
  if (mode == L"window" || mode == L"idle") {
    window = CreateWindowExW(0, L"STATIC", L"mci", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  }
  if (mode == L"timers" || mode == L"window" || mode == L"idle") {
    for (UINT period : {10u, 70u, 500u}) SetTimer(window, 100 + period, period, nullptr);
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == end) break;
    DispatchMessageW(&msg);
  }
  if (song) mciSendStringW(L"close song", nullptr, 0, nullptr);
  return 0;
}
