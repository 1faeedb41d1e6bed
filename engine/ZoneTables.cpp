#include "engine/ZoneTables.h"

#include "engine/AppSettings.h"

namespace {

CCriticalSection& ZoneTablesLock() {
  static CCriticalSection lock;
  return lock;
}

}  // namespace

void AddZoneEntry(const RECT& rect, const char* action) {
  CSingleLock hold(&ZoneTablesLock(), TRUE);
  objSettings.m_zoneRects.Add(CRect(rect));
  objSettings.m_zoneActions.Add(action ? action : "");
}

void CopyZoneTables(CArray<CRect, const CRect&>& rects, CStringArray& actions) {
  CSingleLock hold(&ZoneTablesLock(), TRUE);
  rects.RemoveAll();
  actions.RemoveAll();
  const int count = (int)objSettings.m_zoneRects.GetSize();
  for (int i = 0; i < count && i < (int)objSettings.m_zoneActions.GetSize(); ++i) {
    rects.Add(objSettings.m_zoneRects[i]);
    actions.Add(objSettings.m_zoneActions[i]);
  }
}

void ClearZoneTables() {
  CSingleLock hold(&ZoneTablesLock(), TRUE);
  objSettings.m_zoneRects.RemoveAll();
  objSettings.m_zoneActions.RemoveAll();
}

int GetZoneCount() {
  CSingleLock hold(&ZoneTablesLock(), TRUE);
  return (int)objSettings.m_zoneRects.GetSize();
}
