/*
 * Turns a picture and a set of options into finished canvas pixels, in plain memory. The caller
 * first has a rectangle worked out for the picture, may pick a reduced decoding scale from it, and
 * then composes: background, picture, borders, in that order. The order matters because the
 * drawing effects combine with the background and the border fills read the picture back from the
 * canvas. Most drawing ends in one nearest-neighbour stretch that clips, mirrors, applies a raster
 * operation and mixes. The smooth and plain scalers come from the caller, and a failure in either
 * falls back to a simpler copy.
 */
#include "engine/DisplayModes.h"

#include <new>

#include "support/DibResample.h"

namespace {

// The raster operations that complement a value also set its unused top byte; this mask clears it,
// so pixels stay 0x00RRGGBB.
const DWORD kRgbMask = 0x00FFFFFFu;
const DWORD kWhitePattern = 0x00FFFFFFu;

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT MakeRect(int left, int top, int right, int bottom) {
  RECT r;
  r.left = left;
  r.top = top;
  r.right = right;
  r.bottom = bottom;
  return r;
}

// Rectangles that do not meet give a width or height of 0, never a negative one, so the result can
// be measured without further tests.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r = MakeRect(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                    a.right < b.right ? a.right : b.right,
                    a.bottom < b.bottom ? a.bottom : b.bottom);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

BOOL IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT BoundsOf(const CPixelView& view) { return MakeRect(0, 0, view.width, view.height); }

void OffsetBy(RECT& r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
}

// The value rounded to a double. The x87 unit of 32-bit builds keeps
// intermediates in extended precision, where 1000 x (1024 / 1000) comes out
// just below 1024; every build must place pictures alike.
double AsDouble(double value) {
  // The volatile store forces the value through memory as a double, which drops the extra
  // precision; a plain local could stay in a register.
  volatile double stored = value;
  return stored;
}

// Needs low <= high. StretchPixels ensures that by returning on empty bounds before it clamps.
int Clamp(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// Works on whole pixels, so the complementing cases leave the top byte set and the caller has to
// mask the result. An unknown operation acts as a copy.
DWORD ApplyRop(DWORD rop, DWORD s, DWORD d) {
  switch (rop) {
    case SRCPAINT: return s | d;
    case SRCAND: return s & d;
    case SRCINVERT: return s ^ d;
    case SRCERASE: return s & ~d;
    case NOTSRCCOPY: return ~s;
    case NOTSRCERASE: return ~(s | d);
    case MERGECOPY: return kWhitePattern & s;
    case MERGEPAINT: return ~s | d;
    default: return s;  // SRCCOPY
  }
}

// Mixes blue, green and red separately, with 127 added so that the division rounds to nearest.
// Alpha 255 gives s, 0 gives d; 200 over 100 at alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
// The top byte comes out 0.
DWORD MixPixels(DWORD s, DWORD d, int alpha) {
  DWORD out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int sc = (int)((s >> shift) & 0xFF);
    const int dc = (int)((d >> shift) & 0xFF);
    const int mixed = (sc * alpha + dc * (255 - alpha) + 127) / 255;
    out |= (DWORD)mixed << shift;
  }
  return out;
}

// The source position that destination pixel j of a span of length
// destLength takes from a source span of sourceLength (nearest neighbour,
// pixel centres).
int MapSpan(int j, int destLength, int sourceLength) {
  // Doubling j and adding 1 addresses the pixel's centre in half pixels. Four pixels from two take
  // 0, 0, 1, 1; two from four take 1 and 3. For j below destLength the result stays below
  // sourceLength.
  return (int)(((long long)(2 * j + 1) * sourceLength) / (2LL * destLength));
}

// A 1:1 copy of source onto canvas with its top-left corner at (x, y).
void CopyAt(const CPixelView& canvas, const CPixelView& source, int x, int y) {
  // Clipping comes first, so the row and column offsets below stay inside the source. With x = -3
  // the copy starts at canvas column 0 and source column 3.
  const RECT target = Intersect(MakeRect(x, y, x + source.width, y + source.height),
                                BoundsOf(canvas));
  if (IsEmptyRect(target)) return;
  const size_t bytes = (size_t)Width(target) * sizeof(DWORD);
  for (int row = target.top; row < target.bottom; ++row) {
    memmove(canvas.Row(row) + target.left, source.Row(row - y) + (target.left - x), bytes);
  }
}

