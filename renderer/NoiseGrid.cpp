/*
 * Noise over a grid is split into work done once per column and work done once per row. The
 * constructor stores each column's lattice position for every octave; Row pairs these with its own
 * coordinate and adds the weighted octaves into one reused buffer. The noise's octave count and
 * frequency must stay unchanged between the two, since Row reads them again.
 */
#include "renderer/NoiseGrid.h"

#include "renderer/NoiseRows.h"

CNoiseGrid::CNoiseGrid(CPerlinNoise& noise, const double* columns, int count, BOOL columnIsX)
    : m_noise(noise), m_count(count > 0 ? count : 0), m_columnIsX(columnIsX) {
  // Must precede the permutation lookups below.
  if (m_noise.m_tablesPending) m_noise.BuildTables();
  m_sums.assign((size_t)m_count, 0.0);
  const int octaves = m_noise.m_octaves > 0 ? m_noise.m_octaves : 0;
  m_columns.resize((size_t)octaves * m_count);
  for (int k = 0; k < m_count; ++k) {
    double value = columns[k] * m_noise.m_frequency;
    for (int octave = 0; octave < octaves; ++octave) {
      CNoiseAxis axis = AxisAt(value);
      // The first coordinate enters through its corners' permutation
      // entries, which are then the same for every row.
      if (m_columnIsX) {
        axis.b0 = m_noise.m_permutation[(size_t)axis.b0];
        axis.b1 = m_noise.m_permutation[(size_t)axis.b1];
      }
      // Octaves lie one after another: with 100 columns, octave 2 of column 5 is entry 205.
      m_columns[(size_t)octave * m_count + k] = axis;
      value *= 2;
    }
  }
}

CNoiseAxis CNoiseGrid::AxisAt(double value) const {
  CNoiseAxis axis;
  m_noise.Setup(value, &axis.b0, &axis.b1, &axis.r0, &axis.r1);
  // Smooth weight with zero slope at both cell edges: 0.25 gives 0.0625 * 2.5 = 0.15625.
  axis.fade = axis.r0 * axis.r0 * (3.0 - 2.0 * axis.r0);
  return axis;
}

const double* CNoiseGrid::Row(double rowValue) {
  // An empty grid has no first element to point at.
  if (m_count == 0) return NULL;
  for (int k = 0; k < m_count; ++k) m_sums[(size_t)k] = 0;
  double value = rowValue * m_noise.m_frequency;
  double weight = m_noise.m_amplitude;
  for (int octave = 0; octave < m_noise.m_octaves; ++octave) {
    const CNoiseRowJob job = {&m_noise.m_permutation[0], &m_noise.m_gradients2[0],
                              &m_columns[(size_t)octave * m_count], m_count, AxisAt(value),
                              weight, &m_sums[0]};
    if (m_columnIsX)
      AddNoiseOctaveAlongX(job);
    else
      AddNoiseOctaveAlongY(job);
    // Doubles in step with the constructor, so both coordinates belong to the same octave.
    value *= 2;
    weight *= 0.5;
  }
  return &m_sums[0];
}
