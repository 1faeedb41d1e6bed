// CWaitCursorLock: a scoped lock that also shows a cursor while it lives,
// for long operations that the user should see as busy.
#include "classlib/Core.h"

#ifndef SUPPORT_WAITCURSORLOCK_H
#define SUPPORT_WAITCURSORLOCK_H

class CWaitCursorLock : public CSingleLock {
 public:
  // Cursor values for the constructor.
  enum { kKeepCursor = -1, kWaitCursor = 0 };

  // Locks syncObject (when given and lock is set) and shows the cursor:
  // kKeepCursor leaves it alone, kWaitCursor shows the system's wait cursor
  // and any other number the program's cursor resource of that number. The
  // object is locked twice by this thread (through this lock and through
  // the object itself), so it must be recursive, as critical sections are.
  CWaitCursorLock(CSyncObject* syncObject, BOOL lock, int cursor);
  // Waits out the minimum show time, restores the cursor it replaced and
  // releases each lock once.
  ~CWaitCursorLock();

  DWORD m_startTick;    // when the lock was built, in milliseconds
  DWORD m_minShowTime;  // the cursor stays at least this long (0: no wait)
  int m_ownLock;        // the object was also locked through itself
  CSyncObject* m_syncObject;
#ifdef _WIN32
  HCURSOR m_previousCursor;  // the cursor shown before, or null
#else
  void* m_previousCursor;
#endif
};

#endif  // SUPPORT_WAITCURSORLOCK_H
