/*
 * Passes slots round a ring between one producer and one worker. After Start the producer calls
 * Acquire, fills the slot and calls Submit for each row, then Finish. Only the producer advances
 * m_submitted and only the worker m_done, so their difference is the rows pending.
 */
#include "standins/pixport/UnitRowWorker.h"

#include <system_error>

namespace pixport {

bool CUnitRowWorker::Start(int slots, int batch, CWork work) {
  // A batch above slots would leave both threads waiting: the ring fills before the batch does.
  if (Running() || slots < 1 || batch < 1 || batch > slots) return false;
  m_work = work;
  m_slots = slots;
  m_batch = batch;
  m_submitted = 0;
  m_done = 0;
  m_stop = false;
  try {
    m_thread = std::thread(&CUnitRowWorker::Run, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

int CUnitRowWorker::Acquire(int r) {
  // With 4 slots, row 5 needs slot 1 and so waits until m_done is 2.
  if (r - m_done < m_slots) return r % m_slots;
  std::unique_lock<std::mutex> lock(m_lock);
  m_producerWaits = true;
  m_changed.wait(lock, [&] { return r - m_done < m_slots; });
  m_producerWaits = false;
  return r % m_slots;
}

void CUnitRowWorker::Submit(int r) {
  m_submitted = r + 1;
  if (!m_workerWaits || r + 1 - m_done < m_batch) return;
  std::lock_guard<std::mutex> lock(m_lock);
  m_changed.notify_all();
}

void CUnitRowWorker::Finish() {
  if (!Running()) return;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stop = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void CUnitRowWorker::Run() {
  for (;;) {
    const int done = m_done;
    if (done < m_submitted) {
      m_work(done % m_slots);
      m_done = done + 1;
      if (m_producerWaits) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_changed.notify_all();
      }
      continue;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    m_workerWaits = true;
    m_changed.wait(lock, [&] { return m_submitted - m_done >= m_batch || m_stop; });
    m_workerWaits = false;
    // Rows short of a batch are still worked on before the thread ends.
    if (m_stop && m_done == m_submitted) return;
  }
}

}  // namespace pixport
