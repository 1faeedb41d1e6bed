/*
 * Works out, without drawing, which part of a skin picture goes where in a box. ComputeSkinPieces
 * sizes the middle left between the borders, counts the columns and rows it takes, and appends the
 * pieces through Add and AddEdge. Their order matters: drawn from first to last, the borders land
 * over the middle.
 */
#include "renderer/SkinTiles.h"

#include <algorithm>

namespace {

void Add(std::vector<SkinPiece>* pieces, long long x, long long y, long long w, long long h,
         long long sourceX, long long sourceY) {
  SkinPiece piece = {(int)x, (int)y, (int)w, (int)h, (int)sourceX, (int)sourceY};
  pieces->push_back(piece);
}

// Pieces along one edge: at most limit of them, each min(remaining, step)
// long, from start on; horizontal edges vary x, vertical ones y.
void AddEdge(std::vector<SkinPiece>* pieces, bool horizontal, long long start, long long fixed,
             long long remaining, long long step, long long thickness, long long limit,
             long long sourceX, long long sourceY) {
  long long at = start;
  for (long long k = 0; k < limit && remaining > 0; ++k) {
    const long long length = std::min(remaining, step);
    // Borders that take up the whole picture leave a step of 0 or less, which would add pieces
    // without using up remaining.
    if (length <= 0) break;
    if (horizontal)
      Add(pieces, at, fixed, length, thickness, sourceX, sourceY);
    else
      Add(pieces, fixed, at, thickness, length, sourceX, sourceY);
    at += length;
    remaining -= length;
  }
}

}  // namespace

BOOL ComputeSkinPieces(const SkinLayout& s, std::vector<SkinPiece>* pieces) {
  if (pieces == NULL) return FALSE;
  if (s.boxWidth > kMaxSkinBoxSide || s.boxHeight > kMaxSkinBoxSide) return FALSE;
  const long long pw = s.pictureWidth, ph = s.pictureHeight;
  const long long l = s.left, t = s.top, r = s.right, b = s.bottom;
  const long long bw = s.boxWidth, bh = s.boxHeight;
  const long long mw = pw - l - r;
  const long long mh = ph - t - b;
  // One more than the whole tiles that fit, to cover a partial last one: a 30 wide picture with
  // borders of 10 in a 95 wide box gives mw 10 and nx 10, the last column running from 90 to 100.
  // Edges are cut to fit instead: 75 pixels make seven pieces of 10 and one of 5.
  const long long nx = mw > 0 && bw >= 0 ? bw / mw + 1 : 0;
  const long long ny = mh > 0 && bh >= 0 ? bh / mh + 1 : 0;

  BOOL whole = TRUE;
  // A 1 x 1 middle in a 400 x 300 box needs 401 x 301 = 120701 tiles, over the limit, so the whole
  // middle is dropped.
  if (nx * ny > kMaxSkinPieces) {
    whole = FALSE;
  } else {
    for (long long i = 0; i < nx; ++i)
      for (long long j = 0; j < ny; ++j) Add(pieces, i * mw, j * mh, mw, mh, l, t);
  }
  const long long edgeLimitX = std::min(nx + 1, kMaxSkinPieces);
  const long long edgeLimitY = std::min(ny + 1, kMaxSkinPieces);
  if (nx + 1 > kMaxSkinPieces || ny + 1 > kMaxSkinPieces) whole = FALSE;
  if (t > 0) AddEdge(pieces, true, l, 0, bw - l - r, mw, t, edgeLimitX, l, 0);
  if (b > 0) AddEdge(pieces, true, l, bh - b, bw - l - r, mw, b, edgeLimitX, l, ph - b);
  if (l > 0) AddEdge(pieces, false, t, 0, bh - t - b, mh, l, edgeLimitY, 0, t);
  if (r > 0) AddEdge(pieces, false, t, bw - r, bh - t - b, mh, r, edgeLimitY, pw - r, t);
  if (l > 0 && t > 0) Add(pieces, 0, 0, l, t, 0, 0);
  if (r > 0 && t > 0) Add(pieces, bw - r, 0, r, t, pw - r, 0);
  if (l > 0 && b > 0) Add(pieces, 0, bh - b, l, b, 0, ph - b);
  if (r > 0 && b > 0) Add(pieces, bw - r, bh - b, r, b, pw - r, ph - b);
  return whole;
}
