// The template page (the page templates joined into one HTML page over the
// plain wallpaper and rendered into it) and the Active Desktop templates'
// text for the desktop page.
#ifndef ENGINE_TEMPLATEPAGE_H
#define ENGINE_TEMPLATEPAGE_H

#include "classlib/Core.h"

#ifdef _WIN32

class CRenderRequest;

// The fixed head and tail of the template page.
extern const char kTemplatePageHead[];
extern const char kTemplatePageTail[];

// The page text of the active page templates before expansion (head,
// sections, tail); empty when no page template is active.
CString JoinTemplatePage();

// Renders the page templates over the plain wallpaper into the request's
// result: 1 when no page template is active, non-zero when the page was
// placed, 0 when it could not be written, read back or rendered.
int BuildTemplatePage(CRenderRequest& request);

// The expanded text of the Active Desktop templates, gathered again only
// after templates or the active clock changed: 0 no desktop page needed,
// 1 needed, 2 needed and the wallpaper picture itself not wanted.
int GetDesktopPageTemplates(CString& text);

#endif  // _WIN32

#endif  // ENGINE_TEMPLATEPAGE_H
