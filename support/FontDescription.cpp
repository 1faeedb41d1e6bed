/*
 * Turns fonts into stored text, stored text into fonts, and either into a line for display. All of
 * it passes through CFontDescription: the reader fills one from an XML store, the writer puts one
 * into a new store, and the Windows functions build one from a LOGFONT or pass its fields to
 * CreateFontA. Reading lays the text over the values already in the record, so defaults must be
 * set before it. Sizes stay LOGFONT heights and become points only for display.
 */
#include "support/FontDescription.h"

#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/XmlStore.h"

namespace {

const char kDefaultSlotName[] = "font-type";

// The letters are the ones ParseFontDescription looks for one by one, so their order does not
// matter to it.
CString EffectsText(const CFontDescription& font) {
  CString effects;
  if (font.italic) effects += 'i';
  if (font.underline) effects += 'u';
  if (font.strikeOut) effects += 's';
  return effects;
}

#ifdef _WIN32

// A LOGFONT has no colours, opacity or slot name; these keep the constructor's defaults until
// MakeFontDescription overwrites them.
CFontDescription FromLogFont(const LOGFONTA& log) {
  CFontDescription font;
  font.faceName = log.lfFaceName;
  font.size = log.lfHeight;
  font.weight = log.lfWeight;
  font.charset = log.lfCharSet;
  font.italic = log.lfItalic ? TRUE : FALSE;
  font.underline = log.lfUnderline ? TRUE : FALSE;
  font.strikeOut = log.lfStrikeOut ? TRUE : FALSE;
  return font;
}

// Points of a LOGFONT height: a negative height is a character height in
// pixels of the screen; a positive one is shown as it is.
int PointSize(int height) {
  // At 96 pixels per inch a height of -27 gives 27 * 72 / 96 = 20.25, which MulDiv rounds to 20.
  // The same 96 stands in when there is no screen context.
  if (height >= 0) return height;
  HDC screen = GetDC(NULL);
  const int pixelsPerInch = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(NULL, screen);
  return MulDiv(-height, 72, pixelsPerInch);
}

#endif

}  // namespace

CFontDescription::CFontDescription()
    : alpha(100),
      autotrans(0),
      txtColor(0),
      bgColor(0xFFFFFF),
      faceName("Arial"),
      size(-27),
      weight(400),
      charset(GetDefaultFontCharset()),
      italic(FALSE),
      underline(FALSE),
      strikeOut(FALSE) {}

int GetDefaultFontCharset() {
#ifdef _WIN32
  if (GetUserDefaultLangID() == 1049) return 204;
#endif
  return 1;
}

void ParseFontDescription(const char* description, CFontDescription& font) {
  const CXmlStore store(description ? description : "");
  const CString defaultName = font.name.IsEmpty() ? CString(kDefaultSlotName) : font.name;
  store.GetValue("name", font.name, defaultName);
  store.GetInt("alpha", font.alpha, font.alpha);
  store.GetInt("autotrans", font.autotrans, font.autotrans);
  // The colours go through a local unsigned because COLORREF is a different type, unsigned long,
  // on Windows.
  unsigned colour = 0;
  store.GetUint("txtcolor", colour, font.txtColor);
  font.txtColor = colour;
  store.GetUint("bgcolor", colour, font.bgColor);
  font.bgColor = colour;
  // The default is a copy, so that the same string is not handed over as both output and default.
  const CString defaultFace = font.faceName;
  store.GetValue("fontname", font.faceName, defaultFace);
  store.GetInt("size", font.size, font.size);
  store.GetInt("weight", font.weight, font.weight);
  store.GetInt("charset", font.charset, font.charset);
  CString effects;
  // The three flags are replaced together: "iu" sets italic and underline and clears strike-out.
  // When GetValue returns false they keep the values they had.
  if (store.GetValue("effects", effects, "")) {
    font.italic = effects.Find('i') >= 0;
    font.underline = effects.Find('u') >= 0;
    font.strikeOut = effects.Find('s') >= 0;
  }
}

