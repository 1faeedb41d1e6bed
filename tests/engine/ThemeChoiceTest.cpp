// The choice of the next wallpaper: next and previous, the theme chosen by
// weight, the themes without a weight, and the draw without repetition
// inside a theme.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/engine/ThemeStoreFixture.h"

namespace {

using Names = std::vector<std::string>;

class ThemeChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options.Apply(store, ScriptedRandom::Draw);
    ScriptedRandom::Set({});  // no draws left over from an earlier test
  }

  // A theme with the images prefix1 .. prefixN.
  int Theme(const char* title, int active, int weight, const char* prefix, int images) {
    const int theme = AddTheme(store, title, active, weight);
    for (int i = 1; i <= images; ++i) AddImage(store, theme, (prefix + std::to_string(i)).c_str());
    return theme;
  }

  // The title of the theme whose image is at position.
  std::string ThemeAt(int position) {
    int index = store.GetEntryAtPosition(position);
    const CWallpaperEntry* theme = store.GetThemeOfEntry(index);
    return theme ? (const char*)theme->m_sName : "";
  }

  TestThemeOptions options;
  CThemeList store;
};

TEST_F(ThemeChoiceTest, NextAndPreviousWrapAroundTheActivePositions) {
  Theme("A", 1, 50, "a", 2);
  Theme("B", 1, 50, "b", 1);
  Theme("Off", 0, 0, "o", 2);
  store.RebuildRotation("", FALSE);
  ASSERT_EQ(3, store.GetImageCount());

  struct Case {
    DWORD stored;
    int direction;
    int expected;
  } cases[] = {
      {0, 1, 1}, {1, 1, 2}, {2, 1, 0},   // next; the last wraps to 0
      {2, -1, 1}, {0, -1, 2},            // previous; 0 wraps to the last
      {3, 1, 0}, {3, -1, 0},             // a stored position at the end
      {40, 1, 0}, {40, -1, 0},           // or beyond it
      {1, -2, 1},                        // another direction keeps the position
      {0x80000000u, -1, 2}, {0x80000000u, 1, 2},  // below 0, the smallest int included
  };
  for (const Case& c : cases) {
    options.lastWallpaperNumber = c.stored;
    EXPECT_EQ(c.expected, store.ChooseNextImage(c.direction))
        << "stored " << c.stored << ", direction " << c.direction;
  }
  // Next and previous walk excluded images too, and draw no random number.
  EXPECT_TRUE(ScriptedRandom::Ranges().empty());
}

TEST_F(ThemeChoiceTest, NextAndPreviousStepOverRemovedImages) {
  const int theme = AddTheme(store, "A", 1, 100);
  AddImage(store, theme, "a1");
  const int removed = AddImage(store, theme, "a2");
  AddImage(store, theme, "a3", 1);
  store.RebuildRotation("", FALSE);
  store.RemoveEntry(removed);
  options.lastWallpaperNumber = 0;
  EXPECT_EQ(2, store.ChooseNextImage(1));  // the excluded image is still walked
  options.lastWallpaperNumber = 2;
  EXPECT_EQ(0, store.ChooseNextImage(-1));
}

TEST_F(ThemeChoiceTest, EmptyAndBusyStores) {
  EXPECT_EQ(kNoImageToChoose, store.ChooseNextImage(0));
  store.RebuildRotation("", FALSE);
  EXPECT_EQ(kNoImageToChoose, store.ChooseNextImage(1));
  Theme("A", 1, 100, "a", 2);
  store.RebuildRotation("", FALSE);
  store.Clear();
  for (int direction : {0, 1, -1}) EXPECT_EQ(kThemeStoreBusy, store.ChooseNextImage(direction));
}

TEST_F(ThemeChoiceTest, TheDrawAgainstTheRunningWeightsChoosesTheTheme) {
  Theme("A", 1, 30, "a", 1);
  Theme("B", 1, 20, "b", 1);
  store.RebuildRotation("", FALSE);
  struct Case {
    std::initializer_list<int> script;  // position, 0..99 draw, then any pick
    const char* theme;
  } cases[] = {
      {{0, 0}, "A"},      {{0, 30}, "A"},     // 0..30: A
      {{0, 31}, "B"},     {{0, 50}, "B"},     // 31..50: B
      {{0, 51, 0}, "A"},  {{0, 99, 1}, "B"},  // above the total: an even pick
  };
  for (const Case& c : cases) {
    ScriptedRandom::Set(c.script);
    EXPECT_EQ(c.theme, ThemeAt(store.ChooseNextImage(0))) << "draw " << *(c.script.begin() + 1);
  }
}

