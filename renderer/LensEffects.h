// Lens effects of the image effects: the element shows the wallpaper
// behind it in grey, as a negative or through coloured glass, mirrored,
// posterised or sprinkled with white noise. Each runs on the effect state
// when its word is in the list.
#include "classlib/Core.h"

#ifndef RENDERER_LENSEFFECTS_H
#define RENDERER_LENSEFFECTS_H

struct CEffectState;

// BW, XRAY, CGLASS: the source becomes the canvas's grey (its negative
// with XRAY) or the canvas seen through a random tint (CGLASS).
void ApplyGreyLens(CEffectState& state);
// MIRROR: the source becomes the canvas mirrored about the strip's middle
// (horizontally, vertically or both, at random; possibly not at all).
void ApplyMirrorLens(CEffectState& state);
// RPART: the source becomes a random part of the canvas, enlarged to the
// whole strip; the canvas takes the source, the list becomes "BLUR" and
// the block "EFFECT-BLUR:(" 2 / enlargement ")".
void ApplyRandomPart(CEffectState& state);
// BROMI: 2 to 30 mirrored shards with bevelled edges, each written into
// the source and then the canvas. Shards are kept inside the element.
void ApplyBrokenMirror(CEffectState& state);
// TOFBR, TOWFBR: the canvas shaded by noise or wave functions of the
// source's brightness (per channel with TOWFBR), into the source.
void ApplyBrightnessShading(CEffectState& state);
// GAPAREL: the canvas stretched away from the strip's middle line by a
// wave-varying factor, darkened where the wave is positive, into the
// source.
void ApplyWaveLens(CEffectState& state);
// CUTCOLORS: the canvas posterised to "CUTCOLORS-PLANES:(" / 2 levels;
// composite mode -1.
void ApplyCutColours(CEffectState& state);
// NOISE: canvas pixels lightened at random with "EFFECT-NOISE-STR:(" in
// 100; composite mode -1.
void ApplyNoise(CEffectState& state);

#endif  // RENDERER_LENSEFFECTS_H
