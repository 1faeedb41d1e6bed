// The note window's history lists (custom icons, backgrounds and fonts):
// the newest first, no value twice, at most the settings' length.
#ifndef NOTES_NOTEHISTORY_H
#define NOTES_NOTEHISTORY_H

#include "classlib/Core.h"

// A list never holds more than this many entries, whatever the setting:
// the note menu's id ranges of the lists are this long.
enum { kMaxNoteHistory = 100 };

// Puts value at the front of history unless an entry equals it exactly
// (case-sensitive; an existing entry keeps its place), then cuts the list
// to maxLength (at most kMaxNoteHistory). An empty value is not added.
void AddToNoteHistory(CStringArray& history, const char* value, DWORD maxLength);

#endif  // NOTES_NOTEHISTORY_H
