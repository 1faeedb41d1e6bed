/*
 * Runs the livenor effects on frames small enough to check pixel by pixel. Prepare gives a state
 * its options, frame buffer, fixed random seeds and first random effect values; a test then fills
 * the wallpaper, overrides the fields it is about, and calls EffectRenderer once per frame.
 * Wallpapers are either one colour, so that displaced reads make no difference, or hold
 * coordinates as pixels, so that a frame pixel tells where it came from. The state carries phase,
 * speed, band and weights from one call to the next, so tests that call it repeatedly depend on
 * the order of frames.
 */
#include "modules/livenor/EffectRenderer.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "support/TextHelpers.h"

namespace {

// Marks a pixel no effect has written. The wallpapers used here must not contain this value:
// FillPlaces stays below 0x010000 for sizes up to 256 x 256.
const DWORD kUntouched = 0xABCDEF;

// A state with a w x h frame filled with kUntouched, its generator seeded.
void Prepare(CLivenorState* state, int w, int h, DWORD quality, DWORD effect) {
  // The size has to be in the options before AllocateFrame, which takes no arguments and makes the
  // buffer the loop below fills.
  state->options.frameWidth = (DWORD)w;
  state->options.frameHeight = (DWORD)h;
  state->options.quality = quality;
  state->options.effect = effect;
  ASSERT_EQ(1, state->AllocateFrame());
  for (int i = 0; i < w * h; ++i) state->frame[i] = kUntouched;
  // Fixed seeds come before RandomizeEffect, so its draws and those of later frames repeat from
  // run to run. Tests that need certain values overwrite them after Prepare.
  SeedLivenorRandom(&state->random, 12345);
  SeedRandomForTests(777);
  InitWindConstants(&state->wind, w, h);
  RandomizeEffect(state, 1);
}

// The wallpaper's pixels name their place: row counted from the top in
// bits 8-15, column in bits 0-7 (the copy itself is stored bottom-up).
void FillPlaces(CDib32* wallpaper, int w, int h) {
  ASSERT_EQ(1, wallpaper->Create(w, h));
  for (int y = 0; y < h; ++y) {
    // With h = 6, the stored row y = 5 gets row number 0, the top of the picture, and y = 0 gets
    // 5.
    for (int x = 0; x < w; ++x) *wallpaper->PixelAt(x, y) = (DWORD)(((h - 1 - y) << 8) | x);
  }
}

void FillColour(CDib32* wallpaper, int w, int h, DWORD colour) {
  ASSERT_EQ(1, wallpaper->Create(w, h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) *wallpaper->PixelAt(x, y) = colour;
  }
}

std::vector<DWORD> Frame(const CLivenorState& state) {
  // Returns a copy, so a frame can still be compared after the next one has overwritten the
  // buffer.
  return std::vector<DWORD>(state.frame, state.frame + state.frameWidth * state.frameHeight);
}

int CountUntouched(const CLivenorState& state) {
  int count = 0;
  for (DWORD pixel : Frame(state)) count += pixel == kUntouched;
  return count;
}

TEST(EffectRenderer, NothingIsDrawnWithoutAWallpaperCopyOrFrame) {
  for (DWORD effect = 0; effect < kEffectCount; ++effect) {
    CLivenorState state;
    Prepare(&state, 8, 4, kQualityHigh, effect);
    EffectRenderer(&state);
    // All 8 x 4 = 32 pixels must still carry the mark, since Prepare leaves the wallpaper without
    // a picture.
    EXPECT_EQ(32, CountUntouched(state)) << "effect " << effect;
  }
  CLivenorState empty;
  FillColour(&empty.wallpaper, 4, 4, 0);
  EffectRenderer(&empty);  // no frame buffer: must not write anywhere
  EXPECT_EQ(nullptr, empty.frame);
}

TEST(EffectRenderer, FrameRowZeroSamplesTheWallpapersTopRow) {
  CLivenorState state;
  Prepare(&state, 4, 3, kQualityHigh, kEffectNoise);
  FillPlaces(&state.wallpaper, 8, 6);  // twice the frame: every second pixel
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // For x = 3, y = 2 the expected value is 0x0406: column 6 of row 4 counted from the top.
      EXPECT_EQ((DWORD)(((2 * y) << 8) | (2 * x)), WallpaperSample(state, x, y))
          << x << "," << y;
    }
  }
}

