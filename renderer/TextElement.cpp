// The text element: a text of the template or a random paragraph of a
// UTF-16 file, cut and rewritten by its pairs and transforms, drawn
// through the style "TEXT-STYLE" or plainly (colours, margins, shadow,
// font, a framed semi-transparent box, a first line of its own), with an
// optional subtitle box above it.
#include "renderer/Elements.h"

#include <stdlib.h>

#include <string>

#include "renderer/CalendarLayout.h"
#include "renderer/CanvasContext.h"
#include "renderer/ElementFrame.h"
#include "renderer/FileBytes.h"
#include "renderer/ImageSlot.h"
#include "renderer/RenderReport.h"
#include "renderer/ScriptKeys.h"
#include "renderer/StyledTextBox.h"
#include "renderer/TextFitting.h"
#include "renderer/TextStyle.h"
#include "renderer/TextTransforms.h"
#include "support/BitmapCanvas.h"
#include "support/BitmapUtils.h"
#include "support/TextBox.h"
#include "support/TextHelpers.h"

namespace {

// Largest working bitmap of one box (a full 4K screen is 8.3 million).
const long long kMaxBoxPixels = 16LL * 1024 * 1024;

// A random paragraph of the UTF-16 file at path; FALSE when there is none.
BOOL ReadFileParagraph(const CString& path, std::u16string* paragraph) {
  BYTE* buffer = NULL;
  ReadFileBytes(path, &buffer);
  if (buffer == NULL) return FALSE;
  const char16_t* units = (const char16_t*)buffer;
  const int count = CountTextUnits(units);
  const BOOL found = CutParagraph(units, ParagraphPoint(RandomInRange(-20, count)), paragraph);
  free(buffer);
  return found;
}

// The canvas's size, read from the bitmap selected into dc.
SIZE CanvasSize(HDC dc) { return GetBitmapHandleSize((HBITMAP)GetCurrentObject(dc, OBJ_BITMAP)); }

// The framed box behind the text: its visible part (inside the canvas)
// starts as the canvas, is filled unless "NOBG", framed in the text
// colour and blended back with alpha.
void DrawFramedBox(HDC dc, const RECT& rect, const CPlainTextSettings& s, int alpha, int number) {
  const SIZE canvas = CanvasSize(dc);
  RECT bounds = {0, 0, canvas.cx, canvas.cy};
  RECT visible;
  if (!IntersectRect(&visible, &rect, &bounds)) return;
  const int w = visible.right - visible.left;
  const int h = visible.bottom - visible.top;
  if ((long long)w * h > kMaxBoxPixels) {
    ReportElement("text", number, "box too large: left out");
    return;
  }
  HDC work = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
  if (work == NULL || bitmap == NULL) {
    ReportElement("text", number, "working bitmap could not be made: box left out");
    if (work != NULL) DeleteDC(work);
    if (bitmap != NULL) DeleteObject(bitmap);
    return;
  }
  HGDIOBJ old = SelectObject(work, bitmap);
  BitBlt(work, 0, 0, w, h, dc, visible.left, visible.top, SRCCOPY);
  RECT box = {(LONG)((long long)rect.left - visible.left), (LONG)((long long)rect.top - visible.top),
              (LONG)((long long)rect.right - visible.left),
              (LONG)((long long)rect.bottom - visible.top)};
  if (!s.noBackground) {
    RECT fill = {0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(s.background);
    FillRect(work, &fill, brush);
    DeleteObject(brush);
  }
  HBRUSH frame = CreateSolidBrush(s.textColour);
  FrameRect(work, &box, frame);
  DeleteObject(frame);
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, (BYTE)alpha, 0};
  AlphaBlendCompat(dc, visible.left, visible.top, w, h, work, 0, 0, w, h, blend);
  SelectObject(work, old);
  DeleteDC(work);
  DeleteObject(bitmap);
}

void DrawPlainText(HDC dc, const char* block, RECT rect, const CString& text,
                   const std::u16string& paragraph, BOOL hasParagraph, int opacity, int number) {
  CPlainTextSettings s;
  ReadPlainTextSettings(block, &s);
  const int alpha = opacity * 255 / 100;
  if (s.border != 0) DrawFramedBox(dc, rect, s, alpha, number);
  rect.left = SaturatedAdd(rect.left, s.margins.left);
  rect.top = SaturatedAdd(rect.top, s.margins.top);
  rect.right = SaturatedAdd(rect.right, -s.margins.right);
  rect.bottom = SaturatedAdd(rect.bottom, -s.margins.bottom);

  HFONT font = NULL;
  HGDIOBJ oldFont = NULL;
  if (!s.font.IsEmpty()) {
    CString description = s.font;
    font = FontFromBracketDescriptor(description);
    oldFont = SelectObject(dc, font);
  }
  const int mixed = s.border != 0 ? kStyleMixedColour : 0;
  const UINT format = (UINT)(s.alignment | kAlignWordBreak | kAlignNoPrefix);
  std::u16string rest = paragraph;
  if (hasParagraph && !s.redlineFont.IsEmpty()) {
    std::u16string first;
    SplitFirstLine(paragraph, &first, &rest);
    CString description = s.redlineFont;
    HFONT lineFont = FontFromBracketDescriptor(description);
    HGDIOBJ previous = SelectObject(dc, lineFont);
    RECT line = rect;
    const int options = (s.verticalOptions & ~(kStyleVCentre | kStyleBottom)) | mixed |
                        s.shadowOptions | kStyleFit | kStyleWide;
    DrawTextBox(dc, first.c_str(), &line, NULL, s.redlineColour, s.background, (UINT)options,
                format, s.background);
    SelectObject(dc, previous);
    DeleteObject(lineFont);
    rect.top = line.bottom;
  }
  UINT options =
      (UINT)(s.verticalOptions | s.shadowOptions | mixed | (hasParagraph ? kStyleWide : 0));
  const void* drawn = hasParagraph ? (const void*)rest.c_str() : (const void*)(const char*)text;
  // A text too big for its box is drawn smaller rather than cut.
  HGDIOBJ unfitted = NULL;
  HFONT fitted = FitTextToArea(dc, drawn, hasParagraph, &rect, format, &options, &unfitted);
  DrawTextBox(dc, drawn, &rect, NULL, s.textColour, s.background, options, format, s.background);
  if (fitted != NULL) {
    SelectObject(dc, unfitted);
    DeleteObject(fitted);
  }
  if (font != NULL) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
}

}  // namespace

