// The list of desktop clock pages: HTML files found in the program's
// "Clocks" folder and in an additional folder that the user may choose.
// The settings object keeps two parallel lists, clock titles and clock
// files; the same index names the same clock in both.
#ifndef ENGINE_CLOCKPAGES_H
#define ENGINE_CLOCKPAGES_H

#include "classlib/Core.h"

// Most pages taken from one folder.
enum { kMaxClockPagesPerFolder = 100 };

// Adds the clock pages of folder (ending with a separator), its subfolders
// included, to titles and files: the first 100 "*.html" files in path
// order, leaving out the program's own pages "Dekorama-Wallpaper.html" and
// "current_wp.html" and pages that files already lists. A page's title is
// the text of its "<TITLE>" (or "<title>") element, else its file name
// without extension. An empty or missing folder adds nothing. Returns the
// number of clocks added.
int AddClocksFromFolder(const char* folder, CStringArray& titles, CStringArray& files);

// The files that go with a clock page when it is deleted: the other files
// of the page's folder whose names are the page's name without extension
// followed by "." or "_" ("blue.swf" and "blue_old.html" beside
// "blue.html", not "bluebird.jpg"), compared without regard to case. A page
// whose name without extension is empty has none. Returns their number.
int ListClockCompanionFiles(const char* pagePath, CStringArray& out);

#ifdef _WIN32
// Asks, then deletes the page of the active clock and its companion files
// and removes the clock from the lists of objSettings; afterwards no clock
// is active. Nothing happens when no single clock is active ("Random clock"
// names none).
void DeleteSelectedClock();
#endif

#endif  // ENGINE_CLOCKPAGES_H