TEST(EffectRenderer, HighVisitsEveryPixelLowerQualitiesKeepTheRest) {
  struct Case {
    DWORD quality;
    // Ranges rather than exact counts, because the lower qualities leave out pixels. An upper
    // limit of 4095 still demands at least one drawn pixel.
    int minUntouched, maxUntouched;  // of 64 x 64 = 4096
  } cases[] = {{kQualityHigh, 0, 0}, {kQualityNormal, 2800, 4000}, {kQualityLow, 3900, 4095}};
  for (const Case& c : cases) {
    CLivenorState state;
    Prepare(&state, 64, 64, c.quality, kEffectNoise);
    FillColour(&state.wallpaper, 64, 64, 0);
    EffectRenderer(&state);
    const int untouched = CountUntouched(state);
    EXPECT_GE(untouched, c.minUntouched) << "quality " << c.quality;
    EXPECT_LE(untouched, c.maxUntouched) << "quality " << c.quality;
    // Noise over a black wallpaper can only copy black, so a third value would mean a read from
    // outside the picture or a changed colour.
    for (DWORD pixel : Frame(state)) EXPECT_TRUE(pixel == 0 || pixel == kUntouched);
  }
}

TEST(EffectRenderer, WaterPhaseBouncesBetweenOneAndSeven) {
  CLivenorState state;
  Prepare(&state, 16, 8, kQualityLow, kEffectWater);
  FillPlaces(&state.wallpaper, 16, 8);
  // At 0.5 a frame the six units between the limits take twelve frames, so 60 frames leave room
  // for two turns at each end while the speed keeps its size.
  state.t = 3;
  state.s = 0.5;
  int reachedTop = 0, reachedBottom = 0;
  for (int frame = 0; frame < 60; ++frame) {
    // A turn shows only as a change of sign in s across one call, hence the values from before it.
    const double a1 = state.a1, a5 = state.a5, s = state.s, t = state.t;
    EffectRenderer(&state);
    EXPECT_GE(state.t, 1.0);
    EXPECT_LE(state.t, 7.0);
    // The step that meets a limit may be shorter than the speed; the tiny margin allows for
    // rounding.
    EXPECT_LE(fabs(state.t - t), 0.5 + 1e-9);
    if (s > 0 && state.s < 0) {
      ++reachedTop;
      EXPECT_EQ(7.0, state.t);
      EXPECT_NE(a1, state.a1);  // the first three weights move at the top
      EXPECT_EQ(a5, state.a5);
    } else if (s < 0 && state.s > 0) {
      ++reachedBottom;
      EXPECT_EQ(1.0, state.t);
      EXPECT_NE(a5, state.a5);
      EXPECT_EQ(a1, state.a1);
    } else {
      EXPECT_EQ(s, state.s);
    }
  }
  EXPECT_GE(reachedTop, 2);
  EXPECT_GE(reachedBottom, 2);

  // With no speed the phase must neither drift nor be pushed to a limit.
  state.s = 0;
  state.t = 2.5;
  for (int frame = 0; frame < 5; ++frame) EffectRenderer(&state);
  EXPECT_EQ(2.5, state.t);
}

TEST(EffectRenderer, WaterAveragesTheOldFrameWithTheWallpaper) {
  CLivenorState state;
  Prepare(&state, 16, 8, kQualityHigh, kEffectWater);
  FillColour(&state.wallpaper, 16, 8, 0xC86420);
  for (int i = 0; i < 16 * 8; ++i) state.frame[i] = 0x000000;
  EffectRenderer(&state);
  // Half of each channel over black: 0xC8 gives 0x64, 0x64 gives 0x32 and 0x20 gives 0x10. The
  // single colour makes the water's displacement irrelevant.
  for (DWORD pixel : Frame(state)) EXPECT_EQ(0x643210u, pixel);
}

TEST(EffectRenderer, ShifterMovesItsBandOnePlaceRoundTheBand) {
  // A 6 x 4 frame over the same-sized wallpaper; band columns 1..3 and rows
  // 1..2 (x1 = 4, y1 = 3).
  struct Case {
    // In direction 0 column 1 shows column 2 and column 3 takes column 1 from the other end. The
    // band is only two rows high, so directions 1 and 3 both come out as a swap of rows; 4 moves
    // nothing.
    int direction;
    int fromX[6];  // where column x of a band row comes from
    int fromY[4];  // where row y of a band column comes from
  } cases[] = {
      {0, {0, 2, 3, 1, 4, 5}, {0, 1, 2, 3}},
      {2, {0, 3, 1, 2, 4, 5}, {0, 1, 2, 3}},
      {1, {0, 1, 2, 3, 4, 5}, {0, 2, 1, 3}},
      {3, {0, 1, 2, 3, 4, 5}, {0, 2, 1, 3}},
      {4, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    CLivenorState state;
    Prepare(&state, 6, 4, kQualityHigh, kEffectShifter);
    FillPlaces(&state.wallpaper, 6, 4);
    // Order is x0, x1, y0, y1 with the ends exclusive. It is set after Prepare, whose
    // RandomizeEffect call draws a band of its own.
    state.band = {1, 4, 1, 3};
    state.direction = c.direction;
    EffectRenderer(&state);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool inBand = x >= 1 && x < 4 && y >= 1 && y < 3;
        const int sx = inBand ? c.fromX[x] : x;
        const int sy = inBand ? c.fromY[y] : y;
        EXPECT_EQ((DWORD)((sy << 8) | sx), state.frame[y * 6 + x])
            << "direction " << c.direction << " at " << x << "," << y;
      }
    }
  }
}

