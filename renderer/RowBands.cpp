#include "renderer/RowBands.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_maxThreads(0);

// Below this many pixels a thread costs more than it saves.
const long long kMinPixelsForThreads = 64 * 1024;
const int kMostThreads = 32;

int BandCount(int rows, int columns) {
  if (rows < 2 || (long long)rows * std::max(columns, 0) < kMinPixelsForThreads) return 1;
  int threads = g_maxThreads.load();
  if (threads <= 0) threads = (int)std::thread::hardware_concurrency();
  return std::max(1, std::min(std::min(threads, kMostThreads), rows));
}

}  // namespace

std::vector<double> RunningSumAtRows(double start, double step, int rows, int columns) {
  std::vector<double> starts((size_t)std::max(rows, 0));
  double sum = start;
  for (int row = 0; row < rows; ++row) {
    starts[(size_t)row] = sum;
    for (int column = 0; column < columns; ++column) sum += step;
  }
  return starts;
}

void SetMaxRowBandThreads(int count) { g_maxThreads.store(count); }

void ForEachRowBand(int rows, int columns, const std::function<void(int, int)>& work) {
  if (rows <= 0) return;
  const int bands = BandCount(rows, columns);
  if (bands == 1) {
    work(0, rows);
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve((size_t)bands - 1);
  int first = 0;
  for (int band = 0; band < bands; ++band) {
    const int end = (int)((long long)rows * (band + 1) / bands);
    if (band == bands - 1) {
      work(first, end);
      break;
    }
    try {
      threads.emplace_back(work, first, end);
    } catch (...) {
      work(first, end);  // no thread to be had: this band here
    }
    first = end;
  }
  for (std::thread& thread : threads) thread.join();
}
