// Playback on the real main window: a generated MP3 played from the list
// through MCI, the real window caption, the track end picking the next
// entry, and the playing row's colours read back from a rendered bitmap.
#include "toolkit/win32/win_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "player/app.h"
#include "player/main_window.h"
#include "player/playback.h"
#include "player/row_colour.h"
#include "player/song_list.h"
#include "player/startup.h"
#include "player_fixture.h"
#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_platform.h"
#include "toolkit/win32/win32_toolkit.h"

namespace wintest {
namespace {

using tk::Prop;

// The player started as the program starts it, once for the suite (the
// single-instance mark lives as long as the process).
class PlaybackOnWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* media = std::getenv("ORVIK_TEST_MEDIA");
    if (!media) return;
    INITCOMMONCONTROLSEX icc = {sizeof icc,
                                ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    // Two copies of the long tone under Chinese names: long enough that no
    // step of a test outlasts a song, however slowly the machine runs it.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder = std::wstring(temp) + L"播放测试";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring tone = tk::Wide(std::string(media) + "\\long.mp3");
    for (const wchar_t* name : {L"\\第一首.mp3", L"\\第二首.mp3"})
      CopyFileW(tone.c_str(), (folder + name).c_str(), FALSE);

    s = new State;
    player::StartPlayer(s->app);
    ASSERT_TRUE(s->ui.IsLoaded(player::kMainWindow));
    s->ui.SetInt(player::MainControl("随机播放(&R)"), Prop::Checked, 0);
    for (const char* name : {"\\第一首.mp3", "\\第二首.mp3"})
      player::AddSongToPlaylist(s->app, Narrow(folder) + name);
  }
  static void TearDownTestSuite() {
    if (!s) return;
    s->ui.Player(player::MainControl("媒体播放1")).Close();
    s->ui.RemoveTrayIcon(player::kMainWindow);
    s->ui.DestroyWindow(player::kMainWindow);
    player::SetCurrentApp(nullptr);
    delete s;
    s = nullptr;
  }
  void SetUp() override {
    if (!s) GTEST_SKIP() << "ORVIK_TEST_MEDIA is not set";
  }

  static std::string Narrow(const std::wstring& w) { return tk::Narrow(w); }

  struct State {
    State() : app(ui, sys, win) { player::SetCurrentApp(&app); }
    tk::Win32Toolkit ui;
    tk::Win32Platform sys;
    tk::Win32NativeWindows win;
    player::App app;
  };
  static State* s;
  static std::wstring folder;

  static HWND Hwnd(tk::ControlRef ref) { return static_cast<HWND>(s->ui.Handle(ref)); }
  static HWND Main() { return Hwnd(player::MainWindowRef()); }
  static HWND List() { return Hwnd(player::MainControl("超级列表框1")); }
  static tk::MediaPlayer& Media() { return s->ui.Player(player::MainControl("媒体播放1")); }

  // Runs the message loop until `done` or `ms` pass.
  template <class F>
  static bool PumpUntil(F done, int ms) {
    return wintest::PumpUntil(s->ui, done, ms);
  }
  static void Pump(int ms) { wintest::Pump(s->ui, ms); }

  static std::wstring Caption() {
    wchar_t text[256] = {};
    GetWindowTextW(Main(), text, 256);
    return text;
  }
  static std::wstring Label(const char* name) {
    wchar_t text[256] = {};
    GetWindowTextW(Hwnd(player::MainControl(name)), text, 256);
    return text;
  }
  // The button as the user clicks it.
  static void Click(const char* button) {
    SendMessageW(Hwnd(player::MainControl(button)), BM_CLICK, 0, 0);
  }
  // A double click on a row: the list view's notification to its parent.
  static void DoubleClick(int row) {
    s->ui.SetInt(player::MainControl("超级列表框1"), Prop::CurrentRow, row);
    NMITEMACTIVATE n = {};
    n.hdr.hwndFrom = List();
    n.hdr.idFrom = UINT_PTR(GetDlgCtrlID(List()));
    n.hdr.code = NM_DBLCLK;
    n.iItem = row;
    SendMessageW(Main(), WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
  }
  // The user drags the progress bar to `second`.
  static void Seek(int second) {
    HWND bar = Hwnd(player::MainControl("歌曲进度条"));
    SendMessageW(bar, TBM_SETPOS, TRUE, second);
    SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, second),
                 reinterpret_cast<LPARAM>(bar));
  }
  static bool IsRotationOf(const std::wstring& text, const std::wstring& of) {
    return text.size() == of.size() && (of + of).find(text) != std::wstring::npos;
  }

