// The off-screen HTML renderer as wallpaper generation, the template
// page and the desktop page use it (engine/HtmlSnapshot.cpp): a client
// with its own renderer thread, a navigation that waits for the page, and
// a copy of the snapshot at the size wanted.
#ifndef ENGINE_SNAPSHOTCLIENT_H
#define ENGINE_SNAPSHOTCLIENT_H

#include "classlib/Core.h"

#ifdef _WIN32

class CSnapshotClient;

// The off-screen HTML renderer's client: a new one (which starts its
// thread), or null when none can be made.
CSnapshotClient* CreateSnapshotClient();
// Navigates to page and waits up to timeoutMs: 1 when a snapshot was
// waited for (completed, or timed out: *timedOut), 0 when HTML is switched
// off or the browser could not be used.
int SnapshotNavigateAndWait(CSnapshotClient* client, const char* page, unsigned timeoutMs,
                            int* timedOut);
// Replaces *out by a copy of the snapshot at width x height; 0 when there
// is none.
int SnapshotCopy(CSnapshotClient* client, HBITMAP* out, int width, int height);

#endif  // _WIN32

#endif  // ENGINE_SNAPSHOTCLIENT_H
