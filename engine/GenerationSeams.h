// Seams: the functions that wallpaper generation and the desktop page call
// into parts of the program that are not in this build yet. Each is
// defined in a "...Seam.cpp" file of its own, does nothing that part would
// do and says so; the part that provides the real function replaces that
// file (same declaration) and drops it from engine/CMakeLists.txt. The
// off-screen HTML renderer's three functions below are provided for real
// (engine/HtmlSnapshot.cpp).
#ifndef ENGINE_GENERATIONSEAMS_H
#define ENGINE_GENERATIONSEAMS_H

#include "classlib/Core.h"

// Provided for real: the desktop windows, the template host and layers,
// the template page and the macro language.
#include "engine/DesktopWindows.h"
#include "engine/TemplateHost.h"
#include "engine/TemplateLayers.h"
#include "engine/TemplateMacros.h"
#include "engine/TemplatePage.h"

#ifdef _WIN32

class CRenderRequest;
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

#endif  // ENGINE_GENERATIONSEAMS_H
