// The lyrics search and download window: opening and its place, the boxes
// prefilled from the playing song, searching the service (canned HTTP
// answers), downloading into the lyrics folder, and its failures.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lyrics/lyrics_download_window.h"
#include "lyrics/lyrics_service.h"
#include "lyrics/lyrics_window_commands.h"
#include "player/about_window.h"
#include "lyrics/lyrics_lookup.h"
#include "lyrics_fixture.h"
#include "player/playback.h"
#include "player/song_list.h"

namespace {

using tk::EventKind;
using tk::Prop;

const char kHost[] = "lrc.test";
const char kFolder[] = "d:\\Program Files\\音乐播放器\\lrc\\";
// Two records (UTF-8, as the service answers) after some text of its own.
const char kAnswer[] =
    u8"<?xml version=\"1.0\" encoding=\"UTF-8\"?><result>"
    u8"<lrc id=\"12\" artist=\"歌手\" title=\"歌名\"></lrc>"
    u8"<lrc id=\"7\" artist=\"A&amp;B\" title=\"第二首\"></lrc></result>";
const char kLyricsUtf8[] = u8"\xEF\xBB\xBF[00:01.00]第一行\r\n[00:02.00]第二行\n";
const char kLyricsGbk[] = "[00:01.00]第一行\r\n[00:02.00]第二行\n";

struct DownloadApp : LyricsApp {
  static tk::ControlRef W(const char* name) { return lyrics::LyricsDownloadControl(name); }
  static tk::ControlRef Window() { return tk::ControlRef{player::kLyricsDownloadWindow, 0}; }
  bool Loaded() { return ui.IsLoaded(player::kLyricsDownloadWindow); }
  std::string Box(const char* name) { return ui.GetText(W(name), Prop::Text); }
  void SetBox(const char* name, const std::string& text) { ui.SetText(W(name), Prop::Text, text); }
  void Press(const char* button) { ui.Fire(W(button), EventKind::Clicked); }
  void SetHost() { player::WriteSetting(app, "歌词设置", "服务器", kHost); }

  // The address that searching `artist` / `title` asks for.
  std::string SearchAddress(const std::string& artist, const std::string& title) {
    return lyrics::LyricsSearchAddress(kHost, lyrics::MakeSearchDigits(app, artist),
                                       lyrics::MakeSearchDigits(app, title));
  }
  std::string DownloadAddress(const char* id, const char* artist, const char* title) {
    return lyrics::LyricsDownloadAddress(kHost, id, artist, title);
  }
  // Rows of the result list, cells joined by "|".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < ui.RowCount(W("超级列表框1")); ++r)
      rows.push_back(ui.CellText(W("超级列表框1"), r, 0) + "|" +
                     ui.CellText(W("超级列表框1"), r, 1) + "|" +
                     ui.CellText(W("超级列表框1"), r, 2));
    return rows;
  }
  // Plays `path` (added to the list) as song `n`.
  void Play(const std::string& path) {
    sys.AddAudioFile(path, 60000);
    player::AddSongToPlaylist(app, path);
    player::PlaySongAt(app, int(app.player.songPaths.size()));
  }
  // After the start: host set, the search answered, the window opened by
  // the menu and the boxes searched.
  void SearchReady() {
    SetHost();
    sys.AddHttpAnswer(SearchAddress("歌手", "歌名"), kAnswer);
    sys.AddHttpAnswer(DownloadAddress("12", "歌手", "歌名"), kLyricsUtf8);
    lyrics::LyricsWindowDownloadMenuSelected(app);
    SetBox("编辑框1", "歌手");
    SetBox("编辑框2", "歌名");
    Press("搜索按钮");
  }
};

TEST(LyricsDownloadWindow, FormHasEveryControl) {
  const tk::FormDesc& form = lyrics::LyricsDownloadWindowForm();
  EXPECT_STREQ(form.caption, "歌词搜索及下载。。。。");
  EXPECT_EQ(form.width, 281);
  EXPECT_EQ(form.height, 310);
  struct Case {
    const char* name;
    tk::Kind kind;
    int x, y, w, h;
    const char* text;
  } cases[] = {
      {"标签1", tk::Kind::Label, 8, 8, 28, 12, "歌手:"},
      {"编辑框1", tk::Kind::EditBox, 40, 6, 136, 18, ""},
      {"标签2", tk::Kind::Label, 8, 25, 28, 12, "歌曲:"},
      {"编辑框2", tk::Kind::EditBox, 40, 25, 136, 18, ""},
      {"搜索按钮", tk::Kind::Button, 182, 8, 80, 32, "开始搜索"},
      {"超级列表框1", tk::Kind::ListView, 6, 48, 258, 165, ""},
      {"透明标签1", tk::Kind::TransparentLabel, 7, 215, 56, 31, "另存为："},
      {"编辑框4", tk::Kind::EditBox, 55, 219, 208, 23, ""},
      {"下载按钮", tk::Kind::Button, 99, 249, 80, 22, "开始下载"},
      {"取消按钮", tk::Kind::Button, 182, 248, 80, 22, "取消下载"},
      {"编辑框3", tk::Kind::EditBox, 284, 9, 314, 239, ""},
  };
  for (const Case& c : cases) {
    const tk::ControlDesc* d = tk::Describe(form, tk::Find(form, c.name));
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->kind, c.kind) << c.name;
    EXPECT_EQ(std::vector<int>({d->x, d->y, d->width, d->height}),
              std::vector<int>({c.x, c.y, c.w, c.h}))
        << c.name;
    EXPECT_STREQ(d->text, c.text) << c.name;
  }
  const tk::ControlDesc* list = tk::Describe(form, tk::Find(form, "超级列表框1"));
  ASSERT_EQ(list->columns.size(), 3u);
  EXPECT_STREQ(list->columns[0], "歌手");
  EXPECT_STREQ(list->columns[1], "歌名");
  EXPECT_STREQ(list->columns[2], "地址");
  EXPECT_EQ(list->columnWidths, std::vector<int>({60, 192, 1}));
  EXPECT_TRUE(tk::Describe(form, tk::Find(form, "编辑框3"))->flags & tk::FlagMultiLine);
}

