// The sort of a theme's images without a window: keys, the exchange sort,
// the reverse flag of a repeated sort and the progress figure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "themes/ThemesSort.h"

namespace {

TEST(ThemesSort, KeysByType) {
  const struct {
    int type;
    const char* path;
    long width, height;
    const char* key;
  } cases[] = {
      {kSortByName, "C:\\a\\Pic.jpg", 0, 0, "C:\\A\\PIC.JPG"},
      {kSortByType, "C:\\a\\pic.Jpg", 0, 0, ".JPGC:\\A\\PIC.JPG"},
      {kSortByType, "C:\\a.b\\noext", 0, 0, ".B\\NOEXTC:\\A.B\\NOEXT"},
      {kSortByType, ".hidden", 0, 0, ".HIDDEN"},  // a '.' first is no extension
      {kSortByType, "plain", 0, 0, "PLAIN"},
      {kSortByDimensions, "x.png", 640, 480, "00640-00480X.PNG"},
      // Dimensions that could not be read count as 0 by 0.
      {kSortByDimensions, "bad.jpg", -1, -1, "00000-00000BAD.JPG"},
      {kSortShuffle, "x.png", 0, 0, "QWERT"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.key, (const char*)MakeSortKey(c.type, c.path, c.width, c.height, "qwert"))
        << c.type << " " << c.path;
  }
}

std::string Order(const std::vector<CSortRow>& rows) {
  std::string out;
  for (const CSortRow& row : rows) out += (const char*)row.entry;
  return out;
}

std::vector<CSortRow> Rows(const std::vector<std::pair<const char*, const char*>>& keys) {
  std::vector<CSortRow> rows;
  for (const auto& k : keys) rows.push_back(CSortRow{k.first, (void*)k.second});
  return rows;
}

TEST(ThemesSort, ExchangeSortAscendsAndReverseDescends) {
  // Entries named by one letter; "b" and "B2" carry equal keys.
  const std::vector<std::pair<const char*, const char*>> keys = {
      {"C", "c"}, {"A", "a"}, {"B", "b"}, {"B", "2"}, {"D", "d"}};
  std::vector<CSortRow> rows = Rows(keys);
  ExchangeSortRows(rows, 0, NULL, NULL);
  EXPECT_EQ("ab2cd", Order(rows));
  rows = Rows(keys);
  ExchangeSortRows(rows, 1, NULL, NULL);
  EXPECT_EQ("dc2ba", Order(rows));
  // Byte order after the upper-casing: '_' (0x5F) sorts after the letters.
  rows = Rows({{"_X", "u"}, {"Z", "z"}});
  ExchangeSortRows(rows, 0, NULL, NULL);
  EXPECT_EQ("zu", Order(rows));
  rows = Rows({{"ONE", "1"}});
  ExchangeSortRows(rows, 1, NULL, NULL);
  EXPECT_EQ("1", Order(rows));
}

TEST(ThemesSort, SameThemeAgainReversesAnotherThemeResets) {
  ResetLastSort();
  EXPECT_EQ(0, TakeSortReverseFlag(4));
  EXPECT_EQ(1, TakeSortReverseFlag(4));  // name twice: descending
  EXPECT_EQ(0, TakeSortReverseFlag(4));  // a third time: ascending again
  EXPECT_EQ(1, TakeSortReverseFlag(4));
  EXPECT_EQ(0, TakeSortReverseFlag(9));  // another theme between
  EXPECT_EQ(0, TakeSortReverseFlag(4));
  ResetLastSort();
}

void CountCalls(void* context, size_t, size_t) { ++*(int*)context; }

TEST(ThemesSort, ProgressIsCalledPerComparisonAndWide) {
  std::vector<CSortRow> rows = Rows({{"C", "c"}, {"A", "a"}, {"B", "b"}, {"D", "d"}});
  int calls = 0;
  ExchangeSortRows(rows, 0, CountCalls, &calls);
  EXPECT_EQ(6, calls);  // n (n - 1) / 2
  EXPECT_EQ(0ul, SortProgressPercent(0, 0, 0));
  EXPECT_EQ(50ul, SortProgressPercent(50, 100, 100));
  // 100 * i * k overflows 32 bits long before this.
  EXPECT_EQ(24ul, SortProgressPercent(49999, 50000, 100000));
}

}  // namespace
