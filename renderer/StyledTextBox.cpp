#include "renderer/StyledTextBox.h"

#include <vector>

#include "renderer/BoxComposer.h"
#include "renderer/BoxWorkBitmap.h"
#include "renderer/ImageSlot.h"
#include "renderer/RenderReport.h"
#include "renderer/SkinTiles.h"
#include "renderer/TextLines.h"
#include "renderer/TextStyle.h"
#include "support/BitmapCanvas.h"
#include "support/BitmapUtils.h"
#include "support/FileOps.h"
#include "support/TextBox.h"

namespace {

const COLORREF kSkinKey = RGB(255, 255, 255);
const int kWarnMarkerSize = 12;
// Free pixels between a clipped text and the marker's column.
const int kWarnMarkerGap = 2;
// Largest working bitmap of one box (a full 4K screen is 8.3 million).
const long long kMaxBoxPixels = 16LL * 1024 * 1024;

// The size of the background box (step 10 of the drawing).
SIZE MeasureBox(HDC dc, const CTextStyle& style, const RECT& rect, const CString& text,
                int options, int alignment) {
  SIZE box = {(LONG)((long long)rect.right - rect.left + style.backgroundXExpand),
              (LONG)((long long)rect.bottom - rect.top + style.backgroundYExpand)};
  if (style.HasHint("FULL-HEIGHT-BG") || style.textRectHeight > 0) return box;
  HDC measureDC = CreateCompatibleDC(dc);
  if (measureDC == NULL) return box;
  HGDIOBJ oldFont = SelectObject(measureDC, GetCurrentObject(dc, OBJ_FONT));
  RECT measured = {0, 0, box.cx, box.cy};
  DrawTextBox(measureDC, (const char*)text, &measured, NULL, 0, 0,
              (UINT)(options | kStyleMeasure), (UINT)(alignment | kAlignNoPrefix), 0);
  SelectObject(measureDC, oldFont);
  DeleteDC(measureDC);
  const long long height =
      (long long)measured.bottom - measured.top + style.borderTop + style.borderBottom;
  long long width = (long long)rect.right - rect.left;
  if (style.HasHint("FIT-TO-TEXT"))
    width = (long long)measured.right - measured.left + style.borderLeft + style.borderRight;
  box.cx = (LONG)width;
  box.cy = (LONG)height;
  return box;
}

// The skin picture's nine parts onto the working bitmap.
void DrawSkin(HDC work, CBitmap* picture, const CTextStyle& style, SIZE box) {
  const SIZE size = GetBitmapSize(picture);
  SkinLayout layout = {size.cx,           size.cy,           style.borderLeft, style.borderTop,
                       style.borderRight, style.borderBottom, box.cx,          box.cy};
  std::vector<SkinPiece> pieces;
  if (!ComputeSkinPieces(layout, &pieces))
    ReportElement("styled text box", 0, "skin middle left out: too many tiles");
  HDC pictureDC = CreateCompatibleDC(work);
  HGDIOBJ old = SelectObject(pictureDC, (HBITMAP)*picture);
  for (const SkinPiece& piece : pieces)
    TransparentBltCompat(work, piece.x, piece.y, piece.w, piece.h, pictureDC, piece.sourceX,
                         piece.sourceY, kSkinKey);
  SelectObject(pictureDC, old);
  DeleteDC(pictureDC);
}

void FrameBox(HDC work, SIZE box, COLORREF colour) {
  RECT frame = {0, 0, box.cx, box.cy};
  HBRUSH brush = CreateSolidBrush(colour);
  FrameRect(work, &frame, brush);
  DeleteObject(brush);
}

void BlendOnto(HDC dc, const RECT& rect, HDC work, SIZE box, int alpha) {
  if (alpha <= 0) return;  // nothing would change
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, (BYTE)alpha, 0};
  AlphaBlendCompat(dc, rect.left, rect.top, box.cx, box.cy, work, 0, 0, box.cx, box.cy, blend);
}

// Where the box's layers are drawn and how they reach the canvas: the
// work bitmap blended by the system, or composed in memory.
class CBoxTarget {
 public:
  virtual ~CBoxTarget() {}
  virtual HDC Work() = 0;
  virtual void CopyCanvas() = 0;
  virtual void FirstBlend(int alpha, const RECT& fill) = 0;
  virtual void SecondBlend(int alpha) = 0;
};

