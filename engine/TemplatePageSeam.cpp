// Seam (see engine/GenerationSeams.h): the template page is not part of
// this build. No page can be built, so the wallpaper stays as composed;
// no Active Desktop template text is gathered, and a desktop page is
// needed only for a chosen clock.
#include "engine/GenerationSeams.h"

#include "engine/AppSettings.h"

int BuildTemplatePage(CRenderRequest&) { return 0; }

int GetDesktopPageTemplates(CString& text) {
  text.Empty();
  const BOOL clockShown =
      !objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS).IsEmpty() &&
      objSettings.m_clockSuppressed == 0;
  return clockShown ? 1 : 0;
}
