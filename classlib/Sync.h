// Synchronisation objects: a recursive critical section, an event and a
// scoped single lock that works with either through their common base.
//
// On Windows they wrap CRITICAL_SECTION and event handles. Elsewhere they
// are built on the standard library so that code taking locks also runs in
// the native build.
#include "classlib/Core.h"

#ifndef CLASSLIB_SYNC_H
#define CLASSLIB_SYNC_H

#ifndef _WIN32
#include <condition_variable>
#include <mutex>
#endif

class CSyncObject {
 public:
  CSyncObject();
  virtual ~CSyncObject();
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;

  // Lock waits at most timeout milliseconds (INFINITE: for ever) and
  // returns TRUE when the object was acquired.
  virtual BOOL Lock(DWORD timeout = INFINITE) = 0;
  virtual BOOL Unlock() = 0;

#ifdef _WIN32
  // The kernel object, or null for objects that have none.
  operator HANDLE() const { return m_hObject; }
  HANDLE m_hObject;
#endif
};

// A recursive lock: the owning thread may lock it again; each Lock needs
// its Unlock. A timeout is not supported: Lock always waits.
class CCriticalSection : public CSyncObject {
 public:
  CCriticalSection();
  ~CCriticalSection() override;

  BOOL Lock() { return Lock(INFINITE); }
  BOOL Lock(DWORD timeout) override;
  BOOL Unlock() override;

#ifdef _WIN32
  operator CRITICAL_SECTION*() { return &m_sect; }
  CRITICAL_SECTION m_sect;
#else
 private:
  std::recursive_mutex m_mutex;
#endif
};

#ifndef _WIN32
typedef void* LPSECURITY_ATTRIBUTES;
#endif

// An event. An auto-reset event lets one waiter through per SetEvent; a
// manual-reset event stays signalled until ResetEvent. A name (Windows only)
// opens or creates a named event shared between processes.
class CEvent : public CSyncObject {
 public:
  explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCSTR name = NULL,
                  LPSECURITY_ATTRIBUTES attributes = NULL);
  ~CEvent() override;

  BOOL SetEvent();
  BOOL ResetEvent();
  // Releases the threads waiting now (manual) or one of them (auto) and
  // leaves the event non-signalled.
  BOOL PulseEvent();
  BOOL Lock(DWORD timeout = INFINITE) override;
  BOOL Unlock() override;

#ifndef _WIN32
 private:
  std::mutex m_mutex;
  std::condition_variable m_cond;
  bool m_signalled;
  bool m_manualReset;
  unsigned m_waiters;
  unsigned long m_pulseCount;  // bumped by a manual-reset pulse
  unsigned m_pulseTokens;      // waiters an auto-reset pulse may release
#endif
};

// Locks one synchronisation object for a scope; unlocks it in the
// destructor when it still holds it.
class CSingleLock {
 public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  BOOL Lock(DWORD timeout = INFINITE);
  BOOL Unlock();
  BOOL IsLocked() const { return m_bAcquired; }

 protected:
  CSyncObject* m_pObject;
  BOOL m_bAcquired;
};

#ifndef _WIN32
// Atomic counters with the system's names and results (the new value).
inline LONG InterlockedIncrement(volatile LONG* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(volatile LONG* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
// Sleeps the calling thread for the given milliseconds.
void Sleep(DWORD milliseconds);
#endif

#endif  // CLASSLIB_SYNC_H
