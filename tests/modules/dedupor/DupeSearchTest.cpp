#include "modules/dedupor/DupeSearch.h"

#include <gtest/gtest.h>

#include "support/Dib32.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Joined(const CStringArray& paths) {
  std::string joined;
  for (int i = 0; i < paths.GetSize(); ++i) joined += std::string(i ? "|" : "") + (const char*)paths[i];
  return joined;
}

TEST(DupeList, LinesKeptOnceAtTheirLastPlace) {
  struct Case {
    const char* list;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"\r\n\n", ""},
      {"a.jpg\r\nb.jpg\r\n", "a.jpg|b.jpg"},
      {"a.jpg\n\n\nb.jpg", "a.jpg|b.jpg"},
      {"a.jpg\nB.JPG\nc.jpg\nb.jpg", "a.jpg|c.jpg|b.jpg"},
      {"A.jpg\nb.jpg\na.JPG", "b.jpg|a.JPG"},
      // Only whole lines repeat: a name that ends another path stays.
      {"b.jpg\nC:\\x\\b.jpg", "b.jpg|C:\\x\\b.jpg"},
      {"C:\\x\\b.jpg\nb.jpg", "C:\\x\\b.jpg|b.jpg"},
      {"x.jpg\nx.jpg.bak", "x.jpg|x.jpg.bak"},
  };
  for (const Case& c : cases) {
    CStringArray paths;
    paths.Add("left over");
    ParseDupeList(c.list, paths);
    EXPECT_EQ(c.expected, Joined(paths)) << c.list;
  }
}

// Pixels of a w x h picture, every one (b, g, r, x).
std::vector<BYTE> Picture(int w, int h, BYTE b, BYTE g, BYTE r, BYTE x = 0) {
  std::vector<BYTE> bits((size_t)w * h * 4);
  for (size_t p = 0; p < bits.size(); p += 4) {
    bits[p] = b;
    bits[p + 1] = g;
    bits[p + 2] = r;
    bits[p + 3] = x;
  }
  return bits;
}

double Similarity(const std::vector<BYTE>& a, const std::vector<BYTE>& b, int w, int h) {
  return PixelSimilarity(a.data(), w * 4, b.data(), w * 4, w, h, 10);
}

TEST(DupeSimilarity, FractionOfPixelsAlikeInEveryColourByte) {
  const std::vector<BYTE> base = Picture(100, 100, 50, 60, 70, 1);
  EXPECT_DOUBLE_EQ(1.0, Similarity(base, base, 100, 100));
  // The fourth byte does not count.
  EXPECT_DOUBLE_EQ(1.0, Similarity(base, Picture(100, 100, 50, 60, 70, 200), 100, 100));
  // A difference of 9 is alike, 10 is not.
  EXPECT_DOUBLE_EQ(1.0, Similarity(base, Picture(100, 100, 59, 51, 79), 100, 100));
  EXPECT_DOUBLE_EQ(0.0, Similarity(base, Picture(100, 100, 50, 60, 80), 100, 100));
  for (int percent : {9, 11}) {
    std::vector<BYTE> off = base;
    for (int p = 0; p < percent * 100; ++p) off[(size_t)p * 4 + p % 3] += 10;
    EXPECT_DOUBLE_EQ(1.0 - percent / 100.0, Similarity(base, off, 100, 100)) << percent;
  }
  EXPECT_DOUBLE_EQ(0.0, PixelSimilarity(NULL, 400, base.data(), 400, 100, 100, 10));
  EXPECT_DOUBLE_EQ(0.0, PixelSimilarity(base.data(), 400, base.data(), 400, 0, 100, 10));
}

TEST(DupeSimilarity, RowsMayBeWiderThanThePicture) {
  std::vector<BYTE> wide(16 * 3, 0);  // 3 rows of 4 pixels, the picture is 2 wide
  std::vector<BYTE> other = wide;
  for (int y = 0; y < 3; ++y) other[(size_t)y * 16 + 12] = 200;  // outside the picture
  EXPECT_DOUBLE_EQ(1.0, PixelSimilarity(wide.data(), 16, other.data(), 16, 2, 3, 10));
  other[4] = 200;  // second pixel of the first row
  EXPECT_DOUBLE_EQ(5.0 / 6.0, PixelSimilarity(wide.data(), 16, other.data(), 16, 2, 3, 10));
}

