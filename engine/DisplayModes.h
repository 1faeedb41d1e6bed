// Placing a picture on the wallpaper canvas: the five display modes, the
// stretching qualities and the fills of the borders that a picture leaves
// on the canvas. Everything here works on plain 32-bit pixel buffers (the
// layout of a top-down 32-bit DIB: one DWORD 0x00RRGGBB per pixel), so it
// needs no Win32 call; the wallpaper generator reads the picture into such
// a buffer and composes straight into the bits of a DIB section.
#include "classlib/Core.h"

#ifndef ENGINE_DISPLAYMODES_H
#define ENGINE_DISPLAYMODES_H

#include <functional>
#include <memory>
#include <vector>

// The display modes of a theme or image.
enum DisplayMode {
  kDisplayOwnSize = 0,   // the canvas takes the picture's size, copied 1:1
  kDisplayStretch = 1,   // stretched over the destination, proportions ignored
  kDisplayFit = 2,       // scaled by the smaller ratio, centred
  kDisplayAuto = 3,      // as kDisplayFit when the scale is within the limit
  kDisplayCentre = 4     // centred at its own size
};

// "dkrm-stretchingQuality".
enum StretchQuality {
  kStretchNormal = 0,
  kStretchFine = 1,      // smooth resampling
  kStretchNegative = 2,  // the picture drawn inverted
  kStretchEmboss = 3,    // four shifted inverting copies
  kStretchRandom = 4     // a copy plus up to six randomly shifted raster operations
};

// "dkrm-dotagivatBG": how the borders around a picture are filled.
enum BorderFillKind {
  kBorderBackground = 0,
  kBorderEdges = 1,
  kBorderMirrored = 2,
  kBorderEdges3D = 3,
  kBorderMirrored3D = 4
};

// "dkrm-randBGDot": additional mixing in the borders.
enum BorderMixKind {
  kBorderMixNone = 0,
  kBorderMixWater = 1,
  kBorderMixBlend = 2,
  kBorderMixBlendWater = 3
};

// The raster operations of the drawing effects, with the values the
// system gives them.
#ifndef SRCCOPY
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define SRCINVERT 0x00660046u
#define SRCERASE 0x00440328u
#define NOTSRCCOPY 0x00330008u
#define NOTSRCERASE 0x001100A6u
#define MERGECOPY 0x00C000CAu
#define MERGEPAINT 0x00BB0226u
#endif

// A view of 32-bit pixels, top row first; stride is in pixels.
struct CPixelView {
  DWORD* bits;
  int width;
  int height;
  int stride;

  CPixelView() : bits(NULL), width(0), height(0), stride(0) {}
  CPixelView(DWORD* pixels, int w, int h, int rowPixels)
      : bits(pixels), width(w), height(h), stride(rowPixels) {}
  DWORD* Row(int y) const { return bits + (ptrdiff_t)y * stride; }
  DWORD& At(int x, int y) const { return bits[(ptrdiff_t)y * stride + x]; }
  BOOL IsEmpty() const { return bits == NULL || width <= 0 || height <= 0; }
};