class CBlendedBox : public CBoxTarget {
 public:
  CBlendedBox(HDC dc, const RECT& rect, SIZE box) : m_dc(dc), m_rect(rect), m_box(box) {}
  BOOL Open() { return m_work.Open(m_dc, m_box.cx, m_box.cy); }
  HDC Work() override { return m_work.dc; }
  void CopyCanvas() override {
    BitBlt(m_work.dc, 0, 0, m_box.cx, m_box.cy, m_dc, m_rect.left, m_rect.top, SRCCOPY);
  }
  void FirstBlend(int alpha, const RECT&) override { BlendOnto(m_dc, m_rect, m_work.dc, m_box, alpha); }
  void SecondBlend(int alpha) override { BlendOnto(m_dc, m_rect, m_work.dc, m_box, alpha); }

 private:
  HDC m_dc;
  RECT m_rect;
  SIZE m_box;
  CBoxWorkBitmap m_work;
};

class CComposedBox : public CBoxTarget {
 public:
  BOOL Open(HDC dc, const RECT& rect, SIZE box) { return m_composer.Open(dc, rect, box); }
  HDC Work() override { return m_composer.work; }
  void CopyCanvas() override { m_composer.CopyCanvasToWork(); }
  void FirstBlend(int alpha, const RECT& fill) override { m_composer.KeepFirstBlend(alpha, fill); }
  void SecondBlend(int alpha) override { m_composer.Finish(alpha); }

 private:
  CBoxComposer m_composer;
};

// The fill, blended at the opacity, then skin and frame over it, the box
// blended once more (steps 11 to 15).
void DrawLayers(CBoxTarget& target, const CTextStyle& style, SIZE box, CBitmap* picture,
                COLORREF background, COLORREF textColour) {
  HDC work = target.Work();
  const BOOL noRect = style.HasHint("BG-NORECT");
  const int inset = style.backgroundRectOffsets;
  // The fill covers the whole box when it is not inset: no canvas copy needed.
  if (noRect || inset > 0) target.CopyCanvas();
  // opacity x 2.55 and x 1.785, truncated, in integers: exact in every build.
  int alpha = style.opacity * 255 / 100;
  if (!noRect) {
    RECT fill = {inset, inset, box.cx - inset, box.cy - inset};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(work, &fill, brush);
    DeleteObject(brush);
    target.FirstBlend(alpha, fill);
    alpha = style.opacity * 1785 / 1000;
  }
  if (picture != NULL) DrawSkin(work, picture, style, box);
  if ((picture == NULL && !noRect) || (picture != NULL && style.HasHint("BG-RECT") && !noRect))
    FrameBox(work, box, textColour);
  target.SecondBlend(alpha);
}

// Background, skin and frame. The skin picture is the caller's.
void DrawBackground(HDC dc, const RECT& rect, const CTextStyle& style, SIZE box,
                    CBitmap* picture, COLORREF background, COLORREF textColour) {
  if (box.cx <= 0 || box.cy <= 0) return;
  // Fully transparent: neither the fill nor the skin would show.
  if (style.opacity <= 0) return;
  if ((long long)box.cx * box.cy > kMaxBoxPixels) {
    ReportElement("styled text box", 0, "background box too large: left out");
    return;
  }
  CComposedBox composed;
  if (composed.Open(dc, rect, box)) {
    DrawLayers(composed, style, box, picture, background, textColour);
    return;
  }
  CBlendedBox blended(dc, rect, box);
  if (!blended.Open()) {
    ReportElement("styled text box", 0, "working bitmap could not be made: background left out");
    return;
  }
  DrawLayers(blended, style, box, picture, background, textColour);
}

// The picture at iconPath as a side x side icon at (x, y).
void DrawIconPicture(HDC dc, const char* path, int x, int y, int side) {
  CBitmap* picture = LoadSourceImage(path);
  if (picture == NULL) return;
  SIZE size = {side, side};
  HICON icon = BitmapToIcon(picture, &size, 1);
  if (icon != NULL) DrawIconEx(dc, x, y, icon, side, side, 0, NULL, DI_NORMAL);
  SafeDestroyIcon(&icon);
  FreeSourceImage(&picture);
}

void DrawIcon(HDC dc, const CTextStyle& style, const RECT& rect, const char* iconPath) {
  if (style.iconSize <= 0 || iconPath == NULL || !CheckPathExists(iconPath)) return;
  const int side = (int)(style.iconSize * 0.01 * 50);
  if (side <= 0) return;
  const long long width = (long long)rect.right - rect.left;
  const long long height = (long long)rect.bottom - rect.top;
  const int x = rect.left - side / 2 + (int)(width * style.iconXOffset * 0.01);
  const int y = rect.top - side / 2 + (int)(height * style.iconYOffset * 0.01);
  DrawIconPicture(dc, iconPath, x, y, side);
}

