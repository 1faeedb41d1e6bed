// Neighbourhood filters on small strips: exact pixels for the Part's
// cases, and no access outside the images for any size or place.
#include <gtest/gtest.h>

#include "renderer/EffectState.h"
#include "renderer/NeighbourhoodFilters.h"
#include "support/Dib32.h"
#include "support/TextHelpers.h"

namespace {

// Fills the source before an effect runs, so that a pixel left alone can be told from a written
// one.
const DWORD kMark = 0x00ABCDEF;

void MakeStrip(CEffectState& state, DWORD colour, int left, int width, int height) {
  ASSERT_TRUE(state.CreateImages(left, width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < left + width; ++x) {
      *state.canvas.PixelAt(x, y) = colour;
      *state.source.PixelAt(x, y) = kMark;
    }
}

// Pixel (x, y) = x * 7 + y * 13 in all three bytes, limited to a byte.
void Numbered(CEffectState& state) {
  // Changes the canvas only and leaves the marks in the source. The value wraps and is not held at
  // 255: x = 30, y = 5 gives 275, stored as 19.
  for (int y = 0; y < state.height; ++y)
    for (int x = 0; x < state.right; ++x) {
      const DWORD v = (DWORD)((x * 7 + y * 13) & 0xFF);
      *state.canvas.PixelAt(x, y) = v * 0x010101u;
    }
}

}  // namespace

// The expected pixels come from AverageColour, which adds up each block by itself. The setting is
// halved: 1 gives r = 0 and no blur, 4 gives r = 2, 20 gives r = 10.
TEST(NeighbourhoodFilters, BlurIsTheMirroredBlockMean) {
  CEffectState still;
  MakeStrip(still, 0x102030, 2, 6, 5);
  still.block = "EFFECT-BLUR:(1)";  // r = 0
  ApplyBlur(still);
  EXPECT_EQ(kMark, *still.source.PixelAt(4, 2));

  CEffectState state;
  MakeStrip(state, 0, 2, 6, 5);
  Numbered(state);
  state.block = "EFFECT-BLUR:(4)";  // r = 2: 4 x 4 blocks
  ApplyBlur(state);
  for (int y = 0; y < 5; ++y)
    for (int x = 2; x < 8; ++x) {
      BYTE c0 = 0, c1 = 0, c2 = 0;
      // The block of 2r pixels starts r before the pixel and ends r - 1 after it: for r = 2, x - 2
      // to x + 1. Near the edges it starts outside the canvas, so both ways of averaging must
      // treat such places alike.
      state.canvas.AverageColour(x - 2, 4, y - 2, 4, &c0, &c1, &c2);
      ASSERT_EQ((DWORD)c0 * 0x010101u, *state.source.PixelAt(x, y)) << x << "," << y;
    }
  EXPECT_EQ(kMark, *state.source.PixelAt(1, 1));

  // r = 10 down 45 rows: the window passes many rows, each channel its own.
  CEffectState tall;
  MakeStrip(tall, 0, 3, 12, 45);
  for (int y = 0; y < tall.height; ++y)
    for (int x = 0; x < tall.right; ++x)
      *tall.canvas.PixelAt(x, y) = (DWORD)((x * 7 + y * 13) & 0xFF) |
                                   ((DWORD)((x * 29 + y * y) & 0xFF) << 8) |
                                   ((DWORD)((x * x + y * 5) & 0xFF) << 16);
  tall.block = "EFFECT-BLUR:(20)";
  ApplyBlur(tall);
  for (int y = 0; y < 45; ++y)
    for (int x = 3; x < 15; ++x) {
      BYTE c0 = 0, c1 = 0, c2 = 0;
      tall.canvas.AverageColour(x - 10, 20, y - 10, 20, &c0, &c1, &c2);
      ASSERT_EQ((DWORD)c0 | ((DWORD)c1 << 8) | ((DWORD)c2 << 16), *tall.source.PixelAt(x, y))
          << x << "," << y;
    }
}

TEST(NeighbourhoodFilters, PixelateSkipsCellsLeftOfTheElement) {
  CEffectState state;
  // Cells are counted from the strip's left edge: with the element at 15 and cells of 10, the cell
  // from 10 to 19 straddles the edge and is left alone, so the first one changed starts at 20.
  MakeStrip(state, 0, 15, 30, 10);
  Numbered(state);
  // The effect writes into the canvas itself, so the old pixels have to be copied first. The size
  // is that of the whole strip, 15 + 30 columns.
  CDib32 before;
  before.Create(45, 10);
  before.CopyFrom(state.canvas, 0, 0, 0, 0, 0);
  state.block = "EFFECT-PIXL-SQR:(10)";
  ApplyPixelate(state);
  EXPECT_EQ(kCompositeNone, state.compositeMode);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) ASSERT_EQ(*before.PixelAt(x, y), *state.canvas.PixelAt(x, y));
    const DWORD cell = *state.canvas.PixelAt(20, 0);
    for (int x = 20; x < 30; ++x) ASSERT_EQ(cell, *state.canvas.PixelAt(x, y));
  }
}

