// The composition step of wallpaper generation: the base picture of a
// render request placed on a canvas of the request's target size by its
// display mode, with the stretching quality and border fills of the
// options (engine/DisplayModes.h does the pixel work).
#include "classlib/Core.h"

#ifndef ENGINE_COMPOSEWALLPAPER_H
#define ENGINE_COMPOSEWALLPAPER_H

#ifdef _WIN32

#include <stdint.h>

#include <functional>

#include "engine/DisplayModes.h"

class CRenderRequest;

// Composes hSource into a new hResult (the old one is deleted): 0, with
// hResult untouched, when there is no source, the source has no pixels or
// no canvas could be made; else 1. For own-size placement the target size
// becomes the source size. A source decoded at a reduced scale
// (nSourceScale) is placed by the picture's size, nSourceWidth x
// nSourceHeight. A result composed already (bResultComposed) is kept: 1.
// The options come from the settings object.
int ComposeWallpaper(CRenderRequest* request);

// The same with the options given.
int ComposeWallpaperWith(CRenderRequest* request, const CComposeOptions& options);

// Hands the rows of a picture to take, from the top, each once; false when
// they could not all be made or take refused one.
typedef std::function<bool(int y, const uint32_t* row)> CPictureRowTaker;
typedef std::function<bool(const CPictureRowTaker& take)> CPictureRowFeed;

// Whether a picture of pictureWidth x pictureHeight, decoded as
// rowsWidth x rowsHeight pixels, can be composed from its rows as they
// come (ComposeWallpaperRows): smooth stretching that shrinks it into a
// place wholly on the canvas.
BOOL CanComposeRows(const CRenderRequest& request, const CComposeOptions& options,
                    int pictureWidth, int pictureHeight, int rowsWidth, int rowsHeight);

// The wallpaper that ComposeWallpaperWith makes of that picture, made from
// its rows as feed hands them, into a new hResult (the old one deleted,
// bResultComposed set, the target size set): each row is shrunk into its
// place as it comes, and the picture is never held whole. 0, with the
// request untouched, when the rows fail or CanComposeRows does not hold.
int ComposeWallpaperRows(CRenderRequest* request, const CComposeOptions& options,
                         int pictureWidth, int pictureHeight, int rowsWidth, int rowsHeight,
                         const CPictureRowFeed& feed);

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
