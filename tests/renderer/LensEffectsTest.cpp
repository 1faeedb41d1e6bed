// Lens effects on small strips: exact pixels, the element's columns only,
// and no access outside the images for any size or place.
#include <stdio.h>

#include <gtest/gtest.h>

#include "renderer/EffectState.h"
#include "renderer/LensEffects.h"
#include "support/ColourFunctions.h"
#include "support/TextHelpers.h"

namespace {

// An element pixel that still holds this value was not written by the effect. Its fourth byte is
// 0, which the comparisons below count on.
const DWORD kSourceMark = 0x00ABCDEF;

// A strip 12 wide with the element at left 4, 8 rows high; the canvas
// filled with colour, the source with a mark.
void MakeStrip(CEffectState& state, DWORD colour, int left = 4, int width = 8, int height = 8) {
  // ASSERT needs a void function and leaves only this helper when it fails, not the calling test.
  // The columns 0 to left - 1 are there so that a write left of the element can be seen.
  ASSERT_TRUE(state.CreateImages(left, width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < left + width; ++x) {
      *state.canvas.PixelAt(x, y) = colour;
      *state.source.PixelAt(x, y) = kSourceMark;
    }
}

// A seed whose first two draws of RandomInRange(0, 1) are h and v.
DWORD SeedGiving(int h, int v) {
  // Has no upper bound: it ends when a seed fits. The search itself uses up draws, so the caller
  // has to seed again with the result before it runs the effect.
  for (DWORD seed = 1;; ++seed) {
    SeedRandomForTests(seed);
    // Two statements keep the order of the draws fixed; as arguments of one call they could be
    // evaluated in either order.
    const int a = RandomInRange(0, 1);
    const int b = RandomInRange(0, 1);
    if (a == h && b == v) return seed;
  }
}

}  // namespace

// The mean of the three bytes must lie strictly between the bounds: 100 passes 99 to 101 but
// neither 100 to 200 nor 0 to 100. Bounds of 0 and 0 switch the test off.
TEST(EffectState, WindowTests) {
  const BYTE grey100[3] = {100, 100, 100};
  EXPECT_EQ(1, WindowPasses(grey100, 0, 0));
  EXPECT_EQ(1, WindowPasses(grey100, 99, 101));
  EXPECT_EQ(0, WindowPasses(grey100, 100, 200));
  EXPECT_EQ(0, WindowPasses(grey100, 0, 100));
  const BYTE mixed[3] = {0, 1, 255};  // 256 / 3 = 85
  EXPECT_EQ(1, WindowPasses(mixed, 84, 86));
  CEffectState state;
  MakeStrip(state, 0x646464);
  // The canvas grey is 0x64 = 100, so the window 100 to 200 refuses it inside the strip, while
  // places outside the strip pass whatever the window is.
  EXPECT_EQ(0, WindowPassesAt(state.canvas, 5, 2, 100, 200));
  EXPECT_EQ(1, WindowPassesAt(state.canvas, 5, -1, 100, 200));  // outside
  EXPECT_EQ(1, WindowPassesAt(state.canvas, 12, 0, 100, 200));
  EXPECT_FALSE(state.CreateImages(0, 0, 5));
  EXPECT_FALSE(state.CreateImages(-1, 5, 5));
  // Here left + width would overflow a 32-bit int.
  EXPECT_FALSE(state.CreateImages(2147483647, 5, 5));
}

// Pure green becomes 149 as grey, and XRAY gives its negative, 255 - 149 = 106. Only the columns 4
// to 11 may change in the source.
TEST(LensEffects, GreyAndNegativeOfTheWallpaper) {
  struct Case {
    const char* words;
    int grey;
  } cases[] = {{"BW", 149}, {"XRAY", 106}};
  for (const Case& c : cases) {
    CEffectState state;
    MakeStrip(state, 0x00FF00);  // pure green wallpaper
    state.effects = c.words;
    ApplyGreyLens(state);
    // The product puts the grey into all three channels: 149 is 0x95 and gives 0x959595.
    const DWORD grey = (DWORD)(c.grey * 0x010101);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 4; ++x) ASSERT_EQ(kSourceMark, *state.source.PixelAt(x, y));
      for (int x = 4; x < 12; ++x) ASSERT_EQ(grey, *state.source.PixelAt(x, y)) << c.words;
    }
    EXPECT_EQ(kCompositeCopy, state.compositeMode);
  }
}

