// The text element: its frame, and a text that names the style
// "TEXT-STYLE" drawn through the styled text box. Plain drawing (colours,
// margins, file paragraphs, subtitles) is not part of this build: such a
// text is reported and left out.
#include "renderer/Elements.h"

#include "renderer/ElementFrame.h"
#include "renderer/RenderReport.h"
#include "renderer/ScriptKeys.h"
#include "renderer/StyledTextBox.h"

void DrawTextElement(const CString& block, const CRenderPass& pass, int number) {
  const CString text = ReadTagValue(block, "<text-to-draw>", "</text-to-draw>");
  int opacity = 100;
  RECT rect;
  ReadElementFrame(block, &opacity, &rect, pass.host, text);
  if (block.Find("<TEXT-STYLE>") < 0) {
    ReportElement("text", number, "frame read; plain text drawing is not part of this build");
    return;
  }
  HDC dc = CreateCompatibleDC(pass.display);
  if (dc == NULL) {
    ReportElement("text", number, "no working context: skipped");
    return;
  }
  HGDIOBJ old = SelectObject(dc, pass.canvas);
  if (old == NULL) {
    ReportElement("text", number, "the canvas cannot be selected: skipped");
    DeleteDC(dc);
    return;
  }
  DrawStyledTextBox(dc, block, "TEXT-STYLE", &rect, text, 0, 0, NULL, NULL, NULL, NULL);
  SelectObject(dc, old);
  DeleteDC(dc);
}
