/*
 * Checks the DIB resampler in stages, each leaning on the one before. ResampleDib24 is first held
 * against averages worked out in the tests themselves. Its output is then the reference for
 * ResampleDibRows32, whose output is in turn the reference for CTopDownShrink, so a fault in the
 * first stage can show up in the later ones too. The sources and sinks defined here feed rows in
 * and take them out, and also record or enforce the order of rows. Random images come from fixed
 * seeds, so a failure repeats.
 */
#include "support/DibResample.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A 24-bit bottom-up image in memory.
struct CTestDib {
  int width;
  int height;
  int rowBytes;
  std::vector<BYTE> bits;

  // Members are initialised in the order they are declared, so rowBytes must stay above bits,
  // whose size depends on it. The 0xEE fill means a byte that nothing writes reads 238.
  CTestDib(int w, int h)
      : width(w), height(h), rowBytes(GetDibRowBytes(w, 24)), bits((size_t)rowBytes * h, 0xEE) {}
  // Row y counts in memory order, so row 0 is the bottom of the picture. Nothing checks the range:
  // x, y and channel must lie inside the image.
  BYTE& At(int x, int y, int channel) { return bits[(size_t)y * rowBytes + x * 3 + channel]; }
};

// The standard fixes the sequence of mt19937, so a seed gives the same image everywhere as long as
// the loop order stays. Any padding at the row ends keeps its 0xEE.
CTestDib RandomDib(int w, int h, unsigned seed) {
  CTestDib dib(w, h);
  std::mt19937 random(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) dib.At(x, y, c) = (BYTE)(random() & 0xFF);
  return dib;
}

CTestDib Resampled(CTestDib& source, int w, int h) {
  CTestDib target(w, h);
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a failure
  // the target still goes back to the caller.
  EXPECT_TRUE(ResampleDib24(&source.bits[0], source.width, source.height, &target.bits[0], w, h));
  return target;
}

// The exact area-weighted average of the source under target pixel (tx, ty).
double ExactAverage(CTestDib& source, int tw, int th, int tx, int ty, int channel) {
  // The target pixel is laid over the source as a rectangle. Shrinking 3 to 2 gives a scale of
  // 1.5, so pixel 0 covers 0 to 1.5: all of source pixel 0 and half of pixel 1.
  double scaleX = (double)source.width / tw, scaleY = (double)source.height / th;
  double x0 = tx * scaleX, x1 = x0 + scaleX, y0 = ty * scaleY, y1 = y0 + scaleY;
  double sum = 0;
  // Starts at the first row touched, even if only in part. The test against the height stops a y1
  // that rounding has pushed just past the last row from reading beyond the image.
  for (int sy = (int)y0; sy < source.height && sy < y1; ++sy) {
    // Length of the row that lies inside the rectangle. Enlarging 2 to 3, pixel 1 covers 0.667 to
    // 1.333 and so takes 0.333 of each source pixel.
    double overlapY = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
    for (int sx = (int)x0; sx < source.width && sx < x1; ++sx) {
      double overlapX = std::min<double>(sx + 1, x1) - std::max<double>(sx, x0);
      sum += overlapX * overlapY * source.At(sx, sy, channel);
    }
  }
  return sum / (scaleX * scaleY);
}