TEST(LyricsDownloadWindow, OpensAtItsPlaceFadedInWithTheTitleBoxFocused) {
  DownloadApp t;
  t.win.screen = tk::Rect{0, 0, 1280, 1024};  // wide enough for its default place
  t.StartPlayer();
  lyrics::LoadLyricsDownloadWindow(t.app);  // the lyrics window's link
  ASSERT_TRUE(t.Loaded());
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Left), 757);
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Top), 50);
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Visible), 1);
  EXPECT_EQ(t.ui.alpha[t.ui.Handle(t.Window())], 254);
  EXPECT_EQ(t.ui.focused, t.W("编辑框2"));
  EXPECT_EQ(t.app.dock.dockWindows.size(), 1u);  // the link does not dock it

  lyrics::LoadLyricsDownloadWindow(t.app);  // again: stays, comes to the front
  EXPECT_TRUE(t.Loaded());
  EXPECT_EQ(t.ui.raised.back(), player::kLyricsDownloadWindow);

  t.ui.SetInt(t.Window(), Prop::Left, 300);
  t.ui.SetInt(t.Window(), Prop::Top, 120);
  const tk::NativeHandle handle = t.ui.Handle(t.Window());
  t.Press("取消按钮");
  EXPECT_FALSE(t.Loaded());
  EXPECT_EQ(t.ui.alpha[handle], 0);  // faded out
  EXPECT_EQ(t.Setting("界面布局", "歌词下载窗口左边"), "300");
  EXPECT_EQ(t.Setting("界面布局", "歌词下载窗口顶边"), "120");

  lyrics::LoadLyricsDownloadWindow(t.app);
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Left), 300);
  EXPECT_EQ(t.ui.GetInt(t.Window(), Prop::Top), 120);
  t.ui.SetInt(t.Window(), Prop::Top, -32000);  // minimised: the place is not saved
  t.ui.Close(player::kLyricsDownloadWindow);   // the close box
  EXPECT_FALSE(t.Loaded());
  EXPECT_EQ(t.Setting("界面布局", "歌词下载窗口顶边"), "120");
}

TEST(LyricsDownloadWindow, MenuItemTogglesAndDocksWithTheWorkArea) {
  DownloadApp t;
  t.StartPlayer();
  t.Click("歌词按钮");
  ASSERT_EQ(t.app.dock.dockWindows.size(), 2u);
  EXPECT_EQ(t.app.dock.dockSnapToWorkArea, 0);
  t.ui.Fire(t.L("歌词下载"), EventKind::MenuSelected);
  ASSERT_TRUE(t.Loaded());
  ASSERT_EQ(t.app.dock.dockWindows.size(), 3u);
  EXPECT_EQ(t.app.dock.dockWindows[2], t.ui.Handle(t.Window()));
  EXPECT_EQ(t.app.dock.dockSnapToWorkArea, 1);
  EXPECT_EQ(t.app.dock.dockHooksInstalled, 1);
  t.ui.Fire(t.L("歌词下载"), EventKind::MenuSelected);
  EXPECT_FALSE(t.Loaded());
}

// The boxes prefilled from the playing song's title.
TEST(LyricsDownloadWindow, BoxesPrefilledFromThePlayingTitle) {
  struct Case {
    const char* song;  // played ("" none)
    bool selectRow;    // the played row stays selected
    const char* artist;
    const char* title;
    const char* name;
    std::vector<std::string> titleParts;  // afterwards
  } cases[] = {
      {"c:\\音乐\\歌手-歌名.mp3", true, "歌手", "歌名", "歌手-歌名", {"歌手", "歌名"}},
      {"c:\\音乐\\ 歌手 - 歌名 .mp3",
       true,
       " 歌手 ",
       " 歌名 ",
       " 歌手 - 歌名 ",
       {" 歌手 ", " 歌名 "}},
      {"c:\\音乐\\Some One.mp3", true, "Some", "One", "Some One", {"Some", "One"}},
      {"c:\\音乐\\a-b-c.mp3", true, "", "", "a-b-c", {"a-b-c"}},
      // No artist and title to split: the file is named after the playing
      // song, chosen row or not.
      {"c:\\音乐\\a b c.mp3", false, "", "", "a b c", {"a", "b", "c"}},
      {"", false, "", "", "", {}},
  };
  for (const Case& c : cases) {
    DownloadApp t;
    t.StartPlayer();
    if (*c.song) t.Play(c.song);
    if (!c.selectRow) t.ui.SetInt(t.C("超级列表框1"), Prop::CurrentRow, -1);
    lyrics::LoadLyricsDownloadWindow(t.app);
    EXPECT_EQ(t.Box("编辑框1"), c.artist) << c.song;
    EXPECT_EQ(t.Box("编辑框2"), c.title) << c.song;
    EXPECT_EQ(t.Box("编辑框4"), c.name) << c.song;
    EXPECT_EQ(t.app.player.titleParts, c.titleParts) << c.song;
  }
}