CString FormatFontDescription(const CFontDescription& font, BOOL fontOnly) {
  CXmlStore store("");
  if (!font.name.IsEmpty()) store.PutValue("name", font.name);
  if (!fontOnly) {
    store.PutInt("alpha", font.alpha);
    store.PutInt("autotrans", font.autotrans);
    store.PutUint("txtcolor", font.txtColor);
    store.PutUint("bgcolor", font.bgColor);
  }
  store.PutValue("fontname", font.faceName);
  store.PutInt("size", font.size);
  store.PutInt("weight", font.weight);
  store.PutInt("charset", font.charset);
  const CString effects = EffectsText(font);
  // With no effects the entry is left out, and a reader that starts from a new record gets its
  // FALSE flags.
  if (!effects.IsEmpty()) store.PutValue("effects", effects);
  return store.GetXmlText();
}

CString FormatFontDisplayText(const CFontDescription& font, int pointSize) {
  CString text = FormatString("%s, %ipt", (const char*)font.faceName, pointSize);
  // Any weight above 400 is shown as bold, so 500 is too.
  if (font.weight > 400) text += ", " + TranslateText("Bold");
  if (font.italic) text += ", " + TranslateText("Italic");
  if (font.underline) text += ", " + TranslateText("Underline");
  if (font.strikeOut) text += ", " + TranslateText("Strike");
  return text;
}

#ifdef _WIN32

HFONT CreateFontFromDescription(const char* description, CString* name, COLORREF* bgColor,
                                COLORREF* txtColor, int* alpha, int* autotrans) {
  CFontDescription font;
  // The caller's values must be in the record before parsing, since they are the defaults; the
  // results are copied back afterwards. A null pointer leaves the constructor's default in force
  // and its result is dropped.
  if (name) font.name = *name;
  if (bgColor) font.bgColor = *bgColor;
  if (txtColor) font.txtColor = *txtColor;
  if (alpha) font.alpha = *alpha;
  if (autotrans) font.autotrans = *autotrans;
  ParseFontDescription(description, font);
  if (name) *name = font.name;
  if (bgColor) *bgColor = font.bgColor;
  if (txtColor) *txtColor = font.txtColor;
  if (alpha) *alpha = font.alpha;
  if (autotrans) *autotrans = font.autotrans;
  return CreateFontA(font.size, 0, 0, 0, font.weight, font.italic, font.underline, font.strikeOut,
                     (DWORD)font.charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH, font.faceName);
}

CString MakeFontDescription(HFONT font, const char* name, COLORREF bgColor, COLORREF txtColor,
                            int alpha, int autotrans, BOOL fontOnly) {
  LOGFONTA log;
  // GetObjectA returns the number of bytes it stored, so anything but a full LOGFONTA means that
  // log cannot be used.
  if (!font || GetObjectA(font, sizeof(log), &log) != sizeof(log)) return CString();
  CFontDescription description = FromLogFont(log);
  description.name = name ? name : "";
  description.bgColor = bgColor;
  description.txtColor = txtColor;
  description.alpha = alpha;
  description.autotrans = autotrans;
  return FormatFontDescription(description, fontOnly);
}

CString GetFontDisplayText(HFONT font) {
  LOGFONTA log;
  if (!font || GetObjectA(font, sizeof(log), &log) != sizeof(log)) return TranslateText("Normal");
  const CFontDescription description = FromLogFont(log);
  return FormatFontDisplayText(description, PointSize(description.size));
}

CString GetFontDescriptionText(const char* description) {
  if (!description || !*description) return TranslateText("Normal");
  // What the description leaves out is shown with the constructor's defaults, such as Arial for
  // the face.
  CFontDescription font;
  ParseFontDescription(description, font);
  return FormatFontDisplayText(font, PointSize(font.size));
}

#endif