TEST(DupeSimilarity, ThumbnailsOfOtherSizesAreNotAlike) {
  CDib32 a, b;
  ASSERT_TRUE(a.Create(100, 100));
  ASSERT_TRUE(b.Create(100, 100));
  EXPECT_DOUBLE_EQ(1.0, ThumbnailSimilarity(a, b, 10));
  for (int p = 0; p < 1000; ++p) b.m_pixels[p] = 0x0000FF00;  // green off by 255
  b.m_pixels[5000] = 0xFF000009;  // fourth byte ignored, blue off by 9
  EXPECT_DOUBLE_EQ(0.9, ThumbnailSimilarity(a, b, 10));
  CDib32 other, empty;
  ASSERT_TRUE(other.Create(100, 99));
  EXPECT_DOUBLE_EQ(0.0, ThumbnailSimilarity(a, other, 10));
  EXPECT_DOUBLE_EQ(0.0, ThumbnailSimilarity(empty, empty, 10));
}

TEST(DupeSimilarity, EarlyStopDecidesAsTheFullCount) {
  // Around the 10 % edge, and at other sizes where 0.9 of the pixels is no
  // whole number.
  for (int side : {100, 7, 1}) {
    CDib32 a, b;
    ASSERT_TRUE(a.Create(side, side));
    ASSERT_TRUE(b.Create(side, side));
    const int pixels = side * side;
    for (int off = 0; off <= pixels; ++off) {
      if (side == 100 && off > 20 && off < 980) off = 980;
      if (side == 100 && off > 1020) break;
      for (int p = 0; p < pixels; ++p) b.m_pixels[p] = p < off ? 0x00400000 : 0;
      EXPECT_EQ(ThumbnailSimilarity(a, b, 10) > 0.9, !!ThumbnailsLookAlike(a, b, 10))
          << side << " " << off;
    }
  }
  CDib32 a, other;
  ASSERT_TRUE(a.Create(10, 10));
  ASSERT_TRUE(other.Create(10, 11));
  EXPECT_FALSE(ThumbnailsLookAlike(a, other, 10));
}

// Pixel positions at which some colour byte of a and b is off by
// tolerance or more.
long long DifferingPixels(const CDib32& a, const CDib32& b, int tolerance) {
  const double alike = ThumbnailSimilarity(a, b, tolerance);
  return (long long)((1.0 - alike) * a.Width() * a.Height() + 0.5);
}

// The bound from the block sums never exceeds the true count, so the
// sums change no decision: checked where it is tight (every alike pixel
// off by the most an alike pixel may be, the others by 255), on pictures
// whose blocks do not fill the edges, and on random pictures.
TEST(DupeSimilarity, BlockSumsDecideAsTheFullCount) {
  unsigned seed = 12345;
  auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
  auto check = [](const CDib32& a, const CDib32& b, int tolerance) {
    CBlockSums blocksA, blocksB;
    SumThumbnailBlocks(a, blocksA);
    SumThumbnailBlocks(b, blocksB);
    const long long differing = DifferingPixels(a, b, tolerance);
    EXPECT_LE(FewestDifferingPixels(blocksA, blocksB, tolerance, 1LL << 40), differing) << tolerance;
    EXPECT_EQ(!!ThumbnailsLookAlike(a, b, tolerance), !!ThumbnailsLookAlike(a, blocksA, b, blocksB, tolerance))
        << tolerance << " " << differing;
  };
  for (int off : {999, 1000}) {
    CDib32 a, b;
    ASSERT_TRUE(a.Create(100, 100));
    ASSERT_TRUE(b.Create(100, 100));
    for (int p = 0; p < 10000; ++p) {
      a.m_pixels[p] = 0x00808080;
      b.m_pixels[p] = p < off ? 0x008080FF : 0x00898989;  // blue off by 127, the rest by 9
      if (p < off) a.m_pixels[p] = 0x00808000;             // now by 255
    }
    CBlockSums blocksA, blocksB;
    SumThumbnailBlocks(a, blocksA);
    SumThumbnailBlocks(b, blocksB);
    EXPECT_EQ(off, FewestDifferingPixels(blocksA, blocksB, 10, 1LL << 40));
    EXPECT_EQ(off == 999, !!ThumbnailsLookAlike(a, blocksA, b, blocksB, 10));
  }
  for (int side : {100, 33, 7}) {
    for (int round = 0; round < 40; ++round) {
      CDib32 a, b;
      ASSERT_TRUE(a.Create(side, side + 3));
      ASSERT_TRUE(b.Create(side, side + 3));
      const int pixels = side * (side + 3);
      // Off by up to spread in share % of the bytes: all brighter, all
      // darker, or either way.
      const unsigned spread = 1 + next() % 80, share = next() % 40;
      const int way = round % 3;
      for (int p = 0; p < pixels; ++p) {
        a.m_pixels[p] = (DWORD)(next() | (next() << 16));
        DWORD shifted = 0;
        for (int c = 0; c < 3; ++c) {
          int value = (int)((a.m_pixels[p] >> (8 * c)) & 0xFF);
          if (next() % 100 < share) {
            const int delta = (int)(next() % (spread + 1));
            value += way == 0 ? delta : way == 1 ? -delta : (next() & 1) ? delta : -delta;
          }
          value = value < 0 ? 0 : value > 255 ? 255 : value;
          shifted |= (DWORD)value << (8 * c);
        }
        b.m_pixels[p] = shifted | (next() << 24);
      }
      for (int tolerance : {10, 1, 40, 255}) check(a, b, tolerance);
    }
  }
  CDib32 a, other, empty;
  ASSERT_TRUE(a.Create(20, 20));
  ASSERT_TRUE(other.Create(20, 21));
  CBlockSums blocksA, blocksOther, blocksEmpty;
  SumThumbnailBlocks(a, blocksA);
  SumThumbnailBlocks(other, blocksOther);
  SumThumbnailBlocks(empty, blocksEmpty);
  EXPECT_EQ(0, FewestDifferingPixels(blocksA, blocksOther, 10, 100));
  EXPECT_EQ(0, FewestDifferingPixels(blocksA, blocksA, 256, 100));
  EXPECT_FALSE(ThumbnailsLookAlike(a, blocksA, other, blocksOther, 10));
  EXPECT_FALSE(ThumbnailsLookAlike(empty, blocksEmpty, empty, blocksEmpty, 10));
  EXPECT_TRUE(ThumbnailsLookAlike(a, blocksA, a, blocksA, 10));
}