TEST(EffectRenderer, ShifterKeepsOneBandForThirtyEightFramesThenRenewsItEveryFrame) {
  CLivenorState state;
  Prepare(&state, 32, 16, kQualityHigh, kEffectShifter);
  FillPlaces(&state.wallpaper, 32, 16);
  const CShifterBand first = state.band;
  const int direction = state.direction;
  for (int frame = 1; frame <= 38; ++frame) {
    // Compared before each call, so the 38th call is the first that may leave a new band behind.
    EXPECT_EQ(0, memcmp(&first, &state.band, sizeof(first))) << "frame " << frame;
    EXPECT_EQ(direction, state.direction);
    EffectRenderer(&state);
  }
  int renewed = 0;
  for (int frame = 0; frame < 5; ++frame) {
    const CShifterBand before = state.band;
    EffectRenderer(&state);
    renewed += memcmp(&before, &state.band, sizeof(before)) != 0;
    EXPECT_GT(state.t, 40);
  }
  // One of the five draws may repeat the band before it by chance.
  EXPECT_GE(renewed, 4);

  // A new wallpaper (a reset) starts again from the wallpaper.
  RandomizeEffect(&state, 1);
  // A direction that moves nothing makes the frame equal the wallpaper, which would not hold if
  // shifted pixels survived the reset.
  state.direction = 4;
  EffectRenderer(&state);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) EXPECT_EQ((DWORD)((y << 8) | x), state.frame[y * 32 + x]);
  }
}

TEST(EffectRenderer, RandomizedBandsLieInTheFrameInOrder) {
  CLivenorState state;
  Prepare(&state, 320, 200, kQualityNormal, kEffectShifter);
  int fullHeight = 0;
  for (int i = 0; i < 2000; ++i) {
    // Alternates both values of the argument, as the ranges below must hold for either.
    RandomizeEffect(&state, i % 2);
    const CShifterBand& b = state.band;
    ASSERT_TRUE(0 <= b.x0 && b.x0 <= b.x1 && b.x1 <= 320);
    ASSERT_TRUE(0 <= b.y0 && b.y0 <= b.y1 && b.y1 <= 200);
    // A band spans the whole height or the whole width of the frame, never a free rectangle.
    ASSERT_TRUE((b.y0 == 0 && b.y1 == 200) || (b.x0 == 0 && b.x1 == 320));
    fullHeight += b.y0 == 0 && b.y1 == 200;
    ASSERT_TRUE(state.direction >= 0 && state.direction <= 4);
    ASSERT_EQ(3.0, state.t);
    ASSERT_TRUE(state.s >= 0 && state.s <= 0.05);
    ASSERT_TRUE(state.a1 >= 1 && state.a1 <= 2 && state.a6 >= 2 && state.a6 <= 3);
  }
  // About half of the 2000 draws should span the full height; 200 either way leaves room for
  // chance.
  EXPECT_GT(fullHeight, 800);
  EXPECT_LT(fullHeight, 1200);
}

TEST(EffectRenderer, WindStreaksAreCoveredByTheNoiseAtHighOnly) {
  // Over a black wallpaper the streaks are the only light pixels.
  struct Case {
    DWORD quality;
    bool streaksLeft;
  } cases[] = {{kQualityHigh, false}, {kQualityLow, true}};
  for (const Case& c : cases) {
    CLivenorState state;
    Prepare(&state, 64, 48, c.quality, kEffectWind);
    FillColour(&state.wallpaper, 64, 48, 0);
    // At high quality neither this grey nor a streak may remain, so a count of zero also shows
    // that the noise reached every pixel.
    for (int i = 0; i < 64 * 48; ++i) state.frame[i] = 0x404040;
    int light = 0;
    for (int frame = 0; frame < 3; ++frame) EffectRenderer(&state);
    for (DWORD pixel : Frame(state)) light += pixel != 0;
    EXPECT_EQ(c.streaksLeft, light > 0) << "quality " << c.quality;
  }
}

TEST(EffectRenderer, EveryEffectsFramesMove) {
  for (DWORD effect = 0; effect < kEffectCount; ++effect) {
    CLivenorState state;
    Prepare(&state, 40, 30, kQualityHigh, effect);
    FillPlaces(&state.wallpaper, 80, 60);
    state.s = 0.04;  // the water and the light must not stand still
    std::vector<std::vector<DWORD>> frames;
    for (int frame = 0; frame < 4; ++frame) {
      EffectRenderer(&state);
      frames.push_back(Frame(state));
    }
    // Only neighbouring frames are compared; an effect may come back to an earlier picture.
    for (int i = 1; i < 4; ++i) EXPECT_NE(frames[i - 1], frames[i]) << "effect " << effect << " frame " << i;
  }
}

}  // namespace
