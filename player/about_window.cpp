// The about window: its form, the five-second close and the download link.
#include "player/about_window.h"

#include <algorithm>
#include <cstring>

#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/window_place.h"

namespace player {

using tk::ControlDesc;
using tk::Kind;
using tk::Prop;
using namespace about_form;

namespace {

// This is the close timer's period; it is set when the window is created and again after a warning
// message.
const int kCloseAfterMs = 5000;
// This is the upper bound that IsWebAddress puts on the whole address, scheme included.
const size_t kLongestAddress = 2048;

// The link "点击下载" lies under the third line, so the three lines below
// that one stay blank whatever the font's line height.
const char kAboutText[] =
    "Orvik 音乐播放器\r\n"
    "播放列表、四种播放模式、LRC 歌词同步显示与下载、\r\n"
    "录音、14 种皮肤。MP3 以外的格式可能需要解码器：\r\n"
    "\r\n"
    "\r\n"
    "\r\n"
    "APE、FLAC、OGG、WMA 等格式装好解码器即可播放。\r\n"
    "单击这里关闭本窗口。";

// The window is 361 by 201, with no caption and no maximise box. The timer is added without a
// position, so it takes no place on the form.
tk::FormDesc BuildForm() {
  ControlDesc timer{kCloseTimer, Kind::Timer};
  return tk::FormDesc{
      kAboutWindow,
      "AboutWindow",
      "关于",
      361,
      201,
      tk::FormNoCaption | tk::FormToolWindow | tk::FormNoMaximise,
      nullptr,
      0,
      {
          tk::Placed(kTextLabel, Kind::TransparentLabel, 17, 16, 336, 160, kAboutText),
          tk::Placed(kLink, Kind::HyperLink, 41, 66, 69, 16, "点击下载"),
          tk::Placed(kCountdownLabel, Kind::TransparentLabel, 232, 176, 112, 24, "5秒后自动关闭"),
          timer,
      }};
}

bool IsUrlByte(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // The extra c != '\0' test is needed because strchr finds the terminating zero of its set, which
  // would otherwise accept a zero byte.
  return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// Only the text is lower-cased, so prefix must already be lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Over the main window when it is loaded, else in the middle of the
// screen; never off the screen.
void PlaceWindow(App& app) {
  tk::Toolkit& ui = app.ui;
  const ControlRef about = AboutWindowRef();
  const int64_t width = ui.GetInt(about, Prop::Width), height = ui.GetInt(about, Prop::Height);
  const ControlRef main = MainWindowRef();
  int64_t left = (ui.ScreenWidth() - width) / 2, top = (ui.ScreenHeight() - height) / 2;
  if (ui.IsLoaded(kMainWindow) && !WindowMinimised(app, main) && ui.GetInt(main, Prop::Visible)) {
    left = ui.GetInt(main, Prop::Left) + (ui.GetInt(main, Prop::Width) - width) / 2;
    top = ui.GetInt(main, Prop::Top) + (ui.GetInt(main, Prop::Height) - height) / 2;
  }
  // Clamping to the right and bottom edges first, then to 0, puts a window wider than the screen
  // at 0. Example: with a screen 1920 wide, a width of 361 and a centre left of 1819, left becomes
  // 1559.
  left = std::max<int64_t>(0, std::min<int64_t>(left, ui.ScreenWidth() - width));
  top = std::max<int64_t>(0, std::min<int64_t>(top, ui.ScreenHeight() - height));
  ui.SetInt(about, Prop::Left, left);
  ui.SetInt(about, Prop::Top, top);
}

// The close box closes it.
int64_t AboutWindowCanBeClosed(App&) { return 1; }

}  // namespace

const tk::FormDesc& AboutWindowForm() {
  // The form is built once, on the first call, and shared by AboutControl and the route table.
  static const tk::FormDesc form = BuildForm();
  return form;
}

ControlRef AboutControl(const char* name) { return tk::Find(AboutWindowForm(), name); }

const tk::RouteTable<App>& AboutWindowRoutes() {
  using tk::EventKind;
  // A null control name routes the window's own events (Created and CanBeClosed) rather than a
  // control's events.
  static const tk::RouteTable<App> routes(
      AboutWindowForm(),
      {
          {nullptr, EventKind::Created, AboutWindowCreated},
          {nullptr, EventKind::CanBeClosed, AboutWindowCanBeClosed},
          {kCloseTimer, EventKind::Tick, AboutWindowCloseTimerTick},
          {kTextLabel, EventKind::LeftButtonDown, AboutWindowTextLabelPressed},
          {kLink, EventKind::Clicked, AboutWindowLinkClicked},
      },
      // Enter and Esc close it, as a click on its text.
      tk::DialogKeys<App>{CloseAboutWindow, CloseAboutWindow});
  return routes;
}

tk::EventHandler AboutWindowHandler(App& app) { return AboutWindowRoutes().Handler(app); }

void AboutButtonClicked(App& app) { lyrics::LyricsWindowAboutMenuSelected(app); }

void AboutWindowCreated(App& app) {
  // The timer's period is set here, since the form gives none, and the countdown then starts from
  // the window's creation.
  app.ui.SetInt(AboutControl(about_form::kCloseTimer), Prop::Period, kCloseAfterMs);
  PlaceWindow(app);
}

void CloseAboutWindow(App& app) { app.ui.DestroyWindow(kAboutWindow); }

void AboutWindowCloseTimerTick(App& app) { CloseAboutWindow(app); }

void AboutWindowTextLabelPressed(App& app) { CloseAboutWindow(app); }

std::string CodecDownloadAddress(App& app) {
  const std::string address = ReadSetting(app, kCodecDownloadSection, kCodecDownloadKey);
  // A missing or empty key both give the built-in page.
  return address.empty() ? kCodecDownloadDefault : address;
}

bool IsWebAddress(const std::string& address) {
  size_t host = 0;
  if (StartsWithNoCase(address, "http://"))
    host = 7;
  else if (StartsWithNoCase(address, "https://"))
    host = 8;
  else
    return false;
  // The address must have something after the scheme; this also guarantees that address[host]
  // below is inside the text.
  if (address.size() > kLongestAddress || address.size() == host) return false;
  if (std::strchr("/?#", address[host])) return false;  // no host
  // The loop checks every byte, scheme included; the scheme's letters, ':' and '/' are all URL
  // bytes.
  for (char c : address)
    if (!IsUrlByte(static_cast<unsigned char>(c))) return false;
  return true;
}

void AboutWindowLinkClicked(App& app) {
  const std::string address = CodecDownloadAddress(app);
  std::string problem;
  if (!IsWebAddress(address))
    problem =
        "设置文件中的解码器下载地址无效，只能打开以 http:// 或 https:// 开头的网址。\r\n"
        "请检查“设置.INI”的 [关于窗口] 解码器下载地址。";
  else if (!app.sys.ShellOpen(address))
    problem = "无法打开下载页面，请在浏览器中访问：\r\n" + address;
  if (problem.empty()) return;
  // The window waits while the message is read, then gets its five seconds.
  const ControlRef timer = AboutControl(about_form::kCloseTimer);
  // A period of 0 stops the countdown, so the window cannot close while the modal message is open.
  app.ui.SetInt(timer, Prop::Period, 0);
  app.ui.MessageBox(problem, tk::MbIconWarning, nullptr);
  // The timer restarts only if the window is still loaded after the message; if it was closed in
  // the meantime, nothing is restarted.
  if (app.ui.IsLoaded(kAboutWindow)) app.ui.SetInt(timer, Prop::Period, kCloseAfterMs);
}

}  // namespace player

namespace lyrics {

void LyricsWindowAboutMenuSelected(player::App& app) {
  // When the window is already open, it is raised and its period is set again rather than loaded a
  // second time. The literal 5000 is the same value as kCloseAfterMs, which is out of reach here
  // in player's unnamed namespace.
  if (app.ui.IsLoaded(player::kAboutWindow)) {
    app.ui.Raise(player::kAboutWindow);
    app.ui.SetInt(player::AboutControl(player::about_form::kCloseTimer), tk::Prop::Period, 5000);
    return;
  }
  // A fresh load runs AboutWindowCreated through the handler, which sets the timer and places the
  // window.
  app.ui.LoadWindow(player::AboutWindowForm(), player::AboutWindowHandler(app));
}

}  // namespace lyrics