// The fine quality: the smoothly resampled picture copied to the picture
// rectangle's corner. FALSE when it could not be made.
BOOL DrawSmoothCopy(const CPixelView& canvas, const CPixelView& source, const RECT& picture,
                    const CPictureScalers& scalers) {
  // At equal size no resampler is needed, so this succeeds even when scalers.smooth is empty.
  if (Width(picture) == source.width && Height(picture) == source.height) {
    CopyAt(canvas, source, picture.left, picture.top);
    return TRUE;
  }
  if (!scalers.smooth || Width(picture) <= 0 || Height(picture) <= 0) return FALSE;
  // A picture that lies wholly on the canvas is resampled straight into
  // its place; one that reaches past an edge goes through a buffer.
  const RECT onCanvas = Intersect(picture, BoundsOf(canvas));
  if (onCanvas.left == picture.left && onCanvas.top == picture.top &&
      onCanvas.right == picture.right && onCanvas.bottom == picture.bottom) {
    // The view keeps the canvas's stride, so stepping down a row of the picture steps down a row
    // of the canvas.
    const CPixelView place(canvas.Row(picture.top) + picture.left, Width(picture), Height(picture),
                           canvas.stride);
    return scalers.smooth(source, place);
  }
  // The buffer has the full size of the picture, not just of its visible part, because the
  // resampler scales the picture as a whole. If it cannot be made, the canvas is still untouched.
  CPixelImage scaled;
  if (!scaled.Create(Width(picture), Height(picture), FALSE)) return FALSE;
  if (!scalers.smooth(source, scaled.View())) return FALSE;
  CopyAt(canvas, scaled.View(), picture.left, picture.top);
  return TRUE;
}

// Rows of a top-down pixel view handed to the resampler as 32-bit DIB
// rows, bottom row first, in place.
class CPixelRowSource : public CDibRowSource {
 public:
  explicit CPixelRowSource(const CPixelView& view) : m_view(view) {}
  // Row 0 is the bottom row, hence the reversed index. The pointer leads straight into the view's
  // pixels, so these must outlive its use.
  const BYTE* GetRow(int y) override {
    return reinterpret_cast<const BYTE*>(m_view.Row(m_view.height - 1 - y));
  }

 private:
  CPixelView m_view;
};

// The writing counterpart of CPixelRowSource, with the same reversal, so the picture comes out
// upright.
class CPixelRowSink : public CDibRowSink {
 public:
  explicit CPixelRowSink(const CPixelView& view) : m_view(view) {}
  BOOL PutRow(int y, const BYTE* row) override {
    if (y < 0 || y >= m_view.height) return FALSE;
    // Copies only the view's width. When the target is a part of the canvas, the pixels beside it
    // in the same row are left alone.
    memcpy(m_view.Row(m_view.height - 1 - y), row, (size_t)m_view.width * sizeof(DWORD));
    return TRUE;
  }

 private:
  CPixelView m_view;
};

}  // namespace