// How a text is written: colours, DrawTextBox options and format bits.
struct CTextPen {
  COLORREF text;
  COLORREF background;
  UINT options;
  UINT format;
};

// Widths measured in the font selected into the context.
class CContextMeasure : public ITextMeasure {
 public:
  explicit CContextMeasure(HDC dc) : m_dc(dc) {}
  int Width(const char* text, int length) override {
    SIZE size = {0, 0};
    if (length > 0) GetTextExtentPoint32A(m_dc, text, length, &size);
    return size.cx;
  }

 private:
  HDC m_dc;
};

int ParagraphStop(const CString& text, int from) {
  int stop = from;
  while (stop < text.GetLength() && text[stop] != '\r' && text[stop] != '\n') ++stop;
  return stop;
}

// The line laid out again in width pixels, so that it ends at a whole word
// before the marker's column: its length (0 when nothing fits).
int MarkerLineLength(const CString& text, const CTextLine& line, long long width,
                     ITextMeasure& measure) {
  if (width <= 0) return 0;
  int next;
  const int end =
      FirstLineEnd(text, line.start, ParagraphStop(text, line.start), (int)width, measure, &next);
  return end - line.start < line.length ? end - line.start : line.length;
}

// A text in an area of fixed height, laid out line by line: as many whole
// lines as the font's line height fits in the area, a one-line text always
// whole. With the clip marker the last line shown ends at a whole word
// before the marker's column. A text that fits takes the vertical
// alignment of verticalOptions; a cut one starts at the area's top.
// Returns the bottom of the lines shown; *cut tells whether anything of the
// text is not shown.
LONG DrawTextLines(HDC dc, const CString& text, const RECT& area, const CTextPen& pen,
                   int verticalOptions, BOOL marker, BOOL* cut) {
  *cut = FALSE;
  TEXTMETRICA metrics;
  if (!GetTextMetricsA(dc, &metrics) || metrics.tmHeight <= 0) return area.top;
  const long long lineHeight = metrics.tmHeight;
  const long long width = (long long)area.right - area.left;
  const long long height = (long long)area.bottom - area.top;
  CContextMeasure measure(dc);
  const CTextLayout layout = LayOutTextLines(
      text, width > 0 ? (int)width : 0, (pen.format & kAlignWordBreak) != 0, measure);
  const long long count = (long long)layout.lines.size();
  long long fitting = height > 0 ? height / lineHeight : 0;
  if (count == 1 && fitting == 0) fitting = 1;
  const long long shown = count < fitting ? count : fitting;
  *cut = shown < count || layout.shortened;
  long long top = area.top;
  const long long free = height - shown * lineHeight;
  if (!*cut && free > 0) {
    if (verticalOptions & kStyleVCentre) top += free / 2;
    else if (verticalOptions & kStyleBottom) top += free;
  }
  const UINT format = pen.format & ~(UINT)kAlignWordBreak;
  const long long narrow = width - kWarnMarkerSize - kWarnMarkerGap;
  for (long long i = 0; i < shown; ++i) {
    const CTextLine& line = layout.lines[(size_t)i];
    const BOOL markerLine = *cut && marker && i == shown - 1;
    const int length = markerLine ? MarkerLineLength(text, line, narrow, measure) : line.length;
    if (length <= 0) continue;
    RECT box = {area.left, (LONG)(top + i * lineHeight), area.right,
                (LONG)(top + (i + 1) * lineHeight)};
    if (markerLine) box.right = (LONG)(area.left + narrow);
    DrawTextBox(dc, (const char*)text.Mid(line.start, length), &box, NULL, pen.text,
                pen.background, pen.options, format, pen.background);
  }
  return (LONG)(top + shown * lineHeight);
}

