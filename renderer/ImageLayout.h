// The image element's reading, source kinds, addresses and mosaic layout,
// free of drawing. ImageElement draws with them.
#include "classlib/Core.h"

#include <vector>

#ifndef RENDERER_IMAGELAYOUT_H
#define RENDERER_IMAGELAYOUT_H

struct CImageSettings {
  CString source;
  int maxPing;  // milliseconds, compared as unsigned; 0: no test
  CString antiCache;
  int rows;     // "MOSAIC-ROWS:(": tiles side by side
  int columns;  // "MOSAIC-COLS:(": tiles one below the other
  int xDiff;
  int yDiff;
  int mirror;
  int mirrorFirstX;
  int mirrorFirstY;
  int random;
  int border;
  COLORREF borderColour;
  CString effects;
};
// Both mosaic counts become 1 when either is 0.
void ReadImageSettings(const char* block, CImageSettings* settings);

enum ImageSourceKind {
  kImageCanvas = 0,      // no source: the canvas itself
  kImageCollection = 1,  // "dk-id://N": picture N drawn by the host
  kImageNetwork = 2,     // an address with "://"
  kImageFile = 3,        // a file path
};
ImageSourceKind ClassifyImageSource(const char* source);
// N of "dk-id://N".
int CollectionIndex(const char* source);
// The address with the anti-cache value as a query part ("?" or, when the
// address has one already, "&").
CString AntiCacheAddress(const char* address, const char* antiCache);

// One stretch of the whole picture into the tile bitmap: destination
// position and size, negative sizes mirroring.
struct CTileStretch {
  int x;
  int y;
  int width;
  int height;
  BOOL nextPicture;  // with MOSAIC-RANDOM: the following tiles use another picture
};
// The mosaic's stretches over a picture rectangle of width x height, in
// drawing order.
void ComputeMosaicTiles(const CImageSettings& settings, int width, int height,
                        std::vector<CTileStretch>* tiles);

#endif  // RENDERER_IMAGELAYOUT_H
