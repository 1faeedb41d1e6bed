// CNoiseGrid: the octave sums of a CPerlinNoise over a grid whose one
// coordinate follows the column and the other the row, a row at a time.
// Every value equals the noise's own OctaveSum2 at that point: the same
// operations in the same order, but the lattice cells, positions and fade
// of the column coordinate are worked out once per column and octave, and
// those of the row coordinate once per row and octave, instead of once per
// point and octave.
#include "classlib/Core.h"

#include <vector>

#include "renderer/NoiseRows.h"
#include "renderer/PerlinNoise.h"

#ifndef RENDERER_NOISEGRID_H
#define RENDERER_NOISEGRID_H

class CNoiseGrid {
 public:
  // columns: count values of the coordinate that follows the column (count
  // at least 0); with columnIsX they are the points' first coordinate,
  // else their second. The noise must outlive the grid.
  CNoiseGrid(CPerlinNoise& noise, const double* columns, int count, BOOL columnIsX);

  // The count sums of the row whose other coordinate is rowValue; valid
  // until the next call.
  const double* Row(double rowValue);

 private:
  CNoiseAxis AxisAt(double value) const;

  CPerlinNoise& m_noise;
  int m_count;
  BOOL m_columnIsX;
  std::vector<CNoiseAxis> m_columns;  // per octave, then per column
  std::vector<double> m_sums;
};

#endif  // RENDERER_NOISEGRID_H