// The "DDOWN" marker at the right edge of the text area, its bottom on the
// bottom of the lines shown (inside the area as far as it goes).
void DrawClipMarker(HDC dc, const RECT& area, LONG linesBottom) {
  CBitmap* marker = GetCachedSourceImage("DDOWN");
  if (marker == NULL) return;
  SIZE size = {kWarnMarkerSize, kWarnMarkerSize};
  HICON icon = BitmapToIcon(marker, &size, 1);
  if (icon == NULL) return;
  long long bottom = linesBottom;
  const long long lowest = (long long)area.top + kWarnMarkerSize;
  if (bottom < lowest) bottom = lowest < area.bottom ? lowest : area.bottom;
  DrawIconEx(dc, area.right - kWarnMarkerSize, (int)(bottom - kWarnMarkerSize), icon,
             kWarnMarkerSize, kWarnMarkerSize, 0, NULL, DI_NORMAL);
  SafeDestroyIcon(&icon);
}

}  // namespace

int DrawStyledTextBox(HDC dc, const char* skin, const char* styleName, RECT* rect, CString text,
                      int alignment, int verticalOptions, int* background, int* textColour,
                      RECT* borders, const char* iconPath) {
  if (dc == NULL || rect == NULL) return 1;
  CTextStyle style;
  ReadTextStyle(skin, styleName, &style);
  if (style.textWidth > 0) rect->right = (LONG)((long long)rect->left + style.textWidth);
  const RECT saved = *rect;

  COLORREF drawBackground = style.background;
  COLORREF drawText = style.textColour;
  if (background != NULL && textColour != NULL && *textColour != *background) {
    drawBackground = (COLORREF)*background;
    drawText = (COLORREF)*textColour;
  }
  if (background != NULL) *background = (int)style.background;
  if (textColour != NULL) *textColour = (int)style.textColour;
  if (borders != NULL) {
    borders->left = style.borderLeft;
    borders->top = style.borderTop;
    borders->right = style.borderRight;
    borders->bottom = style.borderBottom;
  }
  text = ApplyStyleText(style, text);

  HFONT font = NULL;
  HGDIOBJ oldFont = NULL;
  if (!style.font.IsEmpty()) {
    CString description = style.font;
    font = FontFromBracketDescriptor(description);
    oldFont = SelectObject(dc, font);
  }
  int options = StyleDrawingOptions(style, verticalOptions);
  alignment = StyleHorizontalAlignment(style, alignment);

  CBitmap* picture = NULL;
  const CString pictureBase = StyleSkinPictureBase(style, styleName);
  if (!pictureBase.IsEmpty()) picture = LoadImageByBaseName(pictureBase);
  const SIZE box = MeasureBox(dc, style, *rect, text, options, alignment);
  DrawBackground(dc, *rect, style, box, picture, drawBackground, drawText);
  FreeSourceImage(&picture);
  DrawIcon(dc, style, *rect, iconPath);

  RECT area = {(LONG)((long long)rect->left + style.borderLeft + style.textXOffset),
               (LONG)((long long)rect->top + style.borderTop + style.textYOffset),
               (LONG)((long long)rect->right - style.borderRight + style.textClipXOffset),
               (LONG)((long long)rect->bottom - style.borderBottom + style.textClipYOffset)};
  if (style.textRectHeight > 0) area.bottom = (LONG)((long long)area.top + style.textRectHeight);
  const BOOL keepsArea = style.HasHint("CLIP-TEXT") || style.textRectHeight > 0;
  if (!keepsArea) options |= kStyleFit;
  int format = alignment | kAlignNoPrefix;
  if (style.HasHint("WORD-WRAP")) format |= kAlignWordBreak;
  if (keepsArea && !text.IsEmpty()) {
    const UINT lineOptions = (UINT)(options & ~(kStyleVCentre | kStyleBottom));
    const CTextPen pen = {drawText, drawBackground, lineOptions, (UINT)format};
    BOOL cut = FALSE;
    const LONG linesBottom =
        DrawTextLines(dc, text, area, pen, options, style.warnClip != 0, &cut);
    if (style.warnClip != 0 && cut) DrawClipMarker(dc, area, linesBottom);
    // A one-line text shown whole below a lower area: the next box starts
    // under it.
    if (linesBottom > area.bottom) area.bottom = linesBottom;
  } else {
    const int tooTall = DrawTextBox(dc, (const char*)text, &area, NULL, drawText, drawBackground,
                                    (UINT)options, (UINT)format, drawBackground);
    if (style.warnClip != 0 && tooTall) DrawClipMarker(dc, area, area.bottom);
  }

  if (font != NULL) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  area.bottom = (LONG)((long long)area.bottom - style.textClipYOffset);
  *rect = saved;
  rect->top = (LONG)((long long)area.bottom + (style.limitBottomToText ? 0 : style.borderBottom));
  return 1;
}
