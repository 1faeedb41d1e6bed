/*
 * Builds one random curve from sines and cosines and reads it at any x. Create must run before the
 * curve varies: until then the weights are 0 and Evaluate returns 0 everywhere.
 */
#include "renderer/RandomWave.h"

#include <math.h>

#include "support/TextHelpers.h"

CRandomWave::CRandomWave()
    : h(0), w1(0), f1(0), p1(0), w2(0), f2(0), p2(0), w3(0), f3a(0), p3a(0), f3b(0), p3b(0),
      w4(0), f4a(0), p4a(0), f4b(0), p4b(0), w5(0), f5a(0), p5a(0), f5b(0), p5b(0) {}

// Halving fits the -1..1 sum to the amplitude: 100 gives h = 50, so sums of -1, 0 and 1 become 0,
// 50 and 100.
void CRandomWave::Create(double amplitude, double range) {
  h = amplitude * 0.5;
  const double r = range;
  w1 = RandomDouble(0, r);
  f1 = RandomDouble(-r, r);
  p1 = RandomDouble(-r, r);
  w2 = RandomDouble(0, r);
  f2 = RandomDouble(-r, r);
  p2 = RandomDouble(-r, r);
  double* groups[3][5] = {{&w3, &f3a, &p3a, &f3b, &p3b},
                          {&w4, &f4a, &p4a, &f4b, &p4b},
                          {&w5, &f5a, &p5a, &f5b, &p5b}};
  // The order of the draws decides which random number each field gets.
  for (auto& group : groups) {
    *group[0] = RandomDouble(0, r);
    for (int i = 1; i < 5; ++i) *group[i] = RandomDouble(-r, r);
  }
}

double CRandomWave::Evaluate(double x) const { return (NormalisedSum(x) + 1) * h; }

double CRandomWave::NormalisedSum(double x) const {
  const double weights = w1 + w2 + w3 + w4 + w5;
  // Avoids 0 / 0 when Create has not run or range was 0.
  if (weights == 0) return 0;
  const double sum = w5 * cos(f5b * x + p5b) * sin(f5a * x + p5a) +
                     w4 * cos(f4b * x + p4b) * cos(f4a * x + p4a) +
                     w3 * sin(f3b * x + p3b) * sin(f3a * x + p3a) + w2 * cos(f2 * x + p2) +
                     w1 * sin(f1 * x + p1);
  return sum / weights;
}
