// The styled text box's portable parts: the keys of a style block, the
// options they give and the nine-part skin layout.
#include <limits.h>

#include <gtest/gtest.h>

#include "renderer/FileBytes.h"
#include "renderer/SkinTiles.h"
#include "renderer/TextStyle.h"

namespace {

// Compares only the place and size in the box; where a piece comes from in the picture is not
// looked at.
int CountAt(const std::vector<SkinPiece>& pieces, int x, int y, int w, int h) {
  int count = 0;
  for (const SkinPiece& p : pieces)
    if (p.x == x && p.y == y && p.w == w && p.h == h) ++count;
  return count;
}

}  // namespace

TEST(SkinTiles, MiddleFromTheCornerEdgesAlongTheBorders) {
  // The order is picture width and height, the left, top, right and bottom borders, then box width
  // and height.
  SkinLayout layout = {40, 40, 10, 10, 10, 10, 100, 50};
  std::vector<SkinPiece> pieces;
  EXPECT_TRUE(ComputeSkinPieces(layout, &pieces));
  // Middle 20 x 20: columns at 0, 20 .. 100, rows at 0, 20, 40 (50 / 20 + 1).
  int middles = 0;
  for (const SkinPiece& p : pieces)
    if (p.sourceX == 10 && p.sourceY == 10 && p.w == 20 && p.h == 20) ++middles;
  // Columns are 100 / 20 + 1 = 6. The last one starts at the box's right edge and the last row
  // runs from 40 to 60 in a box 50 high: middle pieces are not trimmed to the box.
  EXPECT_EQ(6 * 3, middles);
  for (int x = 0; x <= 100; x += 20) EXPECT_EQ(1, CountAt(pieces, x, 0, 20, 20)) << x;
  // Top edge: remaining 80, pieces at 10, 30, 50, 70, each 20 wide.
  int top = 0;
  // Source x 10 leaves out the corners, which start at 0 and 30, and source y 0 leaves out the
  // middle. The expected x is counted up, so the pieces must come from left to right.
  for (const SkinPiece& p : pieces)
    if (p.y == 0 && p.h == 10 && p.sourceY == 0 && p.sourceX == 10) {
      EXPECT_EQ(10 + 20 * top, p.x);
      EXPECT_EQ(20, p.w);
      ++top;
    }
  EXPECT_EQ(4, top);
  // Bottom edge from the picture's bottom border; left edge one piece of 20
  // and one of 10 (remaining 30).
  EXPECT_EQ(4, CountAt(pieces, 10, 40, 20, 10) + CountAt(pieces, 30, 40, 20, 10) +
                   CountAt(pieces, 50, 40, 20, 10) + CountAt(pieces, 70, 40, 20, 10));
  EXPECT_EQ(1, CountAt(pieces, 0, 10, 10, 20));
  EXPECT_EQ(1, CountAt(pieces, 0, 30, 10, 10));
  // The right edge stands at 100 - 10 = 90 and is cut to the same lengths as the left one.
  EXPECT_EQ(1, CountAt(pieces, 90, 30, 10, 10));
  // Corners last.
  const SkinPiece& last = pieces.back();
  EXPECT_EQ(90, last.x);
  EXPECT_EQ(40, last.y);
  // The bottom-right corner is taken from 40 - 10 = 30 in the picture, both ways.
  EXPECT_EQ(30, last.sourceX);
  EXPECT_EQ(30, last.sourceY);
  EXPECT_EQ(1, CountAt(pieces, 0, 0, 10, 10));
  EXPECT_EQ(1, CountAt(pieces, 90, 0, 10, 10));
}

