// Temporary wrapper objects of the class layer (inside the layer only).
//
// FromHandle of a window, DC, GDI object, menu or image list that no
// permanent object owns makes a wrapper that lives in a per-thread table
// until the thread's message loop is idle (AfxDeleteTempObjects). The
// wrapper is detached before it is deleted, so the handle is never freed.
#include "classlib/Core.h"

#ifndef CLASSLIB_TEMPOBJECTS_H
#define CLASSLIB_TEMPOBJECTS_H

namespace classlib_detail {

typedef void (*TempDestroyFn)(void* object);

void* FindTempObject(const void* kind, const void* handle);
void AddTempObject(const void* kind, const void* handle, void* object, TempDestroyFn destroy);

template <class T>
struct TempKind {
  static char tag;
  static void Destroy(void* object) {
    T* wrapper = static_cast<T*>(object);
    wrapper->Detach();
    delete wrapper;
  }
};
template <class T>
char TempKind<T>::tag;

// The temporary T for handle (made on first use); null for a null handle.
// set stores the handle into a new wrapper without taking ownership.
template <class T, class H>
T* TempFromHandle(H handle, void (*set)(T* wrapper, H handle)) {
  if (handle == NULL) return NULL;
  void* found = FindTempObject(&TempKind<T>::tag, (const void*)handle);
  if (found != NULL) return static_cast<T*>(found);
  T* wrapper = new T;
  set(wrapper, handle);
  AddTempObject(&TempKind<T>::tag, (const void*)handle, wrapper, &TempKind<T>::Destroy);
  return wrapper;
}

}  // namespace classlib_detail

#endif  // CLASSLIB_TEMPOBJECTS_H
