// Seams: the functions that wallpaper generation and the desktop page call
// into parts of the program that are not in this build yet. Each is
// defined in a "...Seam.cpp" file of its own, does nothing that part would
// do and says so; the part that provides the real function replaces that
// file (same declaration) and drops it from engine/CMakeLists.txt. The
// off-screen HTML renderer's three functions below are provided for real
// (engine/HtmlSnapshot.cpp).
//
//   TemplateLayersSeam.cpp  ComposeTemplateLayers, ReadTemplateText
//                                                        template host and layers
//   TemplatePageSeam.cpp    BuildTemplatePage, GetDesktopPageTemplates
//                                                        template page
//   TemplateMacrosSeam.cpp  ExpandBasicMacros, ExpandTemplateMacros,
//                           FinishTemplateText, ApplyDesktopPageTags
//                                                        macro language
//   DesktopWindowsSeam.cpp  FindDesktopListView          desktop windows
#ifndef ENGINE_GENERATIONSEAMS_H
#define ENGINE_GENERATIONSEAMS_H

#include "classlib/Core.h"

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

// The whole layer sequence of the active templates on a wallpaper bitmap;
// always 1.
int ComposeTemplateLayers(HBITMAP* bitmap, int fillKind);
// The text of a template or clock page (its per-user configuration first,
// then the file); 1 when the text is not empty.
int ReadTemplateText(CString path, CString* text);

// Renders the page templates over the plain wallpaper into the request's
// result: 1 when no page template is active, non-zero when the page was
// placed, 0 when it could not be made.
int BuildTemplatePage(CRenderRequest& request);
// The expanded text of the Active Desktop templates; 0 no desktop page
// needed, 1 needed, 2 needed and the wallpaper picture itself not wanted.
int GetDesktopPageTemplates(CString& text);

// The macro language on a template text.
void ExpandBasicMacros(CString& text, int lateOnly);
void ExpandTemplateMacros(CString& text, const CRenderRequest* request);
void FinishTemplateText(CString& text, int keepSpecial);
// The desktop page's own tags; background receives the page's background
// image (featured unless a template names another).
void ApplyDesktopPageTags(CString& text, CString featured, CString& background);

// The desktop's icon list view, or null.
HWND FindDesktopListView();

#endif  // _WIN32

#endif  // ENGINE_GENERATIONSEAMS_H