TEST(SkinTiles, DegenerateLayoutsStayBounded) {
  std::vector<SkinPiece> pieces;
  // 20 - 10 - 10 leaves no tile, and stepping by a width of 0 would never end.
  SkinLayout noMiddle = {20, 20, 10, 10, 10, 10, 100, 100};  // middle 0 x 0
  EXPECT_TRUE(ComputeSkinPieces(noMiddle, &pieces));
  EXPECT_EQ(4u, pieces.size());  // corners only
  pieces.clear();
  // Tiles of 1 x 1 would need about 900 million middle pieces. The layout is refused as a whole,
  // with no partial list.
  SkinLayout tiny = {1, 1, 0, 0, 0, 0, 30000, 30000};
  EXPECT_FALSE(ComputeSkinPieces(tiny, &pieces));
  EXPECT_TRUE(pieces.empty());
  pieces.clear();
  SkinLayout huge = {40, 40, 100000, 100000, 100000, 100000, INT_MAX, INT_MAX};
  EXPECT_FALSE(ComputeSkinPieces(huge, &pieces));
  EXPECT_TRUE(pieces.empty());
  // The borders exceed the picture, so its middle is negative (40 - 200000) and only the corners
  // remain. The same borders with a box of INT_MAX are refused above.
  SkinLayout wide = {40, 40, 100000, 100000, 100000, 100000, 1000000, 1000000};
  ComputeSkinPieces(wide, &pieces);
  EXPECT_EQ(4u, pieces.size());
  pieces.clear();
  SkinLayout negativeBox = {40, 40, 10, 10, 10, 10, -50, -50};
  ComputeSkinPieces(negativeBox, &pieces);
  EXPECT_EQ(4u, pieces.size());
}

// IMAGE-BORDERS sets all four sides and IMAGE-TBORDER then replaces the top, giving 2 above and 4
// elsewhere. The folder is the IMAGES path up to its last backslash, and opacity 250 is cut to
// 100.
TEST(TextStyle, StyleBlockAddOnAndDefaults) {
  const char* skin =
      "IMAGES:(C:\\Skins\\Blue\\skin.def)"
      "<CELL>BG-COLOR:(#FF0000)TEXT-COLOR:(255)IMAGE-BORDERS:(4)IMAGE-TBORDER:(2)"
      "OPACITY:(250)HINTS:(BG-NORECT,WORD-WRAP)HALIGN:(right)VALIGN:(CENTER)"
      "TEXT-SUBSTITUTE:(new (text))\nSHADOW:(1SB)</CELL>"
      "<SPECIAL-ADDON>WARN-CLIP:(1)</SPECIAL-ADDON><SPECIAL-ADDON>BORDER:(1)</SPECIAL-ADDON>";
  CTextStyle style;
  ReadTextStyle(skin, "CELL", &style);
  EXPECT_STREQ("C:\\Skins\\Blue\\", (const char*)style.skinFolder);
  EXPECT_EQ((COLORREF)0x0000FF, style.background);
  EXPECT_EQ((COLORREF)255, style.textColour);
  EXPECT_EQ(2, style.borderTop);
  EXPECT_EQ(4, style.borderBottom);
  EXPECT_EQ(4, style.borderLeft);
  EXPECT_EQ(100, style.opacity);
  EXPECT_EQ(1, style.warnClip);
  EXPECT_EQ(0, style.border);  // only the first add-on block counts
  EXPECT_TRUE(style.HasHint("WORD-WRAP"));
  EXPECT_FALSE(style.HasHint("NO-BG"));
  // The substitute holds parentheses itself, so it is read up to the line break after its closing
  // one.
  EXPECT_STREQ("new (text)", (const char*)ApplyStyleText(style, "old"));
  EXPECT_EQ(2, StyleHorizontalAlignment(style, 1));  // lower case works
  // 0x800 is passed through; 1 and 0x80 come from SHADOW:(1SB).
  EXPECT_EQ(0x800 | 1 | 0x80, StyleDrawingOptions(style, 0x800));  // CENTER is ignored
  EXPECT_STREQ("c:\\skins\\blue\\cell-bg", (const char*)StyleSkinPictureBase(style, "CELL"));

  CTextStyle missing;
  ReadTextStyle(skin, "NONE", &missing);
  // A style block that is absent leaves opacity 0, unlike an element frame, where a missing key
  // means 100.
  EXPECT_EQ(0, missing.opacity);
  EXPECT_EQ((COLORREF)0, missing.background);
  EXPECT_EQ(1, missing.warnClip);  // the add-on applies to every style
  EXPECT_STREQ("c:\\skins\\blue\\none-bg", (const char*)StyleSkinPictureBase(missing, "NONE"));
  EXPECT_STREQ("", (const char*)StyleSkinPictureBase(missing, NULL));

  CTextStyle whole;
  // With a null name the keys are read from the whole text instead of a named block.
  ReadTextStyle("BG-IMAGE:(pics\\frame)IMAGES:(/skins/x/)HINTS:(NO-TEXT)VALIGN:(top)", NULL,
                &whole);
  // A relative BG-IMAGE is joined to the folder and keeps its case; one with a drive, as below, is
  // used alone.
  EXPECT_STREQ("/skins/x/pics\\frame", (const char*)StyleSkinPictureBase(whole, NULL));
  EXPECT_STREQ("", (const char*)ApplyStyleText(whole, "text"));
  EXPECT_EQ(0, StyleDrawingOptions(whole, 0x400));
  CTextStyle absolute;
  ReadTextStyle("BG-IMAGE:(D:\\a)IMAGES:(C:\\s\\)HINTS:(x)", NULL, &absolute);
  EXPECT_STREQ("D:\\a", (const char*)StyleSkinPictureBase(absolute, NULL));
  CTextStyle noBg;
  ReadTextStyle("HINTS:(NO-BG)", NULL, &noBg);
  EXPECT_STREQ("", (const char*)StyleSkinPictureBase(noBg, "CELL"));
}

