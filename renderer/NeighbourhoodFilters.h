// Neighbourhood filters of the image effects: each element pixel computed
// from the wallpaper around it (box blur, pixelation, emboss and bump
// map, scattering, water colour, edges, sharpening, chromatic
// displacement). Each runs on the effect state when its word is in the
// list.
#include "classlib/Core.h"

#ifndef RENDERER_NEIGHBOURHOODFILTERS_H
#define RENDERER_NEIGHBOURHOODFILTERS_H

struct CEffectState;
class CDib32;

// BLUR: the source becomes the mirrored 2r x 2r mean of the canvas, r =
// "EFFECT-BLUR:(" / 2 (at most 10); r = 0 leaves the picture.
void ApplyBlur(CEffectState& state);
// Makes the glyph of character ch in a cell x cell image: black (or any
// colour but white) where it is drawn, white elsewhere; FALSE when it
// cannot be made.
typedef BOOL (*SymbolGlyphFn)(unsigned char ch, int cell, const char* fontDescription,
                              CDib32* glyph);

// PIXELATE: canvas cells of "EFFECT-PIXL-SQR:(" filled with their mean.
// SYMBO: cells of "EFFECT-SYMBO-SQR:(" filled with "EFFECT-SYMBO-BG:(" and
// a random character of "EFFECT-SYMBO-CHARS:(" drawn in the cell's mean
// (glyphs from makeGlyph; none without it). Composite mode -1.
void ApplyPixelate(CEffectState& state, SymbolGlyphFn makeGlyph = NULL);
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
