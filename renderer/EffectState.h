// The state one run of the image effects shares: the element's picture
// (source) and the wallpaper strip behind it (canvas) as two work images
// of right x height, the element's columns left..right - 1, the brightness
// window, the composite mode, the smart-preserve values and the block text
// the effect parameters are read from. Positions are the images' own: x
// from the strip's left edge, y from the element's bottom row.
#include "classlib/Core.h"
#include "support/Dib32.h"

#ifndef RENDERER_EFFECTSTATE_H
#define RENDERER_EFFECTSTATE_H

// Composite modes: how the source finally covers the canvas.
enum EffectComposite {
  kCompositeNone = -1,  // the canvas is drawn as it is
  kCompositeCopy = 0,   // the source replaces the canvas
  kCompositeBlend = 1,  // blended by the canvas's fourth byte
};

struct CEffectState {
  CEffectState();

  CDib32 source;
  CDib32 canvas;
  int left;
  int right;
  int height;
  int windowLo;  // brightness window; both 0: off
  int windowHi;
  int compositeMode;
  int smartPreserve;
  int smartPreserveType;
  int invertFlag;
  int randomLevelFlag;
  CString effects;  // the effect words
  CString block;    // the element's block: the parameters

  // Both images made at right x height for an element at left of the
  // given width; FALSE (nothing made) for sizes that cannot be had.
  BOOL CreateImages(int elementLeft, int elementWidth, int elementHeight);
  // CreateImages, but images already of that size are kept and cleared to
  // zero, as new ones would be: a render reuses one pair for its elements.
  BOOL ReuseImages(int elementLeft, int elementWidth, int elementHeight);
  // Every value back to that of a new state; the images stay.
  void ResetValues();
  BOOL HasWord(const char* word) const;
  // A parameter "KEY:(" value ")" of the block as a number (0 when
  // missing).
  int Number(const char* key) const;
  // The canvas pixel at (x, y) passes the window.
  BOOL CanvasPasses(int x, int y) const;
};

// 1 when lo and hi are both 0 or lo < (byte 0 + byte 1 + byte 2) / 3 < hi.
int WindowPasses(const BYTE* pixel, int lo, int hi);
// 1 when lo and hi are both 0 or (x, y) lies outside the image, else
// WindowPasses of that pixel.
int WindowPassesAt(const CDib32& image, int x, int y, int lo, int hi);

#endif  // RENDERER_EFFECTSTATE_H
