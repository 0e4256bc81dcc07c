// The lyrics search and download window: its form, opening and closing with
// its place, the search, and the download that binds and shows the lyrics.
#include "lyrics/lyrics_download_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "docking/docking.h"
#include "lyrics/downloaded_lyrics_file.h"
#include "lyrics/lyrics_display.h"
#include "lyrics/lyrics_lookup.h"
#include "lyrics/lyrics_window.h"
#include "lyrics/lyrics_service.h"
#include "player/app.h"
#include "player/main_window.h"
#include "player/settings_ini.h"
#include "player/startup.h"
#include "player/user_folders.h"
#include "player/song_list.h"
#include "toolkit/gbk.h"
#include "toolkit/routes.h"
#include "player/window_fade.h"
#include "player/window_place.h"

namespace lyrics {

using player::App;
using tk::ControlDesc;
using tk::Kind;
using tk::Prop;
using namespace download_form;

namespace {

const int64_t kEnter = 13;
const size_t kMaxNameBytes = 200;

// Messages of the window.
const char kNoHostText[] =
    "还没有设置歌词服务器，无法搜索歌词。\r\n"
    "请在程序目录的“设置.INI”的 [歌词设置] 一节写入：\r\n"
    "服务器=主机名（可带 :端口）";
const char kSearchFailedText[] = "搜索失败：";
const char kNoNameText[] = "请在“另存为”框中填写歌词文件的名字。";
const char kFetchFailedText[] = "歌词下载失败：";
const char kFileKeptText[] = "\r\n已有的歌词文件没有改动。";
// The captions of the two buttons while their request runs.
const char kSearchingCaption[] = "正在搜索...";
const char kDownloadingCaption[] = "正在下载...";

tk::FormDesc BuildForm() {
  ControlDesc list = tk::Placed(kResultList, Kind::ListView, 6, 48, 258, 165);
  list.columns = {"歌手", "歌名", "地址"};
  list.columnWidths = {60, 192, 1};  // the address is there but not seen
  return tk::FormDesc{
      player::kLyricsDownloadWindow,
      "LyricsDownloadWindow",
      "歌词搜索及下载。。。。",
      281,
      310,
      tk::FormNoMaximise | tk::FormLayered,
      "宋体",
      12,
      {
          tk::Placed(kArtistCaption, Kind::Label, 8, 8, 28, 12, "歌手:"),
          tk::Placed(kArtistBox, Kind::EditBox, 40, 6, 136, 18),
          tk::Placed(kTitleCaption, Kind::Label, 8, 25, 28, 12, "歌曲:"),
          tk::Placed(kTitleBox, Kind::EditBox, 40, 25, 136, 18),
          tk::Placed(kSearchButton, Kind::Button, 182, 8, 80, 32, "开始搜索"),
          list,
          tk::Placed(kSaveAsCaption, Kind::TransparentLabel, 7, 215, 56, 31, "另存为："),
          tk::Placed(kFileNameBox, Kind::EditBox, 55, 219, 208, 23),
          tk::Placed(kDownloadButton, Kind::Button, 99, 249, 80, 22, "开始下载"),
          tk::Placed(kCancelButton, Kind::Button, 182, 248, 80, 22, "取消下载"),
          // Beyond the right edge: the last downloaded text.
          tk::Placed(kLyricsTextBox, Kind::EditBox, 284, 9, 314, 239, "", tk::FlagMultiLine),
      }};
}

tk::ControlRef WindowRef() { return tk::ControlRef{player::kLyricsDownloadWindow, 0}; }
tk::ControlRef D(const char* name) { return LyricsDownloadControl(name); }

std::string BoxText(App& app, const char* box) { return app.ui.GetText(D(box), Prop::Text); }
void SetBoxText(App& app, const char* box, const std::string& text) {
  app.ui.SetText(D(box), Prop::Text, text);
}

void Tell(App& app, const char* text) {
  app.ui.MessageBox(text, tk::MbOk | tk::MbIconWarning, nullptr);
}

// The window instance that `opening` names is still there.
bool StillOpen(App& app, uint32_t opening) {
  return LyricsDownloadWindowLoaded(app) && app.lyrics.downloadWindowOpenings == opening;
}

// What the user is told of a failed request of the service, after
// "搜索失败：" or "歌词下载失败：".
std::string ServiceFailureText(LyricsServiceFailure failure, int status) {
  const std::string code = "（HTTP 状态 " + std::to_string(status) + "）";
  switch (failure) {
    case LyricsServiceFailure::kNoAnswer:
      return "无法连接歌词服务器，或它在 " + std::to_string(tk::Platform::kHttpDeadlineMs / 1000) +
             " 秒内没有答复，请检查网络后再试。";
    case LyricsServiceFailure::kNoLength:
      return "歌词服务器的答复没有注明长度，无法确认是否收完整，没有采用。";
    case LyricsServiceFailure::kBadLength:
      return "歌词服务器的答复注明的长度有误（重复且不一致，或不是数字），没有采用。";
    case LyricsServiceFailure::kCut:
      return "歌词服务器的答复没有收完整（连接中途断开），请稍后再试。";
    case LyricsServiceFailure::kTooLarge:
      return "歌词服务器的答复太大（超过 " + std::to_string(tk::kHttpBodyLimit >> 20) +
             " MB），不是歌词，没有采用。";
    case LyricsServiceFailure::kErrorStatus:
      return "歌词服务器答复出错" + code + "，请稍后再试。";
    case LyricsServiceFailure::kRedirected:
      return "歌词服务器要把请求转到别的服务器" + code + "，为安全起见没有跟随。";
    case LyricsServiceFailure::kRedirectLoop:
      return "歌词服务器连续转向超过 " + std::to_string(tk::kMaxRedirects) + " 次" + code +
             "，可能是循环转向，请检查“设置.INI”中的歌词服务器。";
    case LyricsServiceFailure::kNotAnswer:
      return "歌词服务器返回的是网页，不是搜索结果" + code + "，请检查“设置.INI”中的歌词服务器。";
    case LyricsServiceFailure::kWebPage:
      return "收到的是网页，不是歌词" + code + "，请选择其他结果再试。";
    case LyricsServiceFailure::kNotLyrics:
      return "收到的内容不是歌词，请选择其他结果再试。";
    case LyricsServiceFailure::kNoTimeTags:
      return "收到的内容没有带时间标签的歌词行，不能随歌曲显示，请选择其他结果再试。";
    case LyricsServiceFailure::kNotSent:
    case LyricsServiceFailure::kNone:
      break;
  }
  return "没有收到歌词内容，请稍后再试或选择其他结果。";
}

// While a request of the window waits (and other events run), the window
// shows it: the button that started it says what runs, neither button
// takes a click, and the pointer waits.  Undone when the request is over,
// on the window only when it is still the one that asked.
class BusyWindow {
 public:
  BusyWindow(App& app, uint32_t opening, const char* button, const char* caption)
      : app_(app), opening_(opening), button_(button) {
    caption_ = app.ui.GetText(D(button), Prop::Caption);
    app.ui.SetText(D(button), Prop::Caption, caption);
    for (const char* b : {kSearchButton, kDownloadButton}) app.ui.SetInt(D(b), Prop::Disabled, 1);
    app.ui.WaitCursor(true);
  }
  ~BusyWindow() {
    app_.ui.WaitCursor(false);
    if (!StillOpen(app_, opening_)) return;
    app_.ui.SetText(D(button_), Prop::Caption, caption_);
    for (const char* b : {kSearchButton, kDownloadButton}) app_.ui.SetInt(D(b), Prop::Disabled, 0);
  }
  BusyWindow(const BusyWindow&) = delete;
  BusyWindow& operator=(const BusyWindow&) = delete;

