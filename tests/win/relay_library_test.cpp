// winrelay.dll loaded by name, relaying real windows' messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The message the relay sends to both notification windows; each notification procedure ignores
// every other message.
const UINT kRelayNotify = 0x8075;
const UINT kProbe = WM_APP + 17;  // what the tests send to a relayed window

using WinRelayFn = LONG_PTR(WINAPI*)(HWND, HWND, HWND);

// What each window saw, in order.  who: 0 a target, 1 and 2 the two
// notification windows of a pair.
struct Seen {
  HWND window;
  int who;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// A global because the window procedures are free functions. It is cleared in SetUp and before
// each checked send.
std::vector<Seen> seen;
// A non-zero value makes the relay drop the message before it reaches the target.
LRESULT swallowAnswer = 0;  // what notification window 2 answers

// The answer wParam * 3 + 1 shows that the target's own result came back unchanged. For example, 5
// gives 16, 4 gives 13, 2 gives 7, 1 gives 4, and 6 gives 19.
LRESULT CALLBACK TargetProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == kProbe || m == WM_SETTEXT) {
    seen.push_back({w, 0, m, wp, lp});
    return static_cast<LRESULT>(wp) * 3 + 1;
  }
  return DefWindowProcW(w, m, wp, lp);
}

// Window 1 is told which target was addressed (wParam) and which message it got (lParam).
LRESULT CALLBACK Notify1Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != kRelayNotify) return DefWindowProcW(w, m, wp, lp);
  // Only the probes: the target also gets its own housekeeping messages.
  if (static_cast<UINT>(lp) == kProbe || static_cast<UINT>(lp) == WM_SETTEXT)
    seen.push_back({w, 1, m, wp, lp});
  // A non-zero answer, so the tests can show that only window 2's answer decides whether a message
  // is swallowed.
  return 77;  // ignored by the relay
}

// Window 2 gets the message's own wParam and lParam. Its answer is what the relay acts on.
LRESULT CALLBACK Notify2Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m != kRelayNotify) return DefWindowProcW(w, m, wp, lp);
  // Paired with the report to window 1 that came just before.
  if (!seen.empty() && seen.back().who == 1) seen.push_back({w, 2, m, wp, lp});
  return swallowAnswer;
}

// The class names are reused across tests, so a second registration is expected to fail while
// window creation still works.
HWND Make(const wchar_t* cls, WNDPROC proc) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = cls;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  return CreateWindowExW(0, cls, L"", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

class RelayLibrary : public ::testing::Test {
 protected:
  // Loaded by bare name once for the suite and never freed. The function pointer stays valid for
  // every test.
  static void SetUpTestSuite() {
    HMODULE dll = LoadLibraryW(L"winrelay.dll");
    ASSERT_NE(dll, nullptr) << "winrelay.dll must lie beside the test program";
    winRelay =
        reinterpret_cast<WinRelayFn>(reinterpret_cast<void*>(GetProcAddress(dll, "WinRelay")));
  }

  void SetUp() override {
    ASSERT_NE(winRelay, nullptr);
    seen.clear();
    swallowAnswer = 0;
    target = Make(L"RelayTestTarget", TargetProc);
    n1 = Make(L"RelayTestNotify1", Notify1Proc);
    n2 = Make(L"RelayTestNotify2", Notify2Proc);
    ASSERT_TRUE(target && n1 && n2);
  }

  void TearDown() override {
    // Relayed windows first, while their notification windows still exist.
    for (HWND w : extra) DestroyWindow(w);
    DestroyWindow(target);
    for (HWND w : extraNotify) DestroyWindow(w);
    DestroyWindow(n1);
    DestroyWindow(n2);
  }

  // Tracked separately so that TearDown destroys these after the relayed windows.
  HWND MakeNotify(const wchar_t* cls, WNDPROC proc) {
    HWND w = Make(cls, proc);
    extraNotify.push_back(w);
    return w;
  }

  static WinRelayFn winRelay;
  HWND target = nullptr, n1 = nullptr, n2 = nullptr;
  std::vector<HWND> extra;        // further relayed windows
  std::vector<HWND> extraNotify;  // further notification windows
};
WinRelayFn RelayLibrary::winRelay = nullptr;

TEST_F(RelayLibrary, ReportsToWindow1ThenWindow2ThenPassesOnUnchanged) {
  winRelay(target, n1, n2);
  const wchar_t* caption = L"歌曲 ünï";
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {kProbe, 5, -9},
      {kProbe, static_cast<WPARAM>(-1), INTPTR_MAX},
      // A text message keeps its very pointer: no A/W conversion on the way.
      {WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption)},
  };
  for (const Case& c : cases) {
    seen.clear();
    LRESULT result = SendMessageW(target, c.message, c.wParam, c.lParam);
    // The target's result must come back through the relay untouched.
    EXPECT_EQ(result, static_cast<LRESULT>(c.wParam) * 3 + 1);
    ASSERT_EQ(seen.size(), 3u) << "message " << c.message;
    EXPECT_EQ(seen[0].window, n1);
    EXPECT_EQ(seen[0].wParam, reinterpret_cast<WPARAM>(target));
    EXPECT_EQ(static_cast<UINT>(seen[0].lParam), c.message);
    EXPECT_EQ(seen[1].window, n2);
    EXPECT_EQ(seen[1].wParam, c.wParam);
    EXPECT_EQ(seen[1].lParam, c.lParam);
    EXPECT_EQ(seen[2].window, target);
    EXPECT_EQ(seen[2].message, c.message);
    EXPECT_EQ(seen[2].wParam, c.wParam);
    EXPECT_EQ(seen[2].lParam, c.lParam);
  }
}

