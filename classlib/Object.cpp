/*
 * Defines the root class record and answers derivation queries by following base links until NULL.
 */
#include "classlib/Object.h"

const CRuntimeClass CObject::classCObject = {"CObject", NULL, NULL};

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* cls = this; cls != NULL; cls = cls->m_pBaseClass) {
    if (cls == base) return TRUE;
  }
  return FALSE;
}