  static RECT ItemRect(int row) {
    RECT r = {LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(List(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // The list view drawn into a bitmap: colour counts inside row `row`.
  static std::map<COLORREF, int> RowPixels(int row) {
    RECT client;
    GetClientRect(List(), &client);
    HDC screen = GetDC(List());
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    SendMessageW(List(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    RECT item = ItemRect(row);
    std::map<COLORREF, int> counts;
    for (int y = item.top + 1; y < item.bottom - 1; ++y) {
      for (int x = std::max<int>(item.left, 0) + 1; x < std::min<int>(item.right, client.right) - 1;
           ++x)
        ++counts[GetPixel(dc, x, y)];
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(List(), screen);
    return counts;
  }
  static COLORREF MostCommon(const std::map<COLORREF, int>& counts) {
    COLORREF best = CLR_INVALID;
    int most = -1;
    for (const auto& [c, n] : counts) {
      if (n > most) best = c, most = n;
    }
    return best;
  }
  // Pixels of the text, antialiased edges included: nearer the text colour
  // than the background.
  static int TextPixels(const std::map<COLORREF, int>& counts, COLORREF text, COLORREF back) {
    auto distance = [](COLORREF a, COLORREF b) {
      int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b),
          bl = GetBValue(a) - GetBValue(b);
      return r * r + g * g + bl * bl;
    };
    int n = 0;
    for (const auto& [c, k] : counts) n += distance(c, text) < distance(c, back) ? k : 0;
    return n;
  }
  static int Reddish(const std::map<COLORREF, int>& counts) {
    int n = 0;
    for (const auto& [c, k] : counts)
      n += GetRValue(c) > 200 && GetGValue(c) < 100 && GetBValue(c) < 100 ? k : 0;
    return n;
  }
};

PlaybackOnWindows::State* PlaybackOnWindows::s = nullptr;
std::wstring PlaybackOnWindows::folder;

// The songs' length (long.mp3); the test seeks to two seconds before the end
// where it waits for an end.
constexpr int kSongSeconds = 20;

TEST_F(PlaybackOnWindows, PlaysPausesResumesSeeksAndGoesOnAtTheEnd) {
  s->ui.SetInt(player::MainControl("顺序播放(&C)"), Prop::Checked, 1);
  DoubleClick(0);
  ASSERT_TRUE(PumpUntil([] { return Media().State() == tk::PlayerPlaying; }, 3000));
  EXPECT_EQ(s->app.player.currentSongIndex, 1);
  EXPECT_EQ(Label("歌曲名标签"), L"第一首");
  EXPECT_EQ(Label("总时间标签"), L"00:20");
  EXPECT_EQ(Label("播放暂停按钮"), L"暂停");
  const std::wstring started = L"Orvik音乐播放器    第一首---";
  EXPECT_EQ(Caption(), started);
  // The tip handed to the shell: whole when it fits, else cut to the
  // shell's 127 characters between two characters.
  EXPECT_EQ(tk::Win32Toolkit::TrayTipText("正在播放：第一首"), "正在播放：第一首");
  std::string longTip = "正在播放：";
  for (int i = 0; i < 40; ++i) longTip += "很长的a";
  const std::string cut = tk::Win32Toolkit::TrayTipText(longTip);
  EXPECT_LE(cut.size(), 127u);
  EXPECT_GE(cut.size(), 120u);
  EXPECT_EQ(longTip.compare(0, cut.size(), cut), 0);
  EXPECT_GT(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, cut.data(), int(cut.size()), nullptr, 0),
            0);

  // The caption rotates on every tick of the play-time timer; the time label
  // follows the position.
  EXPECT_TRUE(PumpUntil([&] { return Caption() != started; }, 2000));
  EXPECT_TRUE(IsRotationOf(Caption(), started)) << Narrow(Caption());
  // (A slow tick may show 00:02 without ever showing 00:01.)
  EXPECT_TRUE(PumpUntil([] { return Label("时间标签") >= L"00:01"; }, 3000))
      << Narrow(Label("时间标签"));

  Click("播放暂停按钮");
  ASSERT_TRUE(PumpUntil([] { return Media().State() == tk::PlayerPaused; }, 2000));
  EXPECT_EQ(Caption(), L"Orvik音乐播放器 - 第一首---");
  EXPECT_EQ(Label("播放暂停按钮"), L"播放");
  // Paused: the position stands still (give or take the decoder's latency
  // when the pause lands) while the clock runs on.
  const int64_t pausedAt = Media().PositionMs();
  Pump(1000);
  EXPECT_LE(Media().PositionMs() - pausedAt, 250);
  EXPECT_EQ(Caption(), L"Orvik音乐播放器 - 第一首---");  // no rotation while paused

  Click("播放暂停按钮");
  ASSERT_TRUE(PumpUntil([] { return Media().State() == tk::PlayerPlaying; }, 2000));
  EXPECT_EQ(Label("播放暂停按钮"), L"暂停");

  Seek(kSongSeconds - 2);
  EXPECT_EQ(Caption(), L"Orvik音乐播放器 - 第一首 ");
  ASSERT_TRUE(PumpUntil([] { return Media().State() == tk::PlayerPlaying; }, 2000));
  EXPECT_GE(Media().PositionMs(), (kSongSeconds - 2) * 1000 - 100);

  // The end: sequential mode starts entry 2.
  ASSERT_TRUE(PumpUntil([] { return s->app.player.currentSongIndex == 2; }, 5000));
  EXPECT_EQ(Label("歌曲名标签"), L"第二首");
  EXPECT_TRUE(IsRotationOf(Caption(), L"Orvik音乐播放器    第二首---")) << Narrow(Caption());
  ASSERT_TRUE(PumpUntil([] { return Media().State() == tk::PlayerPlaying; }, 2000));

  // Entry 2 is the last: at its end nothing follows.
  Seek(kSongSeconds - 2);
  ASSERT_TRUE(PumpUntil([] { return Label("播放暂停按钮") == L"播放"; }, 6000));
  EXPECT_EQ(Caption(), L"Orvik音乐播放器");
  EXPECT_EQ(s->app.player.currentSongIndex, 2);
}

TEST_F(PlaybackOnWindows, PlayingAndSelectedRowsAreDrawnInTheirColours) {
  s->app.player.playingRowTextColour = RGB(255, 0, 0);
  s->app.player.playingRowBackColour = RGB(0, 160, 0);
  player::PlaySongAt(s->app, 1);
  ASSERT_EQ(s->app.player.currentSongIndex, 1);
  Pump(200);

  // Selected (PlaySongAt selects it): the selection colours win.
  const COLORREF selText = COLORREF(s->app.player.selectedRowTextColour);
  const COLORREF selBack = COLORREF(s->app.player.selectedRowBackColour);
  auto selected = RowPixels(0);
  EXPECT_EQ(MostCommon(selected), selBack);
  EXPECT_GT(TextPixels(selected, selText, selBack), 20);

  // Not selected: the playing row's own colours.
  s->ui.SetInt(player::MainControl("超级列表框1"), Prop::CurrentRow, -1);
  Pump(200);
  auto playing = RowPixels(0);
  EXPECT_EQ(MostCommon(playing), RGB(0, 160, 0));
  EXPECT_GT(TextPixels(playing, RGB(255, 0, 0), RGB(0, 160, 0)), 20);
  EXPECT_GT(Reddish(playing), 10);
  // Any other row: the list view's own colours.
  auto other = RowPixels(1);
  EXPECT_EQ(MostCommon(other), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(Reddish(other), 0);
  player::StopButtonClicked(s->app);
}

// Marking another row invalidates the row that loses its colours and the
// row that gets them.
TEST_F(PlaybackOnWindows, RemarkingInvalidatesTheOldAndTheNewRow) {
  const tk::ControlRef list = player::MainControl("超级列表框1");
  player::UnregisterListRowColours(s->app, list);
  player::RegisterListRowColour(s->app, player::MainWindowRef(), list, 1, 255, 0);
  player::AddSongToPlaylist(s->app, Narrow(folder) + "\\第一首.mp3");  // a third row
  Pump(100);
  auto centre = [](int row) {
    RECT r = ItemRect(row);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  ValidateRect(List(), nullptr);
  player::UnregisterListRowColours(s->app, list);
  player::RegisterListRowColour(s->app, player::MainWindowRef(), list, 2, 255, 0);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(List(), region, FALSE);
  POINT old = centre(1), now = centre(2);
  EXPECT_TRUE(PtInRegion(region, old.x, old.y));
  EXPECT_TRUE(PtInRegion(region, now.x, now.y));
  DeleteObject(region);
}

// A skip past the last row does not write a row that does not exist (which
// would clear the selection).
TEST_F(PlaybackOnWindows, SkippingPastTheLastRowKeepsTheSelection) {
  const tk::ControlRef list = player::MainControl("超级列表框1");
  player::AddSongToPlaylist(s->app, Narrow(folder) + "\\不存在.mp3");
  const int last = s->ui.RowCount(list) - 1;
  s->ui.SetInt(list, Prop::CurrentRow, last);
  s->app.player.skipDirection = 0;
  player::PlaySongAt(s->app, last + 1);
  EXPECT_EQ(SendMessageW(List(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), last);
  EXPECT_EQ(s->ui.GetInt(list, Prop::CurrentRow), last);
}

// Beside the tone: half a second of it, which plays; noise under an MP3
// name, which MCI opens with a length and "plays" to its end at once; text
// under an MP3 name, which MCI does not open.  In single loop the noise must
// not be opened again at every tick, and when nothing playable follows, the
// screen shows a stopped player.
TEST_F(PlaybackOnWindows, FilesThatDoNotPlayLeaveAStoppedPlayerAndShortSongsPlay) {
  const char* media = std::getenv("ORVIK_TEST_MEDIA");
  CopyFileW(tk::Wide(std::string(media) + "\\short.mp3").c_str(), (folder + L"\\短.mp3").c_str(),
            FALSE);
  std::string noise(200 * 1024, '\0');
  uint32_t seed = 12345;
  for (char& c : noise) {
    seed = seed * 1103515245u + 12345u;
    c = char(seed >> 24);
  }
  auto write = [](const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return written == bytes.size();
  };
  ASSERT_TRUE(write(folder + L"\\噪声.mp3", noise));
  ASSERT_TRUE(write(folder + L"\\文本.mp3", "just some text, no audio at all\r\n"));
  const int first = s->ui.RowCount(player::MainControl("超级列表框1"));
  for (const char* name : {"\\短.mp3", "\\噪声.mp3", "\\文本.mp3"})
    player::AddSongToPlaylist(s->app, Narrow(folder) + name);
  for (const char* mode : {"单曲循环(&S)", "列表循环(&N)", "顺序播放(&C)", "随机播放(&R)"})
    s->ui.SetInt(player::MainControl(mode), Prop::Checked, 0);
  s->ui.SetInt(player::MainControl("单曲循环(&S)"), Prop::Checked, 1);
  s->app.player.skipDirection = 0;  // the last skip went down the list

  // The short song plays, over and over, and is never passed over.
  DoubleClick(first);
  EXPECT_EQ(s->app.player.currentSongIndex, first + 1);
  EXPECT_EQ(Label("歌曲名标签"), L"短");
  EXPECT_EQ(Label("总时间标签"), L"00:00");
  EXPECT_TRUE(PumpUntil([] { return Media().PositionMs() > 0; }, 3000));
  Pump(2000);
  EXPECT_EQ(s->app.player.currentSongIndex, first + 1);
  EXPECT_EQ(Label("歌曲名标签"), L"短");

  // The noise is found out at the first tick; the text file after it does
  // not open; nothing else follows: a stopped player.
  const std::wstring stopped = L"Orvik音乐播放器    已停止播放---";
  DoubleClick(first + 1);
  ASSERT_TRUE(PumpUntil([&] { return Caption() == stopped; }, 5000)) << Narrow(Caption());
  EXPECT_EQ(Label("播放暂停按钮"), L"播放");
  EXPECT_EQ(Label("歌曲名标签"), L" 已停止播放");
  EXPECT_EQ(Label("时间标签"), L"00:00");
  EXPECT_EQ(Label("总时间标签"), L"00:00");
  // And it stays so: nothing opens the noise again.
  Pump(3000);
  EXPECT_EQ(Caption(), stopped);
  EXPECT_EQ(Label("播放暂停按钮"), L"播放");
  EXPECT_NE(Media().State(), tk::PlayerPlaying);
  EXPECT_EQ(s->app.player.currentSongIndex, first + 2);
  s->ui.SetInt(player::MainControl("单曲循环(&S)"), Prop::Checked, 0);
}

}  // namespace
}  // namespace wintest
