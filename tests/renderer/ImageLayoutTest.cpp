// The image element's settings, sources, addresses and mosaic layout.
#include "renderer/ImageLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Prints the mosaic of one settings block as "x,y widthxheight;" for each tile, with " next" where
// the tile asks for another picture. A negative width or height is a reversed tile, whose x or y
// is then its far edge. A refused layout prints as an empty string.
std::string Layout(const char* block, int width, int height) {
  CImageSettings s;
  ReadImageSettings(block, &s);
  std::vector<CTileStretch> tiles;
  ComputeMosaicTiles(s, width, height, &tiles);
  std::string text;
  for (const CTileStretch& t : tiles)
    text += std::to_string(t.x) + "," + std::to_string(t.y) + " " + std::to_string(t.width) +
            "x" + std::to_string(t.height) + (t.nextPicture ? " next" : "") + ";";
  return text;
}

}  // namespace

// Tiles are one pixel larger than their step, so neighbours overlap: 300 / 3 gives a step of 100
// and a width of 101. MOSAIC-ROWS counts the tiles across. XDIFF:(50) moves steps of 150 left by
// half, to -75, 75 and 225; the added column fills the gap this opens at the right.
TEST(ImageLayout, MosaicTiles) {
  struct Case {
    const char* block;
    const char* expected;
  } cases[] = {
      {"", "0,0 301x101;"},
      // One count alone makes a single tile.
      {"MOSAIC-ROWS:(3)", "0,0 301x101;"},
      {"MOSAIC-ROWS:(3)MOSAIC-COLS:(1)", "0,0 101x101;100,0 101x101;200,0 101x101;"},
      // Mirrored neighbours: the middle one reversed.
      {"MOSAIC-ROWS:(3)MOSAIC-COLS:(1)MOSAIC-MIRROR:(1)",
       "0,0 101x101;200,0 -101x101;200,0 101x101;"},
      // Two by two: a quad, each tile mirroring its neighbours.
      {"MOSAIC-ROWS:(2)MOSAIC-COLS:(2)MOSAIC-MIRROR:(1)",
       "0,0 151x51;0,100 151x-51;300,0 -151x51;300,100 -151x-51;"},
      {"MOSAIC-MIRROR-1X:(1)MOSAIC-MIRROR-1Y:(1)", "300,100 -301x-101;"},
      // A shift without mirroring adds a column and mirrors nothing.
      {"MOSAIC-ROWS:(2)MOSAIC-COLS:(1)XDIFF:(50)", "-75,0 151x101;75,0 151x101;225,0 151x101;"},
      {"MOSAIC-ROWS:(2)MOSAIC-COLS:(1)XDIFF:(50)MOSAIC-MIRROR:(1)",
       "75,0 -151x101;75,0 151x101;375,0 -151x101;"},
      {"YDIFF:(50)", "0,-50 301x101;0,50 301x101;"},
      {"MOSAIC-RANDOM:(1)MOSAIC-ROWS:(2)MOSAIC-COLS:(1)", "0,0 151x101 next;150,0 151x101 next;"},
      {"MOSAIC-ROWS:(-2)MOSAIC-COLS:(2)", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Layout(c.block, 300, 100)) << c.block;
  // The product 100000 * 100000 does not fit in 32 bits; such counts must give no tiles at all.
  EXPECT_EQ("", Layout("MOSAIC-ROWS:(100000)MOSAIC-COLS:(100000)", 300, 100));
}

TEST(ImageLayout, SourcesAndAddresses) {
  EXPECT_EQ(kImageCanvas, ClassifyImageSource(""));
  EXPECT_EQ(kImageCollection, ClassifyImageSource("dk-id://12"));
  EXPECT_EQ(12, CollectionIndex("dk-id://12"));
  EXPECT_EQ(kImageNetwork, ClassifyImageSource("http://a/b.jpg"));
  EXPECT_EQ(kImageFile, ClassifyImageSource("c:\\a.jpg"));
  // The value follows "?" in a plain address and "&" in one that already has a query; an empty
  // value adds nothing.
  EXPECT_STREQ("http://a/b.jpg?v1", AntiCacheAddress("http://a/b.jpg", "v1"));
  EXPECT_STREQ("http://a/b.jpg?x=1&v1", AntiCacheAddress("http://a/b.jpg?x=1", "v1"));
  EXPECT_STREQ("http://a/b.jpg", AntiCacheAddress("http://a/b.jpg", ""));
  CImageSettings s;
  ReadImageSettings("<image-src>a&amp;b.bmp</image-src>MAX-PING:(-1)BORDER-COLOR:(#0000FF)"
                    "EFFECT:(BLUR)",
                    &s);
  EXPECT_STREQ("a&b.bmp", s.source);
  EXPECT_EQ(-1, s.maxPing);
  // The script writes RRGGBB but the field keeps blue in the high byte, so #0000FF is read as
  // 0xFF0000.
  EXPECT_EQ(0xFF0000u, s.borderColour);
  EXPECT_STREQ("BLUR", s.effects);
}
