// CObject and run-time class information.
//
// A class that wants its name known at run time, or wants to be created
// from its class record (user-interface threads started through
// AfxBeginThread), declares DECLARE_DYNAMIC or DECLARE_DYNCREATE in its body
// and the matching IMPLEMENT_ macro in its source file.
#include "classlib/Core.h"

#ifndef CLASSLIB_OBJECT_H
#define CLASSLIB_OBJECT_H

class CObject;

struct CRuntimeClass {
  const char* m_lpszClassName;
  const CRuntimeClass* m_pBaseClass;
  CObject* (*m_pfnCreateObject)();  // null for classes that cannot be made

  CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : NULL; }
  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
 public:
  static const CRuntimeClass classCObject;

  virtual ~CObject() {}
  virtual const CRuntimeClass* GetRuntimeClass() const { return &classCObject; }
  BOOL IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

 protected:
  CObject() {}
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)                     \
 public:                                          \
  static const CRuntimeClass class##name;         \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name) \
  DECLARE_DYNAMIC(name)         \
  static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(name, base)                                           \
  const CRuntimeClass name::class##name = {#name, RUNTIME_CLASS(base), NULL};  \
  const CRuntimeClass* name::GetRuntimeClass() const { return &name::class##name; }

#define IMPLEMENT_DYNCREATE(name, base)                                                    \
  CObject* name::CreateObject() { return new name; }                                       \
  const CRuntimeClass name::class##name = {#name, RUNTIME_CLASS(base), name::CreateObject}; \
  const CRuntimeClass* name::GetRuntimeClass() const { return &name::class##name; }

#endif  // CLASSLIB_OBJECT_H
