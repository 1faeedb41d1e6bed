/*
 * Runs the image effects over one CEffectState in three steps that hand their results on through
 * it. PrepareSmartPreserve comes first, because it takes its histogram from the canvas before any
 * effect has run and sets the window and flags afresh. RunEffectWords then calls the effect
 * functions for the words present, masks last, and CompositeEffects finally writes the source into
 * the canvas between left and right according to the composite mode.
 */
#include "renderer/EffectsEngine.h"

#include <algorithm>

#include "renderer/BlendMasks.h"
#include "renderer/EffectState.h"
#include "renderer/LensEffects.h"
#include "renderer/NeighbourhoodFilters.h"
#include "renderer/PictureGenerators.h"
#include "renderer/RowBands.h"
#include "support/Dib32.h"
#include "support/TextHelpers.h"

namespace {

int Byte(DWORD pixel, int k) { return (int)((pixel >> (8 * k)) & 0xFF); }

// Blends canvas towards source by weight a of 256, rounded down.
DWORD BlendPixel(DWORD canvas, DWORD source, int a) {
  // The canvas keeps its own fourth byte; only the three colour bytes are blended.
  DWORD out = canvas & 0xFF000000u;
  for (int k = 0; k < 3; ++k) {
    const int c = Byte(canvas, k);
    const int s = Byte(source, k);
    // For example, c = 200, s = 100 and a = 128 give (51200 - 12800) >> 8 = 150.
    const int v = (c * 256 + (s - c) * a) >> 8;
    out |= (DWORD)(v & 0xFF) << (8 * k);
  }
  return out;
}

void RunMasks(CEffectState& state, const CEffectInputs& inputs) {
  if (state.HasWord("WAVE")) ApplyWaveMask(state);
  if (state.HasWord("IMAGE")) ApplyImageMask(state, inputs.maskPicture);
  if (state.HasWord("STRIP")) ApplyStripMask(state);
  if (state.HasWord("CHESS")) ApplyChessMask(state);
  if (state.HasWord("BRIGHT")) ApplyBrightMask(state);
  static const char* const kCorners[] = {"LR", "TB", "LBRT", "LTRB"};
  for (const char* word : kCorners)
    if (state.HasWord(word)) ApplyCornerMask(state, word);
  if (state.HasWord("RADIAL")) ApplyRadialMask(state);
}

}  // namespace

DWORD RandomRasterOp() {
  static const DWORD kOps[8] = {0xEE0086, 0x8800C6, 0x660046, 0x440328,
                                0x330008, 0x1100A6, 0xC000CA, 0xBB0226};
  // The draw of 1..8 becomes an index of 0..7, so the range must change together with the table's
  // size.
  return kOps[RandomInRange(1, 8) - 1];
}

void PrepareSmartPreserve(CEffectState& state) {
  state.smartPreserve = state.Number("SMART-PRESERVE:(");
  state.smartPreserveType = state.Number("SMART-PRESERVE-TYPE:(");
  // A missing or zero type is replaced by a random one, so later steps find a type other than 0
  // here.
  if (state.smartPreserveType == 0) state.smartPreserveType = RandomInRange(1, 5);
  state.invertFlag = RandomInRange(0, 1);
  state.randomLevelFlag = RandomInRange(0, 100) > 80 ? 1 : 0;
  int wb = RandomInRange(0, 4);
  int wg = RandomInRange(0, 4);
  int wr = RandomInRange(0, 4);
  // Three zero weights would make the divisor of the tone 0; equal weights give the plain average
  // instead.
  if (wb == 0 && wg == 0 && wr == 0) wb = wg = wr = 1;
  // Both limits at 0 switch the window off, which is how it stays when smart preserve is not asked
  // for; the type and flags above are set either way.
  state.windowLo = 0;
  state.windowHi = 0;
  if (state.smartPreserve == 0) return;
  int bins[64] = {0};
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      const DWORD p = *state.canvas.PixelAt(x, y);
      // With weights wr 1, wg 2 and wb 1, a pixel of 64, 128 and 32 (bytes 2, 1, 0) has the tone
      // (64 + 256 + 32) / 4 = 88 and is counted in bin 22.
      const int tone = (Byte(p, 2) * wr + Byte(p, 1) * wg + Byte(p, 0) * wb) / (wr + wg + wb);
      ++bins[std::min(63, tone / 4)];
    }
  // On a tie the darker bin wins, as only a strictly larger count replaces it.
  int fullest = 0;
  for (int i = 1; i < 64; ++i)
    if (bins[i] > bins[fullest]) fullest = i;
  const int level = 4 * fullest;
  const int r = RandomInRange(10, 60);
  // The half width is at least 10, so the upper limit cannot be 0 and the window cannot turn
  // itself off. Level 88 with r = 30 gives 58 to 118; level 200 with r = 60 gives 140 to 255.
  state.windowLo = std::max(0, level - r);
  state.windowHi = level + r >= 256 ? 255 : level + r;
}

