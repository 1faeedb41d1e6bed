// The note files of the notes folder: "note_NNNN.xml" (four digits), taken
// in name order at start; a new note gets the lowest free number.
#ifndef NOTES_NOTEFILES_H
#define NOTES_NOTEFILES_H

#include "classlib/Core.h"

class CDesktopNote;

// The paths of the note files in folder (which ends with a separator),
// sorted by name.
void ListNoteFiles(const char* folder, CStringArray& paths);

// The path of a new note file in folder: "note_NNNN.xml" with the lowest
// number from 1 whose file does not exist and that no path in taken names
// (compared without regard to case). Empty when all 9999 are used.
CString MakeNewNotePath(const char* folder, const CStringArray& taken);

// Loads every note file of folder into a new record appended to notes (the
// caller owns them); files that do not hold a note are skipped and left as
// they are. Returns the number of records added.
int LoadNoteRecords(const char* folder, CArray<CDesktopNote*, CDesktopNote*>& notes);

#endif  // NOTES_NOTEFILES_H
