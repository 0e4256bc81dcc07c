// The real player.exe in a run folder of its own, driven from outside as a
// user drives it: it ends with exit status 0 after any sequence of play,
// pause, stop, track end and removal, and the skin engine file beside it is
// the program's own before anything of it runs.
#include "toolkit/win32/win_api.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "player_fixture.h"
#include "test_files.h"
#include "toolkit/text_codec.h"
#include "toolkit/win32/win32_platform.h"

namespace {

std::wstring TestProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path);
  return p.substr(0, p.find_last_of(L"\\/"));
}

std::wstring PlayerExe() {
  const char* env = std::getenv("ORVIK_PLAYER_EXE");
  if (env && *env) return tk::Wide(env);
  return TestProgramFolder() + L"\\..\\dist\\player.exe";
}

bool Put(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      bytes.empty() || (WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                        written == bytes.size());
  CloseHandle(h);
  return ok;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

template <class Done>
bool WaitUntil(Done done, DWORD ms = 60000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    Sleep(20);
  }
  return true;
}

// player.exe and winrelay.dll copied into a fresh folder; the files a test
// puts there before the start; the process, its main window and controls.
class RealPlayer {
 public:
  RealPlayer() : dir_(tk::Wide(wintest::NewRunDirectory("真实播放器_"))) {}
  ~RealPlayer() {
    if (process_) {
      if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 10000);
      CloseHandle(process_);
    }
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((dir_ + L"\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring p = dir_ + L"\\" + data.cFileName;
        SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveDirectoryW(p.c_str());
        else
          DeleteFileW(p.c_str());
      } while (FindNextFileW(h, &data));
      FindClose(h);
    }
    RemoveDirectoryW(dir_.c_str());
  }
  const std::wstring& Dir() const { return dir_; }

  // Copies the program in; whether it and winrelay.dll are there.
  bool Install() {
    return CopyFileW(PlayerExe().c_str(), (dir_ + L"\\player.exe").c_str(), FALSE) &&
           CopyFileW((TestProgramFolder() + L"\\winrelay.dll").c_str(),
                     (dir_ + L"\\winrelay.dll").c_str(), FALSE);
  }
  // The settings and the playlist, GBK text.
  bool Files(const std::string& settings, const std::vector<std::string>& songs) {
    std::string list = "音乐播放器列表文件";
    for (const std::string& s : songs) list += "\r\n" + s + "--歌词: ";
    return Put(dir_ + L"\\设置.INI", settings) && Put(dir_ + L"\\播放器默认列表.ini", list);
  }

  // Starts it and waits for its main window to answer.
  bool Start() {
    std::wstring line = L"\"" + dir_ + L"\\player.exe\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW((dir_ + L"\\player.exe").c_str(), &line[0], nullptr, nullptr, FALSE, 0,
                        nullptr, dir_.c_str(), &si, &pi))
      return false;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
    return WaitUntil([&] {
             main_ = nullptr;
             EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(this));
             DWORD_PTR r = 0;
             return main_ && SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &r);
           }) &&
           (playPause_ = FindWindowExW(main_, nullptr, L"Button", L"播放")) != nullptr;
  }
  bool Ended() { return process_ && WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }

  static BOOL CALLBACK FindMainWindow(HWND h, LPARAM self) {
    RealPlayer* p = reinterpret_cast<RealPlayer*>(self);
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == p->pid_ && IsWindowVisible(h) && FindWindowExW(h, nullptr, L"Button", L"停止")) {
      p->main_ = h;
      return FALSE;
    }
    return TRUE;
  }

  LRESULT Send(HWND h, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    DWORD_PTR r = 0;
    SendMessageTimeoutW(h, msg, w, l, SMTO_ABORTIFHUNG, 20000, &r);
    return LRESULT(r);
  }
  std::wstring Text(HWND h) {
    wchar_t buffer[256] = {};
    DWORD_PTR r = 0;
    SendMessageTimeoutW(h, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        20000, &r);
    return buffer;
  }
  HWND Button(const wchar_t* caption) { return FindWindowExW(main_, nullptr, L"Button", caption); }
  HWND List() { return FindWindowExW(main_, nullptr, WC_LISTVIEWW, nullptr); }
  HWND PlayPause() { return playPause_; }
  // The play/pause button reads "暂停" while a song plays.
  bool Playing() { return Text(playPause_) == L"暂停"; }

  // Closes the main window as its close box does; the exit code, or -1 when
  // the process did not end.
  int64_t CloseAndWait() {
    PostMessageW(main_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_, 60000) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return int64_t(code);
  }

 private:
  std::wstring dir_;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  HWND main_ = nullptr, playPause_ = nullptr;
};

std::wstring Media(const char* name) {
  const char* media = std::getenv("ORVIK_TEST_MEDIA");
  return media ? tk::Wide(media) + L"\\" + tk::Wide(name) : L"";
}

