// CPerlinNoise: Ken Perlin's reference gradient noise in one and two
// dimensions with octave sums, the smooth random source of the lens
// effects and picture generators. Its tables are drawn once, on first use,
// from its own copy of the C run time's generator started at its seed, so
// two objects with the same seed and table size give the same values in
// every build, and the thread's own rand() is left alone.
#include "classlib/Core.h"

#include <vector>

#ifndef RENDERER_PERLINNOISE_H
#define RENDERER_PERLINNOISE_H

class CPerlinNoise {
 public:
  // tableSize (B) need not be a power of two: every index is taken AND
  // (B - 1), which stays inside the tables. It is limited to 1..2^20.
  CPerlinNoise(int octaves, double frequency, double amplitude, int seed, int tableSize);

  // One octave at x (1-D) or v (2-D); the tables are built first when
  // pending.
  double Noise1(double x);
  double Noise2(const double v[2]);
  // Octave sums: the point scaled by the frequency, each octave's noise at
  // the point times its weight (the amplitude first, then halving), the
  // point doubled after each octave. 0 for octaves below 1.
  double OctaveSum1(double x);
  double OctaveSum2(double x, double y);

  BOOL TablesPending() const { return m_tablesPending; }
  int Permutation(int i) const { return m_permutation[(size_t)i]; }
  int TableSize() const { return m_tableSize; }

  // One step of the C run time's generator (state * 214013 + 2531011, bits
  // 16 to 30 of the new state).
  static int NextCrtRandom(DWORD* state);

 private:
  friend class CNoiseGrid;

  void BuildTables();
  // The lattice cell and position of one coordinate.
  void Setup(double value, int* b0, int* b1, double* r0, double* r1) const;

  int m_octaves;
  double m_frequency;
  double m_amplitude;
  int m_seed;
  int m_tableSize;
  std::vector<int> m_permutation;
  std::vector<double> m_gradients3;  // three per entry, kept for the draw order
  std::vector<double> m_gradients2;  // two per entry
  std::vector<double> m_gradients1;
  BOOL m_tablesPending;
};

#endif  // RENDERER_PERLINNOISE_H
