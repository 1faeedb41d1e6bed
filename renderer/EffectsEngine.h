// The portable core of the image effects: the smart-preserve window, the
// fixed order in which the effect words run over the two work images, the
// weight correction and the final composite of the source over the canvas.
#include "classlib/Core.h"
#include "renderer/NeighbourhoodFilters.h"

#ifndef RENDERER_EFFECTSENGINE_H
#define RENDERER_EFFECTSENGINE_H

struct CEffectState;
class CDib32;

// What the core needs from outside the images: the glyph maker of SYMBO
// (none: no glyphs) and the IMAGE mask's picture, right x height and
// shifted like the source (none: the source is the mask picture).
struct CEffectInputs {
  CEffectInputs() : makeGlyph(NULL), maskPicture(NULL) {}
  SymbolGlyphFn makeGlyph;
  const CDib32* maskPicture;
};

// One of the eight raster operations that combine a source with its
// destination, chosen at random.
DWORD RandomRasterOp();
// Reads the smart-preserve keys, draws the flags and channel weights and,
// with a non-zero value, sets the brightness window around the fullest
// tone of the canvas behind the element.
void PrepareSmartPreserve(CEffectState& state);
// Runs every effect word of the list in the fixed order.
void RunEffectWords(CEffectState& state, const CEffectInputs& inputs);
// The weight correction (when blending and asked for) and the composite of
// the source over the canvas by the composite mode.
void CompositeEffects(CEffectState& state);
// All of it: smart preserve, the words, the composite. The canvas image is
// then the strip to draw back.
void RunEffects(CEffectState& state, const CEffectInputs& inputs);

#endif  // RENDERER_EFFECTSENGINE_H
