/*
 * Turns an image element's script block into settings, decides from the source text where the
 * picture comes from, and lays out the mosaic as a list of stretches. ClassifyImageSource chooses
 * the kind; CollectionIndex and AntiCacheAddress then serve the collection and network kinds.
 * ComputeMosaicTiles works from the counts, shifts and mirror flags that ReadImageSettings filled
 * in.
 */
#include "renderer/ImageLayout.h"

#include <stdlib.h>
#include <string.h>

#include "renderer/ScriptKeys.h"

namespace {

const char kCollectionPrefix[] = "dk-id://";
// Mosaics larger than this many tiles are cut to it (a bad script must
// not make the renderer stretch for minutes).
const long long kMaxTiles = 100000;

}  // namespace

void ReadImageSettings(const char* block, CImageSettings* s) {
  s->source = ReadTagValue(block, "<image-src>", "</image-src>");
  s->maxPing = ReadKeyNumber(block, "MAX-PING:(");
  s->antiCache = ReadKeyValue(block, "ANTI-CACHE:(");
  s->rows = ReadKeyNumber(block, "MOSAIC-ROWS:(");
  s->columns = ReadKeyNumber(block, "MOSAIC-COLS:(");
  if (s->rows == 0 || s->columns == 0) s->rows = s->columns = 1;
  s->xDiff = ReadKeyNumber(block, "XDIFF:(");
  s->yDiff = ReadKeyNumber(block, "YDIFF:(");
  s->mirror = ReadKeyNumber(block, "MOSAIC-MIRROR:(");
  s->mirrorFirstX = ReadKeyNumber(block, "MOSAIC-MIRROR-1X:(");
  s->mirrorFirstY = ReadKeyNumber(block, "MOSAIC-MIRROR-1Y:(");
  s->random = ReadKeyNumber(block, "MOSAIC-RANDOM:(");
  s->border = ReadKeyNumber(block, "BORDER:(");
  s->borderColour = ReadKeyColour(block, "BORDER-COLOR:(");
  s->effects = ReadKeyValue(block, "EFFECT:(");
}

ImageSourceKind ClassifyImageSource(const char* source) {
  if (source == NULL || *source == 0) return kImageCanvas;
  // Tested before the general "://" search, which this prefix would also match.
  if (strncmp(source, kCollectionPrefix, strlen(kCollectionPrefix)) == 0) return kImageCollection;
  if (strstr(source, "://") != NULL) return kImageNetwork;
  return kImageFile;
}

int CollectionIndex(const char* source) {
  // The eight prefix characters are skipped unchecked, so the source must already be classified as
  // kImageCollection.
  return ParseScriptNumber(source + strlen(kCollectionPrefix));
}

CString AntiCacheAddress(const char* address, const char* antiCache) {
  CString result(address ? address : "");
  if (antiCache == NULL || *antiCache == 0) return result;
  result += result.Find('?') >= 0 ? "&" : "?";
  result += antiCache;
  return result;
}

void ComputeMosaicTiles(const CImageSettings& s, int width, int height,
                        std::vector<CTileStretch>* tiles) {
  tiles->clear();
  int rows = s.rows;
  int columns = s.columns;
  int tw = width;
  int th = height;
  if (rows >= 2 || columns >= 2) {
    if (rows < 1 || columns < 1) return;
    tw = width / rows;
    th = height / columns;
  }
  if (rows < 1) rows = 1;
  if (columns < 1) columns = 1;
  // Leaves room for the column and row a shift may add. Beyond the limit the list stays empty, so
  // no tile is drawn.
  if ((long long)(rows + 1) * (columns + 1) > kMaxTiles) return;
  BOOL fx = s.mirrorFirstX != 0;
  BOOL fy0 = s.mirrorFirstY != 0;
  int firstColumn = 0, firstRow = 0, ox = 0, oy = 0;
  // A shift adds a column (row) before the first; it flips the mirror
  // state only for a mirrored mosaic, whose neighbours flip it back.
  if (s.xDiff >= 1) {
    // The shift is a percentage of one tile: with tw 200 and xDiff 25, ox is 50 and the added
    // column starts at -150.
    ox = (int)(tw * (double)s.xDiff * 0.01);
    if (s.mirror != 0) fx = !fx;
    firstColumn = -1;
  }
  if (s.yDiff >= 1) {
    oy = (int)(th * (double)s.yDiff * 0.01);
    if (s.mirror != 0) fy0 = !fy0;
    firstRow = -1;
  }
  BOOL fy = fy0;
  for (int c = firstColumn; c < rows; ++c) {
    const long long x0 = (long long)c * tw;
    for (int r = firstRow; r < columns; ++r) {
      CTileStretch tile;
      // A mirrored tile starts at its far edge and runs back: with tw 33, column 1 starts at 66
      // with width -34. The extra pixel makes up for the integer division: 100 over 3 tiles gives
      // 33 each, and the last one reaches 66 + 34 = 100.
      tile.x = (int)(x0 + ox + (fx ? tw : 0));
      tile.y = (int)((long long)r * th + oy + (fy ? th : 0));
      tile.width = fx ? -(tw + 1) : tw + 1;
      tile.height = fy ? -(th + 1) : th + 1;
      tile.nextPicture = s.random != 0;
      tiles->push_back(tile);
      if (s.mirror != 0) fy = !fy;
    }
    if (s.mirror != 0) {
      // Every column starts again from fy0, so only fx differs between neighbouring columns.
      fy = fy0;
      fx = !fx;
    }
  }
}