void DrawTextElement(const CString& block, const CRenderPass& pass, int number) {
  const CString subtitle = ReadTagPair(block, "<SUBTITLE>", "</SUBTITLE>");
  CString text = ReadTagValue(block, "<text-to-draw>", "</text-to-draw>");
  std::u16string paragraph;
  BOOL hasParagraph = FALSE;
  if (text.IsEmpty()) {
    const CString path = ReadTagValue(block, "<textline-from-ufile>", "</textline-from-ufile>");
    if (!path.IsEmpty()) {
      hasParagraph = ReadFileParagraph(path, &paragraph);
      if (!hasParagraph) ReportElement("text", number, "no paragraph in the text file");
    }
  }
  ApplyTextPairs(block, text);
  ApplyTextTransforms(block, text);

  int opacity = 100;
  RECT rect;
  // The text goes into the zone as its tooltip escaped, so that it cannot
  // end the tooltip early.
  ReadElementFrame(block, &opacity, &rect, pass.host, EscapeZoneText(text));
  const RECT frame = rect;
  const CCanvasContext context(pass, "text", number);
  if (context.dc == NULL) return;
  HDC dc = context.dc;
  if (block.Find("<TEXT-STYLE>") >= 0)
    DrawStyledTextBox(dc, block, "TEXT-STYLE", &rect, text, 0, 0, NULL, NULL, NULL, NULL);
  else
    DrawPlainText(dc, block, rect, text, paragraph, hasParagraph, opacity, number);
  if (!subtitle.IsEmpty()) {
    RECT box = SubtitleRect(frame);
    const char* style = block.Find("<SUBTITLE-STYLE>") >= 0 ? "SUBTITLE-STYLE" : NULL;
    DrawStyledTextBox(dc, subtitle + block, style, &box, SubtitleText(subtitle), 0, 0, NULL, NULL,
                      NULL, NULL);
  }
}
