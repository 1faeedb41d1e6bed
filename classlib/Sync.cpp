/*
 * Implements waitable objects twice, on Win32 primitives and on the standard library, behind one
 * Lock/Unlock interface with a scoped holder on top. CSingleLock calls the virtual Lock of the
 * object it was given and remembers the outcome, so its destructor gives back just what it took;
 * the object must outlive it. The portable event keeps its state under one mutex: setters change
 * flags and notify, and waiters recheck a predicate before they leave.
 */
#include "classlib/Sync.h"

#ifndef _WIN32
#include <chrono>
#include <thread>
#endif

CSyncObject::CSyncObject() {
#ifdef _WIN32
  m_hObject = NULL;
#endif
}

CSyncObject::~CSyncObject() {
#ifdef _WIN32
  if (m_hObject != NULL) ::CloseHandle(m_hObject);
  m_hObject = NULL;
#endif
}

// ---------------------------------------------------------------------------
// CCriticalSection

#ifdef _WIN32

CCriticalSection::CCriticalSection() { ::InitializeCriticalSection(&m_sect); }
CCriticalSection::~CCriticalSection() { ::DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock(DWORD timeout) {
  (void)timeout;
  ::EnterCriticalSection(&m_sect);
  return TRUE;
}

BOOL CCriticalSection::Unlock() {
  ::LeaveCriticalSection(&m_sect);
  return TRUE;
}

#else

CCriticalSection::CCriticalSection() {}
CCriticalSection::~CCriticalSection() {}

BOOL CCriticalSection::Lock(DWORD timeout) {
  (void)timeout;
  m_mutex.lock();
  return TRUE;
}

BOOL CCriticalSection::Unlock() {
  m_mutex.unlock();
  return TRUE;
}

#endif

// ---------------------------------------------------------------------------
// CEvent

#ifdef _WIN32

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCSTR name, LPSECURITY_ATTRIBUTES attributes) {
  // CreateEventA takes the reset mode before the initial state, the reverse of this constructor.
  // If it fails, the handle is null, and Lock and the signalling calls return FALSE.
  m_hObject = ::CreateEventA(attributes, manualReset, initiallyOwn, name);
}

CEvent::~CEvent() {}

BOOL CEvent::SetEvent() { return m_hObject != NULL && ::SetEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return m_hObject != NULL && ::ResetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return m_hObject != NULL && ::PulseEvent(m_hObject); }

BOOL CEvent::Lock(DWORD timeout) {
  if (m_hObject == NULL) return FALSE;
  DWORD result = ::WaitForSingleObject(m_hObject, timeout);
  return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

#else

CEvent::CEvent(BOOL initiallyOwn, BOOL manualReset, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
    : m_signalled(initiallyOwn != FALSE),
      m_manualReset(manualReset != FALSE),
      m_waiters(0),
      m_pulseCount(0),
      m_pulseTokens(0) {
  (void)name;
  (void)attributes;
}

CEvent::~CEvent() {}

BOOL CEvent::SetEvent() {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_signalled = true;
  if (m_manualReset) {
    m_cond.notify_all();
  } else {
    m_cond.notify_one();
  }
  return TRUE;
}

BOOL CEvent::ResetEvent() {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_signalled = false;
  return TRUE;
}

BOOL CEvent::PulseEvent() {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_signalled = false;
  if (m_waiters == 0) return TRUE;
  if (m_manualReset) {
    ++m_pulseCount;
    m_cond.notify_all();
  } else {
    // Set to one, not incremented, so two pulses before a waiter wakes release one thread. All
    // waiters are notified, the first to run its predicate takes the token, and the rest sleep
    // again.
    m_pulseTokens = 1;
    m_cond.notify_all();
  }
  return TRUE;
}

BOOL CEvent::Lock(DWORD timeout) {
  std::unique_lock<std::mutex> lock(m_mutex);
  unsigned long pulseSeen = m_pulseCount;
  bool pulsed = false;
  // Runs with m_mutex held and has a side effect: returning true may use up the token. A zero
  // timeout still evaluates it, which makes Lock(0) a poll.
  auto ready = [&]() {
    if (m_signalled) return true;
    if (m_pulseCount != pulseSeen) return pulsed = true;
    if (m_pulseTokens > 0) {
      --m_pulseTokens;
      return pulsed = true;
    }
    return false;
  };
  ++m_waiters;
  bool acquired;
  if (timeout == INFINITE) {
    m_cond.wait(lock, ready);
    acquired = true;
  } else {
    acquired = m_cond.wait_for(lock, std::chrono::milliseconds(timeout), ready);
  }
  --m_waiters;
  // The auto-reset happens before the mutex is released, so a second waiter finds the signal gone.
  if (acquired && !pulsed && !m_manualReset) m_signalled = false;
  // A token left over because its waiter timed out or took a signal instead must not release a
  // later Lock.
  if (m_waiters == 0) m_pulseTokens = 0;
  return acquired ? TRUE : FALSE;
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

#endif

BOOL CEvent::Unlock() { return TRUE; }

// ---------------------------------------------------------------------------
// CSingleLock

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_pObject(object), m_bAcquired(FALSE) {
  if (initialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout) {
  if (m_pObject == NULL) return FALSE;
  if (m_bAcquired) return TRUE;
  m_bAcquired = m_pObject->Lock(timeout);
  return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
  if (m_pObject == NULL) return FALSE;
  // A failed Unlock keeps the flag set. With nothing held, the call does nothing and still reports
  // TRUE.
  if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
  return !m_bAcquired;
}
