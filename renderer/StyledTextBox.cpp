#include "renderer/StyledTextBox.h"

#include <vector>

#include "renderer/BoxComposer.h"
#include "renderer/BoxWorkBitmap.h"
#include "renderer/ImageSlot.h"
#include "renderer/RenderReport.h"
#include "renderer/SkinTiles.h"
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

int TextHeight(HDC dc, const CString& text, UINT format, const RECT& area) {
  RECT measured = area;
  return DrawTextA(dc, (const char*)text, -1, &measured, format | DT_CALCRECT);
}

// The length of the longest start of text, cut before a blank or a line
// break, that fits in height at the area's width (0 when none does). Lines
// are broken greedily, so a shorter start fits whenever a longer one does.
int FittingStart(HDC dc, const CString& text, UINT format, const RECT& area, long long height) {
  std::vector<int> cuts;
  const int length = text.GetLength();
  for (int i = 1; i < length; ++i) {
    const char c = text[i];
    const char before = text[i - 1];
    if ((c == ' ' || c == '\r' || c == '\n') && before != ' ' && before != '\r' && before != '\n')
      cuts.push_back(i);
  }
  int low = 0, high = (int)cuts.size();  // cuts[0 .. low) fit
  while (low < high) {
    const int middle = (low + high) / 2;
    if (TextHeight(dc, text.Left(cuts[middle]), format, area) <= height) low = middle + 1;
    else high = middle;
  }
  return low == 0 ? 0 : cuts[low - 1];
}

// The text without the blanks and line breaks it starts with.
CString WithoutLeadingBreaks(const CString& text) {
  int start = 0;
  while (start < text.GetLength() &&
         (text[start] == ' ' || text[start] == '\r' || text[start] == '\n'))
    ++start;
  return text.Mid(start);
}

// A text taller than the area it keeps shows whole lines only: as many as
// the font's line height fits in the area. With the clip marker the last of
// them is shortened by the marker's column, so that the marker never covers
// a word. Returns the bottom of the lines shown.
LONG DrawWholeLines(HDC dc, const CString& text, const RECT& area, const CTextPen& pen,
                    BOOL marker) {
  TEXTMETRICA metrics;
  if (!GetTextMetricsA(dc, &metrics) || metrics.tmHeight <= 0) return area.top;
  const long long lineHeight = metrics.tmHeight;
  const long long height = (long long)area.bottom - area.top;
  const long long lines = height > 0 ? height / lineHeight : 0;
  if (lines == 0) return area.top;
  RECT shown = area;
  shown.bottom = (LONG)(area.top + lines * lineHeight);
  if (!marker) {
    DrawTextBox(dc, (const char*)text, &shown, NULL, pen.text, pen.background, pen.options,
                pen.format, pen.background);
    return shown.bottom;
  }
  RECT upper = shown;
  upper.bottom = (LONG)(shown.bottom - lineHeight);
  const int start =
      lines > 1 ? FittingStart(dc, text, pen.format, upper, (long long)upper.bottom - upper.top)
                : 0;
  if (start > 0)
    DrawTextBox(dc, (const char*)text.Left(start), &upper, NULL, pen.text, pen.background,
                pen.options, pen.format, pen.background);
  RECT last = shown;
  last.top = upper.bottom;
  const long long right = (long long)last.right - kWarnMarkerSize - kWarnMarkerGap;
  last.right = (LONG)(right > last.left ? right : last.left);
  const CString rest = WithoutLeadingBreaks(text.Mid(start));
  DrawTextBox(dc, (const char*)rest, &last, NULL, pen.text, pen.background, pen.options,
              pen.format, pen.background);
  return shown.bottom;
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
  const BOOL cut = keepsArea && !text.IsEmpty() &&
                  TextHeight(dc, text, (UINT)format, area) > (long long)area.bottom - area.top;
  if (cut) {
    // A text taller than its area starts at the area's top, whatever its
    // vertical alignment.
    const UINT lineOptions = (UINT)(options & ~(kStyleVCentre | kStyleBottom));
    const CTextPen pen = {drawText, drawBackground, lineOptions, (UINT)format};
    const LONG linesBottom = DrawWholeLines(dc, text, area, pen, style.warnClip != 0);
    if (style.warnClip != 0) DrawClipMarker(dc, area, linesBottom);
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
