/*
 * Turns the keys of a skin text into a CTextStyle, and that style into what the drawing code
 * needs: the final text, option and alignment bits, and the base name of the background picture.
 * ReadTextStyle comes first, because the number fields have no value until it fills them. The
 * other functions leave the style unchanged and combine it with the caller's own text or bits,
 * which stand where the style says nothing.
 */
#include "renderer/TextStyle.h"

#include <string.h>

#include "renderer/ScriptKeys.h"

namespace {

// Widths beyond this are no borders any picture has; they would only make
// the skin arithmetic leave the int range.
const int kMaxBorder = 100000;

int LimitBorder(int value) {
  if (value < 0) return 0;
  return value > kMaxBorder ? kMaxBorder : value;
}

// A side's own key wins whenever it has a value, even 0: with a common border of 10 and a top
// border of 0, only the top has none.
int BorderOr(const char* text, const char* key, int common) {
  const CString value = ReadKeyValue(text, key);
  return value.IsEmpty() ? common : LimitBorder(ParseScriptNumber(value));
}

// The separator is kept, so a file name can be appended directly: "C:\skins\main.bmp" gives
// "C:\skins\". A path without any separator is returned whole.
CString FolderOfSkinPath(CString path) {
  if (path.IsEmpty()) return path;
  const char last = path[path.GetLength() - 1];
  if (last == '\\' || last == '/') return path;
  int cut = path.ReverseFind('\\');
  if (cut < 0) cut = path.ReverseFind('/');
  if (cut < 0) return path;
  return path.Left(cut + 1);
}

}  // namespace

// The word is found anywhere in the hints, also inside a longer word, and its case matters.
BOOL CTextStyle::HasHint(const char* word) const { return hints.Find(word) >= 0; }

void ReadTextStyle(const char* skin, const char* styleName, CTextStyle* style) {
  if (style == NULL) return;
  if (skin == NULL) skin = "";
  // The folder is read from the whole skin, so a named style block need not repeat it.
  style->skinFolder = FolderOfSkinPath(ReadKeyValue(skin, "IMAGES:("));
  if (styleName != NULL && *styleName != 0) {
    const CString name(styleName);
    style->styleText = ReadTagPair(skin, "<" + name + ">", "</" + name + ">");
    style->styleText += ReadTagPair(skin, "<SPECIAL-ADDON>", "</SPECIAL-ADDON>");
  } else {
    style->styleText = skin;
  }
  // This points into styleText, so it is taken after the last append and styleText must not change
  // while the keys are read.
  const char* text = style->styleText;
  style->textWidth = ReadKeyNumber(text, "TEXT-WIDTH:(");
  style->background = ReadKeyColour(text, "BG-COLOR:(");
  style->textColour = ReadKeyColour(text, "TEXT-COLOR:(");
  const int common = LimitBorder(ReadKeyNumber(text, "IMAGE-BORDERS:("));
  style->borderTop = BorderOr(text, "IMAGE-TBORDER:(", common);
  style->borderBottom = BorderOr(text, "IMAGE-BBORDER:(", common);
  style->borderLeft = BorderOr(text, "IMAGE-LBORDER:(", common);
  style->borderRight = BorderOr(text, "IMAGE-RBORDER:(", common);
  int opacity = ReadKeyNumber(text, "OPACITY:(");
  style->opacity = opacity < 0 ? 0 : (opacity > 100 ? 100 : opacity);
  style->warnClip = ReadKeyNumber(text, "WARN-CLIP:(");
  style->hints = ReadKeyValue(text, "HINTS:(");
  style->font = ReadKeyValue(text, "FONT:(");
  style->substitute = ReadKeyLineValue(text, "TEXT-SUBSTITUTE:(");
  style->concatenate = ReadKeyLineValue(text, "TEXT-CONCATE:(");
  style->iconSize = ReadKeyNumber(text, "ICON-SIZE:(");
  style->iconXOffset = ReadKeyNumber(text, "ICON-X-OFFSET:(");
  style->iconYOffset = ReadKeyNumber(text, "ICON-Y-OFFSET:(");
  style->shadow = ReadKeyValue(text, "SHADOW:(");
  style->border = ReadKeyNumber(text, "BORDER:(");
  style->horizontalAlign = ReadKeyValue(text, "HALIGN:(");
  style->verticalAlign = ReadKeyValue(text, "VALIGN:(");
  style->backgroundImage = ReadKeyValue(text, "BG-IMAGE:(");
  style->backgroundXExpand = ReadKeyNumber(text, "BG-X-EXPAND:(");
  style->backgroundYExpand = ReadKeyNumber(text, "BG-Y-EXPAND:(");
  style->textRectHeight = ReadKeyNumber(text, "TEXT-RECT-HEIGHT:(");
  style->backgroundRectOffsets = ReadKeyNumber(text, "BG-RECT-OFFSETS:(");
  style->textXOffset = ReadKeyNumber(text, "TEXT-X-OFFSET:(");
  style->textYOffset = ReadKeyNumber(text, "TEXT-Y-OFFSET:(");
  style->textClipXOffset = ReadKeyNumber(text, "TEXT-CLIPX-OFFSET:(");
  style->textClipYOffset = ReadKeyNumber(text, "TEXT-CLIPY-OFFSET:(");
  style->limitBottomToText = ReadKeyNumber(text, "LIMIT-BOTTOM-TOTEXT:(");
}

