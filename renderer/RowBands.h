// The rows of an effect's picture in bands, each band drawn on a thread of
// its own: for the loops whose pixels depend only on their position (and on
// a running value that the caller can give at a band's first pixel), so
// that a band's pixels come out exactly as one pass over all rows gives
// them.
#ifndef RENDERER_ROWBANDS_H
#define RENDERER_ROWBANDS_H

#include <functional>
#include <vector>

// Runs work(first, end) over consecutive bands [first, end) that together
// cover [0, rows), in order of first, each on its own thread; one band on
// the calling thread when the picture is small (rows x columns under about
// 64 K pixels) or there is one processor. Returns when every band is done.
void ForEachRowBand(int rows, int columns, const std::function<void(int first, int end)>& work);

// The value a running sum has before the first pixel of each row, for a
// loop that adds step once per pixel, columns pixels a row, from start:
// the additions are made one by one, as the loop makes them, so that a
// band that starts from its row's value goes on exactly as one pass would.
std::vector<double> RunningSumAtRows(double start, double step, int rows, int columns);

// The most threads ForEachRowBand uses; 0 (the default) means one per
// processor. For the tests, which compare a one-thread run with others.
void SetMaxRowBandThreads(int count);

#endif  // RENDERER_ROWBANDS_H