TEST_F(ThemeChoiceTest, WeightsAsLargeAsTheFileHoldsAddUpWithoutWrapping) {
  Theme("A", 1, 50, "a", 1);
  Theme("B", 1, 2147483647, "b", 1);
  store.RebuildRotation("", FALSE);
  ScriptedRandom::Set({0, 60});
  EXPECT_EQ("B", ThemeAt(store.ChooseNextImage(0)));
}

TEST_F(ThemeChoiceTest, AThemeWithoutWeightIsNeverChosenAfterAFullWeight) {
  Theme("Full", 1, 100, "f", 1);
  Theme("None", 1, 0, "n", 1);
  store.RebuildRotation("", FALSE);
  for (int draw : {0, 57, 99}) {
    ScriptedRandom::Set({0, draw});
    EXPECT_EQ("Full", ThemeAt(store.ChooseNextImage(0)));
  }
}

TEST_F(ThemeChoiceTest, ThemesWithoutWeightAreChosenByTheirImages) {
  Theme("Three", 1, 0, "t", 3);
  Theme("One", 1, 0, "o", 1);
  store.RebuildRotation("", FALSE);
  // The script: position, weight draw (no weights to reach), the even pick
  // K, then R from 0..4 (the four drawable images) and the image draw.
  struct Case {
    int evenPick;
    int imageDraw;
    const char* theme;
  } cases[] = {
      {1, 4, "Three"}, {1, 3, "Three"}, {1, 2, "Three"},  // R 2..4: the first
      {0, 1, "One"},                                      // R 1: the second
      {1, 0, "One"},   {0, 0, "Three"},                   // R 0: K decides
  };
  for (const Case& c : cases) {
    store.RebuildRotation("", FALSE);  // each case starts a fresh cycle
    ScriptedRandom::Set({0, 99, c.evenPick, c.imageDraw, 1});
    EXPECT_EQ(c.theme, ThemeAt(store.ChooseNextImage(0))) << "K " << c.evenPick << " R " << c.imageDraw;
    EXPECT_EQ(std::make_pair(0, 4), ScriptedRandom::Ranges()[3]);
  }

  options.treatUnweightedRight = 0;  // the even pick alone decides
  for (int pick : {0, 1}) {
    store.RebuildRotation("", FALSE);
    ScriptedRandom::Set({0, 99, pick, 1});
    EXPECT_EQ(pick == 0 ? "Three" : "One", ThemeAt(store.ChooseNextImage(0)));
  }
}

TEST_F(ThemeChoiceTest, ADrawShowsEveryImageOnceACycleAndNeverTheLastOneTwiceInARow) {
  Theme("T", 1, 100, "", 3);  // images "1", "2", "3" at positions 0, 1, 2
  store.RebuildRotation("", FALSE);
  // Each choice draws the position, the weight and then the image inside
  // the part of the range not shown yet.
  struct Step {
    int imageDraw;
    std::pair<int, int> range;
    int returned;
    const char* image;
  } steps[] = {
      {1, {1, 2}, 2, "2"},  // fresh cycle: the first position is left out
      {0, {0, 1}, 1, "1"},
      {0, {0, 0}, 0, "3"},  // the cycle's last image
      {2, {1, 2}, 2, "2"},  // new cycle: "3", just shown, is at 0, left out
      {1, {0, 1}, 1, "1"},
      {0, {0, 0}, 0, "3"},
  };
  for (const Step& s : steps) {
    ScriptedRandom::Set({0, 0, s.imageDraw});
    const int position = store.ChooseNextImage(0);
    EXPECT_EQ(s.returned, position);
    EXPECT_EQ(s.image, NameAt(store, position));
    ASSERT_EQ(3u, ScriptedRandom::Ranges().size());
    EXPECT_EQ(s.range, ScriptedRandom::Ranges()[2]);
  }
}

