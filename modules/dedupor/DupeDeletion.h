// Moving the files the user marked to the Recycle Bin, one at a time, with
// every outcome checked.
#ifndef MODULES_DEDUPOR_DUPEDELETION_H
#define MODULES_DEDUPOR_DUPEDELETION_H

#include "classlib/Core.h"
#include "classlib/Collections.h"

// Moves path to the Recycle Bin through the shell without questions or
// progress window (owner for the shell's own warnings: a file the bin
// cannot take is never destroyed without asking). TRUE only when the shell
// reports success, nothing was aborted and the file is gone. A path of
// MAX_PATH characters or more is refused: cut short it could name another
// file.
BOOL RecycleMarkedFile(HWND owner, const char* path);

// RecycleMarkedFile for each path; the number that failed.
int RecycleMarkedFiles(HWND owner, const CStringArray& paths);

// Tells the user how many files could not be deleted.
void ReportFailedDeletions(HWND owner, const char* title, int failed);

#endif  // MODULES_DEDUPOR_DUPEDELETION_H