// A leading 0 turns the shadow off whatever follows. Otherwise S gives 1 in place of 2, B adds
// 0x80 and M adds 4, so 1SBM is 1 | 0x80 | 4.
TEST(TextStyle, ShadowAndBorderOptions) {
  struct Case {
    const char* shadow;
    int options;
  } cases[] = {
      {"", 0}, {"0S", 0}, {"1", 2}, {"1S", 1}, {"2B", 2 | 0x80}, {"1M", 2 | 4}, {"1SBM", 1 | 0x80 | 4},
  };
  for (const Case& c : cases) EXPECT_EQ(c.options, ShadowOptions(c.shadow)) << c.shadow;
  CTextStyle style;
  ReadTextStyle("BORDER:(1)VALIGN:(Bottom)HALIGN:(Center)", NULL, &style);
  // The bottom alignment replaces the 0x400 passed in with 0x800, and the border adds 4.
  EXPECT_EQ(4 | 0x800, StyleDrawingOptions(style, 0x400));
  // Only the low two bits hold the alignment: 2 becomes 1 for the centre, while 16 is kept.
  EXPECT_EQ(1 | 16, StyleHorizontalAlignment(style, 2 | 16));
  ReadTextStyle("HALIGN:(LEFT)", NULL, &style);
  EXPECT_EQ(16, StyleHorizontalAlignment(style, 3 | 16));
}

TEST(FileBytes, WholeFileEndedByZeroUnits) {
  const CString folder = testing::TempDir().c_str();
  const CString odd = folder + "dk-odd.txt";
  FILE* file = fopen(odd, "wb");
  ASSERT_TRUE(file != NULL);
  fwrite("abc", 1, 3, file);
  fclose(file);
  // A non-null start value, never dereferenced, shows whether the call stores a pointer; a failed
  // read has to store NULL. After a successful read the caller releases the buffer with free.
  BYTE* buffer = (BYTE*)1;
  EXPECT_TRUE(ReadFileBytes(odd, &buffer));
  ASSERT_TRUE(buffer != NULL);
  EXPECT_STREQ("abc", (const char*)buffer);
  // Units: "ab", "c\0", then a whole zero unit.
  EXPECT_EQ(0, buffer[4]);
  EXPECT_EQ(0, buffer[5]);
  free(buffer);

  const CString empty = folder + "dk-empty.txt";
  file = fopen(empty, "wb");
  fclose(file);
  buffer = (BYTE*)1;
  // An empty file counts as a failed read, just as a missing file or a null path does.
  EXPECT_FALSE(ReadFileBytes(empty, &buffer));
  EXPECT_TRUE(buffer == NULL);
  EXPECT_FALSE(ReadFileBytes(folder + "dk-missing.txt", &buffer));
  EXPECT_FALSE(ReadFileBytes("", &buffer));
  EXPECT_FALSE(ReadFileBytes(NULL, &buffer));
  EXPECT_FALSE(ReadFileBytes(odd, NULL));
  remove(odd);
  remove(empty);
}
