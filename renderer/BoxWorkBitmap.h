// CBoxWorkBitmap: the working bitmap of one styled text box or of one
// image element's tile. A 32-bit canvas shares one bitmap and context
// between them, grown as needed and freed at the end of a render: a fresh
// bitmap per box costs more in memory set-up and release than the drawing
// itself. A second render
// running at the same time, or a canvas of another format, gets a bitmap
// of its own as before.
#include "classlib/Core.h"

#ifndef RENDERER_BOXWORKBITMAP_H
#define RENDERER_BOXWORKBITMAP_H

class CBoxWorkBitmap {
 public:
  CBoxWorkBitmap() : dc(NULL), m_shared(FALSE), m_stamp(0), m_bitmap(NULL), m_old(NULL) {}
  ~CBoxWorkBitmap();
  // A context holding a bitmap compatible with canvas of at least width x
  // height (its pixels undefined): TRUE, or FALSE with dc null.
  BOOL Open(HDC canvas, int width, int height);

  // For the shared bitmap, a number that grows by exactly one from one
  // opening to the next when nothing freed or remade it in between, so a
  // user can tell that the pixels it left are still there; 0 for a bitmap
  // of its own.
  DWORD Stamp() const { return m_stamp; }

  HDC dc;

 private:
  BOOL OpenOwn(HDC canvas, int width, int height);

  BOOL m_shared;
  DWORD m_stamp;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;

  CBoxWorkBitmap(const CBoxWorkBitmap&) = delete;
  CBoxWorkBitmap& operator=(const CBoxWorkBitmap&) = delete;
};

// Frees the shared working bitmap unless a box is using it (the end of a
// render).
void FreeSharedBoxBitmap();

#endif  // RENDERER_BOXWORKBITMAP_H
