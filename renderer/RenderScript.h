// The body of the renderer's RenderScript export: the calendar, text and
// image passes over one template script.
#include "classlib/Core.h"

#ifndef RENDERER_RENDERSCRIPT_H
#define RENDERER_RENDERSCRIPT_H

class IHostServices;

// Draws every calendar block, then every text block, then every image
// block of script onto *canvas in place (host may be null). Never throws;
// frees the class layer's temporary objects; returns 1.
int RunRenderScript(HBITMAP* canvas, const char* script, IHostServices* host);

#endif  // RENDERER_RENDERSCRIPT_H
