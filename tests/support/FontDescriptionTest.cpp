/*
 * Converts font settings between their stored tag text, the CFontDescription struct, a readable
 * label and, on Windows, real HFONT objects, and checks each direction. Parsing fills a struct
 * that already holds defaults, so a tag that is left out keeps the value the caller had.
 * Formatting and parsing are tested as inverses, first on the struct alone and then through a font
 * object. The font object tests depend on GDI and the screen's resolution, so they are built for
 * Windows only, and they delete the fonts they create.
 */
#include "support/FontDescription.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

// Leaves out autotrans, both colours, charset and effects on purpose, so the test can tell parsed
// values from defaults.
const char kNoteFont[] =
    "<name>notes-font</name><alpha value=\"50\"/><fontname>Arial</fontname>"
    "<size value=\"-15\"/><weight value=\"400\"/>";

TEST(FontDescription, ReadsTheStoredFormWithDefaultsForWhatIsLeftOut) {
  CFontDescription font;
  ParseFontDescription(kNoteFont, font);
  EXPECT_EQ("notes-font", Text(font.name));
  EXPECT_EQ(50, font.alpha);
  EXPECT_EQ(0, font.autotrans);
  EXPECT_EQ(0u, font.txtColor);
  EXPECT_EQ(0xFFFFFFu, font.bgColor);
  EXPECT_EQ("Arial", Text(font.faceName));
  EXPECT_EQ(-15, font.size);
  EXPECT_EQ(400, font.weight);
  EXPECT_EQ(GetDefaultFontCharset(), font.charset);
  EXPECT_FALSE(font.italic || font.underline || font.strikeOut);

  CFontDescription empty;
  ParseFontDescription("", empty);
  EXPECT_EQ("font-type", Text(empty.name));
  EXPECT_EQ(-27, empty.size);
  EXPECT_EQ(100, empty.alpha);

  // The caller's values are the defaults.
  CFontDescription mine;
  mine.name = "clock-font";
  mine.txtColor = 0x123456;
  // Each letter of the effects text switches on one style: "ui" gives underline and italic, and
  // strikeOut stays off because there is no "s".
  ParseFontDescription("<effects>ui</effects>", mine);
  EXPECT_EQ("clock-font", Text(mine.name));
  EXPECT_EQ(0x123456u, mine.txtColor);
  EXPECT_TRUE(mine.italic && mine.underline);
  EXPECT_FALSE(mine.strikeOut);
}

TEST(FontDescription, WritesInTheStoredOrderAndReadsBackTheSame) {
  CFontDescription font;
  font.name = "t&t";
  font.alpha = 70;
  font.autotrans = 1;
  // Colours are stored as decimal numbers: 0xFF8000 is 255 x 65536 + 128 x 256 = 16744448.
  font.txtColor = 0xFF8000;
  font.bgColor = 0xFFFFFFFF;  // stored as a signed number, read back as the same bits
  font.faceName = "Times New Roman";
  font.size = -12;
  font.weight = 700;
  font.charset = 204;
  font.italic = TRUE;
  font.strikeOut = TRUE;
  const CString text = FormatFontDescription(font, FALSE);
  EXPECT_EQ(
      "<name>t&amp;t</name><alpha value=\"70\"/><autotrans value=\"1\"/>"
      "<txtcolor value=\"16744448\"/><bgcolor value=\"-1\"/><fontname>Times New Roman</fontname>"
      "<size value=\"-12\"/><weight value=\"700\"/><charset value=\"204\"/><effects>is</effects>",
      Text(text));

  CFontDescription back;
  ParseFontDescription(text, back);
  EXPECT_EQ(Text(font.name), Text(back.name));
  EXPECT_EQ(font.alpha, back.alpha);
  EXPECT_EQ(font.autotrans, back.autotrans);
  EXPECT_EQ(font.txtColor, back.txtColor);
  EXPECT_EQ(font.bgColor, back.bgColor);
  EXPECT_EQ(Text(font.faceName), Text(back.faceName));
  EXPECT_EQ(font.size, back.size);
  EXPECT_EQ(font.weight, back.weight);
  EXPECT_EQ(font.charset, back.charset);
  EXPECT_TRUE(back.italic && back.strikeOut && !back.underline);

  // The font alone: no slot name when empty, no colours, no effects.
  CFontDescription plain;
  // A fixed charset keeps the expected text below independent of what GetDefaultFontCharset()
  // returns on the machine.
  plain.charset = 1;
  EXPECT_EQ(
      "<fontname>Arial</fontname><size value=\"-27\"/><weight value=\"400\"/>"
      "<charset value=\"1\"/>",
      Text(FormatFontDescription(plain, TRUE)));
}

