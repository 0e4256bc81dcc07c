// The lyrics service client on the headless layer: search texts and their
// digits, conversions, the verification code, answer cutting, and whole
// searches and fetches through the platform's table of HTTP answers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lyrics/lrc.h"
#include "lyrics/lyrics_service.h"
#include "toolkit/text_codec.h"
#include "test_app.h"

namespace lyrics {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(char(v));
  return out;
}

TEST(LyricsServiceTest, HexDigits) {
  EXPECT_EQ(FormatByteAsHex(0x00), "00");
  EXPECT_EQ(FormatByteAsHex(0x4E), "4E");
  EXPECT_EQ(FormatByteAsHex(0xAF), "AF");
  EXPECT_EQ(FormatByteAsHex(0xFF), "FF");

  TestApp t;
  const std::string bytes = Bytes({0x01, 0xAB, 0x00, 0xFF});
  struct Case {
    int start, count;
    const char* want;
  } cases[] = {
      {0, 0, "01AB00FF"}, {2, 2, "AB00"}, {3, 0, "00FF"}, {-4, 2, "01AB"},
      {2, 9, "AB00FF"},   {4, 1, "FF"},   {5, 1, ""},     {2, 1, "AB"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatBytesAsHex(t.ui, bytes, c.start, c.count), c.want) << c.start << "," << c.count;
  EXPECT_EQ(FormatBytesAsHex(t.ui, "", 0, 0), "");

  // Pending events run after every byte but the last.
  t.ui.pendingEventRuns = 0;
  FormatBytesAsHex(t.ui, bytes);
  EXPECT_EQ(t.ui.pendingEventRuns, 3);
}

TEST(LyricsServiceTest, SearchPunctuationIsTheListedCharacters) {
  const std::string list(searchPunctuation);
  ASSERT_EQ(list.size(), 638u);
  const std::u16string units = tk::GbkToUtf16(list);
  ASSERT_EQ(units.size(), 335u);
  EXPECT_EQ(std::set<char16_t>(units.begin(), units.end()).size(), 297u);
  EXPECT_EQ(units[0], u'`');
  EXPECT_EQ(units[30], u'|');
  EXPECT_EQ(list[31], '\x80');
  EXPECT_EQ(units[31], u'\u20AC');
  EXPECT_EQ(units[32], u'\u3002');
  EXPECT_EQ(units[78 + 38], units[78]);  // the mathematical signs come twice
  EXPECT_EQ(units[334], u'\u254B');
}

TEST(LyricsServiceTest, StripSearchPunctuation) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"A-B", "AB"},
      {"歌手 (Live)", "歌手Live"},
      {"Hello, World!", "HelloWorld"},
      {"【歌】", "歌"},
      {" -《》…  ① ┼ ", ""},
      {"abcXYZ019歌词ＡＢ", "abcXYZ019歌词ＡＢ"},  // letters, digits, Chinese stay
      {"a€b", "ab"},
      {"\x81\x5C"
       "\\",
       "\x81\x5C"},  // a "\" byte inside a character stays
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripSearchPunctuation(c.text), c.want) << c.text;
}

TEST(LyricsServiceTest, SearchDigits) {
  TestApp t;
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"AB", "41004200"},  {"歌曲", "4C6BF266"},  {"a一", "6100004E"},
      {"A-B", "41004200"}, {"歌 曲", "4C6BF266"}, {"", ""},
      {"--", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeSearchDigits(t.app, c.text), c.want) << c.text;
  EXPECT_EQ(ConvertAnsiToUtf16("AB"), Bytes({0x41, 0, 0x42, 0, 0, 0}));
  EXPECT_EQ(ConvertAnsiToUtf16(""), "");
}

