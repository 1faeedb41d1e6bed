// The inner loops of CNoiseGrid: one octave of Perlin noise added along a
// row of the grid, over plain data. On i686 they are also built for SSE2
// and that copy runs where the processor has it: the x87 unit takes about
// twice as long for the same loop. Both copies compute the same
// expressions; only the x87 one may keep some intermediate values at
// extended precision, as any x87 build does.
#ifndef RENDERER_NOISEROWS_H
#define RENDERER_NOISEROWS_H

// One coordinate's lattice corners (for the first coordinate, their
// permutation entries), position in the cell and fade at one octave.
struct CNoiseAxis {
  int b0, b1;
  double r0, r1, fade;
};

struct CNoiseRowJob {
  const int* perm;         // the permutation table, both halves
  const double* gradients; // two per entry
  const CNoiseAxis* columns;
  int count;
  CNoiseAxis row;
  double weight;
  double* sums;  // count values, the octave's noise times weight added
};

// The columns are the points' first coordinate / their second.
void AddNoiseOctaveAlongX(const CNoiseRowJob& job);
void AddNoiseOctaveAlongY(const CNoiseRowJob& job);

#endif  // RENDERER_NOISEROWS_H