// The lyrics go to the playing song, so the file is named after it, not
// after the row the list has selected, which after a skip or in random
// play is another song (whose own lyrics the download would replace).
TEST(LyricsDownloadWindow, FileNameIsThePlayingSongsNotTheSelectedRows) {
  struct Case {
    bool playing;  // 秋天 plays; else nothing does
    const char* name;
  } cases[] = {{true, "秋天"}, {false, "好"}};
  for (const Case& c : cases) {
    DownloadApp t;
    t.StartPlayer();
    t.Play("c:\\音乐\\好.mp3");
    t.Play("c:\\音乐\\秋天.mp3");
    if (!c.playing) t.Click("停止按钮");
    if (!c.playing) t.app.player.currentSongIndex = 0;
    t.ui.SelectRows(t.C("超级列表框1"), {0});  // 好
    lyrics::LoadLyricsDownloadWindow(t.app);
    EXPECT_EQ(t.Box("编辑框4"), c.name);
  }
}

TEST(LyricsDownloadWindow, SearchListsTheResultsInTheAnswersOrder) {
  DownloadApp t;
  t.StartPlayer();
  t.SearchReady();
  EXPECT_EQ(t.Rows(),
            std::vector<std::string>({"歌手|歌名|" + t.DownloadAddress("12", "歌手", "歌名"),
                                      "A&B|第二首|" + t.DownloadAddress("7", "A&B", "第二首")}));
  EXPECT_NE(t.Rows()[0].find("?dl?Id=12&Code="), std::string::npos);
  EXPECT_TRUE(t.ui.boxes.empty());
  EXPECT_EQ(t.Box("编辑框3"), "");
}

TEST(LyricsDownloadWindow, QueryCarriesTheCleanedTextsAsHex) {
  DownloadApp t;
  t.StartPlayer();
  t.SetHost();
  t.sys.AddHttpAnswer("http://lrc.test/dll/lyricsvr.dll?sh?Artist=41004200&Title=4C6BF266&Flags=2",
                      kAnswer);
  lyrics::LoadLyricsDownloadWindow(t.app);
  t.SetBox("编辑框1", "A-B");
  t.SetBox("编辑框2", "歌 曲");
  t.Press("搜索按钮");
  EXPECT_EQ(t.Rows().size(), 2u);
  EXPECT_EQ(t.sys.httpRequests.size(), 1u);
}

TEST(LyricsDownloadWindow, EnterSearchesFromBothBoxesAndTheList) {
  DownloadApp t;
  t.StartPlayer();
  t.SearchReady();
  struct Case {
    const char* control;
    int64_t key;
    size_t requests;  // made by the key
  } cases[] = {
      {"编辑框1", 13, 1}, {"编辑框2", 13, 1},     {"超级列表框1", 13, 1},
      {"编辑框1", 65, 0}, {"超级列表框1", 40, 0}, {"编辑框4", 13, 0},
  };
  for (const Case& c : cases) {
    t.ui.DeleteAllRows(t.W("超级列表框1"));
    const size_t before = t.sys.httpRequests.size();
    t.ui.Fire(t.W(c.control), EventKind::KeyPressed, c.key);
    EXPECT_EQ(t.sys.httpRequests.size() - before, c.requests) << c.control << " " << c.key;
    EXPECT_EQ(t.Rows().size(), c.requests ? 2u : 0u) << c.control << " " << c.key;
  }
}

// No host and no answer are told; a service that answers without results
// leaves the list empty and says nothing.
// A search that fails is told, with the answer's status, so that it never
// looks like "no lyrics found"; only an answer without records is silent.
TEST(LyricsDownloadWindow, FailedSearchesSayWhy) {
  struct Case {
    bool host;
    const char* answer;  // nullptr: no answer at all
    int status;
    const char* message;  // nullptr: none
    size_t requests;
  } cases[] = {
      {false, kAnswer, 200, "还没有设置歌词服务器", 0},
      {true, nullptr, 0, "无法连接歌词服务器", 1},
      {true, "Not Found", 404, "搜索失败：歌词服务器答复出错（HTTP 状态 404）", 1},
      {true, kAnswer, 500, "搜索失败：歌词服务器答复出错（HTTP 状态 500）", 1},
      {true, "", 302, "答复出错（HTTP 状态 302）", 1},  // a redirect to nowhere
      {true, u8"<html>Not Found</html>", 200, "不是搜索结果（HTTP 状态 200）", 1},
      {true, u8"<?xml version=\"1.0\"?><result></result>", 200, nullptr, 1},
      {true, "", 200, nullptr, 1},
  };
  for (const Case& c : cases) {
    DownloadApp t;
    t.StartPlayer();
    t.SearchReady();
    ASSERT_EQ(t.Rows().size(), 2u);
    t.sys.httpAnswers.clear();
    if (!c.host) player::WriteSetting(t.app, "歌词设置", "服务器", "");
    if (c.answer) t.sys.AddHttpAnswer(t.SearchAddress("歌手", "歌名"), c.answer, c.status);
    const size_t before = t.sys.httpRequests.size();
    t.Press("搜索按钮");
    const std::string what = c.answer ? c.answer : "no answer";
    EXPECT_TRUE(t.Rows().empty()) << what;  // the old results are gone
    EXPECT_EQ(t.sys.httpRequests.size() - before, c.requests) << what;
    EXPECT_TRUE(t.Loaded());
    if (!c.message) {
      for (const auto& box : t.ui.boxes) ADD_FAILURE() << what << ": " << box.text;
      continue;
    }
    ASSERT_EQ(t.ui.boxes.size(), 1u) << what;
    EXPECT_NE(t.ui.boxes[0].text.find(c.message), std::string::npos) << t.ui.boxes[0].text;
  }
}

