#include "renderer/RowBands.h"

#include <algorithm>
#include <atomic>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {

std::atomic<int> g_maxThreads(0);
std::atomic<long long> g_minPixels(0);

const int kMostThreads = 32;

// What bands must save to pay, in ms, measured under Wine on a loaded
// machine (effects_bench prints both): handing a loop to running band
// threads and waiting for them, and starting and ending one band thread.
const double kHandOverMs = 0.9;
const double kThreadStartMs = 6.5;
// The share of a loop's rows drawn first, alone and timed, to tell whether
// the rest pays for bands.
const int kProbeShare = 16;

double NowMs() {
#ifdef _WIN32
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return (double)counter.QuadPart * 1000.0 / (double)frequency.QuadPart;
#else
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
#endif
}

int Processors() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return (int)info.dwNumberOfProcessors;
#else
  return (int)std::thread::hardware_concurrency();
#endif
}

long long MinPixels() {
  const long long set = g_minPixels.load();
  return set > 0 ? set : kMinRowBandPixels;
}

int BandCount(int rows, int columns) {
  if (rows < 2 || (long long)rows * std::max(columns, 0) < MinPixels()) return 1;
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
// An auto-reset signal.
class CSignal {
 public:
  bool Open() {
    m_event = CreateEventA(NULL, FALSE, FALSE, NULL);
    return m_event != NULL;
  }
  void Close() {
    if (m_event) CloseHandle(m_event);
    m_event = NULL;
  }
  void Set() { SetEvent(m_event); }
  void Wait() { WaitForSingleObject(m_event, INFINITE); }

 private:
  HANDLE m_event = NULL;
};
typedef HANDLE BandThread;
#else
class CSignal {
 public:
  bool Open() {
    m_set = false;
    return true;
  }
  void Close() {}
  void Set() {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_set = true;
    }
    m_changed.notify_one();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_changed.wait(lock, [this] { return m_set; });
    m_set = false;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_set = false;
};
typedef std::thread* BandThread;
#endif

// A band thread: it waits for a band (or the end), draws it and says so.
// The band and the end are set before go, read after it.
struct CBandWorker {
  CBand band;
  bool quit;
  CSignal go;
  CSignal done;
  BandThread thread;
};

void WorkerLoop(CBandWorker* worker) {
  for (;;) {
    worker->go.Wait();
    if (worker->quit) return;
    RunBand(worker->band);
    worker->done.Set();
  }
}

#ifdef _WIN32
DWORD WINAPI WorkerMain(void* parameter) {
  WorkerLoop((CBandWorker*)parameter);
  return 0;
}

bool StartThread(CBandWorker* worker) {
  worker->thread = CreateThread(NULL, 0, WorkerMain, worker, 0, NULL);
  return worker->thread != NULL;
}

void JoinThread(CBandWorker* worker) {
  WaitForSingleObject(worker->thread, INFINITE);
  CloseHandle(worker->thread);
}
#else
bool StartThread(CBandWorker* worker) {
  try {
    worker->thread = new std::thread(WorkerLoop, worker);
  } catch (...) {
    worker->thread = NULL;
  }
  return worker->thread != NULL;
}

void JoinThread(CBandWorker* worker) {
  worker->thread->join();
  delete worker->thread;
}
#endif

// The band threads started so far in this render; every banded loop uses
// them. One loop at a time: a loop that a band runs is drawn alone.
struct CBandPool {
  CBandWorker workers[kMostThreads - 1];
  int started = 0;
  std::atomic<bool> busy{false};
#ifndef _WIN32
  // Natively the threads are the C++ library's, which must be joined; in
  // the module the render ends them (a wait at unload would hang).
  ~CBandPool() { EndRowBandThreads(); }
#endif
};

CBandPool g_pool;

// Starts band threads until count run; the number that run.
int EnsureWorkers(int count) {
  while (g_pool.started < count) {
    CBandWorker& worker = g_pool.workers[g_pool.started];
    worker.quit = false;
    if (!worker.go.Open() || !worker.done.Open() || !StartThread(&worker)) {
      worker.go.Close();
      worker.done.Close();
      break;
    }
    ++g_pool.started;
  }
  return std::min(count, g_pool.started);
}

// Whether drawing the rest of a loop in bands saves more than it costs,
// from the time its first rows took alone. Half the saving of bands that
// ran side by side is counted: on a loaded machine eight bands halved the
// water colour's time.
bool BandsPay(double probeMs, int probeRows, int restRows, int bands) {
  const double rest = probeMs * restRows / probeRows;
  const int missing = std::max(0, bands - 1 - g_pool.started);
  return rest * (bands - 1) / bands / 2 > kHandOverMs + missing * kThreadStartMs;
}

// Rows [from, rows) in bands.
void RunBands(int from, int rows, int bands, const std::function<void(int, int)>& work) {
  const int helpers = EnsureWorkers(bands - 1);
  bands = helpers + 1;
  const int count = rows - from;
  CBand parts[kMostThreads];
  for (int band = 0; band < bands; ++band) {
    parts[band].work = &work;
    parts[band].first = from + (int)((long long)count * band / bands);
    parts[band].end = from + (int)((long long)count * (band + 1) / bands);
  }
  for (int band = 0; band < helpers; ++band) {
    g_pool.workers[band].band = parts[band];
    g_pool.workers[band].go.Set();
  }
  RunBand(parts[bands - 1]);
  for (int band = 0; band < helpers; ++band) g_pool.workers[band].done.Wait();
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

void SetMinRowBandPixels(long long pixels) { g_minPixels.store(pixels); }

void ForEachRowBand(int rows, int columns, const std::function<void(int, int)>& work) {
  if (rows <= 0) return;
  const int bands = std::min(BandCount(rows, columns), rows / 2);
  if (bands <= 1 || g_pool.busy.exchange(true)) {
    work(0, rows);
    return;
  }
  // Tests set the threshold to have every loop drawn in bands.
  int from = 0;
  if (g_minPixels.load() <= 0) {
    from = std::max(1, rows / kProbeShare);
    const double start = NowMs();
    try {
      work(0, from);
    } catch (...) {
      g_pool.busy.store(false);
      throw;
    }
    if (!BandsPay(NowMs() - start, from, rows - from, bands)) {
      g_pool.busy.store(false);
      work(from, rows);
      return;
    }
  }
  RunBands(from, rows, bands, work);
  g_pool.busy.store(false);
}

void EndRowBandThreads() {
  for (int i = 0; i < g_pool.started; ++i) {
    CBandWorker& worker = g_pool.workers[i];
    worker.quit = true;
    worker.go.Set();
    JoinThread(&worker);
    worker.go.Close();
    worker.done.Close();
  }
  g_pool.started = 0;
}
