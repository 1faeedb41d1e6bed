// Seam (see engine/GenerationSeams.h): the off-screen HTML renderer is not
// part of this build. No client can be made, so no page is ever drawn: a
// web page gives no base picture and its generation fails.
#include "engine/GenerationSeams.h"

CSnapshotClient* CreateSnapshotClient() { return NULL; }

int SnapshotNavigateAndWait(CSnapshotClient*, const char*, unsigned, int* timedOut) {
  if (timedOut) *timedOut = 0;
  return 0;
}

int SnapshotCopy(CSnapshotClient*, HBITMAP*, int, int) { return 0; }
