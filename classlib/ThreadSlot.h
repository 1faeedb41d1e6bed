// A per-thread pointer of the class layer in a TLS slot of its own. The
// slot is allocated when the object is made and freed when it is
// destroyed, so a library that the program loads and frees for each call
// gives its slots back at every unload. (Compiler-made thread-local
// variables would not: under MinGW they go through an emulation that takes
// a slot per load and keeps it.) A value set on a thread is that thread's
// alone; the slot reads null on a thread that set nothing and after the
// object is gone.
#ifndef CLASSLIB_THREADSLOT_H
#define CLASSLIB_THREADSLOT_H

#include <windows.h>

template <class T>
class CThreadSlot {
 public:
  CThreadSlot() : m_index(::TlsAlloc()) {}
  ~CThreadSlot() {
    const DWORD index = m_index;
    m_index = TLS_OUT_OF_INDEXES;
    if (index != TLS_OUT_OF_INDEXES) ::TlsFree(index);
  }
  CThreadSlot(const CThreadSlot&) = delete;
  CThreadSlot& operator=(const CThreadSlot&) = delete;

  T* Get() const { return m_index == TLS_OUT_OF_INDEXES ? NULL : (T*)::TlsGetValue(m_index); }
  void Set(T* value) {
    if (m_index != TLS_OUT_OF_INDEXES) ::TlsSetValue(m_index, (void*)value);
  }

 private:
  volatile DWORD m_index;
};

#endif  // CLASSLIB_THREADSLOT_H
