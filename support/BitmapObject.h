// The GDI object wrappers that the image code hands around: CGdiObject owns
// one GDI handle and deletes it with itself; CBitmap is its bitmap form.
// They follow the class layer's conventions (m_hObject, Attach, Detach,
// GetSafeHandle) so that the layer's own GDI wrappers can take their place.
#include "classlib/Core.h"

#ifndef SUPPORT_BITMAPOBJECT_H
#define SUPPORT_BITMAPOBJECT_H

#ifdef _WIN32

class CGdiObject {
 public:
  CGdiObject() : m_hObject(NULL) {}
  virtual ~CGdiObject() { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  // Takes ownership of handle; FALSE when one is held already or handle is null.
  BOOL Attach(HGDIOBJ handle) {
    if (m_hObject != NULL || handle == NULL) return FALSE;
    m_hObject = handle;
    return TRUE;
  }
  // Gives the handle up without deleting it.
  HGDIOBJ Detach() {
    HGDIOBJ handle = m_hObject;
    m_hObject = NULL;
    return handle;
  }
  BOOL DeleteObject() {
    if (m_hObject == NULL) return FALSE;
    BOOL done = ::DeleteObject(Detach());
    return done;
  }
  int GetObject(int size, void* buffer) const {
    return m_hObject ? ::GetObjectA(m_hObject, size, buffer) : 0;
  }

  HGDIOBJ m_hObject;
};

class CBitmap : public CGdiObject {
 public:
  operator HBITMAP() const { return (HBITMAP)m_hObject; }
  int GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }
};

#endif  // _WIN32

#endif  // SUPPORT_BITMAPOBJECT_H