TEST(LyricsServiceTest, Conversions) {
  EXPECT_EQ(ConvertGbkToUtf8("歌a"), Bytes({0xE6, 0xAD, 0x8C, 'a'}));
  EXPECT_EQ(ConvertGbkToUtf8(""), "");
  // GBK bytes read as UTF-8 are ill-formed: each gives U+FFFD.
  EXPECT_EQ(ConvertTextToUtf16("歌"), Bytes({0xFD, 0xFF, 0xFD, 0xFF, 0, 0}));
  EXPECT_EQ(ConvertTextToUtf16(Bytes({0xE6, 0xAD, 0x8C})), Bytes({0x4C, 0x6B, 0, 0}));
  EXPECT_EQ(ConvertTextToUtf16("歌", 936), Bytes({0x4C, 0x6B, 0, 0}));
  EXPECT_EQ(ConvertTextToUtf16("a", 1252), "");
  EXPECT_EQ(ConvertUtf16ToText(Bytes({0x4C, 0x6B, 0x41, 0, 0, 0, 0x42, 0})), "歌A");  // to the zero
  EXPECT_EQ(ConvertUtf16ToText(Bytes({0x4C, 0x6B}), 65001), Bytes({0xE6, 0xAD, 0x8C}));
  EXPECT_EQ(ConvertUtf16ToText(Bytes({0x41, 0, 0x42})), "A");  // odd last byte ignored
  EXPECT_EQ(DecodeResponseBytes("\xEF\xBB\xBF"
                                "a"
                                "\xE6\xAD\x8C",
                                "UTF-8"),
            "a歌");
  EXPECT_EQ(DecodeResponseBytes("\xE6\xAD\x8C", "utf-8"), "歌");
  EXPECT_EQ(DecodeResponseBytes("", "UTF-8"), "");
}

// Values worked out by hand from the algorithm (second word, backward and
// forward sums, then the combination in 32-bit wrap-around arithmetic).
TEST(LyricsServiceTest, DownloadCode) {
  struct Case {
    uint32_t id;
    std::string bytes;
    int32_t want;
  } cases[] = {
      {1, "", -133956350},    // second word 0x01FF00FE, sums 0
      {3, "ab", -708493248},  // sums 1763 and 1747
      {12, "XY", -1588342663},
      {0x12345678, "AB", -857094484},           // no zero byte: 0x78345612
      {0x00010000, "\xE6\xAD\x8C", 296372375},  // bytes above 0x7F count negative
      {7, "\xE6\xAD\x8C\xE6\x89\x8B\xE6\xAD\x8C\xE5\x90\x8D", -492812782},
      {0xFFFFFFFFu, "a", -9702},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComputeDownloadCode(c.id, c.bytes, c.bytes.size()), c.want) << c.id;
  // Only the first `length` bytes count; a length past the end is cut.
  EXPECT_EQ(ComputeDownloadCode(3, "abXYZ", 2), -708493248);
  EXPECT_EQ(ComputeDownloadCode(3, "ab", 99), -708493248);
}