 private:
  App& app_;
  uint32_t opening_;
  const char* button_;
  std::string caption_;
};

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool IsDeviceName(std::string base) {
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

}  // namespace

const tk::FormDesc& LyricsDownloadWindowForm() {
  static const tk::FormDesc form = BuildForm();
  return form;
}

tk::ControlRef LyricsDownloadControl(const char* name) {
  return tk::Find(LyricsDownloadWindowForm(), name);
}

bool LyricsDownloadWindowLoaded(App& app) { return app.ui.IsLoaded(player::kLyricsDownloadWindow); }

const tk::RouteTable<App>& LyricsDownloadWindowRoutes() {
  using tk::EventKind;
  static const tk::RouteTable<App> routes(
      LyricsDownloadWindowForm(),
      {
          {nullptr, EventKind::Created, LyricsDownloadWindowCreated},
          {nullptr, EventKind::CanBeClosed, LyricsDownloadWindowCanBeClosed},
          {kSearchButton, EventKind::Clicked, LyricsDownloadWindowSearchButtonClicked},
          {kDownloadButton, EventKind::Clicked, LyricsDownloadWindowDownloadButtonClicked},
          {kCancelButton, EventKind::Clicked, LyricsDownloadWindowCancelButtonClicked},
          {kResultList, EventKind::DoubleClicked, LyricsDownloadWindowResultListDoubleClicked},
          {kArtistBox, EventKind::KeyPressed, LyricsDownloadWindowArtistBoxKeyPressed},
          {kTitleBox, EventKind::KeyPressed, LyricsDownloadWindowTitleBoxKeyPressed},
          {kResultList, EventKind::KeyPressed, LyricsDownloadWindowResultListKeyPressed},
      },
      // Enter where no box or list has it searches; Esc closes as the
      // cancel button does.
      tk::DialogKeys<App>{LyricsDownloadWindowSearchButtonClicked, CloseLyricsDownloadWindow});
  return routes;
}

tk::EventHandler LyricsDownloadWindowHandler(App& app) {
  return LyricsDownloadWindowRoutes().Handler(app);
}

void LoadLyricsDownloadWindow(App& app) {
  if (LyricsDownloadWindowLoaded(app)) {
    app.ui.Raise(player::kLyricsDownloadWindow);  // already open: to the front
    return;
  }
  app.ui.LoadWindow(LyricsDownloadWindowForm(), LyricsDownloadWindowHandler(app));
}

void LyricsWindowDownloadMenuSelected(App& app) {
  if (LyricsDownloadWindowLoaded(app)) {
    CloseLyricsDownloadWindow(app);
    return;
  }
  app.ui.LoadWindow(LyricsDownloadWindowForm(), LyricsDownloadWindowHandler(app));
  if (!LyricsDownloadWindowLoaded(app)) return;
  // Joins the docking group; the only join that snaps to the work area.
  docking::UnhookDockWindows(app);
  docking::RegisterDockWindow(app, app.ui.Handle(WindowRef()));
  docking::HookDockWindows(app, 1, 1);
}

void LyricsDownloadWindowCreated(App& app) {
  tk::Toolkit& ui = app.ui;
  auto& p = app.player;
  ++app.lyrics.downloadWindowOpenings;
  player::OpenWindowAtItsPlace(app, WindowRef(), player::kLyricsDownloadWindowPlace, "757", "50");
  player::FadeWindowIn(ui, WindowRef());
  ui.SetFocus(D(download_form::kTitleBox));

  // The played title split at "-".
  if (p.titleParts.size() == 2) {
    SetBoxText(app, download_form::kArtistBox, p.titleParts[0]);
    SetBoxText(app, download_form::kTitleBox, p.titleParts[1]);
    SetBoxText(app, download_form::kFileNameBox, p.titleParts[0] + "-" + p.titleParts[1]);
  }
  // Else the playing row's title split at " ".
  const tk::ControlRef list = player::MainControl(player::main_form::kPlaylist);
  if (BoxText(app, download_form::kTitleBox).empty()) {
    p.titleParts.clear();
    if (p.currentSongIndex > 0)
      p.titleParts = Split(ui.CellText(list, p.currentSongIndex - 1, 1), ' ');
    if (p.titleParts.size() == 2) {
      SetBoxText(app, download_form::kArtistBox, p.titleParts[0]);
      SetBoxText(app, download_form::kTitleBox, p.titleParts[1]);
      SetBoxText(app, download_form::kFileNameBox, p.titleParts[0] + " " + p.titleParts[1]);
    }
  }
  // Else at least a file name: the playing song's title, for the lyrics are
  // bound to that song.  The selected row is another song after a skip or
  // in random play; it names the file only when no song is current.
  if (BoxText(app, download_form::kFileNameBox).empty()) {
    int64_t row = ui.GetInt(list, Prop::CurrentRow);
    if (p.currentSongIndex > 0 && p.currentSongIndex <= ui.RowCount(list))
      row = p.currentSongIndex - 1;
    if (row >= 0) SetBoxText(app, download_form::kFileNameBox, ui.CellText(list, int(row), 1));
  }
}

void LyricsDownloadWindowArtistBoxKeyPressed(App& app, int64_t key) {
  if (key == kEnter) LyricsDownloadWindowSearchButtonClicked(app);
}
void LyricsDownloadWindowTitleBoxKeyPressed(App& app, int64_t key) {
  if (key == kEnter) LyricsDownloadWindowSearchButtonClicked(app);
}
void LyricsDownloadWindowResultListKeyPressed(App& app, int64_t key) {
  if (key == kEnter) LyricsDownloadWindowSearchButtonClicked(app);
}

void LyricsDownloadWindowSearchButtonClicked(App& app) {
  if (!LyricsDownloadWindowLoaded(app)) return;
  auto& L = app.lyrics;
  const uint32_t opening = L.downloadWindowOpenings;
  // Making the query digits lets other events run; a second search of this
  // window started then is not run over the first.
  if (L.downloadSearchOpening == opening) return;
  const tk::ControlRef list = D(download_form::kResultList);
  app.ui.DeleteAllRows(list);
  SetBoxText(app, download_form::kLyricsTextBox, "");
  if (LyricsServiceHost(app).empty()) {
    Tell(app, kNoHostText);
    return;
  }

  const uint32_t outer = L.downloadSearchOpening;
  L.downloadSearchOpening = opening;
  LyricsServiceFailure failure = LyricsServiceFailure::kNone;
  int status = 0;
  std::vector<LyricsSearchResult> results;
  {
    const BusyWindow busy(app, opening, kSearchButton, kSearchingCaption);
    const std::string artistHex = MakeSearchDigits(app, BoxText(app, download_form::kArtistBox));
    if (StillOpen(app, opening)) {
      // The title box is read once the artist's digits are done.
      const std::string titleHex = MakeSearchDigits(app, BoxText(app, download_form::kTitleBox));
      if (StillOpen(app, opening))
        results = SearchLyricsService(app, artistHex, titleHex, nullptr, &failure, &status);
    }
  }
  L.downloadSearchOpening = outer;
  if (!StillOpen(app, opening)) return;  // closed meanwhile: nothing to show

  for (const LyricsSearchResult& r : results) {
    const int row = app.ui.AppendRow(list);
    app.ui.SetCellText(list, row, 0, r.artist);
    app.ui.SetCellText(list, row, 1, r.title);
    app.ui.SetCellText(list, row, 2, r.downloadAddress);
  }
  // A service that answers without results leaves the list empty, unsaid;
  // one that fails is told, so that a failure never looks like "no lyrics".
  if (failure != LyricsServiceFailure::kNone)
    app.ui.MessageBox(kSearchFailedText + ServiceFailureText(failure, status),
                      tk::MbOk | tk::MbIconWarning, nullptr);
}

void LyricsDownloadWindowDownloadButtonClicked(App& app) { DownloadSelectedLyrics(app); }
void LyricsDownloadWindowResultListDoubleClicked(App& app) { DownloadSelectedLyrics(app); }

void DownloadSelectedLyrics(App& app) {
  if (!LyricsDownloadWindowLoaded(app)) return;
  tk::Toolkit& ui = app.ui;
  const uint32_t opening = app.lyrics.downloadWindowOpenings;
  // A search or download of this window still waits for its answer.
  if (app.lyrics.downloadSearchOpening == opening) return;
  const tk::ControlRef list = D(download_form::kResultList);
  if (ui.GetInt(list, Prop::CurrentRow) < 0) ui.SetInt(list, Prop::CurrentRow, 0);
  if (ui.RowCount(list) == 0) return;
  const int row = int(std::max<int64_t>(0, ui.GetInt(list, Prop::CurrentRow)));

  // The name typed (or prefilled), else the chosen result's artist-title.
  std::string fileName = LyricsFileNameFor(BoxText(app, download_form::kFileNameBox));
  if (fileName.empty()) {
    const std::string artist = ui.CellText(list, row, 0), title = ui.CellText(list, row, 1);
    fileName =
        LyricsFileNameFor(artist.empty() || title.empty() ? artist + title : artist + "-" + title);
  }
  if (fileName.empty()) {
    Tell(app, kNoNameText);
    if (StillOpen(app, opening)) ui.SetFocus(D(download_form::kFileNameBox));
    return;
  }

  auto& p = app.player;
  // The lyrics are for the song current now; another song may have started
  // by the time they come.
  const int32_t song = p.currentSongIndex;
  const std::string songPath =
      song >= 1 && size_t(song) <= p.songPaths.size() ? p.songPaths[size_t(song) - 1] : "";

  // Other events run while the fetch waits; a search or download of this
  // window then waits its turn.
  const uint32_t outer = app.lyrics.downloadSearchOpening;
  app.lyrics.downloadSearchOpening = opening;
  LyricsFetchFailure failure = LyricsFetchFailure::kNone;
  int status = 0;
  std::string text, fileBytes;
  {
    const BusyWindow busy(app, opening, kDownloadButton, kDownloadingCaption);
    text = FetchLyricsText(app, ui.CellText(list, row, 2), &failure, &status, &fileBytes);
  }
  app.lyrics.downloadSearchOpening = outer;
  if (!StillOpen(app, opening)) return;
  if (text.empty()) {
    // Nothing usable came: an existing file of that name is kept, nothing
    // is bound.
    std::string message = kFetchFailedText + ServiceFailureText(failure, status);
    if (app.sys.FileExists(player::LyricsFolderOfRun(app) + fileName)) message += kFileKeptText;
    ui.MessageBox(message, tk::MbOk | tk::MbIconWarning, nullptr);
    return;
  }
  SetBoxText(app, download_form::kLyricsTextBox, text);

  // Saved first, so that what is bound and shown is the file just written;
  // lyrics the user had under that name are kept.  A PC without D: keeps
  // its lyrics beside the program.
  const std::string path = player::MakeLyricsFolder(app) + fileName;
  KeptLyrics kept;
  if (!SaveDownloadedLyrics(app, path, fileBytes, &kept)) return;

  const int32_t cur = p.currentSongIndex;
  const bool sameSong = cur == song && cur >= 1 && size_t(cur) <= p.songPaths.size() &&
                        p.songPaths[size_t(cur) - 1] == songPath;
  if (sameSong && size_t(cur) <= p.lyricPaths.size()) {
    p.lyricPaths[size_t(cur) - 1] = path;
    player::SavePlaylistFile(app);
    if (LyricsWindowLoaded(app)) {
      ui.SetInt(LyricsControl(lyrics_form::kMatchLink), Prop::Visible, 0);
      ui.SetInt(LyricsControl(lyrics_form::kDownloadLink), Prop::Visible, 0);
      LoadLrcFile(app, path);
      UpdateLyricsAtPosition(
          app, ui.Player(player::MainControl(player::main_form::kMediaPlayer)).PositionMs(), true);
      ui.SetInt(LyricsControl(lyrics_form::kSyncTimer), Prop::Period, 500);
    }
  }
  if (LyricsWindowLoaded(app)) StartLyricLookup(app);
  CloseLyricsDownloadWindow(app);
  // Told once the window is gone: where the lyrics the user had went.
  const std::string keptText = KeptLyricsText(path, kept);
  if (!keptText.empty()) ui.MessageBox(keptText, tk::MbOk | tk::MbIconInformation, nullptr);
}

void LyricsDownloadWindowCancelButtonClicked(App& app) { CloseLyricsDownloadWindow(app); }

int64_t LyricsDownloadWindowCanBeClosed(App& app) {
  CloseLyricsDownloadWindow(app);
  return 0;  // the window is gone already
}

void CloseLyricsDownloadWindow(App& app) {
  if (!LyricsDownloadWindowLoaded(app)) return;
  tk::Toolkit& ui = app.ui;
  player::SaveWindowPlace(app, WindowRef(), player::kLyricsDownloadWindowPlace);
  player::FadeWindowOut(ui, WindowRef());
  ui.DestroyWindow(player::kLyricsDownloadWindow);
}

std::string LyricsFileNameFor(const std::string& name) {
  std::string base;
  for (size_t i = 0; i < name.size() && base.size() < kMaxNameBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (tk::gbk::IsLeadByte(c)) {
      // A double-byte character: its trail byte may look like "\" or "|".
      if (tk::gbk::IsDoubleByteAt(name, i)) {
        if (base.size() + 2 > kMaxNameBytes) break;
        base.append(name, i, 2);
        ++i;
      } else {
        base += '_';
      }
    } else if (c < 0x20 || c == 0x7F || c == 0xFF || std::strchr("\\/:*?\"<>|", c)) {
      base += '_';
    } else if (c == '.' && !base.empty() && base.back() == '.') {
      base.back() = '_';  // no ".." anywhere
      base += '_';
    } else {
      base += char(c);
    }
  }
  const size_t first = base.find_first_not_of(". ");
  if (first == std::string::npos) return "";
  base = base.substr(first, base.find_last_not_of(". ") + 1 - first);
  if (IsDeviceName(base)) base = "_" + base;
  return base + ".lrc";
}

}  // namespace lyrics