TEST(LensEffects, ColouredGlassAndTheWindow) {
  CEffectState state;
  MakeStrip(state, 0x204060);
  *state.canvas.PixelAt(6, 3) = 0xF0F0F0;  // outside the window
  // The wallpaper's bytes 0x20, 0x40 and 0x60 have the mean 64, inside the window; the one pixel
  // of 0xF0 has 240 and must be left out.
  state.windowLo = 10;
  state.windowHi = 100;
  state.effects = "CGLASS";
  // The effect's own draws are repeated here from the same seed, first the tint and then the
  // share. An effect that draws in another order, or draws more before these two, no longer
  // matches.
  SeedRandomForTests(4242);
  const DWORD tint = (DWORD)RandomInRange(0, 0xFFFFFF);
  const double t = RandomDouble(0.4, 0.9);
  SeedRandomForTests(4242);
  ApplyGreyLens(state);
  DWORD expected = 0;
  for (int k = 0; k < 3; ++k) {
    const int behind = (0x204060 >> (8 * k)) & 0xFF;
    // The share t belongs to the wallpaper. With t = 0.5, a tint byte of 200 over 0x60 = 96 gives
    // 148, cut to a whole number before it is limited to a byte.
    expected |= (DWORD)ClampByte((int)(((tint >> (8 * k)) & 0xFF) * (1 - t) + behind * t)) << (8 * k);
  }
  EXPECT_EQ(expected, *state.source.PixelAt(5, 3));
  EXPECT_EQ(kSourceMark, *state.source.PixelAt(6, 3));
  EXPECT_EQ(kSourceMark, *state.source.PixelAt(3, 3));
}

TEST(LensEffects, MirrorAboutTheStripsMiddle) {
  CEffectState state;
  MakeStrip(state, 0);
  // Each pixel holds its own place, x + 16 * y with x below 16, so a value found in the source
  // tells where it was read.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) *state.canvas.PixelAt(x, y) = (DWORD)(x + 16 * y);
  state.effects = "MIRROR";
  SeedRandomForTests(SeedGiving(1, 0));
  ApplyMirrorLens(state);
  for (int y = 0; y < 8; ++y) {
    // The axis is the middle of the whole strip of 12, not of the element: column 4 reads column
    // 7, and column 11 reads column 0, left of the element.
    for (int x = 4; x < 12; ++x)
      ASSERT_EQ((DWORD)(11 - x + 16 * y) | (kSourceMark & 0xFF000000u),
                *state.source.PixelAt(x, y));
    ASSERT_EQ(kSourceMark, *state.source.PixelAt(3, y));
  }
  SeedRandomForTests(SeedGiving(0, 1));
  ApplyMirrorLens(state);
  // The second call reads the canvas and not the first call's result: 5 + 16 * 7 is the unmirrored
  // column 5 of the last row, where the source held 6 + 16 * 7.
  EXPECT_EQ((DWORD)(5 + 16 * 7), *state.source.PixelAt(5, 0));
  // Neither: nothing happens.
  CEffectState still;
  MakeStrip(still, 0x123456);
  SeedRandomForTests(SeedGiving(0, 0));
  ApplyMirrorLens(still);
  EXPECT_EQ(kSourceMark, *still.source.PixelAt(6, 6));
}

TEST(LensEffects, CutColoursPosterisesTheCanvas) {
  CEffectState state;
  ASSERT_TRUE(state.CreateImages(0, 256, 1));
  // A ramp with every grey once, so the loop below finds the exact place of each step between
  // levels.
  for (int x = 0; x < 256; ++x) *state.canvas.PixelAt(x, 0) = (DWORD)(x * 0x010101);
  state.block = "CUTCOLORS-PLANES:(4)";
  ApplyCutColours(state);
  EXPECT_EQ(kCompositeNone, state.compositeMode);
  for (int x = 0; x < 256; ++x) {
    // The four planes leave three values here: 0 up to 127, then 127 up to 254, and 255 for full
    // white alone.
    const DWORD expected = x <= 127 ? 0 : (x < 255 ? 127 : 255);
    ASSERT_EQ(expected * 0x010101, *state.canvas.PixelAt(x, 0)) << x;
  }
  // No planes: one level; outside the window the mean of old and new.
  CEffectState windowed;
  MakeStrip(windowed, 0x505050);
  windowed.windowLo = 200;
  windowed.windowHi = 255;
  ApplyCutColours(windowed);
  // 0x50 lies below the window 200 to 255, so the pixel becomes the mean of 0x50 and its new level
  // 0, which is 0x28. Column 3 is left of the element and keeps its colour.
  EXPECT_EQ((DWORD)(0x28 * 0x010101), *windowed.canvas.PixelAt(4, 0));
  EXPECT_EQ(0x505050u, *windowed.canvas.PixelAt(3, 0));
}