CString ApplyStyleText(const CTextStyle& style, const CString& text) {
  // The hint wins over both the substitute and the concatenation. Without it, a concatenation is
  // added even to an empty text.
  if (style.HasHint("NO-TEXT")) return CString();
  CString result = style.substitute.IsEmpty() ? text : style.substitute;
  if (!style.concatenate.IsEmpty()) result += style.concatenate;
  return result;
}

// The number decides first, and the letters count only in upper case. A non-zero value with "S"
// and "B" gives 0x0001 | 0x0080 = 0x0081; one without letters gives the outline, 0x0002.
int ShadowOptions(const char* shadow) {
  if (ParseScriptNumber(shadow) == 0) return 0;
  int options = strchr(shadow, 'S') != NULL ? kStyleShadow : kStyleOutline;
  if (strchr(shadow, 'B') != NULL) options |= kStyleDoubled;
  if (strchr(shadow, 'M') != NULL) options |= kStyleMixedColour;
  return options;
}

int StyleDrawingOptions(const CTextStyle& style, int verticalOptions) {
  int options = verticalOptions | ShadowOptions(style.shadow);
  if (style.border != 0) options |= kStyleMixedColour;
  // The style's alignment is applied last so that it overrides the caller's: 0x0400 with "BOTTOM"
  // becomes 0x0800. Other values, such as "CENTER", leave the caller's bits as they are.
  if (style.verticalAlign.CompareNoCase("TOP") == 0) options &= ~(kStyleVCentre | kStyleBottom);
  if (style.verticalAlign.CompareNoCase("BOTTOM") == 0)
    options = (options & ~kStyleVCentre) | kStyleBottom;
  return options;
}

// The opposite bit is cleared before one is set, so centre and right never come from the style
// together, and the remaining bits survive: 0x0012 with "CENTER" becomes 0x0011.
int StyleHorizontalAlignment(const CTextStyle& style, int alignment) {
  const CString& align = style.horizontalAlign;
  if (align.CompareNoCase("CENTER") == 0) return (alignment & ~kAlignRight) | kAlignCentre;
  if (align.CompareNoCase("LEFT") == 0) return alignment & ~(kAlignRight | kAlignCentre);
  if (align.CompareNoCase("RIGHT") == 0) return (alignment & ~kAlignCentre) | kAlignRight;
  return alignment;
}

CString StyleSkinPictureBase(const CTextStyle& style, const char* styleName) {
  if (style.HasHint("NO-BG")) return CString();
  CString name = style.backgroundImage;
  if (name.IsEmpty()) {
    if (styleName == NULL || *styleName == 0) return CString();
    // The folder is lower-cased along with the name: "C:\Skins\" and "Clock" give
    // "c:\skins\clock-bg". A name from the style's own key keeps its case.
    name = style.skinFolder + styleName + "-bg";
    name.MakeLower();
    return name;
  }
  // A name with a drive, such as "D:\art\box", is used as it stands; "box" is looked for in the
  // skin folder.
  if (name.Find(":\\") < 0) name = style.skinFolder + name;
  return name;
}
