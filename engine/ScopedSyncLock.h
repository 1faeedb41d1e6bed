// CScopedSyncLock: holds a synchronisation object locked (waiting as long
// as it takes) for the lifetime of the guard. Used with the settings
// object's theme-edit and generation locks.
#ifndef ENGINE_SCOPEDSYNCLOCK_H
#define ENGINE_SCOPEDSYNCLOCK_H

#include "classlib/Core.h"

class CScopedSyncLock {
 public:
  explicit CScopedSyncLock(CSyncObject* object) : m_pObject(object) {
    if (m_pObject) m_pObject->Lock(INFINITE);
  }
  ~CScopedSyncLock() {
    if (m_pObject) m_pObject->Unlock();
  }

 private:
  CScopedSyncLock(const CScopedSyncLock&) = delete;
  CScopedSyncLock& operator=(const CScopedSyncLock&) = delete;

  CSyncObject* m_pObject;
};

#endif  // ENGINE_SCOPEDSYNCLOCK_H