TEST(LyricsDownloadWindow, DownloadSavesBindsShowsAndCloses) {
  DownloadApp t;
  t.StartPlayer();
  t.Click("歌词按钮");
  t.Play("c:\\音乐\\歌手-歌名.mp3");
  lyrics::FinishLyricLookups(t.app);
  EXPECT_EQ(t.LInt("没有找到2", Prop::Visible), 1);  // no lyrics yet
  t.SearchReady();
  EXPECT_EQ(t.Box("编辑框4"), "歌手-歌名");
  t.ui.SetInt(t.W("超级列表框1"), Prop::CurrentRow, -1);  // nothing chosen: row 0
  const std::string path = std::string(kFolder) + "歌手-歌名.lrc";
  t.Press("下载按钮");

  EXPECT_EQ(t.File(path), kLyricsGbk);  // line breaks as they came
  EXPECT_FALSE(t.Loaded());
  EXPECT_EQ(t.app.player.lyricPaths[0], path);
  EXPECT_NE(t.File(t.Run("\\播放器默认列表.ini")).find("歌手-歌名.mp3--歌词:" + path),
            std::string::npos);
  EXPECT_EQ(t.LInt("没有找到2", Prop::Visible), 0);
  lyrics::FinishLyricLookups(t.app);
  EXPECT_EQ(t.app.lyrics.lyricLookupPath, path);
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>({"第一行", "第二行"}));
  EXPECT_EQ(t.Lines()[6], "第一行");  // before its time: the first line waits below
  EXPECT_EQ(t.LInt("时钟1", Prop::Period), 1000);
}

TEST(LyricsDownloadWindow, DoubleClickDownloadsTheChosenRowOfTheLastSong) {
  DownloadApp t;
  t.StartPlayer();
  t.Play("c:\\音乐\\一.mp3");
  t.Play("c:\\音乐\\二.mp3");  // the last song of the list is the current one
  t.SearchReady();
  t.sys.AddHttpAnswer(t.DownloadAddress("7", "A&B", "第二首"), u8"[00:00]二");
  t.ui.SelectRows(t.W("超级列表框1"), {1});
  t.SetBox("编辑框4", "二");
  t.ui.Fire(t.W("超级列表框1"), EventKind::DoubleClicked);
  EXPECT_EQ(t.File(std::string(kFolder) + "二.lrc"), "[00:00]二");
  EXPECT_EQ(t.app.player.lyricPaths,
            std::vector<std::string>({" ", std::string(kFolder) + "二.lrc"}));
  EXPECT_FALSE(t.Loaded());
}

TEST(LyricsDownloadWindow, WithoutACurrentSongTheFileIsStillSaved) {
  DownloadApp t;
  t.StartPlayer();
  t.SearchReady();
  t.SetBox("编辑框4", "存着");
  t.Press("下载按钮");
  EXPECT_EQ(t.File(std::string(kFolder) + "存着.lrc"), kLyricsGbk);
  EXPECT_TRUE(t.app.player.lyricPaths.empty());
  EXPECT_FALSE(t.Loaded());
}

TEST(LyricsDownloadWindow, EmptyListDownloadsNothing) {
  DownloadApp t;
  t.StartPlayer();
  t.SetHost();
  lyrics::LoadLyricsDownloadWindow(t.app);
  t.SetBox("编辑框4", "名字");
  t.Press("下载按钮");
  EXPECT_TRUE(t.Loaded());
  EXPECT_TRUE(t.sys.httpRequests.empty());
  EXPECT_FALSE(t.sys.FileBytes(std::string(kFolder) + "名字.lrc"));
  EXPECT_TRUE(t.ui.boxes.empty());
}

