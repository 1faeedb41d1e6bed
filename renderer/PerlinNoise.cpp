/*
 * Turns coordinates into smooth pseudo-random values. The first noise call builds the tables:
 * gradients drawn from a private generator, then a shuffled permutation, then a second copy of
 * both for lookups past the end. After that each octave finds a lattice cell with Setup, weighs
 * the gradients at its corners and blends them, and the octave sums repeat this at doubled
 * frequency and halved weight. That first call writes to the object, so it must not race with
 * another on the same one.
 */
#include "renderer/PerlinNoise.h"

#include <math.h>

#include "support/ColourFunctions.h"

namespace {

const int kMaxTableSize = 1 << 20;

double Fade(double r) { return r * r * (3.0 - 2.0 * r); }

double Lerp(double t, double a, double b) { return a + t * (b - a); }

// Scales the n values at v to unit length (a zero vector stays zero).
void Normalise(double* v, int n) {
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += v[i] * v[i];
  const double length = sqrt(sum);
  if (length == 0) return;
  for (int i = 0; i < n; ++i) v[i] /= length;
}

}  // namespace

int CPerlinNoise::NextCrtRandom(DWORD* state) {
  *state = *state * 214013u + 2531011u;
  return (int)((*state >> 16) & 0x7FFF);
}

CPerlinNoise::CPerlinNoise(int octaves, double frequency, double amplitude, int seed,
                           int tableSize)
    : m_octaves(octaves),
      m_frequency(frequency),
      m_amplitude(amplitude),
      m_seed(seed),
      m_tableSize(tableSize < 1 ? 1 : (tableSize > kMaxTableSize ? kMaxTableSize : tableSize)),
      m_tablesPending(TRUE) {
  // B entries, their repeat and two more. Noise2 looks up a permutation value plus a corner, each
  // at most B - 1, so its highest index is 2B - 2.
  const size_t entries = (size_t)m_tableSize * 2 + 2;
  m_permutation.assign(entries, 0);
  m_gradients3.assign(entries * 3, 0.0);
  m_gradients2.assign(entries * 2, 0.0);
  m_gradients1.assign(entries, 0.0);
}

void CPerlinNoise::BuildTables() {
  m_tablesPending = FALSE;
  // Restarting from the seed and drawing in exactly this order is what makes equal objects agree;
  // the 3-D gradients are drawn because leaving them out would shift every later number.
  DWORD state = (DWORD)m_seed;
  const int b = m_tableSize;
  // (rand() mod 2B - B) / B
  auto draw = [&state, b]() {
    return (double)(NextCrtRandom(&state) % (b + b) - b) / b;
  };
  for (int i = 0; i < b; ++i) {
    m_permutation[(size_t)i] = i;
    m_gradients1[(size_t)i] = draw();
    double* g2 = &m_gradients2[(size_t)i * 2];
    for (int k = 0; k < 2; ++k) g2[k] = draw();
    Normalise(g2, 2);
    double* g3 = &m_gradients3[(size_t)i * 3];
    for (int k = 0; k < 3; ++k) g3[k] = draw();
    Normalise(g3, 3);
  }
  for (int i = b - 1; i > 0; --i) {
    const int j = NextCrtRandom(&state) % b;
    const int swap = m_permutation[(size_t)i];
    m_permutation[(size_t)i] = m_permutation[(size_t)j];
    m_permutation[(size_t)j] = swap;
  }
  // Must run upwards: the last two steps read entries B and B + 1, which the first two steps
  // write.
  for (int i = 0; i < b + 2; ++i) {
    const size_t to = (size_t)b + i;
    const size_t from = (size_t)i;
    m_permutation[to] = m_permutation[from];
    m_gradients1[to] = m_gradients1[from];
    for (int k = 0; k < 2; ++k) m_gradients2[to * 2 + k] = m_gradients2[from * 2 + k];
    for (int k = 0; k < 3; ++k) m_gradients3[to * 3 + k] = m_gradients3[from * 3 + k];
  }
}

void CPerlinNoise::Setup(double value, int* b0, int* b1, double* r0, double* r1) const {
  // The offset keeps t positive for values above -4096, so truncation rounds down: -0.25 gives t
  // 4095.75, cell 4095, r0 0.75 and r1 -0.25.
  const double t = value + 4096.0;
  // Truncation, limited to the int range so that no input is undefined.
  const int whole = TruncateToInt(t);
  const int mask = m_tableSize - 1;
  *b0 = whole & mask;
  *b1 = (*b0 + 1) & mask;
  *r0 = t - whole;
  *r1 = *r0 - 1.0;
}

double CPerlinNoise::Noise1(double x) {
  if (m_tablesPending) BuildTables();
  int b0, b1;
  double r0, r1;
  Setup(x, &b0, &b1, &r0, &r1);
  // Each corner's gradient is scaled by the distance from it, so the noise is 0 at whole
  // coordinates, where r0 is 0.
  const double u = r0 * m_gradients1[(size_t)m_permutation[(size_t)b0]];
  const double v = r1 * m_gradients1[(size_t)m_permutation[(size_t)b1]];
  return Lerp(Fade(r0), u, v);
}

double CPerlinNoise::Noise2(const double v[2]) {
  if (m_tablesPending) BuildTables();
  int bx0, bx1, by0, by1;
  double rx0, rx1, ry0, ry1;
  Setup(v[0], &bx0, &bx1, &rx0, &rx1);
  Setup(v[1], &by0, &by1, &ry0, &ry1);
  const int i = m_permutation[(size_t)bx0];
  const int j = m_permutation[(size_t)bx1];
  const int b00 = m_permutation[(size_t)(i + by0)];
  const int b10 = m_permutation[(size_t)(j + by0)];
  const int b01 = m_permutation[(size_t)(i + by1)];
  const int b11 = m_permutation[(size_t)(j + by1)];
  auto dot = [this](int entry, double a, double b) {
    const double* q = &m_gradients2[(size_t)entry * 2];
    return a * q[0] + b * q[1];
  };
  const double sx = Fade(rx0);
  const double a = Lerp(sx, dot(b00, rx0, ry0), dot(b10, rx1, ry0));
  const double b = Lerp(sx, dot(b01, rx0, ry1), dot(b11, rx1, ry1));
  return Lerp(Fade(ry0), a, b);
}

double CPerlinNoise::OctaveSum1(double x) {
  if (m_octaves < 1) return 0;
  double sum = 0;
  double weight = m_amplitude;
  x *= m_frequency;
  for (int octave = 0; octave < m_octaves; ++octave) {
    sum += Noise1(x) * weight;
    x *= 2;
    weight *= 0.5;
  }
  return sum;
}

double CPerlinNoise::OctaveSum2(double x, double y) {
  if (m_octaves < 1) return 0;
  double sum = 0;
  double weight = m_amplitude;
  double v[2] = {x * m_frequency, y * m_frequency};
  for (int octave = 0; octave < m_octaves; ++octave) {
    sum += Noise2(v) * weight;
    v[0] *= 2;
    v[1] *= 2;
    weight *= 0.5;
  }
  return sum;
}
