// The start-up clean-up of the temporary files that the whole-file writer
// (WholeFileWrite.h) leaves behind when its process is ended while it
// writes.
#ifndef SUPPORT_STALETEMPORARIES_H
#define SUPPORT_STALETEMPORARIES_H

#include "classlib/Core.h"

// What one clean-up did.
struct CTemporaryCleanup {
  int removed;    // temporaries deleted
  int recovered;  // complete temporaries put in place of a missing target
  int kept;       // temporaries of a process that still runs
};

// Walks folder (ending with a separator) and its subfolders for files named
// as the whole-file writer names its temporaries, and nothing else. A
// temporary whose process still runs (not this one) and that was written
// to within the last ten minutes is kept: another instance may be saving.
// Every other one is stale: a complete one ("~dk1f_3=name.tmp") whose
// target is missing from its folder is renamed to that target, any other
// is deleted.
CTemporaryCleanup CleanStaleTemporaries(const char* folder);

#endif  // SUPPORT_STALETEMPORARIES_H
