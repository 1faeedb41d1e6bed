// Picture generators of the image effects: each GENE_ word replaces the
// element's picture (the source image) by a generated one, painted over
// every element pixel. With smart preserve the wallpaper behind shows
// through where its level (by the preserve type) falls below a threshold.
#include "classlib/Core.h"

#ifndef RENDERER_PICTUREGENERATORS_H
#define RENDERER_PICTUREGENERATORS_H

struct CEffectState;

// A quilt of random waves, in four mirrored quadrants for some draws.
void GenerateQuilt(CEffectState& state);
// GENE_CRATERS (a cratered relief) and GENE_EARTH (earth = TRUE: an
// earth-like relief coloured by height); CRATERS-TYPE:( or EARTH-TYPE:(
// 1 and 2 raise the heights into columns.
void GenerateCraters(CEffectState& state, BOOL earth);
// Wood grain from two noise objects and a light-to-dark palette.
void GenerateWood(CEffectState& state);
// Coloured or grey noise by "PERLIN-PALETTE:(", flat or in columns by
// "PERLIN-METHOD:(".
void GeneratePerlin(CEffectState& state);
// Three to ten blue noise layers mixed like clouds.
void GenerateClouds(CEffectState& state);
// Three noise layers in random colours.
void GenerateTwoMix(CEffectState& state);
// Grey marble in steps of 10.
void GenerateMarble(CEffectState& state);
// A maze of 100 x 100 cells over the strip, open cells raised as columns.
void GenerateMaze(CEffectState& state);
// A blend of two magnet-type fractals; non-escapers are black.
void GenerateFractal(CEffectState& state);
// Colour fields from distances to four random points.
void GenerateLands(CEffectState& state);
// WATER, 3DLAND, SQGRAN: the wallpaper shifted by waves, extruded into
// columns or split into displaced half squares.
void GenerateWaterLand(CEffectState& state);
// Every generator of the list that is built, in the fixed order.
void RunGenerators(CEffectState& state);

#endif  // RENDERER_PICTUREGENERATORS_H