TEST(DibResample, HalvingAveragesEachTwoByTwoBlock) {
  CTestDib source = RandomDib(640, 480, 1);
  CTestDib target = Resampled(source, 320, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      for (int c = 0; c < 3; ++c) {
        // Each target pixel covers exactly four whole source pixels, so equality can be demanded.
        // The division truncates: a sum of 7 must give 1.
        int sum = source.At(2 * x, 2 * y, c) + source.At(2 * x + 1, 2 * y, c) +
                  source.At(2 * x, 2 * y + 1, c) + source.At(2 * x + 1, 2 * y + 1, c);
        ASSERT_EQ(sum / 4, target.At(x, y, c)) << x << "," << y << "," << c;
      }
}

TEST(DibResample, ExactWeightsOfSmallRows) {
  struct Case {
    std::vector<int> source;
    int targetWidth;
    // The row 90, 30, 210 traces as (90 * 2730 + 30 * 1365) / 4096 = 69.98 and (30 * 1365 + 210 *
    // 2730) / 4096 = 149.96, truncated to 69 and 149. White gives 255 * 4095 / 4096 = 254.9, hence
    // 254.
    std::vector<int> expected;
  } cases[] = {
      // Enlarging 2 -> 3: the middle pixel is half of each (127.5, truncated).
      {{0, 255}, 3, {0, 127, 255}},
      // Shrinking 3 -> 2: weights 2730 and 1365 of 4096; white loses a
      // step to the truncated weights.
      {{255, 255, 255}, 2, {254, 254}},
      {{90, 30, 210}, 2, {69, 149}},
      // Enlarging 1 -> 4 repeats the pixel.
      {{77}, 4, {77, 77, 77, 77}},
      // Equal sizes keep the pixels.
      {{1, 2, 3, 250}, 4, {1, 2, 3, 250}},
  };
  for (const Case& test : cases) {
    CTestDib source((int)test.source.size(), 1);
    for (size_t i = 0; i < test.source.size(); ++i)
      for (int c = 0; c < 3; ++c) source.At((int)i, 0, c) = (BYTE)test.source[i];
    CTestDib target = Resampled(source, test.targetWidth, 1);
    for (int x = 0; x < test.targetWidth; ++x)
      EXPECT_EQ(test.expected[x], target.At(x, 0, 1)) << test.source.size() << "->" << x;
  }
}

TEST(DibResample, EveryPixelIsTheAreaAverageWithinTruncation) {
  // The sizes shrink both sides, enlarge both, or keep one side and change the other. None grows
  // one side while shrinking the other, since that is refused.
  struct Size {
    int sw, sh, tw, th;
  } sizes[] = {{37, 23, 11, 7}, {50, 40, 49, 39}, {13, 9, 40, 31}, {7, 7, 7, 20},
               {64, 48, 64, 17}, {5, 3, 17, 3}};
  unsigned seed = 10;
  for (const Size& size : sizes) {
    CTestDib source = RandomDib(size.sw, size.sh, ++seed);
    CTestDib target = Resampled(source, size.tw, size.th);
    for (int y = 0; y < size.th; ++y)
      for (int x = 0; x < size.tw; ++x)
        for (int c = 0; c < 3; ++c) {
          double exact = ExactAverage(source, size.tw, size.th, x, y, c);
          int got = target.At(x, y, c);
          // Truncation only ever lowers a value, so the result may not exceed the exact average;
          // 1e-6 absorbs the rounding of the doubles. With the lower bound below, an exact 100.4
          // allows 99 or 100.
          ASSERT_LE(got, exact + 1e-6) << size.sw << "x" << size.sh << "->" << size.tw << "x"
                                       << size.th << " at " << x << "," << y;
          ASSERT_GE(got, exact - 2) << size.sw << "x" << size.sh << "->" << size.tw << "x"
                                    << size.th << " at " << x << "," << y;
        }
  }
}

TEST(DibResample, RefusesMixedChangesAndEmptySizes) {
  CTestDib source = RandomDib(100, 100, 3);
  CTestDib target(300, 50);
  // Mixed means that one side grows while the other shrinks. A side that keeps its size does not
  // count, so 100x100 to 100x300 is not mixed.
  EXPECT_TRUE(IsMixedResample(100, 100, 300, 50));
  EXPECT_TRUE(IsMixedResample(100, 100, 50, 300));
  EXPECT_FALSE(IsMixedResample(100, 100, 100, 300));
  // Each of these calls breaks one condition and keeps the others valid: a mixed change, a target
  // width of zero, a source width of zero, and no source bits.
  EXPECT_FALSE(ResampleDib24(&source.bits[0], 100, 100, &target.bits[0], 300, 50));
  EXPECT_FALSE(ResampleDib24(&source.bits[0], 100, 100, &target.bits[0], 0, 50));
  EXPECT_FALSE(ResampleDib24(&source.bits[0], 0, 100, &target.bits[0], 10, 10));
  EXPECT_FALSE(ResampleDib24(NULL, 100, 100, &target.bits[0], 10, 10));
}

// Counts the row requests and can stop after a number of rows.
class CCountingSource : public CDibRowSource {
 public:
  // Rows count from 0, so a stopAt of -1 never matches and every row is delivered. The image is
  // held by reference and must outlive the source.
  CCountingSource(CTestDib& dib, int stopAt) : m_dib(dib), m_stopAt(stopAt) {}
  const BYTE* GetRow(int y) override {
    // Recorded before the stop test, so the request that is answered with NULL is counted too.
    requests.push_back(y);
    if (y == m_stopAt) return NULL;
    return &m_dib.bits[(size_t)y * m_dib.rowBytes];
  }
  std::vector<int> requests;

 private:
  CTestDib& m_dib;
  int m_stopAt;
};

class CCountingSink : public CDibRowSink {
 public:
  BOOL PutRow(int y, const BYTE*) override {
    rows.push_back(y);
    return TRUE;
  }
  std::vector<int> rows;
};

TEST(DibResample, StreamsRowsInOrderAndStopsOnAMissingRow) {
  CTestDib dib = RandomDib(30, 20, 4);
  {
    // Shrinking reads every source row once, in order.
    CCountingSource source(dib, -1);
    CCountingSink sink;
    ASSERT_TRUE(ResampleDibRows(30, 20, 9, 7, source, sink));
    ASSERT_EQ(20u, source.requests.size());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(i, source.requests[i]);
    ASSERT_EQ(7u, sink.rows.size());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(i, sink.rows[i]);
  }
  {
    // Enlarging asks for each source row at most once, never going back.
    CCountingSource source(dib, -1);
    CCountingSink sink;
    ASSERT_TRUE(ResampleDibRows(30, 20, 45, 33, source, sink));
    // The strict comparison rules out a repeated request as well as a step back.
    for (size_t i = 1; i < source.requests.size(); ++i)
      EXPECT_LT(source.requests[i - 1], source.requests[i]);
    EXPECT_EQ(33u, sink.rows.size());
  }
  {
    // Rows 0 to 4 are delivered and row 5 is NULL, which has to make the whole call fail.
    CCountingSource source(dib, 5);
    CCountingSink sink;
    EXPECT_FALSE(ResampleDibRows(30, 20, 9, 7, source, sink));
  }
}

// 32-bit rows of a 24-bit image, a fourth byte that must not count.
class CWideSource : public CDibRowSource {
 public:
  // One row buffer serves all requests, so a returned pointer holds its row only until the next
  // GetRow.
  explicit CWideSource(CTestDib& dib) : m_dib(dib), m_row((size_t)dib.width * 4) {}
  const BYTE* GetRow(int y) override {
    for (int x = 0; x < m_dib.width; ++x) {
      for (int c = 0; c < 3; ++c) m_row[(size_t)x * 4 + c] = m_dib.At(x, y, c);
      // Varies from pixel to pixel, so a resampler that let the fourth byte leak into a colour
      // would differ from the 24-bit result.
      m_row[(size_t)x * 4 + 3] = (BYTE)(x * 37 + y);
    }
    return &m_row[0];
  }

 private:
  CTestDib& m_dib;
  std::vector<BYTE> m_row;
};

class CWideSink : public CDibRowSink {
 public:
  explicit CWideSink(CTestDib& dib) : m_dib(dib) {}
  BOOL PutRow(int y, const BYTE* row) override {
    for (int x = 0; x < m_dib.width; ++x) {
      for (int c = 0; c < 3; ++c) m_dib.At(x, y, c) = row[(size_t)x * 4 + c];
      // Output rows must carry zero in the fourth byte. This holds even where the size does not
      // change, as in 37x23 to 37x23, so source rows cannot simply be copied through.
      if (row[(size_t)x * 4 + 3] != 0) return FALSE;
    }
    return TRUE;
  }

 private:
  CTestDib& m_dib;
};

// The 32-bit rows give the very bytes of the 24-bit ones, shrinking and
// enlarging, at sizes that leave part pixels.
TEST(DibResample, ThirtyTwoBitRowsResampleAsTwentyFourBitOnes) {
  struct Case {
    int sw, sh, tw, th;
  } cases[] = {{2000, 1500, 1440, 1080}, {203, 131, 97, 61}, {37, 23, 37, 23},
               {30, 20, 45, 33},         {7, 5, 64, 48},     {64, 1, 63, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " +
                 std::to_string(c.tw) + "x" + std::to_string(c.th));
    CTestDib source = RandomDib(c.sw, c.sh, (unsigned)(c.sw * 31 + c.th));
    CTestDib narrow = Resampled(source, c.tw, c.th);
    CTestDib wide(c.tw, c.th);
    CWideSource rows(source);
    CWideSink sink(wide);
    ASSERT_TRUE(ResampleDibRows32(c.sw, c.sh, c.tw, c.th, rows, sink));
    for (int y = 0; y < c.th; ++y)
      for (int x = 0; x < c.tw; ++x)
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(narrow.At(x, y, k), wide.At(x, y, k)) << x << "," << y << " channel " << k;
  }
}

// Sinks that take the top row first, as a decoder's rows arrive.
class CTopDownSink : public CWideSink {
 public:
  // Rows are numbered from the bottom, so the top row has the highest number: a 1080-row target
  // expects 1079 first and 0 last.
  explicit CTopDownSink(CTestDib& dib) : CWideSink(dib), m_expected(dib.height - 1) {}
  BOOL PutRow(int y, const BYTE* row) override {
    // Compares with the row that is due and moves on in one step, so a skipped, repeated or
    // out-of-order row is refused.
    if (y != m_expected--) return FALSE;
    return CWideSink::PutRow(y, row);
  }

 private:
  int m_expected;
};

// Shrinking rows taken from the top gives the bytes of the resampler that
// takes them from the bottom, at sizes that leave part pixels, keep a side
// or take it down to one pixel; a row too many is refused, and sizes that
// are no shrink are not started.
TEST(DibResample, TopDownShrinkGivesTheSameBytes) {
  struct Case {
    int sw, sh, tw, th;
  } cases[] = {{2000, 1500, 1440, 1080}, {203, 131, 97, 61}, {37, 23, 37, 23}, {37, 23, 36, 23},
               {64, 48, 64, 47},         {64, 1, 63, 1},     {5, 97, 1, 1},    {300, 301, 7, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " +
                 std::to_string(c.tw) + "x" + std::to_string(c.th));
    CTestDib source = RandomDib(c.sw, c.sh, (unsigned)(c.sw * 17 + c.th));
    CTestDib want(c.tw, c.th), got(c.tw, c.th);
    CWideSource rows(source);
    CWideSink wantSink(want);
    ASSERT_TRUE(ResampleDibRows32(c.sw, c.sh, c.tw, c.th, rows, wantSink));
    CTopDownSink sink(got);
    CTopDownShrink shrink;
    // PutRow is given no sink, so the one passed here has to live until the last row is in. Equal
    // sizes are accepted as a shrink.
    ASSERT_TRUE(shrink.Start(c.sw, c.sh, c.tw, c.th, sink));
    // Feeds the picture from its top row, number sh - 1, down to row 0.
    for (int y = c.sh - 1; y >= 0; --y) ASSERT_TRUE(shrink.PutRow(rows.GetRow(y))) << y;
    EXPECT_TRUE(shrink.IsDone());
    EXPECT_FALSE(shrink.PutRow(rows.GetRow(0)));
    for (int y = 0; y < c.th; ++y)
      for (int x = 0; x < c.tw; ++x)
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(want.At(x, y, k), got.At(x, y, k)) << x << "," << y << " channel " << k;
  }
  // A width growing from 4 to 5 and a width of zero are both turned down, and a shrink that never
  // started does not report itself done.
  CTestDib any(4, 4);
  CWideSink sink(any);
  CTopDownShrink shrink;
  EXPECT_FALSE(shrink.Start(4, 4, 5, 4, sink));
  EXPECT_FALSE(shrink.Start(4, 4, 0, 4, sink));
  EXPECT_FALSE(shrink.IsDone());
}

}  // namespace