TEST(LensEffects, NoiseWithoutStrengthOnlyHidesThePicture) {
  CEffectState state;
  MakeStrip(state, 0x336699);
  state.block = "EFFECT-NOISE-STR:(0)";
  ApplyNoise(state);
  EXPECT_EQ(kCompositeNone, state.compositeMode);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(0x336699u, *state.canvas.PixelAt(x, y));
  // Full strength lightens every element pixel towards white, never past it.
  CEffectState loud;
  MakeStrip(loud, 0x336699);
  loud.block = "EFFECT-NOISE-STR:(101)";
  ApplyNoise(loud);
  for (int x = 4; x < 12; ++x) {
    const DWORD p = *loud.canvas.PixelAt(x, 2);
    // A channel that ran past 255 and wrapped would show up below its starting value, so the lower
    // bound also guards the upper end.
    EXPECT_GE(p & 0xFF, 0x99u);
    EXPECT_GE((p >> 16) & 0xFF, 0x33u);
  }
  EXPECT_EQ(0x336699u, *loud.canvas.PixelAt(3, 2));
}

TEST(LensEffects, RandomPartLeavesOnlyABlur) {
  CEffectState state;
  MakeStrip(state, 0, 0, 300, 200);
  // Keeps x in the last three decimal digits and y above them, which works because the strip is
  // narrower than 1000.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) *state.canvas.PixelAt(x, y) = (DWORD)(x + 1000 * y);
  state.effects = "RPART LR";
  SeedRandomForTests(777);
  ApplyRandomPart(state);
  // The effect replaces its own word and the settings block, leaving a blur with its radius for a
  // later step to carry out.
  EXPECT_STREQ("BLUR", (const char*)state.effects);
  double radius = 0;
  ASSERT_EQ(1, sscanf((const char*)state.block, "EFFECT-BLUR:(%lf)", &radius));
  // 2 / the part's share of the strip (the fitting can widen the part
  // past the strip; such reads wrap into it).
  EXPECT_GT(radius, 0.5);
  EXPECT_LT(radius, 1000.0);
  // Every pixel was read from inside the canvas, and the canvas took the
  // source whole.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const DWORD p = *state.source.PixelAt(x, y);
      ASSERT_LT(p % 1000, 300u);
      ASSERT_LT(p / 1000, 200u);
      ASSERT_EQ(p, *state.canvas.PixelAt(x, y));
    }
}

TEST(LensEffects, BrightnessShadingByTheFourthByteIsUniform) {
  int checked = 0;
  for (DWORD seed = 1; seed < 40; ++seed) {
    CEffectState state;
    MakeStrip(state, 0x406080, 2, 20, 10);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 22; ++x) *state.source.PixelAt(x, y) = (DWORD)(x * 11 + y * 7);
    state.effects = seed % 2 ? "TOFBR" : "TOWFBR";
    // The channel drawn is the fifth draw after the noise and wave draws:
    // seeds whose channel is 4 read the fourth byte, 0 for every pixel.
    SeedRandomForTests(seed);
    ApplyBrightnessShading(state);
    SeedRandomForTests(seed);
    // Passes over 9 + 63 + 1 = 73 raw draws to reach the one that chose the channel. The count has
    // to follow the effect: if it makes more or fewer draws first, the wrong seeds are tested.
    for (int i = 0; i < 9 + 3 * 21 + 1; ++i) RandomRaw();
    if (RandomInRange(0, 4) != 4) continue;
    ++checked;
    const DWORD first = *state.source.PixelAt(2, 0) & 0xFFFFFF;
    for (int y = 0; y < 10; ++y)
      for (int x = 2; x < 22; ++x) ASSERT_EQ(first, *state.source.PixelAt(x, y) & 0xFFFFFF);
  }
  // About one seed in five draws channel 4; without this line the test would pass even if no seed
  // were ever compared.
  EXPECT_GT(checked, 0);
}

// No pixel is compared: a wrong access shows only as a crash or through a memory checker. The
// sizes are left, width and height, from a single pixel to an element 50 columns into its strip.
TEST(LensEffects, EverySizeAndPlaceStaysInsideTheImages) {
  const int sizes[][3] = {{0, 1, 1}, {0, 3, 200}, {0, 99, 99}, {50, 1, 1}, {7, 99, 3},
                          {0, 301, 160}};
  const char* const words = "BW XRAY CGLASS MIRROR CUTCOLORS NOISE TOWFBR";
  for (const auto& size : sizes) {
    for (int window = 0; window < 2; ++window) {
      // The generator is not seeded between rounds, so each round meets other random values.
      for (int round = 0; round < 4; ++round) {
        CEffectState state;
        MakeStrip(state, 0x808080, size[0], size[1], size[2]);
        state.effects = words;
        state.block = "CUTCOLORS-PLANES:(7)EFFECT-NOISE-STR:(50)";
        state.windowLo = window ? 100 : 0;
        state.windowHi = window ? 200 : 0;
        ApplyGreyLens(state);
        ApplyMirrorLens(state);
        ApplyBrokenMirror(state);
        ApplyBrightnessShading(state);
        ApplyCutColours(state);
        ApplyNoise(state);
        ApplyWaveLens(state);
        ApplyRandomPart(state);
      }
    }
  }
}
