#include "renderer/RowBands.h"

#include <algorithm>
#include <atomic>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <thread>
#endif

namespace {

std::atomic<int> g_maxThreads(0);

// Below this many pixels a thread costs more than it saves.
const long long kMinPixelsForThreads = 64 * 1024;
const int kMostThreads = 32;

int Processors() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return (int)info.dwNumberOfProcessors;
#else
  return (int)std::thread::hardware_concurrency();
#endif
}

int BandCount(int rows, int columns) {
  if (rows < 2 || (long long)rows * std::max(columns, 0) < kMinPixelsForThreads) return 1;
  int threads = g_maxThreads.load();
  if (threads <= 0) threads = Processors();
  return std::max(1, std::min(std::min(threads, kMostThreads), rows));
}

struct CBand {
  const std::function<void(int, int)>* work;
  int first;
  int end;
};

void RunBand(const CBand& band) {
  try {
    (*band.work)(band.first, band.end);
  } catch (...) {
    // The band's rows stay as they are; nothing may leave the thread.
  }
}

// The renderer is a module loaded for each call: its threads are the
// system's own, not the C++ library's, whose thread layer would keep a
// thread-local slot after every unload.
#ifdef _WIN32
typedef HANDLE BandThread;

DWORD WINAPI BandThreadMain(void* parameter) {
  RunBand(*(const CBand*)parameter);
  return 0;
}

bool StartBand(const CBand* band, BandThread* thread) {
  *thread = CreateThread(NULL, 0, BandThreadMain, (void*)band, 0, NULL);
  return *thread != NULL;
}

void JoinBand(BandThread thread) {
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}
#else
typedef std::thread* BandThread;

bool StartBand(const CBand* band, BandThread* thread) {
  try {
    *thread = new std::thread(RunBand, *band);
  } catch (...) {
    *thread = NULL;
  }
  return *thread != NULL;
}

void JoinBand(BandThread thread) {
  thread->join();
  delete thread;
}
#endif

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
  std::vector<CBand> parts((size_t)bands);
  for (int band = 0; band < bands; ++band) {
    parts[(size_t)band].work = &work;
    parts[(size_t)band].first = (int)((long long)rows * band / bands);
    parts[(size_t)band].end = (int)((long long)rows * (band + 1) / bands);
  }
  // Every band but the last on a thread of its own; one that cannot be
  // had is drawn here.
  std::vector<BandThread> threads;
  threads.reserve((size_t)bands - 1);
  for (int band = 0; band + 1 < bands; ++band) {
    BandThread thread;
    if (StartBand(&parts[(size_t)band], &thread))
      threads.push_back(thread);
    else
      RunBand(parts[(size_t)band]);
  }
  RunBand(parts[(size_t)bands - 1]);
  for (BandThread thread : threads) JoinBand(thread);
}
