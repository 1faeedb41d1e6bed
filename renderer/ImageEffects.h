// The effects engine's entry: an image element with "EFFECT:(" hands its
// tile picture to it instead of blending it onto the canvas.
#include "classlib/Core.h"

#ifndef RENDERER_IMAGEEFFECTS_H
#define RENDERER_IMAGEEFFECTS_H

class IHostServices;

// Applies the effect list to the element's picture and draws the result
// onto the canvas (selected into canvasDC) at left, top, width x height;
// the effects read their own keys from block. Returns 1 when something was
// drawn, 0 when nothing was.
int ApplyImageEffects(const char* effects, const char* block, IHostServices* host, HDC canvasDC,
                      HBITMAP canvas, int left, int top, int width, int height, HDC tileDC,
                      HBITMAP tile);

// Frees the work images the effects keep through a render (its end),
// unless an element is using them.
void FreeSharedEffectImages();

#endif  // RENDERER_IMAGEEFFECTS_H
