// The nine parts of a skin picture laid over a box: the middle repeated in
// columns and rows from the box's corner, the four edges repeated along
// the borders, the corners once.
#include "classlib/Core.h"

#include <vector>

#ifndef RENDERER_SKINTILES_H
#define RENDERER_SKINTILES_H

// One copy: the w x h part of the picture at (sourceX, sourceY) goes to
// (x, y) of the box.
struct SkinPiece {
  int x;
  int y;
  int w;
  int h;
  int sourceX;
  int sourceY;
};

// Sizes of a skin layout: picture, borders, box.
struct SkinLayout {
  int pictureWidth;
  int pictureHeight;
  int left;
  int top;
  int right;
  int bottom;
  int boxWidth;
  int boxHeight;
};

// Most middle tiles, and most pieces of one edge, one box may take; a
// layout that needs more (a tiny middle in a huge box) gets no middle
// tiles and shortened edges.
const long long kMaxSkinPieces = 100000;
// Boxes with a side beyond this get no pieces at all.
const int kMaxSkinBoxSide = 1 << 20;

// Appends the pieces in drawing order: middle tiles, top and bottom edges,
// left and right edges, the corners. FALSE when pieces were left out for
// their number or the box's size.
BOOL ComputeSkinPieces(const SkinLayout& layout, std::vector<SkinPiece>* pieces);

#endif  // RENDERER_SKINTILES_H