TEST(DupePairs, ArchiveMembersAndWebAddressesCannotBeDeleted) {
  struct Case {
    const char* path;
    BOOL deletable;
  } cases[] = {
      {"C:\\pics\\a.jpg", TRUE},
      {"C:\\pics\\set.zip\\a.jpg", FALSE},
      {"C:\\pics\\SET.ZPK\\b.png", FALSE},
      {"C:\\pics\\zip.jpg", TRUE},
      {"http://site.example/a.jpg", FALSE},
      {"HTTPS://site.example/a.jpg", FALSE},
      {"", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.deletable, CanDeleteFromPair(c.path)) << c.path;
}

// Images alike when they carry the same group number; those listed as
// passed over take part in no pair.
class GroupJudge : public IPairJudge {
 public:
  GroupJudge(std::vector<int> groups, std::set<int> passed) : m_groups(groups), m_passed(passed) {}
  BOOL IsCandidate(int first, int second) override {
    ++looked;
    return !m_passed.count(first) && !m_passed.count(second);
  }
  BOOL LooksAlike(int first, int second) override { return m_groups[first] == m_groups[second]; }
  BOOL ShouldStop(const CPairCursor&) override { return stopAfter >= 0 && looked >= stopAfter; }
  int looked = 0;
  int stopAfter = -1;

 private:
  std::vector<int> m_groups;
  std::set<int> m_passed;
};

std::vector<std::pair<int, int>> AllPairs(GroupJudge& judge, int count) {
  std::vector<std::pair<int, int>> pairs;
  CPairCursor cursor = {0, 0};
  while (FindNextAlikePair(cursor, count, judge)) pairs.push_back({cursor.first, cursor.second});
  EXPECT_EQ(count, cursor.first);
  return pairs;
}

TEST(DupePairs, EveryPairOnceInListOrder) {
  GroupJudge judge({1, 2, 1, 3, 1, 2}, {});
  const std::vector<std::pair<int, int>> expected = {{0, 2}, {0, 4}, {1, 5}, {2, 4}};
  EXPECT_EQ(expected, AllPairs(judge, 6));
  EXPECT_EQ(15, judge.looked);  // 6 * 5 / 2 pairs, each looked at once
}

TEST(DupePairs, PassedOverImagesAndEdgeCounts) {
  GroupJudge judge({1, 1, 1}, {1});
  const std::vector<std::pair<int, int>> expected = {{0, 2}};
  EXPECT_EQ(expected, AllPairs(judge, 3));
  for (int count : {0, 1}) {
    GroupJudge none({1}, {});
    EXPECT_TRUE(AllPairs(none, count).empty()) << count;
    EXPECT_EQ(0, none.looked);
  }
}

TEST(DupePairs, AStoppedWalkEndsWhereItStands) {
  GroupJudge judge({1, 2, 3, 4}, {});
  judge.stopAfter = 2;
  CPairCursor cursor = {0, 0};
  EXPECT_FALSE(FindNextAlikePair(cursor, 4, judge));
  EXPECT_EQ(2, judge.looked);
  EXPECT_LT(cursor.first, 4);
}

}  // namespace
