// Seam (see engine/GenerationSeams.h): the template host and its layers
// are not part of this build. No layer is drawn on the wallpaper; a clock
// page is read as its file stands, without a per-user configuration.
#include "engine/GenerationSeams.h"

#include "support/FileOps.h"

int ComposeTemplateLayers(HBITMAP*, int) { return 1; }

int ReadTemplateText(CString path, CString* text) {
  if (text == NULL) return 0;
  CString content;
  if (!ReadFileToString(path, content)) return 0;
  content.TrimLeft();
  *text = content;
  return text->IsEmpty() ? 0 : 1;
}