TEST(FontDescription, DisplayText) {
  CFontDescription font;
  // The point size comes from the argument and not from font.size, which is still -27 here. The
  // normal weight of 400 adds no word to the label.
  EXPECT_EQ("Arial, 12pt", Text(FormatFontDisplayText(font, 12)));
  font.weight = 700;
  font.italic = font.underline = font.strikeOut = TRUE;
  EXPECT_EQ("Arial, 9pt, Bold, Italic, Underline, Strike", Text(FormatFontDisplayText(font, 9)));
}

#ifdef _WIN32

LOGFONTA LogFontOf(HFONT font) {
  LOGFONTA log = {};
  GetObjectA(font, sizeof(log), &log);
  return log;
}

TEST(FontDescription, CreatesFontsAndDescribesThem) {
  HFONT font = CreateFontFromDescription("<fontname>Tahoma</fontname><effects>ui</effects>", NULL,
                                         NULL, NULL, NULL, NULL);
  ASSERT_TRUE(font != NULL);
  LOGFONTA log = LogFontOf(font);
  EXPECT_EQ(-27, log.lfHeight);
  EXPECT_TRUE(log.lfItalic && log.lfUnderline);
  EXPECT_FALSE(log.lfStrikeOut);
  EXPECT_STREQ("Tahoma", log.lfFaceName);

  // A round trip through a font object keeps the description.
  const CString described = MakeFontDescription(font, "notes-font", 0xFFFFFF, 0x102030, 80, 0, FALSE);
  CString name;
  COLORREF background = 0, textColour = 0;
  // Starts at 5 so that the 0 expected later proves the call wrote it.
  int alpha = 0, autotrans = 5;
  HFONT again = CreateFontFromDescription(described, &name, &background, &textColour, &alpha, &autotrans);
  ASSERT_TRUE(again != NULL);
  EXPECT_EQ("notes-font", Text(name));
  EXPECT_EQ(0xFFFFFFu, background);
  EXPECT_EQ(0x102030u, textColour);
  EXPECT_EQ(80, alpha);
  EXPECT_EQ(0, autotrans);
  // Comparing the texts covers face, size, weight, charset and effects in one step, since both are
  // written from live font objects.
  EXPECT_EQ(Text(described), Text(MakeFontDescription(again, "notes-font", 0xFFFFFF, 0x102030, 80, 0, FALSE)));
  DeleteObject(again);

  // A null font gives an empty description but the label "Normal", which an empty description text
  // gives too.
  EXPECT_EQ("", Text(MakeFontDescription(NULL, "x", 0, 0, 100, 0, FALSE)));
  EXPECT_EQ("Normal", Text(GetFontDisplayText(NULL)));
  EXPECT_EQ("Normal", Text(GetFontDescriptionText("")));
  DeleteObject(font);
}

TEST(FontDescription, DisplayTextInPoints) {
  HDC screen = GetDC(NULL);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(NULL, screen);
  // A negative size is a height in pixels and is converted to points: at 96 dpi, 27 x 72 / 96 =
  // 20.25, which MulDiv rounds to 20. A positive size, such as the 14 below, is shown as points
  // unchanged.
  const int points = MulDiv(27, 72, dpi);
  char expected[64];
  snprintf(expected, sizeof(expected), "Arial, %ipt, Bold", points);
  EXPECT_EQ(expected, Text(GetFontDescriptionText("<weight value=\"700\"/>")));
  EXPECT_EQ("Arial, 14pt", Text(GetFontDescriptionText("<size value=\"14\"/>")));
  HFONT font = CreateFontFromDescription("<weight value=\"700\"/>", NULL, NULL, NULL, NULL, NULL);
  EXPECT_EQ(expected, Text(GetFontDisplayText(font)));
  DeleteObject(font);
}

#endif

}  // namespace
