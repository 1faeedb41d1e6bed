// Until the effects engine is built, an element with effects draws
// nothing: the report says so.
#include "renderer/ImageEffects.h"

#include "renderer/RenderReport.h"

int ApplyImageEffects(const char*, const char*, IHostServices*, HDC, HBITMAP, int, int, int, int,
                      HDC, HBITMAP) {
  ReportElement("image", 0, "effects are not part of this build: nothing drawn");
  return 0;
}