// The order of the words in the text has no influence: "BLUR BW" still runs ApplyGreyLens before
// ApplyBlur. Two words sharing a line run their function once, even when both are present.
void RunEffectWords(CEffectState& state, const CEffectInputs& inputs) {
  if (state.HasWord("BW") || state.HasWord("XRAY") || state.HasWord("CGLASS"))
    ApplyGreyLens(state);
  if (state.HasWord("MIRROR")) ApplyMirrorLens(state);
  if (state.HasWord("RPART")) ApplyRandomPart(state);
  if (state.HasWord("BROMI")) ApplyBrokenMirror(state);
  if (state.HasWord("TOFBR") || state.HasWord("TOWFBR")) ApplyBrightnessShading(state);
  if (state.HasWord("BLUR")) ApplyBlur(state);
  if (state.HasWord("PIXELATE") || state.HasWord("SYMBO")) ApplyPixelate(state, inputs.makeGlyph);
  if (state.HasWord("CUTCOLORS")) ApplyCutColours(state);
  if (state.HasWord("EMBOSS") || state.HasWord("BUMPMAP")) ApplyEmboss(state);
  if (state.HasWord("NOISE")) ApplyNoise(state);
  if (state.HasWord("EXPLODE")) ApplyExplode(state);
  if (state.HasWord("WCOLOR")) ApplyWaterColour(state);
  if (state.HasWord("EDGEDETECT")) ApplyEdgeDetect(state);
  if (state.HasWord("SHARPEN")) ApplySharpen(state);
  if (state.HasWord("CDISPOS")) ApplyChromaticDisplacement(state);
  // Not tied to a word here, unlike the effects around it; it is called on every run.
  RunGenerators(state);
  if (state.HasWord("GAPAREL")) ApplyWaveLens(state);
  RunMasks(state, inputs);
}

void CompositeEffects(CEffectState& state) {
  // Stands before the kCompositeNone return, so the correction also reaches a canvas that is drawn
  // as it is. It must precede the loop, which reads the weights.
  if (state.compositeMode != kCompositeCopy && state.Number("MASK-ADJUST:(") != 0)
    ApplyMaskAdjust(state);
  if (state.compositeMode == kCompositeNone) return;
  // Each pixel depends only on the same position in the two images, so the bands do not rely on
  // one another's results.
  ForEachRowBand(state.height, state.right - state.left, [&](int first, int end) {
    for (int y = first; y < end; ++y)
      for (int x = state.left; x < state.right; ++x) {
        DWORD* canvas = state.canvas.PixelAt(x, y);
        const DWORD source = *state.source.PixelAt(x, y);
        if (state.compositeMode == kCompositeCopy) {
          *canvas = source;
          continue;
        }
        // Weight 0 leaves the canvas alone and 255 copies the source whole, since BlendPixel
        // divides by 256 and would turn 0 towards 255 into 254.
        const int a = Byte(*canvas, 3);
        if (a == 0) continue;
        *canvas = a == 255 ? source : BlendPixel(*canvas, source, a);
      }
  });
}

void RunEffects(CEffectState& state, const CEffectInputs& inputs) {
  PrepareSmartPreserve(state);
  RunEffectWords(state, inputs);
  CompositeEffects(state);
}