// A stand-in glyph: a space is all white, any other character a black
// diagonal.
BOOL FakeGlyph(unsigned char ch, int cell, const char*, CDib32* glyph) {
  // Gives each glyph only two colours and needs no font, so the test can name every pixel value
  // that may come out.
  if (!glyph->Create(cell, cell)) return FALSE;
  glyph->FillRect(0, 0, cell, cell, 255, 255, 255);
  if (ch != ' ')
    for (int i = 0; i < cell; ++i) *glyph->PixelAt(i, i) = 0;
  return TRUE;
}

TEST(NeighbourhoodFilters, SymbolCellsHoldOnlyTheBackgroundAndTheCellsMean) {
  // The literal is split before the 7 because "\xFF7" would be read as one hexadecimal escape. The
  // empty string tries a block that names no characters.
  for (const char* chars : {"", "\xC0\xFF" "7"}) {  // high bytes index the table unsigned
    CEffectState state;
    MakeStrip(state, 0, 0, 24, 8);
    Numbered(state);
    state.effects = "SYMBO";
    state.block = CString("EFFECT-SYMBO-SQR:(8)EFFECT-SYMBO-BG:(#102030)EFFECT-SYMBO-CHARS:(") +
                  chars + ")";
    CDib32 before;
    before.Create(24, 8);
    before.CopyFrom(state.canvas, 0, 0, 0, 0, 0);
    ApplyPixelate(state, FakeGlyph);
    EXPECT_EQ(kCompositeNone, state.compositeMode);
    for (int cell = 0; cell < 3; ++cell) {
      BYTE c0 = 0, c1 = 0, c2 = 0;
      before.AverageColour(cell * 8, 8, 0, 8, &c0, &c1, &c2);
      const DWORD mean = (DWORD)c0 | (DWORD)c1 << 8 | (DWORD)c2 << 16;
      for (int y = 0; y < 8; ++y)
        for (int x = cell * 8; x < cell * 8 + 8; ++x) {
          const DWORD p = *state.canvas.PixelAt(x, y);
          // Which character a cell gets is left open; whichever it is, a pixel shows either the
          // background or the cell's mean colour, taken from the copy made before the call.
          ASSERT_TRUE(p == 0x102030u || p == mean) << x << "," << y;
        }
    }
  }
  // Only spaces: the background alone.
  CEffectState spaces;
  MakeStrip(spaces, 0x777777, 0, 16, 8);
  spaces.effects = "SYMBO";
  spaces.block = "EFFECT-SYMBO-SQR:(8)EFFECT-SYMBO-BG:(#102030)EFFECT-SYMBO-CHARS:(  )";
  ApplyPixelate(spaces, FakeGlyph);
  // A cell's mean would be 0x777777, so one such pixel would mean that a space had been drawn with
  // ink.
  for (int x = 0; x < 16; ++x) ASSERT_EQ(0x102030u, *spaces.canvas.PixelAt(x, 3));
}

// Equal neighbours leave no difference to show, so the result is black. The plain effect puts it
// in the source for a copy; with BUMPMAP it goes into the canvas with a fourth byte of 0xFF, for a
// blend.
TEST(NeighbourhoodFilters, EmbossOfAUniformWallpaperIsBlack) {
  CEffectState state;
  MakeStrip(state, 0x808080, 3, 10, 6);
  state.block = "EFFECT-EMBOSS:(3)";
  ApplyEmboss(state);
  EXPECT_EQ(kCompositeCopy, state.compositeMode);
  for (int y = 0; y < 6; ++y)
    for (int x = 3; x < 13; ++x) ASSERT_EQ(0u, *state.source.PixelAt(x, y));
  CEffectState bump;
  MakeStrip(bump, 0x808080, 0, 4, 4);
  bump.effects = "BUMPMAP";
  ApplyEmboss(bump);
  EXPECT_EQ(kCompositeBlend, bump.compositeMode);
  EXPECT_EQ(0xFF000000u, *bump.canvas.PixelAt(1, 1));
}

// On a flat area edge detection turns 0x64 into half, 0x32, while sharpening must give the same
// colour back. The element starts at column 1, so column 0 keeps its mark.
TEST(NeighbourhoodFilters, EdgesHalveAFlatAreaAndSharpenKeepsIt) {
  CEffectState edges;
  MakeStrip(edges, 0x646464, 1, 5, 5);
  ApplyEdgeDetect(edges);
  EXPECT_EQ(0x323232u | (kMark & 0xFF000000u), *edges.source.PixelAt(3, 3));
  CEffectState sharp;
  MakeStrip(sharp, 0x646464, 1, 5, 5);
  ApplySharpen(sharp);
  EXPECT_EQ(0x646464u, *sharp.source.PixelAt(3, 3));
  EXPECT_EQ(kMark, *sharp.source.PixelAt(0, 3));
}