// A failed download (no answer, an error answer, a body that is no lyrics),
// a write that fails and a name with nothing usable keep the window open,
// an existing lyrics file, the binding and the playlist file.
TEST(LyricsDownloadWindow, FailedDownloadsKeepWhatWasThere) {
  const char page[] =
      "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head>"
      "<body><h1>Internal Server Error</h1></body></html>";
  const std::string binary("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
  struct Case {
    int status;  // 0: no answer
    std::string body;
    bool failWrites;
    const char* name;
    const char* message;  // nullptr: the download succeeds
  } cases[] = {
      {0, "", false, "歌手-歌名", "无法连接歌词服务器"},
      {500, page, false, "歌手-歌名", "HTTP 状态 500"},
      {404, kLyricsUtf8, false, "歌手-歌名", "HTTP 状态 404"},
      {200, page, false, "歌手-歌名", "不是歌词"},
      {200, binary, false, "歌手-歌名", "不是歌词"},
      {200, "", false, "歌手-歌名", "不是歌词"},
      {200, u8"一段没有时间标签的文字\r\n又一行", false, "歌手-歌名", "没有带时间标签的歌词行"},
      {302, "", false, "歌手-歌名", "答复出错（HTTP 状态 302）"},
      {200, kLyricsUtf8, true, "歌手-歌名", "无法保存歌词文件"},
      {200, kLyricsUtf8, false, " . ", nullptr},  // falls back to artist-title
  };
  for (const Case& c : cases) {
    DownloadApp t;
    const std::string path = std::string(kFolder) + "歌手-歌名.lrc";
    t.sys.AddFile(path, "old lyrics");
    t.StartPlayer();
    t.Play("c:\\音乐\\歌手-歌名.mp3");
    t.SearchReady();
    t.sys.httpAnswers.erase(t.DownloadAddress("12", "歌手", "歌名"));
    if (c.status) t.sys.AddHttpAnswer(t.DownloadAddress("12", "歌手", "歌名"), c.body, c.status);
    t.SetBox("编辑框4", c.name);
    t.sys.failWrites = c.failWrites;
    const std::string playlist = t.File(t.Run("\\播放器默认列表.ini"));
    const size_t written = t.sys.filesWritten.size();
    t.Press("下载按钮");
    if (!c.message) {
      EXPECT_EQ(t.File(path), kLyricsGbk);
      EXPECT_FALSE(t.Loaded());
      continue;
    }
    EXPECT_EQ(t.File(path), "old lyrics") << c.message;
    EXPECT_EQ(t.app.player.lyricPaths[0], " ") << c.message;
    EXPECT_EQ(t.File(t.Run("\\播放器默认列表.ini")), playlist) << c.message;
    EXPECT_EQ(t.sys.filesWritten.size(), written) << c.message;
    if (!c.failWrites) {
      EXPECT_EQ(t.Box("编辑框3"), "") << c.message;
    }
    EXPECT_TRUE(t.Loaded()) << c.message;
    ASSERT_EQ(t.ui.boxes.size(), 1u) << c.message;
    EXPECT_NE(t.ui.boxes[0].text.find(c.message), std::string::npos) << t.ui.boxes[0].text;
    if (!c.failWrites) {
      EXPECT_NE(t.ui.boxes[0].text.find("歌词下载失败"), std::string::npos) << t.ui.boxes[0].text;
      EXPECT_NE(t.ui.boxes[0].text.find("已有的歌词文件没有改动"), std::string::npos)
          << t.ui.boxes[0].text;
    }
  }
}

// A good lyrics file is never replaced by worse, whatever the server sends:
// answers that cannot be whole, or hold no lyrics, are refused and told
// (naming the cause truly), and the file stays; lyrics that replace it keep
// the old file, in the recycle bin or, without one, beside it, and the user
// is told where.  Text that GBK cannot hold is saved whole.
TEST(LyricsDownloadWindow, HostileAnswersNeverLoseTheLyricsThere) {
  std::string good;
  for (int k = 0; k < 10; ++k)
    good += "[00:0" + std::to_string(k) + ".00]第" + std::to_string(k) + "行的歌词\r\n";
  const std::string path = std::string(kFolder) + "歌手-歌名.lrc";
  const std::string kept = std::string(kFolder) + "歌手-歌名(旧).lrc";
  const std::string korean = u8"[00:01.00]사랑해 😀\r\n[00:02.00]我爱你\r\n";
  auto answer = [](const std::string& lines, const std::string& body) {
    return "HTTP/1.0 200 OK\r\n" + lines + "\r\n" + body;
  };
  auto length = [](const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n";
  };
  enum Outcome { kRefused, kInBin, kBeside };
  struct Case {
    const char* what;
    std::string sent;  // "": a redirect back to itself
    bool recycleBin;
    Outcome outcome;
    const char* told;
    const char* notTold;
  } cases[] = {
      {"cut, no length", answer("", good.substr(0, 66)), true, kRefused, "没有注明长度", nullptr},
      {"two lengths", answer("Content-Length: 40\r\nContent-Length: 12\r\n", good.substr(0, 40)),
       true, kRefused, "长度有误", nullptr},
      {"a length with letters", answer("Content-Length: 40abc\r\n", good.substr(0, 40)), true,
       kRefused, "长度有误", nullptr},
      {"declared HTML",
       answer("Content-Type: text/html\r\n" + length("[00:00.00]Error 404"), "[00:00.00]Error 404"),
       true, kRefused, "网页", nullptr},
      {"a bare time tag", answer(length("[00:00.00]"), "[00:00.00]"), true, kRefused,
       "没有带时间标签的歌词行", nullptr},
      {"too large", answer("Content-Length: 99999999\r\n", good), true, kRefused, "太大",
       "无法连接"},
      {"a redirect loop", "", true, kRefused, "循环转向", "别的服务器"},
      {"Korean and an emoji", answer(length(korean), korean), true, kInBin, "回收站", nullptr},
      {"no recycle bin", answer(length(korean), korean), false, kBeside, kept.c_str(), nullptr},
  };
  for (const Case& c : cases) {
    DownloadApp t;
    t.sys.AddFile(path, good);
    t.StartPlayer();
    t.Click("歌词按钮");
    t.Play("c:\\音乐\\歌手-歌名.mp3");
    lyrics::FinishLyricLookups(t.app);
    t.SearchReady();
    const std::string address = t.DownloadAddress("12", "歌手", "歌名");
    if (c.sent.empty())
      t.sys.AddHttpRedirect(address, address);
    else
      t.sys.AddRawHttpAnswer(address, c.sent);
    t.sys.noRecycleBin = !c.recycleBin;
    t.Press("下载按钮");

    ASSERT_EQ(t.ui.boxes.size(), 1u) << c.what;
    const std::string& told = t.ui.boxes[0].text;
    EXPECT_NE(told.find(c.told), std::string::npos) << c.what << ": " << told;
    if (c.notTold) {
      EXPECT_EQ(told.find(c.notTold), std::string::npos) << c.what << ": " << told;
    }
    if (c.outcome == kRefused) {
      EXPECT_EQ(t.File(path), good) << c.what;
      EXPECT_TRUE(t.Loaded()) << c.what;
      EXPECT_NE(told.find("已有的歌词文件没有改动"), std::string::npos) << c.what;
      continue;
    }
    // Saved whole (UTF-8 after its mark), bound and shown.
    EXPECT_EQ(t.File(path), "\xEF\xBB\xBF" + korean) << c.what;
    EXPECT_FALSE(t.Loaded()) << c.what;
    EXPECT_NE(told.find(path), std::string::npos) << c.what;
    lyrics::FinishLyricLookups(t.app);
    EXPECT_EQ(t.app.lyrics.lyricLookupPath, path) << c.what;
    ASSERT_EQ(t.app.lyrics.lyricTexts.size(), 2u) << c.what;
    EXPECT_EQ(t.app.lyrics.lyricTexts[1], "我爱你") << c.what;
    // The good file is there to get back.
    if (c.outcome == kInBin) {
      EXPECT_EQ(t.sys.recycleBin[kept], good) << c.what;
      EXPECT_FALSE(t.sys.FileBytes(kept)) << c.what;
    } else {
      EXPECT_EQ(t.File(kept), good) << c.what;
    }
  }
}

// Real lyrics in the system code page are saved as they came, not as the
// question marks of a UTF-8 reading.
TEST(LyricsDownloadWindow, GbkLyricsAreSavedAsTheyCame) {
  DownloadApp t;
  t.StartPlayer();
  t.SearchReady();
  t.sys.AddHttpAnswer(t.DownloadAddress("12", "歌手", "歌名"), kLyricsGbk);
  t.SetBox("编辑框4", "歌手-歌名");
  t.Press("下载按钮");
  EXPECT_EQ(t.File(std::string(kFolder) + "歌手-歌名.lrc"), kLyricsGbk);
  EXPECT_FALSE(t.Loaded());
}

// Other events run while the download waits for its answer: the window may
// be closed, or its buttons pressed again.
TEST(LyricsDownloadWindow, EventsDuringADownload) {
  struct Case {
    const char* what;
    std::vector<const char*> presses;  // while the fetch waits
    bool closed;
  } cases[] = {
      {"closed", {"取消按钮"}, true},
      {"download and search again", {"下载按钮", "搜索按钮"}, false},
  };
  for (const Case& c : cases) {
    DownloadApp t;
    t.StartPlayer();
    t.Play("c:\\音乐\\歌手-歌名.mp3");
    t.SearchReady();
    const size_t requests = t.sys.httpRequests.size();
    t.sys.duringHttp = [&] {
      for (const char* button : c.presses) t.Press(button);
    };
    t.Press("下载按钮");
    EXPECT_FALSE(t.sys.duringHttp) << c.what;
    EXPECT_EQ(t.sys.httpRequests.size() - requests, 1u) << c.what;  // one fetch, no search
    EXPECT_FALSE(t.Loaded()) << c.what;
    EXPECT_TRUE(t.ui.boxes.empty()) << c.what;
    const std::string path = std::string(kFolder) + "歌手-歌名.lrc";
    if (c.closed) {
      // Gone before its answer came: nothing is saved or bound.
      EXPECT_FALSE(t.sys.FileBytes(path)) << c.what;
      EXPECT_EQ(t.app.player.lyricPaths[0], " ") << c.what;
    } else {
      EXPECT_EQ(t.File(path), kLyricsGbk) << c.what;
      EXPECT_EQ(t.app.player.lyricPaths[0], path) << c.what;
    }
  }
}

TEST(LyricsDownloadWindow, NameWithNothingUsableAsks) {
  DownloadApp t;
  t.StartPlayer();
  t.SetHost();
  const char answer[] = u8"<lrc id=\"3\" artist=\"\" title=\"\"></lrc>";
  t.sys.AddHttpAnswer(t.SearchAddress("", "x"), answer);
  lyrics::LoadLyricsDownloadWindow(t.app);
  t.SetBox("编辑框2", "x");
  t.Press("搜索按钮");
  ASSERT_EQ(t.Rows().size(), 1u);
  t.SetBox("编辑框4", " . ");
  t.Press("下载按钮");
  EXPECT_TRUE(t.Loaded());
  ASSERT_EQ(t.ui.boxes.size(), 1u);
  EXPECT_NE(t.ui.boxes[0].text.find("另存为"), std::string::npos);
  EXPECT_EQ(t.ui.focused, t.W("编辑框4"));
  EXPECT_EQ(t.sys.httpRequests.size(), 1u);  // the lyrics were not fetched
}

TEST(LyricsDownloadWindow, SavedNameStaysInTheLyricsFolder) {
  DownloadApp t;
  t.StartPlayer();
  t.SearchReady();
  t.SetBox("编辑框4", "..\\..\\Windows\\win.ini");
  t.Press("下载按钮");
  EXPECT_EQ(t.File(std::string(kFolder) + "______Windows_win.ini.lrc"), kLyricsGbk);
  for (const std::string& written : t.sys.filesWritten) {
    if (written.size() > 4 && written.compare(written.size() - 4, 4, ".lrc") == 0) {
      EXPECT_EQ(written.rfind(kFolder, 0), 0u) << written;
    }
  }
}

TEST(LyricsDownloadWindow, FileNames) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"歌手-歌名", "歌手-歌名.lrc"},
      {"A B", "A B.lrc"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.lrc"},
      {"..\\x", "___x.lrc"},  // no "..", no separator
      {"a..b", "a__b.lrc"},
      {" name. ", "name.lrc"},
      {"tab\there\r\n", "tab_here__.lrc"},
      {"CON", "_CON.lrc"},
      {"lpt1.x", "_lpt1.x.lrc"},
      {"CONSOLE", "CONSOLE.lrc"},
      {"", ""},
      {" . .", ""},
      // A GBK character whose second byte is "\" (0x5C) or "|" (0x7C) stays.
      {"\x81\x5C\x81\x7C", "\x81\x5C\x81\x7C.lrc"},
      {"a\x81", "a_.lrc"},  // a lead byte without its trail byte
      {"\xFF", "_.lrc"},
  };
  for (const Case& c : cases) EXPECT_EQ(lyrics::LyricsFileNameFor(c.name), c.file) << c.name;
  // Long names are cut on a character boundary, 200 bytes at most.
  std::string longName;
  for (int k = 0; k < 150; ++k) longName += "歌";
  const std::string cut = lyrics::LyricsFileNameFor("a" + longName);
  EXPECT_EQ(cut, "a" + longName.substr(0, 198) + ".lrc");
}