TEST(LyricsServiceTest, SplitResultRecords) {
  struct Case {
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"head<lrc a></lrc><lrc b></lrc>tail", {" a", " b"}},
      {"<lrc a><lrc b></lrc>", {" a>", " b"}},  // a missing close marker ends at the next record
      {"x<lrc a", {" a"}},
      {"<lrc<lrc></lrc><lrc", {}},  // empty pieces give no record
      {"no records", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> records{"kept"};
    SplitResultRecords(c.text, "<lrc", "></lrc>", &records);
    std::vector<std::string> want{"kept"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(records, want) << c.text;
  }
}

TEST(LyricsServiceTest, ExtractTextBetween) {
  const std::string r = " id=\"12\" artist=\"X\" title=\"\"";
  EXPECT_EQ(ExtractTextBetween(r, "id=\"", "\""), "12");
  EXPECT_EQ(ExtractTextBetween(r, "artist=\"", "\""), "X");
  EXPECT_EQ(ExtractTextBetween(r, "title=\"", "\""), "");
  EXPECT_EQ(ExtractTextBetween(r, "album=\"", "\""), "");
  EXPECT_EQ(ExtractTextBetween("a=\"open", "a=\"", "\""), "");
  EXPECT_EQ(ExtractTextBetween("[a][bc]", "[", "]", 3), "bc");
  EXPECT_EQ(ExtractTextBetween("[a]", "[", "]", 99), "");
  EXPECT_EQ(ExtractTextBetween("[A]", "[a", "]"), "");  // letter case counts

  int length = -1, start = -1;
  EXPECT_EQ(ExtractTextBetween("xx<abcdef>", "<", ">", 0, &length, 3, &start), "abc");
  EXPECT_EQ(length, 6);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(ExtractTextBetween("xx<abcdef>", "<", ">", 0, nullptr, 3, nullptr, true), "");
  EXPECT_EQ(ExtractTextBetween("xx<abc>", "<", ">", 0, nullptr, 3, nullptr, true), "abc");
}

TEST(LyricsServiceTest, ServiceHostSetting) {
  struct Case {
    const char* host;
    bool plain;
    // clang-format off
  } cases[] = {
      {"lrc.example.com", true}, {"lrc.example.com:8080", true}, {"127.0.0.1:1", true},
      {"[::1]:80", true},        {"host_1-a", true},             {"", false},
      {"a/b", false},            {"a?b", false},                 {"a#b", false},
      {"u@host", false},         {"a b", false},                 {"a\tb", false},
      {"a:", false},             {"a:0", false},                 {"a:65536", false},
      {"a:80x", false},          {":80", false},                 {"歌.com", false},
      {"[::1", false},           {"a\r\nHost: b", false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(IsPlainServiceHost(c.host), c.plain) << c.host;

  TestApp t;
  EXPECT_EQ(LyricsServiceHost(t.app), "");
  t.sys.AddFile(t.Run("\\设置.INI"), "[歌词设置]\r\n服务器= lrc.test:81 \r\n");
  EXPECT_EQ(LyricsServiceHost(t.app), "lrc.test:81");
  EXPECT_EQ(LyricsSearchTemplate("h"), "http://h/dll/lyricsvr.dll?sh?Artist={0}&Title={1}&Flags=2");
  EXPECT_EQ(LyricsDownloadPrefix("h"), "http://h/dll/lyricsvr.dll?dl?Id=");
  t.sys.AddFile(t.Run("\\设置.INI"), "[歌词设置]\r\n服务器=evil.test/x?\r\n");
  EXPECT_EQ(LyricsServiceHost(t.app), "");
}

struct LyricsServiceSearchTest : ::testing::Test {
  LyricsServiceSearchTest() {
    t.sys.AddFile(t.Run("\\设置.INI"), "[歌词设置]\r\n服务器=lrc.test\r\n");
  }
  TestApp t;
};

TEST_F(LyricsServiceSearchTest, SearchAddressCarriesTheDigits) {
  const std::string artist = MakeSearchDigits(t.app, "A-B");
  const std::string title = MakeSearchDigits(t.app, "歌 曲");
  EXPECT_EQ(LyricsSearchAddress("lrc.test", artist, title),
            "http://lrc.test/dll/lyricsvr.dll?sh?Artist=41004200&Title=4C6BF266&Flags=2");
  EXPECT_EQ(LyricsSearchAddress("lrc.test", "", "4C6B"),
            "http://lrc.test/dll/lyricsvr.dll?sh?Artist=&Title=4C6B&Flags=2");
}

TEST_F(LyricsServiceSearchTest, SearchGivesTheRecordsInOrder) {
  // The answer is UTF-8 (u8 literals are not turned into GBK).
  const std::string answer =
      u8"<?xml version=\"1.0\"?><result>"
      u8"<lrc id=\"12\" artist=\"X\" title=\"Y\"></lrc>"
      u8"<lrc id=\"4294967297\" artist=\"歌手&amp;B &AMP;C\" title=\"&quot;歌&lt;\"></lrc>"
      u8"<lrc id=\"abc\" artist=\"Z\"></lrc>"
      u8"<lrc id=\"1&x=2\" artist=\"\" title=\"\"></lrc>"
      u8"</result>";
  const std::string address =
      "http://lrc.test/dll/lyricsvr.dll?sh?Artist=41004200&Title=4C6BF266&Flags=2";
  t.sys.AddHttpAnswer(address, answer);
  bool reached = false;
  const std::vector<LyricsSearchResult> results =
      SearchLyricsService(t.app, "41004200", "4C6BF266", &reached);
  EXPECT_TRUE(reached);
  EXPECT_EQ(t.sys.httpRequests, std::vector<std::string>{address});
  ASSERT_EQ(results.size(), 4u);
  const std::string prefix = "http://lrc.test/dll/lyricsvr.dll?dl?Id=";

  EXPECT_EQ(results[0].artist, "X");
  EXPECT_EQ(results[0].title, "Y");
  EXPECT_EQ(results[0].downloadAddress,
            prefix + "12&Code=" + std::to_string(ComputeDownloadCode(12, "XY", 2)));
  EXPECT_EQ(results[0].downloadAddress, prefix + "12&Code=-1588342663");  // a negative code

  // "amp;" goes in any letter case; other references stay.  The id's
  // numeric value is cut to its low 32 bits (4294967297 -> 1), the code
  // comes from the UTF-8 form of artist and title.
  EXPECT_EQ(results[1].artist, "歌手&B &C");
  EXPECT_EQ(results[1].title, "&quot;歌&lt;");
  const std::string utf8 = u8"歌手&B &C&quot;歌&lt;";
  EXPECT_EQ(
      results[1].downloadAddress,
      prefix + "4294967297&Code=" + std::to_string(ComputeDownloadCode(1, utf8, utf8.size())));

  // A missing title is empty; a non-numeric id counts 0 and stays in the address.
  EXPECT_EQ(results[2].title, "");
  EXPECT_EQ(results[2].downloadAddress,
            prefix + "abc&Code=" + std::to_string(ComputeDownloadCode(0, "Z", 1)));

  // An id cannot add to the query: its other bytes go as %XX.
  EXPECT_EQ(results[3].downloadAddress.substr(0, prefix.size() + 9), prefix + "1%26x%3D2");
}

TEST_F(LyricsServiceSearchTest, FailedSearchesGiveNoResults) {
  bool reached = true;
  // No answer for the address: nothing, no message.
  EXPECT_TRUE(SearchLyricsService(t.app, "41", "42", &reached).empty());
  EXPECT_FALSE(reached);
  // An answer without records: reached, nothing found.
  t.sys.AddHttpAnswer("http://lrc.test/dll/lyricsvr.dll?sh?Artist=&Title=&Flags=2",
                      "<html>404</html>");
  EXPECT_TRUE(SearchLyricsService(t.app, "", "", &reached).empty());
  EXPECT_TRUE(reached);
  // Digits that are no hex digits are not sent.
  t.sys.httpRequests.clear();
  EXPECT_TRUE(SearchLyricsService(t.app, "41&x=1", "", &reached).empty());
  EXPECT_FALSE(reached);
  EXPECT_TRUE(t.sys.httpRequests.empty());
  EXPECT_TRUE(t.ui.boxes.empty());
}

TEST(LyricsServiceNoHostTest, NoHostMeansNoRequest) {
  TestApp t;
  bool reached = true;
  EXPECT_TRUE(SearchLyricsService(t.app, "41", "42", &reached).empty());
  EXPECT_FALSE(reached);
  EXPECT_EQ(FetchLyricsText(t.app, "http://lrc.test/dll/lyricsvr.dll?dl?Id=1&Code=2"), "");
  EXPECT_TRUE(t.sys.httpRequests.empty());
}

TEST_F(LyricsServiceSearchTest, FetchDecodesTheLyricsText) {
  const std::string address = "http://lrc.test/dll/lyricsvr.dll?dl?Id=12&Code=-5";
  t.sys.AddHttpAnswer(address, u8"\uFEFF[00:01.00]歌词\r\n[00:02.00]第二行");
  EXPECT_EQ(FetchLyricsText(t.app, address), "[00:01.00]歌词\r\n[00:02.00]第二行");
  // Addresses of another host or path are not fetched.
  t.sys.httpRequests.clear();
  EXPECT_EQ(FetchLyricsText(t.app, "http://other.test/dll/lyricsvr.dll?dl?Id=12&Code=-5"), "");
  EXPECT_EQ(FetchLyricsText(t.app, "http://lrc.test/x"), "");
  EXPECT_TRUE(t.sys.httpRequests.empty());
  // No answer: "".
  EXPECT_EQ(FetchLyricsText(t.app, address + "0"), "");
}

TEST_F(LyricsServiceSearchTest, HttpGetBytesSendsOnlyPlainHttpAddresses) {
  t.sys.AddHttpAnswer("http://lrc.test/a", "body");
  EXPECT_EQ(HttpGetBytes(t.app, "http://lrc.test/a"), "body");
  for (const char* bad : {"file:///c:/x", "http://a@lrc.test/a", "http://lrc.test/a b",
                          "http://lrc.test", "http://lrc.test/\x81\x40"})
    EXPECT_EQ(HttpGetBytes(t.app, bad), "") << bad;
  EXPECT_EQ(t.sys.httpRequests, std::vector<std::string>{"http://lrc.test/a"});
}

// What a download may save.  Real lyrics come in many shapes; error pages
// and binary bytes must not pass for them.
TEST(LyricsServiceTest, LyricsTextOfBody) {
  const std::string utf16le = Bytes({0xFF, 0xFE, '[', 0, '0', 0, ']', 0, 0x4C, 0x6B, '\n', 0});
  const std::string utf16be = Bytes({0xFE, 0xFF, 0, '[', 0, '0', 0, ']', 0x6B, 0x4C});
  const std::string utf16Zero = Bytes({0xFF, 0xFE, '[', 0, 0, 0, ']', 0});
  struct Case {
    const char* what;
    std::string body;
    const char* text;  // nullptr: refused
  } cases[] = {
      {"GBK as the system writes it", "[00:01.00]第一行\r\n[00:02.00]第二行",
       "[00:01.00]第一行\r\n[00:02.00]第二行"},
      {"UTF-8 with its mark", u8"\uFEFF[00:01.00]歌词\r\n", "[00:01.00]歌词\r\n"},
      {"UTF-8 without a mark", u8"[ti:歌名]\n[00:01]歌词", "[ti:歌名]\n[00:01]歌词"},
      {"no time tag at the start", u8"歌名 - 歌手\r\n\r\n[00:12.00]第一行",
       "歌名 - 歌手\r\n\r\n[00:12.00]第一行"},
      {"untimed GBK lines", "第一行\n第二行\n", "第一行\n第二行\n"},
      {"blank lines first", "\r\n\r\n[00:01]歌", "\r\n\r\n[00:01]歌"},
      {"word times", u8"[00:01.00]<00:01.00>歌<00:01.50>词", "[00:01.00]<00:01.00>歌<00:01.50>词"},
      {"tab and form feed", "[00:01]\t歌\f", "[00:01]\t歌\f"},
      {"UTF-16 little-endian", utf16le, "[0]歌\n"},
      {"UTF-16 big-endian", utf16be, "[0]歌"},
      {"the euro sign in GBK", "[00:01]\x80", "[00:01]\x80"},
      {"empty", "", nullptr},
      {"only blanks", " \r\n\t ", nullptr},
      {"only a mark", "\xEF\xBB\xBF", nullptr},
      {"an HTML error page", "<!DOCTYPE html><html><body><h1>500</h1></body></html>", nullptr},
      {"HTML with blanks first", "\r\n  <html><head><title>Error</title></head></html>", nullptr},
      {"an XML error", u8"\uFEFF<?xml version=\"1.0\"?><error code=\"3\"/>", nullptr},
      {"text, then a page", "Server error\n<HTML><BODY>x</BODY></HTML>", nullptr},
      {"a closing tag first", "</div>", nullptr},
      {"zero bytes", std::string("[00:01]\0\0歌", 11), nullptr},
      {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), nullptr},
      {"terminal colours", "\x1B[31m[00:01]", nullptr},
      {"a DEL", "[00:01]\x7F", nullptr},
      {"neither UTF-8 nor GBK", "[00:01]\xFF\xFF\x80\xFE", nullptr},
      {"a lead byte before a blank", "[00:01]\x81 ", nullptr},
      {"UTF-16 with a zero unit", utf16Zero, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = LyricsTextOfBody(c.body);
    if (!c.text) {
      EXPECT_FALSE(text) << c.what << ": " << *text;
    } else {
      ASSERT_TRUE(text) << c.what;
      EXPECT_EQ(*text, c.text) << c.what;
    }
  }
}

TEST_F(LyricsServiceSearchTest, FetchFailsOnErrorAnswersAndOnWhatIsNoLyrics) {
  const std::string address = "http://lrc.test/dll/lyricsvr.dll?dl?Id=12&Code=-5";
  const char page[] = "<html><body><h1>500 Internal Server Error</h1></body></html>";
  struct Case {
    const char* body;  // nullptr: no answer
    int status;
    const char* text;
    LyricsFetchFailure failure;
  } cases[] = {
      {u8"[00:01.00]歌词", 200, "[00:01.00]歌词", LyricsFetchFailure::kNone},
      {u8"[00:01.00]歌词", 203, "[00:01.00]歌词", LyricsFetchFailure::kNone},
      {page, 500, "", LyricsFetchFailure::kErrorStatus},
      {u8"[00:01.00]歌词", 404, "", LyricsFetchFailure::kErrorStatus},
      // A redirect that names no address leads to no other server: it is
      // an answer that failed, not "another server".
      {"", 302, "", LyricsFetchFailure::kErrorStatus},
      {"", 307, "", LyricsFetchFailure::kErrorStatus},
      {"[00:01]", 199, "", LyricsFetchFailure::kErrorStatus},
      {page, 200, "", LyricsFetchFailure::kNotLyrics},
      {"", 200, "", LyricsFetchFailure::kNotLyrics},
      {"", 204, "", LyricsFetchFailure::kNotLyrics},
      // Words without a single time tag, or metadata alone, are no lyrics
      // that can be shown in time.
      {u8"这是一段普通的文字，没有任何时间标签。\r\n第二行。", 200, "",
       LyricsFetchFailure::kNoTimeTags},
      {u8"[ti:歌名]\r\n[ar:歌手]\r\n", 200, "", LyricsFetchFailure::kNoTimeTags},
      {u8"[ti:歌名]\r\n[00:01.50]第一行", 200, "[ti:歌名]\r\n[00:01.50]第一行",
       LyricsFetchFailure::kNone},
      {nullptr, 0, "", LyricsFetchFailure::kNoAnswer},
  };
  for (const Case& c : cases) {
    t.sys.httpAnswers.clear();
    if (c.body) t.sys.AddHttpAnswer(address, c.body, c.status);
    LyricsFetchFailure failure = LyricsFetchFailure::kNotSent;
    int status = -1;
    EXPECT_EQ(FetchLyricsText(t.app, address, &failure, &status), c.text) << c.status;
    EXPECT_EQ(failure, c.failure) << c.status;
    EXPECT_EQ(status, c.status) << c.status;
  }
  LyricsFetchFailure failure = LyricsFetchFailure::kNone;
  EXPECT_EQ(FetchLyricsText(t.app, "http://other.test/dll/lyricsvr.dll?dl?Id=12&Code=-5", &failure),
            "");
  EXPECT_EQ(failure, LyricsFetchFailure::kNotSent);
}

// A search whose answer is an error, a redirect to another server or a web
// page gives no results and says which, with the status, whatever the body
// holds; an answer without records is "nothing found".
TEST_F(LyricsServiceSearchTest, SearchTellsFailedAnswersFromNoResults) {
  const std::string address = "http://lrc.test/dll/lyricsvr.dll?sh?Artist=41&Title=42&Flags=2";
  const char record[] = u8"<lrc id=\"1\" artist=\"A\" title=\"B\"></lrc>";
  struct Case {
    const char* body;  // nullptr: no answer
    int status;
    size_t results;
    LyricsServiceFailure failure;
  } cases[] = {
      {record, 200, 1, LyricsServiceFailure::kNone},
      {u8"<?xml version=\"1.0\"?><result></result>", 200, 0, LyricsServiceFailure::kNone},
      {"", 200, 0, LyricsServiceFailure::kNone},
      {"<html>500</html>", 500, 0, LyricsServiceFailure::kErrorStatus},
      {record, 500, 0, LyricsServiceFailure::kErrorStatus},
      {"Not Found", 404, 0, LyricsServiceFailure::kErrorStatus},
      {"", 302, 0, LyricsServiceFailure::kErrorStatus},
      {"<!DOCTYPE html><title>Login</title>", 200, 0, LyricsServiceFailure::kNotAnswer},
      {"<HTML><BODY>Not Found</BODY></HTML>", 200, 0, LyricsServiceFailure::kNotAnswer},
      {nullptr, 0, 0, LyricsServiceFailure::kNoAnswer},
  };
  for (const Case& c : cases) {
    t.sys.httpAnswers.clear();
    if (c.body) t.sys.AddHttpAnswer(address, c.body, c.status);
    bool reached = !c.body;
    LyricsServiceFailure failure = LyricsServiceFailure::kNotSent;
    int status = -1;
    const std::string what = std::to_string(c.status) + " " + (c.body ? c.body : "no answer");
    EXPECT_EQ(SearchLyricsService(t.app, "41", "42", &reached, &failure, &status).size(), c.results)
        << what;
    EXPECT_EQ(reached, c.body != nullptr) << what;
    EXPECT_EQ(failure, c.failure) << what;
    EXPECT_EQ(status, c.status) << what;
  }
}

// Redirects are followed within the configured server only: one to another
// port or host is refused, and nothing of that server is asked for.  Only a
// redirect that names another server is told as one; one that loops within
// the server, or that names nothing to follow, is told as what it is.
TEST_F(LyricsServiceSearchTest, RedirectsLeaveNotTheConfiguredServer) {
  const std::string address = "http://lrc.test/dll/lyricsvr.dll?dl?Id=12&Code=-5";
  const std::string moved = "http://lrc.test/dll/lyricsvr.dll?dl?Id=12&Code=-5&again=1";
  const char lyrics[] = u8"[00:01.00]歌词";
  struct Case {
    const char* location;
    int redirectStatus;
    const char* text;
    LyricsFetchFailure failure;
    int status;
    size_t requests;
  } cases[] = {
      {"/dll/lyricsvr.dll?dl?Id=12&Code=-5&again=1", 302, "[00:01.00]歌词",
       LyricsFetchFailure::kNone, 200, 2},
      {"http://lrc.test/dll/lyricsvr.dll?dl?Id=12&Code=-5&again=1", 308, "[00:01.00]歌词",
       LyricsFetchFailure::kNone, 200, 2},
      {"http://lrc.test:8080/dll/lyricsvr.dll?dl?Id=12&Code=-5&again=1", 302, "",
       LyricsFetchFailure::kRedirected, 302, 1},
      {"http://other.test/dll/lyricsvr.dll?dl?Id=12&Code=-5&again=1", 301, "",
       LyricsFetchFailure::kRedirected, 301, 1},
      {"//other.test/dll/lyricsvr.dll?dl?Id=12&Code=-5&again=1", 303, "",
       LyricsFetchFailure::kRedirected, 303, 1},
      // Back to itself: followed as often as allowed, then a loop.
      {"/dll/lyricsvr.dll?dl?Id=12&Code=-5", 302, "", LyricsFetchFailure::kRedirectLoop, 302,
       size_t(tk::kMaxRedirects) + 1},
      // Not a redirect that sends anywhere (300 "multiple choices"), or a
      // Location that names no address: an answer that failed.
      {"/dll/lyricsvr.dll?dl?Id=12&Code=-5&again=1", 300, "", LyricsFetchFailure::kErrorStatus, 300,
       1},
      {"lyricsvr.dll?again=1", 302, "", LyricsFetchFailure::kErrorStatus, 302, 1},
  };
  for (const Case& c : cases) {
    t.sys.httpAnswers.clear();
    t.sys.httpRequests.clear();
    t.sys.AddHttpAnswer(moved, lyrics);
    t.sys.AddHttpAnswer(c.location, lyrics);  // the other server would answer
    t.sys.AddHttpRedirect(address, c.location, c.redirectStatus);
    LyricsFetchFailure failure = LyricsFetchFailure::kNotSent;
    int status = -1;
    EXPECT_EQ(FetchLyricsText(t.app, address, &failure, &status), c.text) << c.location;
    EXPECT_EQ(failure, c.failure) << c.location;
    EXPECT_EQ(status, c.status) << c.location;
    EXPECT_EQ(t.sys.httpRequests.size(), c.requests) << c.location;
  }
}

// Whatever a server sends, only a whole answer of the service is taken:
// each of these answers to a download, true or not, fails and says why.
// An answer without a length that ends where the server closes looks whole
// even when cut; two lengths, a length that is no number, a body shorter
// than its length, one larger than any lyrics, and a page declared HTML
// (whatever it holds) are no lyrics either.
TEST_F(LyricsServiceSearchTest, HostileAnswersAreRefusedAndSayWhy) {
  const std::string address = "http://lrc.test/dll/lyricsvr.dll?dl?Id=12&Code=-5";
  const std::string lyrics = u8"[00:01.00]第一行\r\n[00:02.00]第二行\r\n[00:03.00]第三行\r\n";
  const std::string page = u8"[00:00.00]Error: 没有找到该歌词";
  auto head = [](const std::string& lines) { return "HTTP/1.0 200 OK\r\n" + lines + "\r\n"; };
  struct Case {
    const char* what;
    std::string sent;
    LyricsFetchFailure failure;
  } cases[] = {
      {"no length, ended by the close", head("") + lyrics, LyricsFetchFailure::kNoLength},
      {"two lengths that disagree",
       head("Content-Length: 40\r\nContent-Length: 12\r\n") + lyrics.substr(0, 40),
       LyricsFetchFailure::kBadLength},
      {"a length that is no number", head("Content-Length: 40abc\r\n") + lyrics.substr(0, 40),
       LyricsFetchFailure::kBadLength},
      {"a negative length", head("Content-Length: -1\r\n") + lyrics,
       LyricsFetchFailure::kBadLength},
      {"chunked", head("Transfer-Encoding: chunked\r\n") + "10\r\n" + lyrics.substr(0, 16),
       LyricsFetchFailure::kNoLength},
      {"shorter than its length",
       head("Content-Length: " + std::to_string(lyrics.size() + 1) + "\r\n") + lyrics,
       LyricsFetchFailure::kCut},
      {"larger than any lyrics",
       head("Content-Length: " + std::to_string(tk::kHttpBodyLimit + 1) + "\r\n") + lyrics,
       LyricsFetchFailure::kTooLarge},
      {"declared a web page",
       head("Content-Type: Text/HTML; charset=utf-8\r\nContent-Length: " +
            std::to_string(page.size()) + "\r\n") +
           page,
       LyricsFetchFailure::kWebPage},
      {"a bare time tag", head("Content-Length: 10\r\n") + "[00:00.00]",
       LyricsFetchFailure::kNoTimeTags},
      {"no HTTP at all", "\x01\x02 junk \xFF\r\n\r\n" + lyrics, LyricsFetchFailure::kNoAnswer},
  };
  for (const Case& c : cases) {
    t.sys.httpAnswers.clear();
    t.sys.AddRawHttpAnswer(address, c.sent);
    LyricsFetchFailure failure = LyricsFetchFailure::kNone;
    std::string bytes = "unset";
    EXPECT_EQ(FetchLyricsText(t.app, address, &failure, nullptr, &bytes), "") << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
    EXPECT_EQ(bytes, "") << c.what;
  }
  // The same lyrics, whole: their length once, or twice alike.
  for (const std::string& lengths :
       {"Content-Length: " + std::to_string(lyrics.size()) + "\r\n",
        "Content-Length: " + std::to_string(lyrics.size()) +
            "\r\ncontent-length:" + std::to_string(lyrics.size()) + "\r\n"}) {
    t.sys.httpAnswers.clear();
    t.sys.AddRawHttpAnswer(address, head("Content-Type: text/plain\r\n" + lengths) + lyrics);
    LyricsFetchFailure failure = LyricsFetchFailure::kNotSent;
    EXPECT_EQ(FetchLyricsText(t.app, address, &failure),
              "[00:01.00]第一行\r\n[00:02.00]第二行\r\n[00:03.00]第三行\r\n");
    EXPECT_EQ(failure, LyricsFetchFailure::kNone);
  }
}

// What a download saves: GBK, as the program's lyrics files are, when GBK
// holds the text and reads back as it; otherwise UTF-8 after a byte-order
// mark, so that nothing the service sent is lost.  The lyrics reader takes
// the saved bytes back with every line and time.
TEST(LyricsServiceTest, DownloadedLyricsAreSavedWithoutLoss) {
  struct Case {
    const char* what;
    std::string body;
    std::string saved;
  } cases[] = {
      {"UTF-8 that GBK holds", u8"\uFEFF[00:01.00]第一行\n[00:02.00]第二行",
       "[00:01.00]第一行\n[00:02.00]第二行"},
      {"GBK as it came", "[00:01.00]第一行\n[00:02.00]第二行",
       "[00:01.00]第一行\n[00:02.00]第二行"},
      {"Korean and an emoji", u8"[00:01.00]사랑해 😀\n[00:02.00]我爱你",
       u8"\uFEFF[00:01.00]사랑해 😀\n[00:02.00]我爱你"},
      {"UTF-16 with a character GBK lacks",
       std::string("\xFF\xFE[\0"
                   "0\0"
                   "]\0"
                   "\0\xAC",
                   10),
       u8"\uFEFF[0]가"},
      // GBK holds it, but a file that does not start with "[" is read as
      // lyrics only with its mark.
      {"text before the first tag", u8"歌词\n[00:01.00]第一行", u8"\uFEFF歌词\n[00:01.00]第一行"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = LyricsTextOfBody(c.body);
    ASSERT_TRUE(text) << c.what;
    const std::string saved = LyricsFileBytesOfBody(c.body, *text);
    EXPECT_EQ(saved, c.saved) << c.what;
    LrcLines fromFile, fromText;
    ParseLrcFileBytes(saved, &fromFile);
    ParseLrcText(*text, &fromText);
    EXPECT_EQ(fromFile.times, fromText.times) << c.what;
    EXPECT_EQ(fromFile.texts, fromText.texts) << c.what;
  }
}

}  // namespace
}  // namespace lyrics
