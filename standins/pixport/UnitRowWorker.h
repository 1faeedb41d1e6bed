// A worker thread that takes the rows of units of a decode from the
// decoding thread and does the rest of the work on each while the next
// ones are decoded. Slots are filled and worked on in turn: the row of
// units r goes into slot r modulo the slot count. The two threads meet
// only when one has to wait for the other, and the worker, once it has
// caught up, waits for a batch of rows: waking a thread is dear.
#ifndef STANDINS_PIXPORT_UNITROWWORKER_H
#define STANDINS_PIXPORT_UNITROWWORKER_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace pixport {

class CUnitRowWorker {
 public:
  typedef std::function<void(int slot)> CWork;

  CUnitRowWorker() = default;
  ~CUnitRowWorker() { Finish(); }
  CUnitRowWorker(const CUnitRowWorker&) = delete;
  CUnitRowWorker& operator=(const CUnitRowWorker&) = delete;

  // Starts the worker, which calls work (slot) for each slot handed over,
  // woken for batch rows at a time (fewer at the end); false, and nothing
  // started, when no thread can be had.
  bool Start(int slots, int batch, CWork work);
  bool Running() const { return m_thread.joinable(); }

  // The slot that the row of units r goes into, once the worker is done
  // with what it held; rows come in order from 0.
  int Acquire(int r);
  // The slot of row r filled: the worker's to take.
  void Submit(int r);
  // Waits until every slot handed over is worked on and ends the worker.
  void Finish();

 private:
  void Run();

  std::thread m_thread;
  std::mutex m_lock;
  std::condition_variable m_changed;
  CWork m_work;
  int m_slots = 1;
  int m_batch = 1;
  std::atomic<int> m_submitted{0};  // rows handed over
  std::atomic<int> m_done{0};       // rows worked on
  std::atomic<bool> m_workerWaits{false};
  std::atomic<bool> m_producerWaits{false};
  bool m_stop = false;  // under m_lock
};

}  // namespace pixport

#endif  // STANDINS_PIXPORT_UNITROWWORKER_H
