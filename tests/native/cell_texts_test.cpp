// The compact store of a list's cell texts against a plain vector of
// strings, through long runs of the edits a list sees.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "toolkit/cell_texts.h"

namespace {

void ExpectSame(const tk::CellTexts& cells, const std::vector<std::string>& model) {
  ASSERT_EQ(cells.size(), model.size());
  for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(cells.Text(i), model[i]) << "cell " << i;
}

TEST(CellTexts, EditsKeepEveryCell) {
  std::mt19937 random(7);
  tk::CellTexts cells;
  std::vector<std::string> model;
  auto text = [&random] {
    // Empty, short, and longer than any string's own buffer, GBK included.
    static const char* const kPieces[] = {"", "1", "周杰伦-晴天",
                                          "d:\\音乐\\第一首歌 - 很长的歌曲名称.mp3", "x"};
    std::string t;
    for (int k = int(random() % 4); k > 0; --k) t += kPieces[random() % 5];
    return t;
  };
  for (int step = 0; step < 20000; ++step) {
    const unsigned op = random() % 10;
    if (op < 4 || model.empty()) {  // a row of two cells
      cells.Append(2);
      model.resize(model.size() + 2);
    } else if (op < 8) {
      const size_t i = random() % model.size();
      model[i] = text();
      cells.Set(i, model[i]);
    } else if (op < 9) {
      const size_t row = random() % (model.size() / 2);
      cells.Erase(row * 2, 2);
      model.erase(model.begin() + std::ptrdiff_t(row * 2),
                  model.begin() + std::ptrdiff_t(row * 2 + 2));
    } else {  // one cell's text into another: the text lives in the store itself
      const size_t from = random() % model.size(), to = random() % model.size();
      model[to] = model[from];
      cells.Set(to, cells.View(from));
    }
    if (step % 997 == 0) ExpectSame(cells, model);
  }
  ExpectSame(cells, model);
  cells.Clear();
  EXPECT_EQ(cells.size(), 0u);
  cells.Append(1);
  EXPECT_EQ(cells.Text(0), "");
}

// Cells and texts added within the room asked for move none of the texts
// already held (a long list's load copies nothing twice), and read back.
TEST(CellTexts, ReservedRoomMovesNothing) {
  tk::CellTexts cells;
  cells.Append(2);
  cells.Set(0, "1");
  cells.Set(1, "周杰伦-晴天");
  cells.Reserve(2000, 2000 * 24);
  const char* first = cells.View(1).data();
  std::vector<std::string> model = {"1", "周杰伦-晴天"};
  for (int row = 2; row <= 1000; ++row) {
    cells.Append(2);
    model.push_back(std::to_string(row));
    model.push_back("第" + std::to_string(row) + "首歌");
    cells.Set(model.size() - 2, model[model.size() - 2]);
    cells.Set(model.size() - 1, model.back());
    ASSERT_EQ(cells.View(1).data(), first) << "row " << row;
  }
  ExpectSame(cells, model);
}

}  // namespace
