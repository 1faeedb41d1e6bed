// Seam (see engine/GenerationSeams.h): the macro language is not part of
// this build. Texts are left as they are; a desktop page keeps the
// featured picture as its background.
#include "engine/GenerationSeams.h"

void ExpandBasicMacros(CString&, int) {}

void ExpandTemplateMacros(CString&, const CRenderRequest*) {}

void FinishTemplateText(CString&, int) {}

void ApplyDesktopPageTags(CString&, CString featured, CString& background) {
  background = featured;
}
