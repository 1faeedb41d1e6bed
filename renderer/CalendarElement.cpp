// The calendar element. Until its drawing is built it reads its frame
// only, so that its zone is registered, and says so in the report.
#include "renderer/Elements.h"

#include "renderer/ElementFrame.h"
#include "renderer/RenderReport.h"

void DrawCalendarElement(const CString& block, const CRenderPass& pass, int number) {
  int opacity = 100;
  RECT rect;
  ReadElementFrame(block, &opacity, &rect, pass.host, NULL);
  ReportElement("calendar", number, "frame read; the calendar itself is not drawn by this build");
}
