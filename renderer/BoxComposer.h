// CBoxComposer: the background of one styled text box put together in
// memory and written onto a 32-bit canvas with one copy, in place of a
// blend of the filled box and a second blend of the box with its skin and
// frame. The two blends are worked out pixel by pixel as the system's
// constant-alpha blend makes them, (source x alpha + canvas x (255 -
// alpha) + 127) / 255 for every byte, so the canvas ends as the two blends
// would leave it. Its bitmaps are kept for the boxes of a render (a fresh
// one per box costs more in memory set-up than the drawing) and freed at
// its end; a second render running at the same time, or a canvas of
// another format, draws the two blends as before.
#include "classlib/Core.h"

#ifndef RENDERER_BOXCOMPOSER_H
#define RENDERER_BOXCOMPOSER_H

class CBoxComposer {
 public:
  CBoxComposer() : work(NULL), m_open(FALSE), m_canvas(NULL), m_firstAlpha(-1), m_wholeFirst(FALSE), m_fillColour(0) {}
  ~CBoxComposer();
  // For a box of size at rect on the canvas: TRUE with work ready to be
  // drawn on (its pixels undefined), or FALSE when the canvas is not 32
  // bits a pixel or the bitmaps cannot be had.
  BOOL Open(HDC canvas, const RECT& rect, SIZE box);
  // The canvas under the box copied into the work.
  void CopyCanvasToWork();
  // The work as it is now is blended first, at alpha (a blend at 0 or
  // below is left out, as the caller's blend would be): the box's fill,
  // one colour over the fill rectangle, and the canvas itself around it.
  void KeepFirstBlend(int alpha, const RECT& fill);
  // The work as it is now blended over the first blend at alpha, and the
  // result written onto the canvas.
  void Finish(int alpha);

  HDC work;

 private:
  BOOL m_open;
  HDC m_canvas;
  RECT m_rect;
  SIZE m_box;
  int m_firstAlpha;
  BOOL m_wholeFirst;
  RECT m_fill;
  DWORD m_fillColour;

  CBoxComposer(const CBoxComposer&) = delete;
  CBoxComposer& operator=(const CBoxComposer&) = delete;
};

// For the tests, which compare the composed boxes with the system's two
// blends: FALSE has every box drawn by the blends. TRUE by default.
void AllowBoxComposer(BOOL allowed);

// Frees the composer's bitmaps unless a box is using them (the end of a
// render).
void FreeBoxComposer();

#endif  // RENDERER_BOXCOMPOSER_H
