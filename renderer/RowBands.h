// The rows of an effect's picture in bands, each band drawn on a thread of
// its own: for the loops whose pixels depend only on their position (and on
// a running value that the caller can give at a band's first pixel), so
// that a band's pixels come out exactly as one pass over all rows gives
// them.
#ifndef RENDERER_ROWBANDS_H
#define RENDERER_ROWBANDS_H

#include <functional>
#include <vector>

// Below this many pixels (rows x columns) a loop is drawn in one band at
// once.
const long long kMinRowBandPixels = 16 * 1024;

// Runs work(first, end) over consecutive bands [first, end) that together
// cover [0, rows), in order of first. The first rows are drawn alone on
// the calling thread, and timed: when the rest would take longer than
// handing it to band threads costs (and starting those not yet running),
// it is drawn in bands, the last on the calling thread and each other one
// on a band thread, else on the calling thread too. One band at once when
// the picture is small (under kMinRowBandPixels), there is one processor,
// or the call comes from a band. The band threads are started by the first
// loop that needs them and serve every later loop until
// EndRowBandThreads. Returns when every band is done.
void ForEachRowBand(int rows, int columns, const std::function<void(int first, int end)>& work);

// Ends the band threads (each render ends its own before the module may be
// unloaded); the next banded loop starts them again.
void EndRowBandThreads();

// The value a running sum has before the first pixel of each row, for a
// loop that adds step once per pixel, columns pixels a row, from start:
// the additions are made one by one, as the loop makes them, so that a
// band that starts from its row's value goes on exactly as one pass would.
std::vector<double> RunningSumAtRows(double start, double step, int rows, int columns);

// The most threads ForEachRowBand uses; 0 (the default) means one per
// processor. For the tests, which compare a one-thread run with others.
void SetMaxRowBandThreads(int count);
// The fewest pixels drawn in bands, every loop from that size on, without
// timing its first rows; 0 (the default) means kMinRowBandPixels, with the
// timing. For the tests, whose pictures are small and quick.
void SetMinRowBandPixels(long long pixels);

#endif  // RENDERER_ROWBANDS_H