// FALSE is an ordinary outcome here: DrawPicture answers it with the plain copy. Rows already
// written to the target before a failure are not undone.
BOOL ResamplePixels(const CPixelView& source, const CPixelView& target) {
  if (source.IsEmpty() || target.IsEmpty()) return FALSE;
  if (IsMixedResample(source.width, source.height, target.width, target.height)) return FALSE;
  try {
    CPixelRowSource rows(source);
    CPixelRowSink sink(target);
    return ResampleDibRows32(source.width, source.height, target.width, target.height, rows, sink);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

// Tries the largest reduction first. A 4000 x 3000 picture drawn at 1000 x 750 fails at 8, as 500
// is narrower than 1000, and gets 4, which fits exactly.
int ChooseDecodeScale(int sourceWidth, int sourceHeight, const CPlacement& placement) {
  if (placement.ownSize) return 1;
  const int drawnWidth = Width(placement.picture), drawnHeight = Height(placement.picture);
  // Any reduced size would pass the comparisons below against an empty rectangle, so it is
  // answered here with full size.
  if (drawnWidth <= 0 || drawnHeight <= 0) return 1;
  for (int scale = 8; scale > 1; scale /= 2) {
    if (sourceWidth % scale == 0 && sourceHeight % scale == 0 &&
        sourceWidth / scale >= drawnWidth && sourceHeight / scale >= drawnHeight)
      return scale;
  }
  return 1;
}

// For a 4001 x 3000 picture drawn at 1000 x 750 with a limit of 5,000,000, the exact scale is 1
// and holds 12,003,000 pixels. Scale 8 is too narrow; scale 4 gives 1001 x 750, or 750,750 pixels,
// and is returned.
int ChooseBoundedDecodeScale(int sourceWidth, int sourceHeight, const CPlacement& placement,
                             long long maxPixels) {
  const auto side = [](int length, int scale) { return (length + scale - 1) / scale; };
  const auto pixels = [&](int scale) {
    return (long long)side(sourceWidth, scale) * side(sourceHeight, scale);
  };
  const int exact = ChooseDecodeScale(sourceWidth, sourceHeight, placement);
  if (pixels(exact) <= maxPixels) return exact;
  // A picture shown at its own size cannot be decoded smaller, so there is nothing left to try.
  if (placement.ownSize) return 0;
  const int drawnWidth = Width(placement.picture), drawnHeight = Height(placement.picture);
  // The first scale that is large enough also holds the fewest pixels of those that are. If it
  // exceeds the limit, smaller scales would too, so the search ends with 0. Scales down to exact
  // are skipped because exact has already failed.
  for (int scale = 8; scale > exact; scale /= 2) {
    if (side(sourceWidth, scale) >= drawnWidth && side(sourceHeight, scale) >= drawnHeight)
      return pixels(scale) <= maxPixels ? scale : 0;
  }
  return 0;
}

BOOL CPixelImage::Create(int width, int height, BOOL cleared) {
  // The old buffer goes first, so every failure below leaves an empty image rather than the
  // previous one.
  m_pixels.reset();
  m_width = m_height = 0;
  if (width <= 0 || height <= 0) return FALSE;
  const unsigned long long count = (unsigned long long)width * (unsigned long long)height;
  // Keeps the size in bytes below 2^31: 32768 x 16384 is one pixel too many. The product is taken
  // in 64 bits, so it cannot wrap before the test.
  if (count > (unsigned long long)(0x7FFFFFFF / sizeof(DWORD))) return FALSE;
  // Without clearing, the pages of a large buffer are first touched by
  // whoever fills it.
  m_pixels.reset(new (std::nothrow) DWORD[(size_t)count]);
  if (!m_pixels) return FALSE;
  if (cleared) memset(m_pixels.get(), 0, (size_t)count * sizeof(DWORD));
  // The size is recorded only once the memory is there, so View never pairs a real size with a
  // null pointer.
  m_width = width;
  m_height = height;
  return TRUE;
}

// Swaps red and blue: RGB(255, 128, 0) is the COLORREF 0x000080FF and becomes the pixel
// 0x00FF8000.
DWORD ColorToPixel(COLORREF color) {
  return ((DWORD)GetRValue(color) << 16) | ((DWORD)GetGValue(color) << 8) | GetBValue(color);
}

COLORREF PixelToColor(DWORD pixel) {
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// An 800 x 600 picture fitted into 1920 x 1080 has the ratios 2.4 and 1.8; the smaller gives 1440
// x 1080, moved right by 240. In automatic mode that is an enlargement of 80 percent, which a
// limit of 100 allows.
CPlacement PlacePicture(int mode, int sourceWidth, int sourceHeight, const RECT& dest,
                        int autoStretchLimit) {
  CPlacement placement;
  placement.ownSize = 0;
  placement.dest = dest;
  const RECT source = MakeRect(0, 0, sourceWidth, sourceHeight);
  placement.picture = source;

  int own = 0;
  // Everything but the four scaling and centring modes ends at the picture's own size. Testing the
  // sides here also keeps the divisions below from dividing by zero.
  if (sourceWidth <= 0 || sourceHeight <= 0 || mode < kDisplayStretch || mode > kDisplayCentre) {
    own = 1;
  } else {
    RECT& p = placement.picture;
    p = dest;
    if (mode != kDisplayStretch) {
      const double sx = AsDouble((double)Width(dest) / sourceWidth);
      const double sy = AsDouble((double)Height(dest) / sourceHeight);
      const double scale = sx <= sy ? sx : sy;
      const double limit = autoStretchLimit;
      // The limit is measured as the distance from scale 1 in percent, and reaching it already
      // counts as outside. With 100, a scale of 2 is refused, while every reduction passes.
      const BOOL withinLimit = (scale >= 1 && AsDouble((scale - 1) * 100) < limit) ||
                               (scale < 1 && AsDouble((1 - scale) * 100) < limit);
      if (mode == kDisplayCentre) {
        p.right = p.left + sourceWidth;
        p.bottom = p.top + sourceHeight;
      } else if (mode == kDisplayFit || withinLimit) {
        p.right = p.left + (int)AsDouble(sourceWidth * scale);
        p.bottom = p.top + (int)AsDouble(sourceHeight * scale);
      } else {
        own = 1;
      }
      // The offset is negative for a centred picture larger than dest: 2000 pixels in 1000 start
      // 500 to the left, so both sides are cut evenly.
      if (!own) OffsetBy(p, (Width(dest) - Width(p)) / 2, (Height(dest) - Height(p)) / 2);
    }
  }
  // The caller's dest is dropped, corner included: both rectangles now start at (0, 0).
  if (own) {
    placement.ownSize = 1;
    placement.dest = source;
    placement.picture = source;
  }
  return placement;
}

// The end pixels are not repeated at the turns. For n = 5, k = 3, 4, 5 gives 3, 4, 3 and k = 8 is
// back at 0. k must not be negative.
int MirrorIndex(int k, int n) {
  if (n <= 1) return 0;
  const int m = n - 1;
  if (k < m) return k;
  return (k / m) % 2 == 0 ? k % m : m - k % m;
}

// With n = 100 and partWidth 10, k = 13 lies in the second, returning run and gives 10 - 3 = 7; k
// = 20 gives 0.
int BorderMirrorIndex(int k, int n, int partWidth, int usePart) {
  if (!usePart) return MirrorIndex(k, n);
  if (n <= 1) return 0;
  // The part width is drawn from the source's width, which may be wider
  // than the picture as drawn (or than its height): the period stops at
  // the picture's last pixel.
  const int p = partWidth < n - 1 ? partWidth : n - 1;
  // A part width of 0 would make the divisions below fail; the border then repeats the edge pixel.
  if (p <= 0) return 0;
  if (k < p) return k;
  return (k / p) % 2 == 0 ? k % p : p - k % p;
}

DWORD RandomRasterOp(const CRandomRange& random) {
  switch (random(1, 8)) {
    case 1: return SRCPAINT;
    case 2: return SRCAND;
    case 3: return SRCINVERT;
    case 4: return SRCERASE;
    case 5: return NOTSRCCOPY;
    case 6: return NOTSRCERASE;
    case 7: return MERGECOPY;
    default: return MERGEPAINT;
  }
}

void FillPixels(const CPixelView& view, DWORD pixel) {
  if (view.IsEmpty()) return;
  for (int y = 0; y < view.height; ++y) {
    DWORD* row = view.Row(y);
    for (int x = 0; x < view.width; ++x) row[x] = pixel;
  }
}

// Works out one source column per target column and one source row per target row, then runs a
// single loop over the clipped target. Clipping therefore never shifts the picture, since
// positions are counted from the unclipped corner.
void StretchPixels(const CPixelView& dest, const RECT& clip, int destX, int destY, int destWidth,
                   int destHeight, const CPixelView& source, const RECT& sourceBounds,
                   int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop,
                   int alpha) {
  if (dest.IsEmpty() || source.IsEmpty()) return;
  if (destWidth == 0 || destHeight == 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  if (alpha <= 0) return;
  // A negative extent reaches back from its start: destX 100 with destWidth -20 covers columns 80
  // to 99, read in reverse.
  const BOOL flipX = destWidth < 0;
  const BOOL flipY = destHeight < 0;
  const int w = flipX ? -destWidth : destWidth;
  const int h = flipY ? -destHeight : destHeight;
  const int left = flipX ? destX + destWidth : destX;
  const int top = flipY ? destY + destHeight : destY;
  const RECT target =
      Intersect(Intersect(MakeRect(left, top, left + w, top + h), clip), BoundsOf(dest));
  // Limiting the bounds to the source's real size lets callers ask for more source than exists, as
  // the random effect does; the clamping below then repeats edge pixels.
  const RECT bounds = Intersect(sourceBounds, BoundsOf(source));
  if (IsEmptyRect(target) || IsEmptyRect(bounds)) return;

  std::vector<int> columns(Width(target));
  for (int x = target.left; x < target.right; ++x) {
    int j = x - left;
    if (flipX) j = w - 1 - j;
    columns[x - target.left] =
        Clamp(sourceX + MapSpan(j, w, sourceWidth), bounds.left, bounds.right - 1);
  }
  std::vector<int> rows(Height(target));
  for (int y = target.top; y < target.bottom; ++y) {
    int j = y - top;
    if (flipY) j = h - 1 - j;
    rows[y - target.top] =
        Clamp(sourceY + MapSpan(j, h, sourceHeight), bounds.top, bounds.bottom - 1);
  }

  // Reading from the buffer being written: take the pixels read first.
  CPixelView from = source;
  int originX = 0, originY = 0;
  std::vector<DWORD> snapshot;
  // Two views count as the same buffer when they start at the same pixel. Without the copy, pixels
  // already written would be read again as source.
  if (source.bits == dest.bits) {
    // Mirrored columns or rows run downwards, so both ends of the range are searched for. Only the
    // rectangle actually read is copied, which for a border strip is a single column or row.
    int x0 = columns[0], x1 = columns[0], y0 = rows[0], y1 = rows[0];
    for (int c : columns) {
      x0 = c < x0 ? c : x0;
      x1 = c > x1 ? c : x1;
    }
    for (int r : rows) {
      y0 = r < y0 ? r : y0;
      y1 = r > y1 ? r : y1;
    }
    const int sw = x1 - x0 + 1, sh = y1 - y0 + 1;
    snapshot.resize((size_t)sw * sh);
    for (int y = 0; y < sh; ++y) {
      memcpy(&snapshot[(size_t)y * sw], source.Row(y0 + y) + x0, (size_t)sw * sizeof(DWORD));
    }
    from = CPixelView(&snapshot[0], sw, sh, sw);
    originX = x0;
    originY = y0;
  }

  for (int y = target.top; y < target.bottom; ++y) {
    // The tables hold positions in the original source; the origin, 0 without a snapshot, turns
    // them into positions in the copy.
    const DWORD* sourceRow = from.Row(rows[y - target.top] - originY);
    DWORD* destRow = dest.Row(y);
    for (int x = target.left; x < target.right; ++x) {
      const DWORD s = sourceRow[columns[x - target.left] - originX];
      const DWORD d = destRow[x];
      DWORD result = ApplyRop(rop, s, d) & kRgbMask;
      if (alpha < 255) result = MixPixels(result, d, alpha);
      destRow[x] = result;
    }
  }
}

// The default limit of 100 percent allows any reduction and enlargements to just under double
// size. The background starts black.
CComposeOptions::CComposeOptions()
    : autoStretchLimit(100),
      stretchingQuality(kStretchFine),
      borderKind(kBorderEdges),
      borderMix(kBorderMixWater),
      partMirror(1),
      background(0),
      noTemplates(0) {}

void DrawPlainCopy(const CPixelView& canvas, const CPixelView& source, const RECT& picture,
                   const CPictureScalers& scalers) {
  if (Width(picture) == source.width && Height(picture) == source.height) {
    CopyAt(canvas, source, picture.left, picture.top);
    return;
  }
  // An absent stretcher and one that returns FALSE lead to the same nearest-neighbour copy.
  if (scalers.plain && scalers.plain(canvas, picture, source)) return;
  StretchPixels(canvas, BoundsOf(canvas), picture.left, picture.top, Width(picture),
                Height(picture), source, BoundsOf(source), 0, 0, source.width, source.height,
                SRCCOPY, 255);
}

void DrawPicture(const CPixelView& canvas, const CPixelView& source, const RECT& picture,
                 const CComposeOptions& options, const CRandomRange& random,
                 const CPictureScalers& scalers) {
  int quality = options.stretchingQuality;
  if (quality < kStretchFine || quality > kStretchRandom) quality = kStretchNormal;
  // With noTemplates set, an effect is still drawn and uses up its random numbers, but the plain
  // copy at the end covers the picture rectangle.
  BOOL plainCopy = quality == kStretchNormal || options.noTemplates;
  const RECT all = BoundsOf(canvas);
  const RECT whole = BoundsOf(source);
  const int pw = Width(picture), ph = Height(picture);

  switch (quality) {
    case kStretchFine:
      // The plain copy, when it follows, covers exactly the same pixels.
      if (!plainCopy && !DrawSmoothCopy(canvas, source, picture, scalers)) plainCopy = TRUE;
      break;
    case kStretchNegative:
      StretchPixels(canvas, all, picture.left, picture.top, pw, ph, source, whole, 0, 0,
                    source.width, source.height, NOTSRCCOPY, 255);
      break;
    case kStretchEmboss: {
      // Each shift moves the rectangle on from its last position, so the copies lie at (1, 0),
      // (-1, 0), (-1, 1) and (-1, -1) from the picture. Where all four bring the same colour they
      // cancel out and the background shows; differences, such as edges, remain.
      static const int shifts[4][2] = {{1, 0}, {-2, 0}, {0, 1}, {0, -2}};
      RECT at = picture;
      for (const auto& shift : shifts) {
        OffsetBy(at, shift[0], shift[1]);
        StretchPixels(canvas, all, at.left, at.top, pw, ph, source, whole, 0, 0, source.width,
                      source.height, SRCINVERT, 255);
      }
      break;
    }
    case kStretchRandom: {
      StretchPixels(canvas, all, picture.left, picture.top, pw, ph, source, whole, 0, 0,
                    source.width, source.height, SRCCOPY, 255);
      // Between none and six operations follow the copy, each working on the result of the one
      // before.
      const int extra = random(0, 6);
      for (int n = 0; n < extra; ++n) {
        const DWORD rop = RandomRasterOp(random);
        // Each value shifts by -3 to 4. A very small picture can thus get a negative size, which
        // mirrors the copy, or a source size of 0 or less, which skips it. Separate statements fix
        // the order in which the random numbers are drawn.
        const int left = picture.left + random(1, 8) - 4;
        const int top = picture.top + random(1, 8) - 4;
        const int width = pw + random(1, 8) - 4;
        const int height = ph + random(1, 8) - 4;
        const int sourceWidth = source.width + random(1, 8) - 4;
        const int sourceHeight = source.height + random(1, 8) - 4;
        StretchPixels(canvas, all, left, top, width, height, source, whole, 0, 0, sourceWidth,
                      sourceHeight, rop, 255);
      }
      break;
    }
    default:
      break;
  }
  if (plainCopy) DrawPlainCopy(canvas, source, picture, scalers);
}

// Fills the borders from strips of the picture already on the canvas, so it must run after
// DrawPicture. Step 0 is the outer edge of dest, and the last step touches the picture.
void FillBorders(const CPixelView& canvas, const RECT& dest, const RECT& picture,
                 const CComposeOptions& options, int partWidth, const CRandomRange& random) {
  const int kind = options.borderKind;
  if (kind <= kBorderBackground || canvas.IsEmpty()) return;
  const int dw = Width(dest), dh = Height(dest);
  const int pw = Width(picture), ph = Height(picture);
  if (pw <= 0 || ph <= 0 || (pw >= dw && ph >= dh)) return;

  // Negative when the picture overhangs dest by two pixels or more that way; the loop for that
  // pair of borders then does not run.
  const int bx = (dw - pw) / 2;
  const int by = (dh - ph) / 2;
  const BOOL water = options.borderMix == kBorderMixWater || options.borderMix == kBorderMixBlendWater;
  const BOOL blend = options.borderMix == kBorderMixBlend || options.borderMix == kBorderMixBlendWater;
  const BOOL deep = kind >= kBorderEdges3D;
  const BOOL mirrored = kind == kBorderMirrored || kind == kBorderMirrored3D;
  const RECT all = BoundsOf(canvas);
  // Border copies read the picture as drawn: its part on the canvas.
  const RECT drawn = Intersect(picture, all);
  if (IsEmptyRect(drawn)) return;
  RECT clip = all;

  // Left and right borders, one column each per step.
  double ratio = (bx < 2 || by < 2) ? 4.0 : AsDouble((double)by / bx);
  // The loop includes bx to cover an odd remainder: 800 pixels in 1001 leave 100 columns on the
  // left and 101 on the right. With an even remainder the last step falls on the picture's own
  // edge column.
  for (int i = 0; i <= bx; ++i) {
    // For the deep kinds a column grows taller towards the outside, so the borders meet at slanted
    // corners. With bx = 100 and by = 200 the ratio is 2: d is 200 at the edge, 100 halfway and 0
    // at the picture.
    int d = deep ? (int)AsDouble((bx - i) * ratio) : 0;
    if (water) {
      // Set before d gets its random share, so the extra height changes how the column is
      // stretched while the clip holds its normal extent, plus one row. Neighbouring columns then
      // waver against each other.
      clip = (bx > 2 && by > 2) ? Intersect(MakeRect(dest.left + i, picture.top - d,
                                                     dest.left + dw - i, picture.bottom + d + 1),
                                            dest)
                                : dest;
      const int e = deep ? d : bx / 10;
      d += (int)AsDouble(random(0, e) * ratio);
    }
    // bx - i is the distance from the picture, so mirroring continues without a seam: three
    // columns out takes the picture's column 3. The other kinds repeat the edge column, offset 0.
    const int offset = mirrored ? BorderMirrorIndex(bx - i, pw, partWidth, options.partMirror) : 0;
    // Fades from the background at the outer edge to the full picture: step 25 of 100 gives 63. A
    // border of width 0 gets alpha 0, which draws nothing and avoids the division.
    const int alpha = blend ? (bx ? 255 * i / bx : 0) : 255;
    // Source and destination are both the canvas, which StretchPixels handles by copying the strip
    // first. The bounds in drawn keep it from reading border pixels as picture when the picture is
    // partly off the canvas.
    StretchPixels(canvas, clip, dest.left + i, picture.top - d, 1, ph + 2 * d, canvas, drawn,
                  picture.left + offset, picture.top, 1, ph, SRCCOPY, alpha);
    StretchPixels(canvas, clip, dest.left + dw - i - 1, picture.top - d, 1, ph + 2 * d, canvas,
                  drawn, picture.right - 1 - offset, picture.top, 1, ph, SRCCOPY, alpha);
  }

  // Top and bottom borders, one row each per step.
  ratio = (bx < 2 || by < 2) ? 4.0 : AsDouble((double)bx / by);
  // The same scheme turned by a quarter, with the inverse ratio, so a deep row at the outer edge
  // is widened by bx on each side and reaches the corners.
  for (int i = 0; i <= by; ++i) {
    int d = deep ? (int)AsDouble((by - i) * ratio) : 0;
    if (water) {
      clip = (bx > 2 && by > 2) ? Intersect(MakeRect(picture.left - d, dest.top + i,
                                                     picture.right + d + 1, dest.top + dh - i),
                                            dest)
                                : dest;
      const int e = deep ? d : by / 10;
      d += (int)AsDouble(random(0, e) * ratio);
    }
    const int offset = mirrored ? BorderMirrorIndex(by - i, ph, partWidth, options.partMirror) : 0;
    const int alpha = blend ? (by ? 255 * i / by : 0) : 255;
    StretchPixels(canvas, clip, picture.left - d, dest.top + i, pw + 2 * d, 1, canvas, drawn,
                  picture.left, picture.top + offset, pw, 1, SRCCOPY, alpha);
    StretchPixels(canvas, clip, picture.left - d, dest.top + dh - i - 1, pw + 2 * d, 1, canvas,
                  drawn, picture.left, picture.bottom - 1 - offset, pw, 1, SRCCOPY, alpha);
  }
}

void ComposeOnCanvas(const CPixelView& canvas, const CPixelView& source,
                     const CPlacement& placement, const CComposeOptions& options,
                     int partWidth, const CRandomRange& random, const CPictureScalers& scalers) {
  // An empty source leaves the canvas as it was, without even the background fill.
  if (canvas.IsEmpty() || source.IsEmpty()) return;
  FillPixels(canvas, ColorToPixel(options.background));
  DrawPicture(canvas, source, placement.picture, options, random, scalers);
  FillBorders(canvas, placement.dest, placement.picture, options, partWidth, random);
}