TEST_F(RelayLibrary, NonZeroAnswerOfWindow2SwallowsTheMessage) {
  winRelay(target, n1, n2);
  swallowAnswer = 1;
  EXPECT_EQ(SendMessageW(target, kProbe, 4, 4), 0);
  ASSERT_EQ(seen.size(), 2u);  // both told, the target never
  EXPECT_EQ(seen[0].window, n1);
  EXPECT_EQ(seen[1].window, n2);

  swallowAnswer = 0;
  seen.clear();
  EXPECT_EQ(SendMessageW(target, kProbe, 4, 4), 13);
  EXPECT_EQ(seen.size(), 3u);
}

// The relay keeps the target's original procedure in GWLP_USERDATA and returns whatever value was
// there before. Both a zero and a non-zero earlier value are checked.
TEST_F(RelayLibrary, ReturnsThePreviousUserDataAndKeepsTheSavedProcedureThere) {
  for (LONG_PTR before : {LONG_PTR(0), LONG_PTR(0x5151)}) {
    HWND w = Make(L"RelayTestTarget", TargetProc);
    extra.push_back(w);
    SetWindowLongPtrW(w, GWLP_USERDATA, before);
    EXPECT_EQ(winRelay(w, n1, n2), before);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(TargetProc));
    EXPECT_NE(GetWindowLongPtrW(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(TargetProc));
  }
}

// The second call must return the saved TargetProc and must not subclass the window again: the
// procedure and the user data stay as the first call left them.
TEST_F(RelayLibrary, SecondCallOnTheSameWindowChangesOnlyTheNotificationPair) {
  winRelay(target, n1, n2);
  LONG_PTR relayProc = GetWindowLongPtrW(target, GWLP_WNDPROC);
  HWND m1 = MakeNotify(L"RelayTestNotify1", Notify1Proc);
  HWND m2 = MakeNotify(L"RelayTestNotify2", Notify2Proc);

  EXPECT_EQ(winRelay(target, m1, m2), reinterpret_cast<LONG_PTR>(TargetProc));
  EXPECT_EQ(GetWindowLongPtrW(target, GWLP_WNDPROC), relayProc);
  EXPECT_EQ(GetWindowLongPtrW(target, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(TargetProc));

  // Would recurse until the stack overflows if the relay had saved itself.
  EXPECT_EQ(SendMessageW(target, kProbe, 2, 0), 7);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].window, m1);
  EXPECT_EQ(seen[1].window, m2);
  EXPECT_EQ(seen[2].window, target);
}

// The pair is shared by all targets. After relaying `other` to m1/m2, messages to the first target
// are reported to m1/m2 as well, each with its own target handle in wParam.
TEST_F(RelayLibrary, ACallOnAnotherTargetMovesThePairForBothTargets) {
  winRelay(target, n1, n2);
  HWND other = Make(L"RelayTestTarget", TargetProc);
  extra.push_back(other);
  HWND m1 = MakeNotify(L"RelayTestNotify1", Notify1Proc);
  HWND m2 = MakeNotify(L"RelayTestNotify2", Notify2Proc);
  winRelay(other, m1, m2);

  for (HWND w : {target, other}) {
    seen.clear();
    EXPECT_EQ(SendMessageW(w, kProbe, 1, 0), 4);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].window, m1);
    EXPECT_EQ(seen[0].wParam, reinterpret_cast<WPARAM>(w));
    EXPECT_EQ(seen[1].window, m2);
    EXPECT_EQ(seen[2].window, w);
  }
}

// A null pair and a destroyed pair are both expected to pass every message straight on. Only the
// target records the probe, and it answers 6 * 3 + 1 = 19.
TEST_F(RelayLibrary, MissingNotificationWindowsLetEveryMessageThrough) {
  HWND gone = Make(L"RelayTestNotify2", Notify2Proc);
  DestroyWindow(gone);
  struct Pair {
    HWND first, second;
  } pairs[] = {{nullptr, nullptr}, {gone, gone}};
  for (const Pair& p : pairs) {
    HWND w = Make(L"RelayTestTarget", TargetProc);
    extra.push_back(w);
    winRelay(w, p.first, p.second);
    seen.clear();
    EXPECT_EQ(SendMessageW(w, kProbe, 6, 0), 19);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, w);
  }
}

}  // namespace
