// CRandomWave: a smooth one-dimensional random function, five randomly
// weighted products of sines and cosines, scaled into 0..amplitude.
#include "classlib/Core.h"

#ifndef RENDERER_RANDOMWAVE_H
#define RENDERER_RANDOMWAVE_H

class CRandomWave {
 public:
  CRandomWave();
  // h = amplitude / 2; weights from 0..range, frequencies and phases from
  // -range..range, drawn with RandomDouble in the fixed order.
  void Create(double amplitude, double range);
  // The weighted sum divided by the sum of the weights, plus 1, times h;
  // h itself when every weight is 0.
  double Evaluate(double x) const;
  // The weighted sum divided by the sum of the weights: -1..1 (0 when
  // every weight is 0).
  double NormalisedSum(double x) const;

  double h;
  double w1, f1, p1;
  double w2, f2, p2;
  double w3, f3a, p3a, f3b, p3b;
  double w4, f4a, p4a, f4b, p4b;
  double w5, f5a, p5a, f5b, p5b;
};

#endif  // RENDERER_RANDOMWAVE_H