// Other events run while a search makes its query digits: the window may
// close, or be searched or downloaded from again.
struct PumpingToolkit : tk::headless::HeadlessToolkit {
  using HeadlessToolkit::HeadlessToolkit;
  void ProcessPendingEvents() override {
    HeadlessToolkit::ProcessPendingEvents();
    if (!duringPump) return;
    auto run = std::move(duringPump);
    duringPump = nullptr;
    run();
  }
  std::function<void()> duringPump;
};

struct PumpingApp {
  PumpingApp() : sys(machine), ui(sys), win(ui), app(ui, sys, win) {
    sys.AddFolder(sys.RunDirectory());
    player::SetCurrentApp(&app);
    player::StartPlayer(app);
    player::WriteSetting(app, "歌词设置", "服务器", kHost);
    sys.AddHttpAnswer(lyrics::LyricsSearchAddress(kHost, lyrics::MakeSearchDigits(app, "甲"),
                                                  lyrics::MakeSearchDigits(app, "乙")),
                      kAnswer);
    lyrics::LoadLyricsDownloadWindow(app);
    ui.SetText(W("编辑框1"), Prop::Text, "甲");
    ui.SetText(W("编辑框2"), Prop::Text, "乙");
  }
  ~PumpingApp() { player::SetCurrentApp(nullptr); }
  static tk::ControlRef W(const char* name) { return lyrics::LyricsDownloadControl(name); }
  int Rows() { return ui.RowCount(W("超级列表框1")); }

