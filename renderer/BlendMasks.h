// Blend masks of the image effects: each writes a weight 0..255 into the
// fourth byte of the canvas image's element pixels and sets the composite
// mode to blend, so that 0 keeps the wallpaper and 255 shows the effect
// result. Corners are those of the strip (columns 0..right - 1).
#include "classlib/Core.h"

#ifndef RENDERER_BLENDMASKS_H
#define RENDERER_BLENDMASKS_H

struct CEffectState;
class CDib32;

// Interference bands of two sine products.
void ApplyWaveMask(CEffectState& state);
// Weights from the distance of each tone of picture (right x height,
// shifted like the source) to its dominant tone; the source image when
// picture is null or empty.
void ApplyImageMask(CEffectState& state, const CDib32* picture);
// Slanted stripes, soft-edged with "MASK-IMAGE-STRIPES-SMOOTH:(".
void ApplyStripMask(CEffectState& state);
// A chequerboard of height / 8 cells with noisy borders.
void ApplyChessMask(CEffectState& state);
// The brightness difference between source and canvas.
void ApplyBrightMask(CEffectState& state);
// LR, TB, LBRT, LTRB: the corner gradient of word over the strip.
void ApplyCornerMask(CEffectState& state, const char* word);
// Distance from the element's centre: 0 there, 255 at min(width, height).
void ApplyRadialMask(CEffectState& state);
// "MASK-ADJUST:(": weights moved by the tones of source and canvas.
void ApplyMaskAdjust(CEffectState& state);

#endif  // RENDERER_BLENDMASKS_H
