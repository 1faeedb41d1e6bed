// Perlin noise and random waves: the tables and values of an independent
// reference, the edge cases, and the wave's range.
#include <math.h>
#include <stdlib.h>

#include <vector>

#include <gtest/gtest.h>

#include "renderer/NoiseGrid.h"
#include "renderer/PerlinNoise.h"
#include "renderer/RandomWave.h"
#include "support/TextHelpers.h"

namespace {
#include "tests/renderer/perlin_reference.inc"
}  // namespace

TEST(PerlinNoise, MatchesTheReferenceTablesAndValues) {
  struct Case {
    int size;
    const int* permutation;
    const double* values;
  } cases[] = {{256, kPermutation256, kNoise2_256}, {600, kPermutation600, kNoise2_600}};
  for (const Case& c : cases) {
    CPerlinNoise noise(1, 1.0, 1.0, 5, c.size);
    EXPECT_TRUE(noise.TablesPending());
    for (int i = 0; i < 100; ++i) {
      const double v[2] = {i * 0.37 - 5.3, i * 0.91 + 2.1};
      ASSERT_NEAR(c.values[i], noise.Noise2(v), 1e-9) << c.size << " " << i;
    }
    EXPECT_FALSE(noise.TablesPending());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.permutation[i], noise.Permutation(i)) << i;
    // The second half repeats the first.
    for (int i = 0; i < c.size + 2; ++i) ASSERT_EQ(noise.Permutation(i), noise.Permutation(c.size + i));
  }
}

// The grid gives the noise's own octave sums, with the columns as the
// first coordinate and as the second, over negative and positive values, a
// table size that is no power of two, and no octaves at all.
TEST(NoiseGrid, RowsEqualTheOctaveSums) {
  struct Case {
    int octaves;
    double frequency;
    int tableSize;
  } cases[] = {{1, 0.1, 256}, {4, 3.7, 1920}, {10, 40, 1080}, {0, 1, 64}};
  std::vector<double> columns;
  for (int k = 0; k < 37; ++k) columns.push_back(k * 0.173 - 2.5);
  for (const Case& c : cases)
    for (BOOL columnIsX : {TRUE, FALSE}) {
      CPerlinNoise reference(c.octaves, c.frequency, 1.0, 7, c.tableSize);
      CPerlinNoise noise(c.octaves, c.frequency, 1.0, 7, c.tableSize);
      CNoiseGrid grid(noise, columns.data(), (int)columns.size(), columnIsX);
      for (double row : {-1.25, 0.0, 0.5, 0.999}) {
        const double* sums = grid.Row(row);
        for (size_t k = 0; k < columns.size(); ++k) {
          const double expected = columnIsX ? reference.OctaveSum2(columns[k], row)
                                            : reference.OctaveSum2(row, columns[k]);
          ASSERT_DOUBLE_EQ(expected, sums[k]) << c.octaves << " " << columnIsX << " " << k;
        }
      }
    }
}

TEST(PerlinNoise, EdgeCases) {
  CPerlinNoise none(0, 1.0, 1.0, 5, 256);
  EXPECT_EQ(0.0, none.OctaveSum1(3.3));
  EXPECT_EQ(0.0, none.OctaveSum2(3.3, 1.1));
  EXPECT_TRUE(none.TablesPending());

  CPerlinNoise noise(4, 0.5, 2.0, 7, 300);
  for (int x = -20; x <= 20; ++x) EXPECT_EQ(0.0, noise.Noise1(x)) << x;
  // The octave sum is the sum of its octaves.
  const double expected = noise.Noise1(1.3 * 0.5) * 2.0 + noise.Noise1(1.3) * 1.0 +
                          noise.Noise1(2.6) * 0.5 + noise.Noise1(5.2) * 0.25;
  EXPECT_DOUBLE_EQ(expected, noise.OctaveSum1(1.3));
  // Any input stays inside the tables, huge and non-finite ones included.
  const double inputs[] = {-1e300, 1e300, -4097.5, 2147483647.0, NAN, INFINITY, -0.0};
  for (double x : inputs) {
    const double v[2] = {x, -x};
    noise.Noise1(x);
    noise.Noise2(v);
  }
  CPerlinNoise tiny(1, 1.0, 1.0, 3, 0);  // taken as one entry
  EXPECT_EQ(1, tiny.TableSize());
  const double v[2] = {0.5, 0.5};
  EXPECT_TRUE(std::isfinite(tiny.Noise2(v)));
}

TEST(RandomWave, StaysInItsRangeAndReplaysFromASeed) {
  SeedRandomForTests(99);
  CRandomWave wave;
  wave.Create(255, 1);
  SeedRandomForTests(99);
  CRandomWave again;
  again.Create(255, 1);
  EXPECT_EQ(wave.Evaluate(12.5), again.Evaluate(12.5));
  EXPECT_EQ(127.5, wave.h);
  for (int round = 0; round < 200; ++round) {
    CRandomWave w;
    w.Create(255, 1);
    for (int x = -500; x <= 500; x += 7) {
      const double value = w.Evaluate(x);
      ASSERT_GE(value, 0.0);
      ASSERT_LE(value, 255.0 + 1e-9);
    }
  }
  CRandomWave flat;
  flat.Create(100, 0);  // every weight 0
  EXPECT_EQ(50.0, flat.Evaluate(3));
}

#ifdef _WIN32
// The class's own generator draws what msvcrt's srand and rand give.
TEST(PerlinNoise, OwnGeneratorFollowsTheRunTime) {
  srand(5);
  DWORD state = 5;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(rand(), CPerlinNoise::NextCrtRandom(&state));
}
#endif
