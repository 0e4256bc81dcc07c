// libFuzzer target: the song search matching.  The input gives a song path
// and a query.  Matching by text finds the query exactly where a plain
// search from each character start of the title finds it; matching by
// initials does the same on the initials; the initials of a text replace
// each Chinese character by at most one lower-case letter and leave every
// other byte as it is.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "player/main_window.h"
#include "player/pinyin_initials.h"
#include "player/song_list.h"
#include "player/song_search.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/native/test_app.h"

namespace {

// The plain search: from every character start of the text.
bool ReferenceContains(const std::string& text, const std::string& query) {
  if (query.empty()) return false;
  for (size_t i = 0; i < text.size(); i += fuzz::IsGbkPair(text, i) ? 2 : 1)
    if (text.compare(i, query.size(), query) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string query = in.ConsumeRandomLengthString(24);
  const std::string path = in.ConsumeRemainingBytesAsString();

  const std::string initials = player::GetPinyinInitials(path);
  FUZZ_CHECK(initials.size() <= path.size());
  // Walk both: each character of the text gives itself, one letter or nothing.
  size_t at = 0;
  for (size_t i = 0; i < path.size();) {
    if (fuzz::IsGbkPair(path, i)) {
      const player::PinyinInitial pinyin =
          player::PinyinInitialOf(uint8_t(path[i]), uint8_t(path[i + 1]));
      if (pinyin.hasPinyin) {
        if (pinyin.letter) {
          FUZZ_CHECK(pinyin.letter >= 'a' && pinyin.letter <= 'z');
          FUZZ_CHECK(at < initials.size() && initials[at] == pinyin.letter);
          ++at;
        }
        i += 2;
        continue;
      }
      FUZZ_CHECK(initials.compare(at, 2, path, i, 2) == 0);
      at += 2;
      i += 2;
      continue;
    }
    FUZZ_CHECK(at < initials.size() && initials[at] == path[i]);
    ++at;
    ++i;
  }
  FUZZ_CHECK(at == initials.size());

  FUZZ_CHECK(player::ContainsGbkText(path, query) == ReferenceContains(path, query));
  FUZZ_CHECK(player::ContainsGbkText(initials, query) == ReferenceContains(initials, query));

  // The same through a playlist row.
  TestApp t;
  t.ui.LoadWindow(player::MainWindowForm(), nullptr);
  player::AddSongToPlaylist(t.app, path);
  const std::string title = player::SongTitle(path);
  FUZZ_CHECK(player::MatchRowByText(t.app, 0, 1, query) == ReferenceContains(title, query));
  FUZZ_CHECK(player::MatchRowByInitials(t.app, 0, 1, query) ==
             ReferenceContains(player::GetPinyinInitials(title), query));
  return 0;
}