  std::shared_ptr<tk::headless::Machine> machine = std::make_shared<tk::headless::Machine>();
  tk::headless::HeadlessPlatform sys;
  PumpingToolkit ui;
  tk::headless::HeadlessWindows win;
  player::App app;
};

TEST(LyricsDownloadWindow, ClosedDuringASearchIsLeftAlone) {
  PumpingApp t;
  t.ui.duringPump = [&] { t.ui.Fire(PumpingApp::W("取消按钮"), EventKind::Clicked); };
  t.ui.Fire(PumpingApp::W("搜索按钮"), EventKind::Clicked);
  EXPECT_FALSE(t.ui.IsLoaded(player::kLyricsDownloadWindow));
  EXPECT_TRUE(t.sys.httpRequests.empty());
  EXPECT_TRUE(t.ui.boxes.empty());

  // Closed and opened again meanwhile: the new window gets nothing of it,
  // and a search of its own runs.
  t.ui.duringPump = [&] {
    t.ui.Fire(PumpingApp::W("取消按钮"), EventKind::Clicked);
    lyrics::LoadLyricsDownloadWindow(t.app);
  };
  lyrics::LoadLyricsDownloadWindow(t.app);
  t.ui.SetText(PumpingApp::W("编辑框1"), Prop::Text, "甲");
  t.ui.Fire(PumpingApp::W("搜索按钮"), EventKind::Clicked);
  ASSERT_TRUE(t.ui.IsLoaded(player::kLyricsDownloadWindow));
  EXPECT_FALSE(t.ui.duringPump);
  EXPECT_EQ(t.Rows(), 0);
  EXPECT_TRUE(t.sys.httpRequests.empty());
  t.ui.SetText(PumpingApp::W("编辑框1"), Prop::Text, "甲");
  t.ui.SetText(PumpingApp::W("编辑框2"), Prop::Text, "乙");
  t.ui.Fire(PumpingApp::W("搜索按钮"), EventKind::Clicked);
  EXPECT_EQ(t.Rows(), 2);
  EXPECT_TRUE(t.ui.boxes.empty());
}

TEST(LyricsDownloadWindow, SearchAndDownloadDuringASearchWaitTheirTurn) {
  PumpingApp t;
  t.ui.duringPump = [&] {
    t.ui.Fire(PumpingApp::W("搜索按钮"), EventKind::Clicked);
    t.ui.Fire(PumpingApp::W("下载按钮"), EventKind::Clicked);
  };
  t.ui.Fire(PumpingApp::W("搜索按钮"), EventKind::Clicked);
  EXPECT_FALSE(t.ui.duringPump);
  EXPECT_EQ(t.Rows(), 2);
  EXPECT_EQ(t.sys.httpRequests.size(), 1u);  // one search, no download
  EXPECT_TRUE(t.ui.IsLoaded(player::kLyricsDownloadWindow));
}

}  // namespace