TEST_F(ThemeChoiceTest, SeededCyclesShowEachImageOnceBeforeAnyRepeats) {
  options.Apply(store, SeededRandom::Draw);
  Theme("Big", 1, 60, "b", 7);
  Theme("Small", 1, 40, "s", 2);
  Theme("Single", 1, 0, "x", 1);
  for (unsigned seed : {1u, 7u, 42u, 2024u, 99991u}) {
    store.RebuildRotation("", FALSE);  // every theme starts a fresh cycle
    SeededRandom::Seed(seed);
    std::map<std::string, std::vector<std::string>> shown;  // per theme, in order
    for (int draw = 0; draw < 300; ++draw) {
      const int position = store.ChooseNextImage(0);
      ASSERT_GE(position, 0);
      ASSERT_LT(position, store.GetImageCount());
      shown[ThemeAt(position)].push_back(NameAt(store, position));
    }
    for (const auto& theme : shown) {
      const std::vector<std::string>& order = theme.second;
      const std::set<std::string> images(order.begin(), order.end());
      const size_t cycle = images.size();
      for (size_t start = 0; start + cycle <= order.size(); start += cycle) {
        const std::set<std::string> window(order.begin() + start, order.begin() + start + cycle);
        EXPECT_EQ(cycle, window.size()) << theme.first << ", seed " << seed << ", cycle at " << start;
      }
      for (size_t i = 1; i < order.size() && cycle > 1; ++i) {
        EXPECT_NE(order[i - 1], order[i]) << theme.first << ", seed " << seed;
      }
    }
    EXPECT_EQ(7u, std::set<std::string>(shown["Big"].begin(), shown["Big"].end()).size());
  }
}

TEST_F(ThemeChoiceTest, ASingleImageIsReturnedEveryTime) {
  Theme("Other", 1, 0, "o", 0);
  const int theme = Theme("One", 1, 100, "only", 1);
  (void)theme;
  store.RebuildRotation("", FALSE);
  for (int i = 0; i < 3; ++i) {
    ScriptedRandom::Set({0, 10});
    EXPECT_EQ(0, store.ChooseNextImage(0));
    EXPECT_EQ(2u, ScriptedRandom::Ranges().size());  // no image draw
  }
}

TEST_F(ThemeChoiceTest, AChosenThemeWithoutDrawableImagesGivesNothing) {
  const int theme = AddTheme(store, "Excluded only", 1, 100);
  AddImage(store, theme, "x", 1);
  store.RebuildRotation("", FALSE);
  ScriptedRandom::Set({0, 5});
  EXPECT_EQ(kNoImageToChoose, store.ChooseNextImage(0));
}

TEST_F(ThemeChoiceTest, ARemovedThemeIsSkippedInTheWeightWalk) {
  const int gone = Theme("Gone", 1, 50, "g", 2);
  Theme("Kept", 1, 50, "k", 2);
  store.RebuildRotation("", FALSE);
  store.RemoveEntry(gone);
  ScriptedRandom::Set({0, 10, 3});
  EXPECT_EQ("Kept", ThemeAt(store.ChooseNextImage(0)));
}

TEST_F(ThemeChoiceTest, RandomChoiceNeverReturnsImagesExcludedOrRemovedSinceTheRebuild) {
  options.Apply(store, SeededRandom::Draw);
  const int theme = AddTheme(store, "T", 1, 100);
  const int kept = AddImage(store, theme, "kept");
  const int excluded = AddImage(store, theme, "excluded later");
  const int removed = AddImage(store, theme, "removed later");
  AddImage(store, theme, "also kept");
  store.RebuildRotation("", FALSE);
  store.GetEntry(excluded)->m_nFlag = 1;
  store.RemoveEntry(removed);
  SeededRandom::Seed(5);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const int position = store.ChooseNextImage(0);
    ASSERT_GE(position, 0);
    seen.insert(NameAt(store, position));
  }
  EXPECT_EQ((std::set<std::string>{"kept", "also kept"}), seen);
  (void)kept;

  // With nothing drawable left the choice gives nothing.
  store.GetEntry(kept)->m_nFlag = 1;
  store.GetEntry(kept + 3)->m_nFlag = 1;
  EXPECT_EQ(kNoImageToChoose, store.ChooseNextImage(0));
}

TEST_F(ThemeChoiceTest, WithoutAnActiveThemeLeftTheDrawnPositionIsUsed) {
  const int theme = AddTheme(store, "T", 1, 100);
  AddImage(store, theme, "a");
  AddImage(store, theme, "b", 1);
  AddImage(store, theme, "c");
  store.RebuildRotation("", FALSE);  // positions: a, c, b
  store.GetEntry(theme)->m_nFlag = 0;  // switched off since the rebuild
  ScriptedRandom::Set({1, 50});
  EXPECT_EQ(1, store.ChooseNextImage(0));  // "c"
  ScriptedRandom::Set({2, 50});
  EXPECT_EQ(0, store.ChooseNextImage(0));  // "b" is excluded: the next one, "a"
}

}  // namespace
