// The least a program can do to play a song: MCI opens and plays the file,
// a message loop runs until the time is up.  The player's CPU use while a
// song plays is compared with this one's (bench/playback_cpu.sh).
//   mci_minimal.exe FILE SECONDS [timers|window|idle|shows|lyrics]
// With "timers" it also runs three empty timers of 10, 70 and 500 ms, the
// periods the player's timers have: what such timers alone cost; with
// "window" the timers belong to a shown window, as the player's do; "idle"
// is that window and its timers without any song (FILE is not opened): what
// a player that waits with nothing to play cannot go below.
// "shows" is the least a program does that shows what the player shows
// while a song plays: a shown window of the player's size whose caption
// turns every 500 ms, a title that moves on every 70 ms and a time that is
// rewritten every 500 ms, all driven by one timer at the system's tick
// (16 ms, what a 10 ms timer gets on Windows), as the player's ride on its
// list timer.  Standard controls, no skin, nothing else.  "lyrics" adds
// what the lyrics window shows as its lines move: a second window with the
// moving title, the time, and seven lines in the lyrics' large bold font,
// all seven rewritten every second as a new line comes.
#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>

#include <string>

#include "bench/plain_window.h"

namespace {

// Turns a text by one character: what a caption or a title that moves
// shows next.
std::wstring Turned(const std::wstring& text) {
  return text.empty() ? text : text.substr(1) + text[0];
}

struct Shows {
  HWND window = nullptr, title = nullptr, time = nullptr;
  HWND lyrics = nullptr, lyricsTitle = nullptr, lyricsTime = nullptr, lines[7] = {};
  std::wstring caption = L"周杰伦-晴天 (现场版 2024 演唱会)   ";
  std::wstring titleText = caption;
  DWORD nextTitle = 0, nextSecond = 0;
  int seconds = 0;

  void Create(bool withLyrics) {
    // A class of its own: a top-level STATIC would also draw its caption
    // into itself each time it turns.
    bench::RegisterPlainWindowClass(GetModuleHandleW(nullptr), L"Shows");
    window = CreateWindowExW(0, L"Shows", caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                             50, 307, 516, nullptr, nullptr, nullptr, nullptr);
    title = CreateWindowExW(0, L"STATIC", titleText.c_str(), WS_CHILD | WS_VISIBLE, 64, 54, 192, 14,
                            window, nullptr, nullptr, nullptr);
    time = CreateWindowExW(0, L"STATIC", L"00:00", WS_CHILD | WS_VISIBLE, 8, 30, 46, 24, window,
                           nullptr, nullptr, nullptr);
    if (withLyrics) CreateLyrics();
    nextTitle = nextSecond = GetTickCount();
    SetTimer(window, 1, 16, nullptr);
  }

  void CreateLyrics() {
    lyrics = CreateWindowExW(WS_EX_TOOLWINDOW, L"Shows", L"歌词显示窗口",
                             WS_OVERLAPPEDWINDOW | WS_VISIBLE, 410, 50, 347, 340, nullptr, nullptr,
                             nullptr, nullptr);
    lyricsTitle = CreateWindowExW(0, L"STATIC", titleText.c_str(), WS_CHILD | WS_VISIBLE, 69, 3,
                                  267, 16, lyrics, nullptr, nullptr, nullptr);
    lyricsTime = CreateWindowExW(0, L"STATIC", L"00:00", WS_CHILD | WS_VISIBLE, 168, 20, 46, 24,
                                 lyrics, nullptr, nullptr, nullptr);
    HFONT font =
        CreateFontW(-32, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
    const int tops[7] = {47, 86, 125, 165, 205, 245, 288};
    for (int i = 0; i < 7; ++i) {
      lines[i] = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_CENTER, 10, tops[i],
                                 312, 32, lyrics, nullptr, nullptr, nullptr);
      SendMessageW(lines[i], WM_SETFONT, WPARAM(font), FALSE);
    }
  }

  void Tick() {
    const DWORD now = GetTickCount();
    if (int(now - nextTitle) >= 0) {
      nextTitle = now + 70;
      titleText = Turned(titleText);
      SetWindowTextW(title, titleText.c_str());
      if (lyricsTitle) SetWindowTextW(lyricsTitle, titleText.c_str());
    }
    if (int(now - nextSecond) >= 0) {
      nextSecond = now + 500;
      caption = Turned(caption);
      SetWindowTextW(window, caption.c_str());
      wchar_t text[32];
      ++seconds;
      wsprintfW(text, L"%02d:%02d", seconds / 120, seconds / 2 % 60);
      SetWindowTextW(time, text);
      if (lyrics) {
        SetWindowTextW(lyricsTime, text);
        // A new line a second: every shown line moves up by one.
        for (int i = 0; i < 7 && seconds % 2 == 0; ++i) {
          wsprintfW(text, L"第%d行歌词 变化的一行", seconds / 2 + i - 3);
          SetWindowTextW(lines[i], text);
        }
      }
    }
  }
};

}  // namespace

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
  Shows shows;
  if (mode == L"shows" || mode == L"lyrics") shows.Create(mode == L"lyrics");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.wParam == end) break;
    if (msg.message == WM_TIMER && shows.window && msg.hwnd == shows.window) shows.Tick();
    DispatchMessageW(&msg);
  }
  if (song) mciSendStringW(L"close song", nullptr, 0, nullptr);
  return 0;
}
