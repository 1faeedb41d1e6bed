// Neighbourhood filters of the image effects: each element pixel computed
// from the wallpaper around it (box blur, pixelation, emboss and bump
// map, scattering, water colour, edges, sharpening, chromatic
// displacement). Each runs on the effect state when its word is in the
// list.
#include "classlib/Core.h"

#ifndef RENDERER_NEIGHBOURHOODFILTERS_H
#define RENDERER_NEIGHBOURHOODFILTERS_H

struct CEffectState;

// BLUR: the source becomes the mirrored 2r x 2r mean of the canvas, r =
// "EFFECT-BLUR:(" / 2 (at most 10); r = 0 leaves the picture.
void ApplyBlur(CEffectState& state);
// PIXELATE: canvas cells of "EFFECT-PIXL-SQR:(" filled with their mean;
// composite mode -1.
void ApplyPixelate(CEffectState& state);
// EMBOSS, BUMPMAP: the diagonal relief of the canvas.
void ApplyEmboss(CEffectState& state);
// EXPLODE: canvas pixels exchanged with random partners within
// "EFFECT-EXPL-RAD:("; composite mode -1.
void ApplyExplode(CEffectState& state);
// WCOLOR: the source becomes the median colour of a neighbourhood.
void ApplyWaterColour(CEffectState& state);
// EDGEDETECT and SHARPEN: the source becomes the filtered canvas.
void ApplyEdgeDetect(CEffectState& state);
void ApplySharpen(CEffectState& state);
// CDISPOS: the canvas displaced per colour byte by smooth waves.
void ApplyChromaticDisplacement(CEffectState& state);

#endif  // RENDERER_NEIGHBOURHOODFILTERS_H
