// Skins: the skin table at start-up, the engine library written beside the
// program once and hidden, the skin's bytes handed to the engine whole, and
// the skin data format.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "player/skin.h"
#include "player/skin_data.h"
#include "skin/skin_format.h"
#include "test_app.h"

namespace {

// Records what the player asks of the engine.
struct FakeSkinEngine : player::SkinEngine {
  // Holding the platform lets AttachRes record whether the library file existed at the moment of
  // the attach.
  explicit FakeSkinEngine(tk::headless::HeadlessPlatform& sys) : sys(sys) {}
  std::string EngineImage() override { return image; }
  void SetFileAttributes(const std::string& path, uint32_t attributes) override {
    attributeCalls.push_back({path, attributes});
  }
  // Records the path, a copy of size bytes and whether the library was on disk, then returns loads
  // to act as the load result.
  bool AttachRes(const std::string& libraryPath, const void* data, int size) override {
    Attach a;
    a.path = libraryPath;
    a.bytes.assign(static_cast<const char*>(data), size_t(size));
    a.libraryThere = sys.FileBytes(libraryPath).has_value();
    attaches.push_back(a);
    return loads;
  }

  struct Attach {
    std::string path, bytes;
    bool libraryThere = false;
  };
  tk::headless::HeadlessPlatform& sys;
  // The explicit length of 5 keeps the embedded null byte, so comparisons cover the whole image.
  std::string image = std::string("MZ\x90\0\x03", 5) + "engine image";
  bool loads = true;
  std::vector<std::pair<std::string, uint32_t>> attributeCalls;
  std::vector<Attach> attaches;
};

struct SkinApp : TestApp {
  // The base TestApp, and so sys, is built before engine, and the body then hands the engine to
  // the app before any Start call.
  SkinApp() { app.skin = &engine; }
  std::string Dll() { return Run("\\SkinH_EL.dll"); }
  FakeSkinEngine engine{sys};
};

TEST(SkinTable, StartUpAppliesTheSkinNumberOfTheSavedChoice) {
  // Entry k applies SkinData(numbers[k - 1]), and this table must equal kSkinTable entry for
  // entry.
  const int numbers[14] = {1, 2, 6, 8, 9, 10, 13, 18, 19, 20, 25, 27, 30, 33};
  for (int k = 1; k <= 14; ++k) {
    SCOPED_TRACE(k);
    SkinApp t;
    t.sys.AddFile(t.Run("\\设置.INI"), "[皮肤选择]\r\n第几=" + std::to_string(k) + "\r\n");
    t.Start();
    ASSERT_EQ(t.engine.attaches.size(), 1u);
    EXPECT_EQ(t.engine.attaches[0].bytes, player::SkinData(numbers[k - 1]));
    EXPECT_EQ(player::kSkinTable[k - 1], numbers[k - 1]);
  }
}

TEST(SkinTable, OtherSavedValuesApplyNoSkin) {
  // A leading zero, a sign, the entry text or an empty value each apply no skin, so the library
  // file is never written.
  for (const char* saved : {"0", "15", "05", "+5", "皮肤5", ""}) {
    SCOPED_TRACE(saved);
    SkinApp t;
    t.sys.AddFile(t.Run("\\设置.INI"), std::string("[皮肤选择]\r\n第几=") + saved + "\r\n");
    t.Start();
    EXPECT_TRUE(t.engine.attaches.empty());
    EXPECT_FALSE(t.sys.FileBytes(t.Dll()).has_value());
  }
}

// With no settings file at all, start-up applies table number 9.
TEST(SkinTable, FirstRunAppliesSkinNine) {
  SkinApp t;
  t.Start();
  ASSERT_EQ(t.engine.attaches.size(), 1u);
  EXPECT_EQ(t.engine.attaches[0].bytes, player::SkinData(9));
}

TEST(ApplySkin, WritesTheMissingEngineOnceHiddenBeforeAttaching) {
  SkinApp t;
  // ApplySkin takes a table number directly, not an entry number.
  player::ApplySkin(t.app, 6);
  EXPECT_EQ(t.sys.FileBytes(t.Dll()), t.engine.image);
  ASSERT_EQ(t.engine.attributeCalls.size(), 1u);
  EXPECT_EQ(t.engine.attributeCalls[0].first, t.Dll());
  EXPECT_EQ(t.engine.attributeCalls[0].second, 2u);
  ASSERT_EQ(t.engine.attaches.size(), 1u);
  EXPECT_EQ(t.engine.attaches[0].path, t.Dll());
  // The file was on disk when AttachRes ran, so the write comes before the attach.
  EXPECT_TRUE(t.engine.attaches[0].libraryThere);

  // The next skin finds the program's own engine there: not written, not
  // marked again.
  const size_t writes = t.sys.filesWritten.size();
  // The file already matches the image byte for byte, so there is no write and no second attribute
  // call.
  player::ApplySkin(t.app, 33);
  EXPECT_EQ(t.sys.filesWritten.size(), writes);
  EXPECT_EQ(t.engine.attributeCalls.size(), 1u);
  ASSERT_EQ(t.engine.attaches.size(), 2u);
  EXPECT_EQ(t.engine.attaches[1].bytes, player::SkinData(33));
}

// A planted or damaged file under the engine's name never runs: it is
// written over with the program's own engine (hidden again) before the
// library is loaded.
TEST(ApplySkin, AForeignEngineFileIsReplacedByTheOwnOneBeforeLoading) {
  SkinApp own;
  const std::string image = own.engine.image;
  // Empty, one byte, a different MZ file, the image one byte short and the image with a tail are
  // all replaced, since only exact equality is accepted.
  for (const std::string& content : {std::string(), std::string("x"), std::string("MZ other"),
                                     image.substr(0, image.size() - 1), image + "tail"}) {
    SCOPED_TRACE(content);
    SkinApp t;
    t.sys.AddFile(t.Dll(), content);
    player::ApplySkin(t.app, 1);
    EXPECT_EQ(t.sys.FileBytes(t.Dll()), image);
    ASSERT_EQ(t.engine.attributeCalls.size(), 1u);
    EXPECT_EQ(t.engine.attributeCalls[0].second, player::kFileAttributeHidden);
    ASSERT_EQ(t.engine.attaches.size(), 1u);
    EXPECT_TRUE(t.engine.attaches[0].libraryThere);
  }
}

TEST(ApplySkin, AForeignEngineThatCannotBeReplacedIsNotLoaded) {
  SkinApp t;
  t.sys.AddFile(t.Run("\\设置.INI"), "[皮肤选择]\r\n第几=3\r\n");
  t.sys.AddFile(t.Dll(), "MZ planted");
  // The foreign file cannot be replaced, so it is kept and no attach is made.
  t.sys.failWrites = true;
  t.Start();
  EXPECT_EQ(t.sys.FileBytes(t.Dll()), "MZ planted");
  EXPECT_TRUE(t.engine.attaches.empty());  // the player goes on without a skin
  EXPECT_TRUE(t.ui.IsLoaded(player::kMainWindow));
}

TEST(ApplySkin, HandsTheWholeBlockOfEachSkinNumber) {
  SkinApp t;
  // Applies every number from 1 to kSkinDataCount in order, so attaches[n - 1] belongs to number
  // n.
  for (int n = 1; n <= player::kSkinDataCount; ++n) player::ApplySkin(t.app, n);
  ASSERT_EQ(t.engine.attaches.size(), size_t(player::kSkinDataCount));
  for (int n = 1; n <= player::kSkinDataCount; ++n) {
    const std::string& bytes = t.engine.attaches[size_t(n - 1)].bytes;
    EXPECT_EQ(bytes, player::SkinData(n));
    EXPECT_EQ(bytes.size(), skin::kSkinBlockSize);
    skin::SkinColours colours;
    // Every block is exactly kSkinBlockSize bytes long and must parse.
    EXPECT_TRUE(skin::ParseSkin(bytes.data(), (long long)bytes.size(), &colours)) << n;
  }
}

TEST(ApplySkin, NumbersOutsideTheDataAndAMissingEngineDoNothing) {
  SkinApp t;
  // Zero, negative numbers and numbers past the data make no attach and write no library file.
  for (int n : {0, -1, 34, 1000}) player::ApplySkin(t.app, n);
  EXPECT_TRUE(t.engine.attaches.empty());
  EXPECT_FALSE(t.sys.FileBytes(t.Dll()).has_value());

  // app.skin is never set here, so ApplySkin has no engine and writes nothing.
  TestApp bare;  // a program built without the engine
  player::ApplySkin(bare.app, 9);
  EXPECT_FALSE(bare.sys.FileBytes(bare.Run("\\SkinH_EL.dll")).has_value());
}

TEST(ApplySkin, AnEngineThatCannotLoadLeavesThePlayerWithoutSkin) {
  SkinApp t;
  // The attach is tried once and fails, and start-up still loads the main window.
  t.engine.loads = false;
  t.sys.AddFile(t.Run("\\设置.INI"), "[皮肤选择]\r\n第几=3\r\n");
  t.Start();
  EXPECT_EQ(t.engine.attaches.size(), 1u);
  EXPECT_TRUE(t.ui.IsLoaded(player::kMainWindow));
}

TEST(ApplySkin, NoImageWritesNoEmptyFileAndLoadsNothing) {
  for (bool planted : {false, true}) {
    SCOPED_TRACE(planted);
    SkinApp t;
    t.engine.image.clear();
    if (planted) t.sys.AddFile(t.Dll(), "MZ planted");
    player::ApplySkin(t.app, 2);
    if (planted)
      EXPECT_EQ(t.sys.FileBytes(t.Dll()), "MZ planted");
    else
      EXPECT_FALSE(t.sys.FileBytes(t.Dll()).has_value());  // an empty file would block it for good
    EXPECT_TRUE(t.engine.attributeCalls.empty());
    EXPECT_TRUE(t.engine.attaches.empty());  // nothing to tell the own engine from another
  }
}

TEST(SkinData, TheFourteenChoosableSkinsAreDistinct) {
  std::set<std::string> seen;
  // Identical blocks would collapse in the set, so a size of 14 proves the table's skins are all
  // different.
  for (int n : player::kSkinTable) seen.insert(player::SkinData(n));
  EXPECT_EQ(seen.size(), 14u);
}

TEST(SkinFormat, RefusesMalformedBlocks) {
  const std::string good = player::SkinData(1);
  auto with = [&](size_t at, char byte) {
    std::string b = good;
    b[at] = byte;
    return b;
  };
  // Four extra bytes make room for exactly one more colour, and byte 6 is the colour count that
  // must declare it.
  std::string longer = good + std::string(4, '\x11');  // one more colour than needed...
  std::string declaredLonger = longer;
  // With the count raised to match, the larger size is accepted, so the size has to agree exactly
  // with header plus declared colours.
  declaredLonger[6] = char(skin::kSkinColourCount + 1);  // ...declared: fine
  struct Case {
    const char* what;
    std::string bytes;
    long long size;
    bool accepted;
  } cases[] = {
      {"good", good, (long long)good.size(), true},
      {"an appended colour, declared", declaredLonger, (long long)declaredLonger.size(), true},
      {"an appended colour, undeclared", longer, (long long)longer.size(), false},
      {"size one short", good, (long long)good.size() - 1, false},
      {"size zero", good, 0, false},
      {"size negative", good, -48, false},
      {"header only", good, 8, false},
      {"bad magic", with(0, 'X'), (long long)good.size(), false},
      {"version 2", with(4, 2), (long long)good.size(), false},
      {"too few colours", with(6, char(skin::kSkinColourCount - 1)), (long long)good.size(), false},
  };
  for (const Case& c : cases) {
    skin::SkinColours colours;
    // This marker proves a rejected block leaves the output untouched.
    colours.colour[0] = 0xABCDEF;
    bool accepted = skin::ParseSkin(c.bytes.data(), c.size, &colours);
    EXPECT_EQ(accepted, c.accepted) << c.what;
    if (!accepted) {
      EXPECT_EQ(colours.colour[0], 0xABCDEFu) << c.what << ": untouched";
    }
  }
  skin::SkinColours colours;
  // Null data is refused even when the size given is plausible.
  EXPECT_FALSE(skin::ParseSkin(nullptr, 48, &colours));
}

TEST(SkinFormat, ColoursComeOutAsWindowsColourValues) {
  // Skin 1's window background is 0xE8EBEF (red E8, green EB, blue EF).
  skin::SkinColours colours;
  const std::string b = player::SkinData(1);
  ASSERT_TRUE(skin::ParseSkin(b.data(), (long long)b.size(), &colours));
  // The red, green, blue bytes come out with red in the low byte and blue in the third byte.
  EXPECT_EQ(colours.colour[skin::kWindowBack], 0x00EFEBE8u);
}

}  // namespace