const char kSequential[] =
    "[列表文件]\r\n模式=顺序播放\r\n[是否启动播放]\r\n是否：=否\r\n[皮肤选择]\r\n第几=5\r\n";

// After any sequence of the user's commands the player ends with status 0:
// with a song playing or paused, and with a device still open after a stop,
// a track end with nothing following, or the removal of the playing entry.
TEST(PlayerExe, EndsWithStatusZeroAfterAnySequence) {
  if (!std::getenv("ORVIK_TEST_MEDIA")) GTEST_SKIP() << "ORVIK_TEST_MEDIA is not set";
  using Step = std::function<bool(RealPlayer&)>;
  const Step play = [](RealPlayer& p) {
    p.Send(p.PlayPause(), BM_CLICK);
    return WaitUntil([&] { return p.Playing(); });
  };
  const Step pause = [](RealPlayer& p) {
    p.Send(p.PlayPause(), BM_CLICK);
    return WaitUntil([&] { return !p.Playing(); });
  };
  const Step stop = [](RealPlayer& p) {
    p.Send(p.Button(L"停止"), BM_CLICK);
    return WaitUntil([&] { return !p.Playing(); });
  };
  const Step trackEnd = [](RealPlayer& p) {  // 3.6 s, nothing follows in sequential mode
    return WaitUntil([&] { return !p.Playing(); });
  };
  const Step removePlaying = [](RealPlayer& p) {
    p.Send(p.List(), WM_KEYDOWN, VK_HOME);
    p.Send(p.List(), WM_KEYDOWN, VK_DELETE);
    return WaitUntil([&] { return p.Send(p.List(), LVM_GETITEMCOUNT) == 0; });
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"nothing played", {}},
      {"playing", {play}},
      {"paused", {play, pause}},
      {"stopped", {play, stop}},
      {"paused, then stopped", {play, pause, stop}},
      {"track ended", {play, trackEnd}},
      {"playing entry removed", {play, removePlaying}},
      {"stopped, played again, track ended", {play, stop, play, trackEnd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealPlayer p;
    ASSERT_TRUE(p.Install());
    ASSERT_TRUE(CopyFileW(Media("tone.mp3").c_str(), (p.Dir() + L"\\歌.mp3").c_str(), FALSE));
    ASSERT_TRUE(p.Files(kSequential, {tk::Narrow(p.Dir() + L"\\歌.mp3")}));
    ASSERT_TRUE(p.Start());
    for (size_t i = 0; i < c.steps.size(); ++i) ASSERT_TRUE(c.steps[i](p)) << "step " << i + 1;
    ASSERT_FALSE(p.Ended());
    EXPECT_EQ(p.CloseAndWait(), 0);
  }
}

// What lies beside the program as "SkinH_EL.dll" before the start: a planted
// library (its loading leaves a mark) or a damaged copy of the engine is
// written over with the program's own engine, hidden, before any of it is
// loaded; when it cannot be written over, nothing is loaded and the player
// runs without a skin.
TEST(PlayerExe, OnlyItsOwnSkinEngineIsEverLoaded) {
  const std::wstring own = TestProgramFolder() + L"\\SkinH_EL.dll";
  const std::string engine = wintest::FileBytes(own);
  ASSERT_GT(engine.size(), 1000u) << "SkinH_EL.dll beside the tests";
  const std::string planted = wintest::FileBytes(TestProgramFolder() + L"\\marker_library.dll");
  ASSERT_GT(planted.size(), 100u) << "marker_library.dll beside the tests";
  struct Case {
    const char* name;
    std::string content;
    bool blockWrite;  // a folder where the engine's new copy is written first
    bool ownAfter;
  } cases[] = {
      {"planted", planted, false, true},
      {"damaged", engine.substr(0, engine.size() / 2), false, true},
      {"planted, cannot be written over", planted, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealPlayer p;
    ASSERT_TRUE(p.Install());
    ASSERT_TRUE(p.Files(kSequential, {}));
    const std::wstring dll = p.Dir() + L"\\SkinH_EL.dll";
    ASSERT_TRUE(Put(dll, c.content));
    if (c.blockWrite) {
      ASSERT_TRUE(CreateDirectoryW((dll + L".tmp").c_str(), nullptr));
    }
    ASSERT_TRUE(p.Start());
    EXPECT_FALSE(Exists(dll + L".ran")) << "the planted library ran inside the player";
    if (c.ownAfter) {
      EXPECT_TRUE(wintest::FileBytes(dll) == engine);
      EXPECT_TRUE(GetFileAttributesW(dll.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    } else {
      EXPECT_TRUE(wintest::FileBytes(dll) == c.content);
    }
    EXPECT_EQ(p.CloseAndWait(), 0);
    EXPECT_FALSE(Exists(dll + L".ran"));
  }
}

}  // namespace