// A pixel buffer that owns its memory.
class CPixelImage {
 public:
  CPixelImage() : m_width(0), m_height(0) {}
  // FALSE (and an empty image) for a size below 1 or when the memory
  // cannot be had. The pixels start black, or, with cleared FALSE for a
  // caller that writes every pixel next, as the memory comes.
  BOOL Create(int width, int height, BOOL cleared = TRUE);
  CPixelView View() { return CPixelView(m_pixels.get(), m_width, m_height, m_width); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  std::unique_ptr<DWORD[]> m_pixels;
  int m_width;
  int m_height;
};

// A COLORREF (0x00BBGGRR) as a pixel (0x00RRGGBB), and back.
DWORD ColorToPixel(COLORREF color);
COLORREF PixelToColor(DWORD pixel);

// Where a picture goes on the canvas. dest is the destination rectangle D,
// picture the rectangle P the picture is drawn into; ownSize is set when
// the canvas takes the picture's own size (then D = P = the picture).
struct CPlacement {
  int ownSize;
  RECT dest;
  RECT picture;
};

// The placement of a sourceWidth x sourceHeight picture in dest by mode
// (other values count as kDisplayOwnSize); autoStretchLimit is
// "dkrm-autoStretchLim" in percent. A picture without area is placed at its
// own (empty) size.
CPlacement PlacePicture(int mode, int sourceWidth, int sourceHeight, const RECT& dest,
                        int autoStretchLimit);

// The largest of 8, 4 and 2 that divides both sides of a sourceWidth x
// sourceHeight picture and leaves it at least as large both ways as
// placement draws it; 1 when none does, or the picture keeps its own size.
// A picture decoded at that scale loses nothing the resampling would keep,
// and its pixels stand for whole cells of the picture: the resampling maps
// them onto the same places.
int ChooseDecodeScale(int sourceWidth, int sourceHeight, const CPlacement& placement);

// ChooseDecodeScale while the picture decoded at that scale (sides rounded
// up) holds at most maxPixels; beyond, the largest of 8, 4 and 2 that
// leaves the picture at least as large both ways as placement draws it,
// whether or not it divides the sides (the last pixels then stand for part
// cells), when that holds at most maxPixels. 0 otherwise: the picture is
// drawn too large to decode.
int ChooseBoundedDecodeScale(int sourceWidth, int sourceHeight, const CPlacement& placement,
                             long long maxPixels);

// k reflected into 0 .. n-1 like a triangle wave of period 2(n-1); 0 for
// n <= 1.
int MirrorIndex(int k, int n);

// The index a mirrored border column (or row) k takes from a picture n
// pixels across. With usePart 0 it is MirrorIndex; otherwise only the first
// partWidth pixels are mirrored. The period never reaches past the picture,
// so the result always lies in 0 .. n-1.
int BorderMirrorIndex(int k, int n, int partWidth, int usePart);

// Random numbers from a to b inclusive (the program passes RandomInRange).
typedef std::function<int(int a, int b)> CRandomRange;

// One of the eight raster operations of the random effect, chosen by
// random (1, 8).
DWORD RandomRasterOp(const CRandomRange& random);

// Smooth resampling of a whole picture to the size of target; FALSE when it
// was not done.
typedef std::function<BOOL(const CPixelView& source, const CPixelView& target)> CPixelResampler;

// Draws the whole source stretched into the rectangle picture of canvas
// (clipped to the canvas); FALSE when it was not done.
typedef std::function<BOOL(const CPixelView& canvas, const RECT& picture, const CPixelView& source)>
    CPixelStretcher;

// How pictures are scaled: smooth for the fine quality, plain for the
// plain copy (the system's own stretching in the program). Either may be
// empty: the fine quality then draws as the normal one, and the plain copy
// stretches by nearest neighbour.
struct CPictureScalers {
  CPixelResampler smooth;
  CPixelStretcher plain;
};

// The program's smooth resampler (area-weighted averages, as for every
// scaled picture) on pixel views: FALSE when one dimension shrinks while
// the other grows, or on failure.
BOOL ResamplePixels(const CPixelView& source, const CPixelView& target);

// Copies the sourceWidth x sourceHeight pixels at (sourceX, sourceY) of
// source onto the destWidth x destHeight rectangle at (destX, destY) of
// dest with nearest-neighbour stretching and the raster operation rop (the
// system's values; MERGECOPY takes a white pattern). A negative destination
// width or height mirrors the copy. Only pixels inside clip (and dest) are
// written; source pixels are read from inside sourceBounds only (positions
// outside it take the nearest pixel inside). alpha below 255 mixes the
// result into the destination with that constant alpha. source and dest
// may be the same buffer.
void StretchPixels(const CPixelView& dest, const RECT& clip, int destX, int destY, int destWidth,
                   int destHeight, const CPixelView& source, const RECT& sourceBounds,
                   int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop,
                   int alpha);

// Fills the whole view with one pixel value.
void FillPixels(const CPixelView& view, DWORD pixel);

// The options of one composition (settings members of the same names).
struct CComposeOptions {
  int autoStretchLimit;   // "dkrm-autoStretchLim"
  int stretchingQuality;  // "dkrm-stretchingQuality"
  int borderKind;         // "dkrm-dotagivatBG"
  int borderMix;          // "dkrm-randBGDot"
  int partMirror;         // "dkrm-randBGDotBrd"
  COLORREF background;    // "dkrm-wallpaperBgColor"
  int noTemplates;        // the request's plain flag: the plain copy always ends the drawing

  CComposeOptions();
};

// Draws the picture into placement.picture on the canvas: the background
// fill of the whole canvas, the picture by stretching quality, then the
// borders. partWidth is the part-mirror width of this composition.
void ComposeOnCanvas(const CPixelView& canvas, const CPixelView& source,
                     const CPlacement& placement, const CComposeOptions& options,
                     int partWidth, const CRandomRange& random, const CPictureScalers& scalers);

// The picture alone (step of ComposeOnCanvas), by quality. Qualities
// outside 0 .. 4 draw as the normal one.
void DrawPicture(const CPixelView& canvas, const CPixelView& source, const RECT& picture,
                 const CComposeOptions& options, const CRandomRange& random,
                 const CPictureScalers& scalers);

// The plain copy: 1:1 when the picture keeps its size, else stretched by
// the plain stretcher, or by nearest neighbour without one.
void DrawPlainCopy(const CPixelView& canvas, const CPixelView& source, const RECT& picture,
                   const CPictureScalers& scalers);

// The border fills (step of ComposeOnCanvas), when the kind is not
// kBorderBackground and the picture leaves room on dest.
void FillBorders(const CPixelView& canvas, const RECT& dest, const RECT& picture,
                 const CComposeOptions& options, int partWidth, const CRandomRange& random);

#endif  // ENGINE_DISPLAYMODES_H