TEST(NeighbourhoodFilters, ExplodeWrapsAtTheRightEdge) {
  CEffectState state;
  MakeStrip(state, 0, 0, 4, 2);
  for (int x = 0; x < 4; ++x) *state.canvas.PixelAt(x, 0) = (DWORD)(x + 1);
  for (int x = 0; x < 4; ++x) *state.canvas.PixelAt(x, 1) = (DWORD)(x + 11);
  state.block = "EFFECT-EXPL-RAD:(1)";
  ApplyExplode(state);
  EXPECT_EQ(kCompositeNone, state.compositeMode);
  // Radius 1: every pixel trades with its upper-right neighbour, wrapping.
  DWORD sum = 0;
  // Trades only move colours, so the sum stays 60; a pixel written over instead of exchanged would
  // change it. The final places are not checked.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) sum += *state.canvas.PixelAt(x, y);
  EXPECT_EQ((DWORD)(1 + 2 + 3 + 4 + 11 + 12 + 13 + 14), sum);
}

TEST(NeighbourhoodFilters, WaterColourKeepsThePreviousColourPastTheSampleLimit) {
  CEffectState state;
  MakeStrip(state, 0, 0, 11, 11);
  // The colours run from 1 to 121 and none is black, so a black result can only be the starting
  // colour.
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 11; ++x) *state.canvas.PixelAt(x, y) = (DWORD)(1 + x + 11 * y);
  state.block = "EFFECT-WATCOL-RAD:(11)EFFECT-WATCOL-PEAKS:(1)";
  ApplyWaterColour(state);
  // The first pixel sees 121 distinct colours: no median, black stays.
  EXPECT_EQ(0u, *state.source.PixelAt(0, 0) & 0xFFFFFF);
  // Near the top right fewer remain and a median is taken.
  EXPECT_NE(0u, *state.source.PixelAt(10, 10) & 0xFFFFFF);
}

// With strength 0 every channel comes from the pixel's own place. The fourth byte is masked out
// because it is no part of the picture.
TEST(NeighbourhoodFilters, DisplacementOfStrengthZeroIsUnshifted) {
  CEffectState state;
  MakeStrip(state, 0, 2, 10, 6);
  Numbered(state);
  state.block = "EFFECT-CDISP-STR:(0)";
  ApplyChromaticDisplacement(state);
  for (int y = 0; y < 6; ++y)
    for (int x = 2; x < 12; ++x)
      ASSERT_EQ(*state.canvas.PixelAt(x, y), *state.source.PixelAt(x, y) & 0xFFFFFF);
}

// Only accesses are tried here, with no pixel compared. The settings go to the ends of the int
// range; -2147483648 is the one value whose negation does not fit. Each effect works on the canvas
// as the ones before it left it.
TEST(NeighbourhoodFilters, EverySizeAndPlaceStaysInsideTheImages) {
  const int sizes[][3] = {{0, 1, 1}, {0, 3, 200}, {0, 99, 99}, {50, 1, 1}, {7, 99, 3}};
  for (const auto& size : sizes) {
    for (int window = 0; window < 2; ++window) {
      CEffectState state;
      MakeStrip(state, 0x808080, size[0], size[1], size[2]);
      Numbered(state);
      state.block =
          "EFFECT-BLUR:(20)EFFECT-PIXL-SQR:(7)EFFECT-EMBOSS:(2147483647)EFFECT-COLOR:(1)"
          "EFFECT-EXPL-RAD:(2147483647)EFFECT-WATCOL-RAD:(1000)EFFECT-WATCOL-PEAKS:(3)"
          "EFFECT-CDISP-STR:(-2147483648)";
      // Bounds of 0 and 0 let everything through; 10 to 200 splits the numbered pixels into some
      // inside and some outside.
      state.windowLo = window ? 10 : 0;
      state.windowHi = window ? 200 : 0;
      ApplyBlur(state);
      ApplyPixelate(state);
      // The first call had no word and drew plain cells; from here on the same function draws
      // symbols.
      state.effects = "SYMBO";
      state.block += "EFFECT-SYMBO-SQR:(5)";
      ApplyPixelate(state, FakeGlyph);
      ApplyEmboss(state);
      ApplyExplode(state);
      ApplyWaterColour(state);
      ApplyEdgeDetect(state);
      ApplySharpen(state);
      ApplyChromaticDisplacement(state);
    }
  }
}

#ifdef _WIN32
#include "renderer/SymbolGlyphs.h"

TEST(NeighbourhoodFilters, SymbolGlyphsAreDrawnByTheSystem) {
  CDib32 digit;
  ASSERT_TRUE(MakeSymbolGlyph('8', 16, "", &digit));
  int dark = 0, white = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Whatever is not pure white counts as dark, smoothed edges included. The comparison also
      // needs the fourth byte to be 0.
      const DWORD p = *digit.PixelAt(x, y);
      if (p == 0xFFFFFF) ++white;
      else ++dark;
    }
  EXPECT_GT(dark, 0);
  EXPECT_GT(white, dark);
  CDib32 space;
  ASSERT_TRUE(MakeSymbolGlyph(' ', 16, "<fontname>Arial</fontname>", &space));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(0xFFFFFFu, *space.PixelAt(x, y));
  CDib32 none;
  // A cell of 0 or of 100000 pixels must be refused, not attempted.
  EXPECT_FALSE(MakeSymbolGlyph('A', 0, "", &none));
  EXPECT_FALSE(MakeSymbolGlyph('A', 100000, "", &none));
}
#endif
