#include "engine/ZoneTables.h"

#include "engine/AppSettings.h"

CCriticalSection& GetZoneTablesLock() {
  // Never destroyed: the settings object, made before it and destroyed
  // after it, saves the zones from its destructor when the program ends
  // before its tray window saved them.
  static CCriticalSection* lock = new CCriticalSection;
  return *lock;
}

void ClearZoneTables() {
  CSingleLock lock(&GetZoneTablesLock(), TRUE);
  objSettings.m_zoneRects.RemoveAll();
  objSettings.m_zoneActions.RemoveAll();
}

void AddZoneToTables(const RECT* rectangle, const char* action) {
  if (rectangle == NULL || action == NULL) return;
  CSingleLock lock(&GetZoneTablesLock(), TRUE);
  objSettings.m_zoneRects.Add(CRect(*rectangle));
  objSettings.m_zoneActions.Add(CString(action));
}

void CopyZoneTables(CArray<CRect, const CRect&>& rectangles, CStringArray& actions) {
  CSingleLock lock(&GetZoneTablesLock(), TRUE);
  rectangles.RemoveAll();
  actions.RemoveAll();
  const int count = objSettings.m_zoneRects.GetSize() < objSettings.m_zoneActions.GetSize()
                        ? objSettings.m_zoneRects.GetSize()
                        : objSettings.m_zoneActions.GetSize();
  for (int i = 0; i < count; ++i) {
    rectangles.Add(objSettings.m_zoneRects[i]);
    actions.Add(objSettings.m_zoneActions[i]);
  }
}

int GetZoneCount() {
  CSingleLock lock(&GetZoneTablesLock(), TRUE);
  return objSettings.m_zoneRects.GetSize();
}
