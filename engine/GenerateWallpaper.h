// Wallpaper generation: every wallpaper bitmap (for the desktop, for a
// preview, for a picture a template asks for) is made from one render
// request. The stages: the base picture (a blank canvas, a snapshot of a
// web page, or a loaded image), the composition by display mode, the fill
// to the desktop's size, and the templates. Nothing is saved or shown
// here except the plain background picture that the template page uses.
#include "classlib/Core.h"

#ifndef ENGINE_GENERATEWALLPAPER_H
#define ENGINE_GENERATEWALLPAPER_H

#ifdef _WIN32

class CRenderRequest;

// Fills the request: non-zero when a wallpaper was generated (in
// hResult); 0 for a null request, while another generation is in its
// first stages, after an HTML time-out and when the picture could not be
// loaded or composed.
int GenerateWallpaper(CRenderRequest* request);

// The time one wallpaper change may spend on the web, in ms: the
// Preferences' "Max processing time" ("dkrm-HTMLTimeout"), 1 to 9999
// seconds. A generation runs every fetch it makes (pictures by address,
// the templates' web pages) within one budget of that length
// (CFetchBudget); a generation inside another joins its budget.
DWORD GetWebTimeLimitMs();

// Tells the user that the picture at path cannot be loaded (unless the
// user asked not to be told again).
void ReportImageLoadFailure(const char* path);

// The base stages.
void MakeBlankBase(CRenderRequest* request);
int LoadImageBase(CRenderRequest* request);
int RenderHtmlBase(CRenderRequest* request);

// The plain picture that the template page lays behind its templates.
extern const char kTemplateBackgroundFile[];  // "wp_backgrnd.bmp"

#endif  // _WIN32

#endif  // ENGINE_GENERATEWALLPAPER_H
