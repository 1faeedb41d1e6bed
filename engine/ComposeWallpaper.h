// The composition step of wallpaper generation: the base picture of a
// render request placed on a canvas of the request's target size by its
// display mode, with the stretching quality and border fills of the
// options (engine/DisplayModes.h does the pixel work).
#include "classlib/Core.h"

#ifndef ENGINE_COMPOSEWALLPAPER_H
#define ENGINE_COMPOSEWALLPAPER_H

#ifdef _WIN32

#include "engine/DisplayModes.h"

class CRenderRequest;

// Composes hSource into a new hResult (the old one is deleted): 0, with
// hResult untouched, when there is no source, the source has no pixels or
// no canvas could be made; else 1. For own-size placement the target size
// becomes the source size. A source decoded at a reduced scale
// (nSourceScale) is placed by the picture's size, nSourceWidth x
// nSourceHeight. The options come from the settings object.
int ComposeWallpaper(CRenderRequest* request);

// The same with the options given.
int ComposeWallpaperWith(CRenderRequest* request, const CComposeOptions& options);

// The composition options of the settings object for a request.
CComposeOptions GetComposeOptions(const CRenderRequest& request);

// The part-mirror width of the last composition.
int GetPartMirrorWidth();

// A 32-bit top-down DIB section of width x height (bits in *bits), or null.
HBITMAP CreateCanvasBitmap(int width, int height, DWORD** bits);

// The pixels of a bitmap as a 32-bit top-down image; FALSE on failure.
BOOL ReadBitmapPixels(HBITMAP bitmap, CPixelImage& image);

// The pixels of a bitmap as a view: those of a 32-bit top-down DIB section
// where they are (valid while it lives), any other bitmap's read into copy.
// topDown tells that the bitmap is a 32-bit DIB section made top-down
// (CreateCanvasBitmap): some systems give every section's height as
// positive, and only the maker knows.
BOOL ViewBitmapPixels(HBITMAP bitmap, BOOL topDown, CPixelImage& copy, CPixelView& view);

// The rectangle of the canvas the request's picture is placed in: the
// whole target, or the work area.
RECT GetComposeDestination(const CRenderRequest& request);

#endif  // _WIN32

#endif  // ENGINE_COMPOSEWALLPAPER_H