namespace {

// While a search or a download waits for its answer, the window shows it:
// the button that started it says what runs, neither button takes a click
// and the pointer waits; all of it is undone when the answer is in.
TEST(LyricsDownloadWindow, ShowsThatARequestRuns) {
  DownloadApp t;
  t.StartPlayer();
  t.Play("c:\\音乐\\歌手-歌名.mp3");
  t.SearchReady();
  struct Seen {
    std::string search, download;
    int64_t searchOff = -1, downloadOff = -1;
    bool waiting = false;
  };
  auto look = [&] {
    return Seen{t.ui.GetText(t.W("搜索按钮"), Prop::Caption),
                t.ui.GetText(t.W("下载按钮"), Prop::Caption),
                t.ui.GetInt(t.W("搜索按钮"), Prop::Disabled),
                t.ui.GetInt(t.W("下载按钮"), Prop::Disabled), t.ui.waitCursor};
  };
  struct Case {
    const char* button;
    const char* searchCaption;  // while it waits
    const char* downloadCaption;
  } cases[] = {
      {"搜索按钮", "正在搜索...", "开始下载"},
      {"下载按钮", "开始搜索", "正在下载..."},
  };
  // A failing download keeps the window open, so that it can be looked at.
  t.sys.AddHttpAnswer(t.DownloadAddress("12", "歌手", "歌名"), "Not Found", 404);
  for (const Case& c : cases) {
    Seen during;
    t.sys.duringHttp = [&] { during = look(); };
    t.Press(c.button);
    ASSERT_TRUE(t.Loaded()) << c.button;
    EXPECT_EQ(during.search, c.searchCaption) << c.button;
    EXPECT_EQ(during.download, c.downloadCaption) << c.button;
    EXPECT_EQ(during.searchOff, 1) << c.button;
    EXPECT_EQ(during.downloadOff, 1) << c.button;
    EXPECT_TRUE(during.waiting) << c.button;
    const Seen after = look();
    EXPECT_EQ(after.search, "开始搜索") << c.button;
    EXPECT_EQ(after.download, "开始下载") << c.button;
    EXPECT_EQ(after.searchOff, 0) << c.button;
    EXPECT_EQ(after.downloadOff, 0) << c.button;
    EXPECT_FALSE(after.waiting) << c.button;
  }
  EXPECT_EQ(t.Rows().size(), 2u);
  ASSERT_EQ(t.ui.boxes.size(), 1u);  // the failed download, told
  EXPECT_NE(t.ui.boxes[0].text.find("HTTP 状态 404"), std::string::npos);
}

// Lyrics are bound to the song they were downloaded for: a song that
// starts while the download waits does not get them.
TEST(LyricsDownloadWindow, ASongStartedMeanwhileIsNotBound) {
  DownloadApp t;
  t.StartPlayer();
  t.Play("c:\\音乐\\歌手-歌名.mp3");
  t.sys.AddAudioFile("c:\\音乐\\别的.mp3", 60000);
  player::AddSongToPlaylist(t.app, "c:\\音乐\\别的.mp3");
  t.SearchReady();
  t.sys.duringHttp = [&] { player::PlaySongAt(t.app, 2); };
  t.Press("下载按钮");
  EXPECT_EQ(t.app.player.currentSongIndex, 2);
  EXPECT_EQ(t.File(std::string(kFolder) + "歌手-歌名.lrc"), kLyricsGbk);  // still saved
  EXPECT_EQ(t.app.player.lyricPaths, std::vector<std::string>({" ", " "}));
  EXPECT_FALSE(t.Loaded());
}

// On a PC without D: the lyrics folder is the "lrc" folder beside the
// program: downloads are saved there, the lookup finds them there and
// "歌词定位" opens it.
TEST(LyricsDownloadWindow, WithoutDriveDLyricsLiveBesideTheProgram) {
  DownloadApp t;
  t.sys.missingDrives = {'d'};
  t.StartPlayer();
  const std::string spare = t.Run("\\lrc\\");
  EXPECT_EQ(t.app.player.lyricsFolder, spare);
  t.Click("歌词按钮");
  t.ui.Fire(t.L("歌词定位"), EventKind::MenuSelected);  // nothing plays: the folder
  EXPECT_EQ(t.sys.shellOpened, std::vector<std::string>{t.Run("\\lrc")});

  t.Play("c:\\音乐\\歌手-歌名.mp3");
  lyrics::FinishLyricLookups(t.app);
  t.SearchReady();
  t.Press("下载按钮");
  const std::string path = spare + "歌手-歌名.lrc";
  EXPECT_TRUE(t.ui.boxes.empty());
  EXPECT_EQ(t.File(path), kLyricsGbk);
  EXPECT_EQ(t.app.player.lyricPaths[0], path);
  EXPECT_FALSE(t.Loaded());
  lyrics::FinishLyricLookups(t.app);
  EXPECT_EQ(t.app.lyrics.lyricLookupPath, path);

  // A song without a bound file finds its lyrics in that folder.
  t.sys.AddFile(spare + "别的.lrc", "[00:01.00]别的歌\r\n");
  t.Play("c:\\音乐\\别的.mp3");
  lyrics::FinishLyricLookups(t.app);
  EXPECT_EQ(t.app.lyrics.lyricLookupPath, spare + "别的.lrc");
  EXPECT_EQ(t.app.lyrics.lyricTexts, std::vector<std::string>({"别的歌"}));
}

// With D: the lyrics folder stays where it was, and nothing is made on D:
// before lyrics are written there; where it cannot be made all the same (a
// file in its way), the download goes beside the program.
TEST(LyricsDownloadWindow, WithDriveDTheLyricsFolderStays) {
  DownloadApp t;
  t.StartPlayer();
  EXPECT_EQ(t.app.player.lyricsFolder, kFolder);
  EXPECT_FALSE(t.sys.FileExists("d:\\Program Files"));
  t.sys.AddFile("d:\\Program Files\\音乐播放器", "a file where the folder should be");
  t.Play("c:\\音乐\\歌手-歌名.mp3");
  t.SearchReady();
  t.Press("下载按钮");
  const std::string path = t.Run("\\lrc\\歌手-歌名.lrc");
  EXPECT_TRUE(t.ui.boxes.empty());
  EXPECT_EQ(t.File(path), kLyricsGbk);
  EXPECT_EQ(t.app.player.lyricPaths[0], path);
  EXPECT_EQ(t.app.player.lyricsFolder, t.Run("\\lrc\\"));
}

}  // namespace
