// The active zones of objSettings (m_zoneRects and m_zoneActions) are
// filled by renderers on the generating thread and read by the tray
// window's hit test on the main thread. Both sides go through these calls,
// which hold one lock only for the add, the copy or the clearing; the
// reader walks its own copy.
#ifndef ENGINE_ZONETABLES_H
#define ENGINE_ZONETABLES_H

#include "classlib/Core.h"

#ifdef _WIN32

// Appends one zone: the rectangle and a copy of its action text.
void AddZoneEntry(const RECT& rect, const char* action);
// Copies both tables, index for index.
void CopyZoneTables(CArray<CRect, const CRect&>& rects, CStringArray& actions);
// Empties both tables.
void ClearZoneTables();
// The number of zones.
int GetZoneCount();

#endif  // _WIN32

#endif  // ENGINE_ZONETABLES_H
