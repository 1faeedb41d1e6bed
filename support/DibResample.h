// The smooth resampler behind scaled wallpapers and thumbnails, on 24-bit
// bottom-up DIB rows (blue, green, red; rows padded to 4 bytes).
//
// Every target pixel is the area-weighted average of the source pixels
// under it, separably in x and y, with 12-bit fixed-point weights (4096 is
// one whole target pixel). Only integer arithmetic is used. The rows are
// streamed: the source is read once, row 0 (the bottom row) first, and the
// target is handed out row by row in the same order, so neither image has
// to be held in memory as a whole.
#include "classlib/Core.h"

#ifndef SUPPORT_DIBRESAMPLE_H
#define SUPPORT_DIBRESAMPLE_H

// Bytes of one DIB row of width pixels at bits per pixel, padded to 4.
int GetDibRowBytes(int width, int bits);

// Where the rows come from. GetRow is called with non-decreasing row
// numbers; the pointer it returns (row bytes of GetDibRowBytes(width, 24),
// or of 32 bits a pixel for ResampleDibRows32)
// needs to stay valid only until the next call. Null stops the resampling.
class CDibRowSource {
 public:
  virtual ~CDibRowSource() {}
  virtual const BYTE* GetRow(int y) = 0;
};

// Where the target rows go, row 0 first, each exactly once. FALSE stops
// the resampling.
class CDibRowSink {
 public:
  virtual ~CDibRowSink() {}
  virtual BOOL PutRow(int y, const BYTE* row) = 0;
};

// TRUE when one dimension shrinks while the other grows: such a change is
// not resampled.
BOOL IsMixedResample(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

// Resamples a source of sourceWidth x sourceHeight into targetWidth x
// targetHeight: enlarging when the target is wider or taller, else
// shrinking (equal sizes leave the pixels unchanged). FALSE for a mixed
// change, a size below 1, a target dimension above 65535, or when the
// source or sink stops it.
BOOL ResampleDibRows(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
                     CDibRowSource& source, CDibRowSink& sink);

// The same on 32-bit rows (blue, green, red and a byte that is ignored and
// written 0), with the same weights and results: the rows of a 32-bit DIB
// need no conversion.
BOOL ResampleDibRows32(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
                       CDibRowSource& source, CDibRowSink& sink);

// Shrinking 32-bit rows as ResampleDibRows32 does (neither target side
// larger than the source's), with the source rows taken from the top of
// the picture, as a decoder gives them: the same target pixels. The rows
// are handed in one at a time; the target rows go to the sink as soon as
// they are whole, the top one (DIB row targetHeight - 1) first.
class CTopDownShrink {
 public:
  CTopDownShrink();
  ~CTopDownShrink();
  // FALSE for sizes that are no shrink, a size below 1 or a target
  // dimension above 65535.
  BOOL Start(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight, CDibRowSink& sink);
  // The next source row from the top (DIB row sourceHeight - 1 first):
  // FALSE when it is one too many or the sink stops it.
  BOOL PutRow(const BYTE* row);
  // Whether every source row came in and every target row went out.
  BOOL IsDone() const;

 private:
  CTopDownShrink(const CTopDownShrink&);
  CTopDownShrink& operator=(const CTopDownShrink&);
  struct CState;
  CState* m_state;
};

// The same on whole images in memory (24-bit bottom-up DIB bits).
BOOL ResampleDib24(const BYTE* source, int sourceWidth, int sourceHeight, BYTE* target,
                   int targetWidth, int targetHeight);

#endif  // SUPPORT_DIBRESAMPLE_H
