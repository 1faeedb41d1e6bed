/*
 * Swaps the cursor and takes the lock on construction, and undoes both on destruction. The base
 * class acquires the object first and the constructor then locks it again directly; the destructor
 * gives back that direct lock before the base class destructor runs. Outside Windows no cursor
 * changes.
 */
#include "support/WaitCursorLock.h"

#ifndef _WIN32
#include <chrono>
#endif

namespace {

DWORD TickNow() {
#ifdef _WIN32
  return GetTickCount();
#else
  using namespace std::chrono;
  return (DWORD)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
#endif
}

}  // namespace

CWaitCursorLock::CWaitCursorLock(CSyncObject* syncObject, BOOL lock, int cursor)
    : CSingleLock(syncObject, lock),
      m_startTick(TickNow()),
      m_minShowTime(0),
      m_ownLock(0),
      m_syncObject(syncObject),
      m_previousCursor(NULL) {
#ifdef _WIN32
  if (cursor != kKeepCursor) {
    HCURSOR shown = cursor == kWaitCursor
                        ? LoadCursor(NULL, IDC_WAIT)
                        : LoadCursor(GetModuleHandleA(NULL), MAKEINTRESOURCE(cursor));
    // A missing resource leaves the cursor as it is rather than hiding it.
    if (shown) m_previousCursor = SetCursor(shown);
  }
#else
  (void)cursor;
#endif
  if (syncObject && lock) m_ownLock = syncObject->Lock(INFINITE) ? 1 : 0;
}

CWaitCursorLock::~CWaitCursorLock() {
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32. Any wait happens with the lock still held.
  const DWORD shownFor = TickNow() - m_startTick;
  if (m_minShowTime && shownFor < m_minShowTime) Sleep(m_minShowTime - shownFor);
#ifdef _WIN32
  if (m_previousCursor) SetCursor(m_previousCursor);
#endif
  if (m_ownLock && m_syncObject) m_syncObject->Unlock();
  // The base class releases its own lock.
}
