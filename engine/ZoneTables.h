// The active-zone tables of the settings object (zone rectangles in
// wallpaper coordinates and their action texts, entry i of both being one
// zone). They have a lock of their own, held only while they are cleared,
// added to or copied, so a zone action that runs from a copy never blocks
// a generation that registers the zones of a new wallpaper.
#ifndef ENGINE_ZONETABLES_H
#define ENGINE_ZONETABLES_H

#include "classlib/Core.h"

#ifdef _WIN32

// The tables' own lock (for code that works on both tables at once, such
// as the zones file).
CCriticalSection& GetZoneTablesLock();

// Empties both tables (before every layer pass).
void ClearZoneTables();
// Appends one zone; a null rectangle or action adds nothing.
void AddZoneToTables(const RECT* rectangle, const char* action);
// Copies both tables (for the hit test and for saving).
void CopyZoneTables(CArray<CRect, const CRect&>& rectangles, CStringArray& actions);
// The number of zones.
int GetZoneCount();

#endif  // _WIN32

#endif  // ENGINE_ZONETABLES_H
