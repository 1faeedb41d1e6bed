/*
 * Draws one frame of an animated wallpaper effect into the state's 32-bit buffer and moves the
 * animation on by one step. EffectRenderer checks the buffers, builds a sampler that maps frame
 * positions to the wallpaper copy, and hands both to the function for the chosen effect. What
 * lasts from frame to frame lives in CLivenorState, and the frame's old pixels count too, since
 * water, shifter and wind build on them. RandomizeEffect and InitWindConstants supply the starting
 * values and need the frame size first. Draws from the state's generator happen in a fixed order,
 * so reordering them changes the picture.
 */
#include "modules/livenor/EffectRenderer.h"

#include <math.h>

#include <utility>
#include <vector>

#include "support/ColourFunctions.h"
#include "support/TextHelpers.h"

namespace {

// A pixel is 0x00RRGGBB: 0x123456 gives red 0x12, green 0x34 and blue 0x56.
inline int Red(DWORD pixel) { return (int)((pixel >> 16) & 0xFF); }
inline int Green(DWORD pixel) { return (int)((pixel >> 8) & 0xFF); }
inline int Blue(DWORD pixel) { return (int)(pixel & 0xFF); }

// Each channel is truncated toward zero and kept as a byte.
inline DWORD MakePixel(double red, double green, double blue) {
  // The low byte is kept without clamping, so 256 would wrap to 0. Callers must keep their results
  // within 0 to 255.
  const DWORD r = (DWORD)(int)red & 0xFF;
  const DWORD g = (DWORD)(int)green & 0xFF;
  const DWORD b = (DWORD)(int)blue & 0xFF;
  return (r << 16) | (g << 8) | b;
}

// How the frame is sampled from the wallpaper copy.
struct CSampler {
  // Borrowed from the state, so a sampler must not outlive the wallpaper copy it was made from.
  const DWORD* pixels;
  int width;
  int height;
  // Copy pixels per frame pixel, 2 for a copy 1920 wide and a frame 960 wide. These stay declared
  // after width and height, because members are initialised in declaration order and both are
  // computed from them.
  double fx;
  double fy;

  explicit CSampler(const CLivenorState& state)
      : pixels(state.wallpaper.m_pixels),
        width(state.wallpaper.Width()),
        height(state.wallpaper.Height()),
        fx(state.frameWidth > 0 ? (double)width / state.frameWidth : 0),
        fy(state.frameHeight > 0 ? (double)height / state.frameHeight : 0) {}

  // The copy is stored bottom-up, the frame top-down.
  DWORD At(int x, int y) const {
    int column = (int)(fx * x);
    // With a copy 1200 high and a frame 600 high, fy is 2: frame row 0 reads stored row 1199, and
    // row 599 reads row 1. The clamps below keep positions outside the frame on the nearest edge.
    int row = (int)(height - fy * y - 1);
    if (column < 0) column = 0;
    if (column >= width) column = width - 1;
    if (row < 0) row = 0;
    if (row >= height) row = height - 1;
    return pixels[(long long)row * width + column] & 0xFFFFFF;
  }
};

// The step to the next visited row or column: 1 at High, else 1 plus a
// random 0-3 (Normal) or 0-15 (Low).
inline int VisitStep(CLivenorState* state) {
  // High draws no random number at all, so the generator runs on differently there than at the
  // lower qualities.
  if (state->options.quality >= kQualityHigh) return 1;
  const int mask = state->options.quality == kQualityNormal ? 3 : 15;
  return 1 + (LivenorRand(&state->random) & mask);
}

// A position reflected back into 0..size - 1 at the frame's edges.
inline int Reflect(int v, int size) {
  // With size 100, -3 becomes 3 and 102 becomes 97. An offset too large for one reflection, such
  // as 250, gives -51 and is then clamped to 0.
  if (v < 0) v = -v;
  if (v >= size) v = 2 * size - v - 1;
  if (v < 0) v = 0;
  if (v >= size) v = size - 1;
  return v;
}

// The water's and the light's waves are products of a term of the column
// and a term of the row; each term is computed once per frame.
// Calls draw(x, y) for each visited pixel where the result of a pixel
// depends on nothing drawn before it in the same frame. The pixels are
// chosen in the visiting order (columns, then rows, each moving on by its
// step), and drawn row by row, which keeps the memory walk linear.
template <class Draw>
void ForEachVisitedPixel(CLivenorState* state, Draw draw) {
  const int w = state->frameWidth;
  const int h = state->frameHeight;
  if (state->options.quality >= kQualityHigh) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) draw(x, y);
    }
    return;
  }
  // One byte per pixel marks the choice, so all random steps are drawn before any pixel is.
  // Unmarked pixels keep what earlier frames left there.
  std::vector<BYTE> visited((size_t)w * h, 0);
  for (int x = 0; x < w; x += VisitStep(state)) {
    // The step is drawn anew after every row, so each column gets its own pattern of visited rows.
    for (int y = 0; y < h; y += VisitStep(state)) visited[(size_t)y * w + x] = 1;
  }
  for (int y = 0; y < h; ++y) {
    const BYTE* row = &visited[(size_t)y * w];
    for (int x = 0; x < w; ++x) {
      if (row[x]) draw(x, y);
    }
  }
}

// Each visited pixel becomes the average of its old colour and a wallpaper pixel found at a
// wavering offset, so earlier frames fade by half at each visit. Old red 100 and wallpaper red 201
// give 150.
void DrawWater(CLivenorState* state, const CSampler& sample) {
  const int w = state->frameWidth;
  const int h = state->frameHeight;
  const double t = state->t;
  std::vector<double> columnX(w), columnY(w), rowX(h), rowY(h);
  for (int x = 0; x < w; ++x) {
    const double u = (double)x / w;
    columnX[x] = cos((state->a3 + u) * t + state->a2);
    columnY[x] = 20 * cos((state->a5 + u) * t + state->a6);
  }
  for (int y = 0; y < h; ++y) {
    const double v = (double)y / h;
    rowX[y] = 20 * sin((state->a1 + v) * t + state->a6);
    rowY[y] = sin((state->a7 + v) * t + state->a2);
  }
  DWORD* frame = state->frame;
  ForEachVisitedPixel(state, [&](int x, int y) {
    // One factor lies within 20 and the other within 1, so the offset is at most 20 pixels either
    // way. Reflect brings positions beyond the frame back inside.
    const int dx = (int)(rowX[y] * columnX[x]);
    const int dy = (int)(columnY[x] * rowY[y]);
    const DWORD wall = sample.At(Reflect(x + dx, w), Reflect(y + dy, h));
    DWORD& pixel = frame[(long long)y * w + x];
    const DWORD old = pixel;
    pixel = MakePixel((Red(old) + Red(wall)) / 2, (Green(old) + Green(wall)) / 2,
                      (Blue(old) + Blue(wall)) / 2);
  });
  state->t += state->s;
  // The time swings between 1 and 7. Testing the sign of s as well makes each turn happen once,
  // and the turn nudges three of the constants so that the next swing differs.
  if (state->t > 7 && state->s > 0) {
    state->s = -state->s;
    state->t = 7;
    state->a1 += (LivenorRnd(&state->random) - 0.5) * 0.25;
    state->a2 += (LivenorRnd(&state->random) - 0.5) * 0.25;
    state->a3 += (LivenorRnd(&state->random) - 0.5) * 0.25;
  } else if (state->t < 1 && state->s < 0) {
    state->s = -state->s;
    state->t = 1;
    state->a5 += (LivenorRnd(&state->random) - 0.5) * 0.25;
    state->a6 += (LivenorRnd(&state->random) - 0.5) * 0.25;
    state->a7 += (LivenorRnd(&state->random) - 0.5) * 0.25;
  }
}

// Tints the wallpaper by scaling each channel with its own wave. It does not read the old frame,
// and here s is a second clock, not the step of t as in DrawWater.
void DrawLight(CLivenorState* state, const CSampler& sample) {
  const int w = state->frameWidth;
  const int h = state->frameHeight;
  const double t = state->t;
  const double s = state->s;
  std::vector<double> columnBlue(w), columnGreen(w), columnRed(w), rowBlue(h), rowGreen(h), rowRed(h);
  for (int x = 0; x < w; ++x) {
    const double u = (double)x / w;
    columnBlue[x] = sin((2 * u + state->a1) * t + state->a2);
    columnGreen[x] = sin((3 * u + state->a5) * s + state->a6);
    columnRed[x] = sin((4 * u + state->a6) * t + state->a1);
  }
  for (int y = 0; y < h; ++y) {
    const double v = (double)y / h;
    rowBlue[y] = cos((4 * v + state->a3) * t + state->a1);
    rowGreen[y] = cos((3 * v + state->a7) * s + state->a1);
    rowRed[y] = cos((2 * v + state->a3) * s + state->a7);
  }
  DWORD* frame = state->frame;
  ForEachVisitedPixel(state, [&](int x, int y) {
    // The product runs from -1 to 1 and is mapped to 0 to 1, so light only dims: a product of 0.5
    // gives 0.75 and turns 200 into 150.
    const double blue = (columnBlue[x] * rowBlue[y] + 1) / 2;
    const double green = (columnGreen[x] * rowGreen[y] + 1) / 2;
    const double red = (columnRed[x] * rowRed[y] + 1) / 2;
    const DWORD wall = sample.At(x, y);
    frame[(long long)y * w + x] = MakePixel(Red(wall) * red, Green(wall) * green, Blue(wall) * blue);
  });
  state->t += 0.04;
  state->s += 0.03;
}

void DrawNoise(CLivenorState* state, const CSampler& sample) {
  const int w = state->frameWidth;
  const int h = state->frameHeight;
  // The loops draw directly instead of using ForEachVisitedPixel, because each pixel takes a
  // random number between the steps and choosing the pixels first would change that order.
  for (int x = 0; x < w; x += VisitStep(state)) {
    for (int y = 0; y < h; y += VisitStep(state)) {
      // A draw of 0 gives half brightness and 32767 gives full brightness.
      const double factor = LivenorRand(&state->random) / 65534.0 + 0.5;
      const DWORD wall = sample.At(x, y);
      state->frame[(long long)y * w + x] =
          MakePixel(Red(wall) * factor, Green(wall) * factor, Blue(wall) * factor);
    }
  }
}

// Moves the band's pixels one place in the direction, each row or column
// of the band turning round: the pixel pushed out at one end comes back
// in at the other.
void ShiftBand(CLivenorState* state) {
  // Only this copy is clamped to the frame; the state's band stays as it was. Without the clamping
  // the loops could write outside the buffer.
  CShifterBand b = state->band;
  const int w = state->frameWidth;
  if (b.x0 < 0) b.x0 = 0;
  if (b.y0 < 0) b.y0 = 0;
  if (b.x1 > w) b.x1 = w;
  if (b.y1 > state->frameHeight) b.y1 = state->frameHeight;
  DWORD* frame = state->frame;
  switch (state->direction) {
    case 0:
      // Pixels A B C D become B C D A. The band test in the condition keeps an empty band from
      // reading row[b.x1 - 1] outside it.
      for (int y = b.y0; y < b.y1 && b.x0 < b.x1; ++y) {
        DWORD* row = frame + (long long)y * w;
        const DWORD first = row[b.x0];
        for (int x = b.x0; x < b.x1 - 1; ++x) row[x] = row[x + 1];
        row[b.x1 - 1] = first;
      }
      break;
    case 1:
      for (int x = b.x0; x < b.x1 && b.y0 < b.y1; ++x) {
        const DWORD first = frame[(long long)b.y0 * w + x];
        for (int y = b.y0; y < b.y1 - 1; ++y) frame[(long long)y * w + x] = frame[(long long)(y + 1) * w + x];
        frame[(long long)(b.y1 - 1) * w + x] = first;
      }
      break;
    case 2:
      for (int y = b.y0; y < b.y1 && b.x0 < b.x1; ++y) {
        DWORD* row = frame + (long long)y * w;
        const DWORD last = row[b.x1 - 1];
        // Moving right has to start at the far end, or the first pixel would be copied over the
        // whole row. Case 3 runs from the bottom for the same reason.
        for (int x = b.x1 - 1; x > b.x0; --x) row[x] = row[x - 1];
        row[b.x0] = last;
      }
      break;
    case 3:
      for (int x = b.x0; x < b.x1 && b.y0 < b.y1; ++x) {
        const DWORD last = frame[(long long)(b.y1 - 1) * w + x];
        for (int y = b.y1 - 1; y > b.y0; --y) frame[(long long)y * w + x] = frame[(long long)(y - 1) * w + x];
        frame[(long long)b.y0 * w + x] = last;
      }
      break;
    default:
      break;
  }
}

void DrawShifter(CLivenorState* state, const CSampler& sample) {
  const int w = state->frameWidth;
  const int h = state->frameHeight;
  // The wallpaper is copied in once; later frames only move pixels already there, so the shifts
  // add up.
  if (!state->shifterStarted) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) state->frame[(long long)y * w + x] = sample.At(x, y);
    }
    state->shifterStarted = 1;
  }
  ShiftBand(state);
  state->t += 1;
  if (state->t > 40) {
    // Passing 0 leaves shifterStarted set, so a new band goes on mixing the present picture
    // instead of starting from the wallpaper.
    RandomizeEffect(state, 0);
    state->t = 100 - 20 * LivenorRnd(&state->random);
  }
}

inline DWORD Darken(DWORD pixel) {
  return MakePixel(Red(pixel) * 0.9, Green(pixel) * 0.9, Blue(pixel) * 0.9);
}

void DrawWind(CLivenorState* state, const CSampler& sample) {
  const int w = state->frameWidth;
  const int h = state->frameHeight;
  CWindConstants& c = state->wind;
  // The phase moves the fourth point to the right and tightens the third wave, which is what
  // animates the streaks.
  c.phase += c.w10;
  const double z = c.phase / c.w9;
  const double scale = c.scale != 0 ? c.scale : 1;
  const int p4x = TruncateToInt(c.px[3] + z);
  std::vector<double>& fixedTerms = state->windFixedTerms;
  // NAN marks a term not computed yet. The stored terms hold only for the wind constants and frame
  // width they were computed with.
  if (fixedTerms.size() != (size_t)w * h) fixedTerms.assign((size_t)w * h, NAN);
  for (int x = 0; x < w; x += VisitStep(state)) {
    // Rows are visited from the bottom because streaks run downward: no streak can then alter a
    // pixel of its column that is still to be visited in this pass.
    for (int y = h - 1; y >= 0; y -= VisitStep(state)) {
      // The first two waves depend on fixed points only: computed once.
      double& fixed = fixedTerms[(size_t)y * w + x];
      // Only NAN differs from itself, so this is true just for a term not computed yet.
      if (fixed != fixed) {
        const double a = PointDistance(x, y, c.px[0], c.py[0]) / scale * c.w7;
        const double k = PointDistance(x, y, c.px[1], c.py[1]) / scale * c.w8;
        fixed = cos(c.w3 * a + c.w4) * sin(c.w1 * a + c.w2) + sin(c.w4 * k + c.w3) * cos(c.w2 * k + c.w1);
      }
      const double b = PointDistance(x, y, c.px[2], c.py[2]) / scale * (z + c.w7);
      const double m = PointDistance(x, y, p4x, c.py[3]) / scale * c.w8;
      // Four products, each between -1 and 1, are summed, so q lies between 0 and 1. It sets both
      // the whiteness and the length of the streak.
      const double q = fabs(fixed + cos(c.w3 * b + c.w4) * cos(c.w1 * b + c.w2) +
                            sin(c.w4 * m + c.w3) * sin(c.w2 * m + c.w1)) /
                       4;
      const double l = 0.6 * q;
      const DWORD current = state->frame[(long long)y * w + x];
      // With q at 0.5, l is 0.3 and a channel of 100 becomes 146. From row 10 the streak then
      // covers rows 10 to 34.
      const DWORD streak = MakePixel(Red(current) * (1 - l) + 255 * l,
                                     Green(current) * (1 - l) + 255 * l,
                                     Blue(current) * (1 - l) + 255 * l);
      const int end = TruncateToInt(y + 50 * q);
      for (int r = y; r < end && r < h; ++r) state->frame[(long long)r * w + x] = streak;
      // When q is too small for a streak, the visited pixel itself is darkened; otherwise it is
      // the pixel just below the streak's end.
      const int e = end > y ? end : y;
      if (x + 1 < w && e + 1 < h) {
        DWORD& pixel = state->frame[(long long)e * w + x];
        pixel = Darken(pixel);
      }
    }
  }
  // Visited pixels are replaced with dimmed wallpaper, which keeps the streaks from building up to
  // white over many frames.
  DrawNoise(state, sample);
}

// Two random positions in 0..size, drawn in this order, the smaller first.
void RandomSpan(CLivenorRandom* random, long long size, int* low, int* high) {
  *low = (int)(LivenorRand(random) * size / 32767);
  *high = (int)(LivenorRand(random) * size / 32767);
  // Equal positions give an empty band, for which ShiftBand moves nothing.
  if (*high < *low) std::swap(*low, *high);
}

}  // namespace

// Gives one pixel by the same mapping the effects use, or 0 when there is no copy or no frame. It
// builds a sampler at each call, so a loop does better with a CSampler of its own.
DWORD WallpaperSample(const CLivenorState& state, int x, int y) {
  if (!state.wallpaper.HasPixels() || state.frameWidth <= 0 || state.frameHeight <= 0) return 0;
  return CSampler(state).At(x, y);
}

void EffectRenderer(CLivenorState* state) {
  // These checks are made once here, so the draw functions divide by the frame size and index the
  // buffers without testing again.
  if (state->frame == NULL || state->frameWidth <= 0 || state->frameHeight <= 0) return;
  if (!state->wallpaper.HasPixels()) return;
  const CSampler sample(*state);
  switch (state->options.effect) {
    case kEffectWater: DrawWater(state, sample); break;
    case kEffectLight: DrawLight(state, sample); break;
    case kEffectNoise: DrawNoise(state, sample); break;
    case kEffectShifter: DrawShifter(state, sample); break;
    case kEffectWind: DrawWind(state, sample); break;
    // An unknown effect leaves the frame as it was.
    default: break;
  }
}

void RandomizeEffect(CLivenorState* state, int reset) {
  CLivenorRandom* random = &state->random;
  // A nonzero reset makes the next DrawShifter call copy the wallpaper in afresh.
  if (reset) state->shifterStarted = 0;
  state->a1 = 1 + LivenorRnd(random);
  state->a2 = 3 + LivenorRnd(random);
  state->a3 = 1 + LivenorRnd(random);
  state->a5 = 1 + LivenorRnd(random);
  state->a6 = 2 + LivenorRnd(random);
  state->a7 = 2 + LivenorRnd(random);
  // Starts water inside its range of 1 to 7, moving upward; with s at 0.05 the first turn comes
  // after about 80 frames.
  state->t = 3;
  state->s = 0.05 * LivenorRnd(random);

  const long long w = state->frameWidth;
  const long long h = state->frameHeight;
  CShifterBand& band = state->band;
  // The band spans either the full height between two random columns or the full width between two
  // random rows. The direction is drawn separately, so either kind can move along or across
  // itself.
  if (LivenorRnd(random) > 0.5) {
    band.y0 = 0;
    band.y1 = (int)h;
    RandomSpan(random, w, &band.x0, &band.x1);
  } else {
    band.x0 = 0;
    band.x1 = (int)w;
    RandomSpan(random, h, &band.y0, &band.y1);
  }
  state->direction = (int)(4 * LivenorRnd(random));
}

void InitWindConstants(CWindConstants* wind, int width, int height) {
  wind->w1 = RandomDouble(10, 30);
  // The difference may be negative: draws of 12 and 25 give w2 = -13. The waves accept either
  // sign.
  wind->w2 = wind->w1 - RandomDouble(10, 30);
  wind->w3 = RandomDouble(10, 30);
  wind->w4 = wind->w3 - RandomDouble(10, 30);
  wind->w7 = RandomDouble(10, 30);
  wind->w8 = RandomDouble(10, 30);
  wind->w9 = RandomDouble(100, 1000);
  wind->w10 = RandomDouble(5, 10);
  wind->phase = RandomDouble(0.0001, 0.2);
  for (int i = 0; i < 4; ++i) {
    wind->px[i] = RandomInRange(0, width);
    wind->py[i] = RandomInRange(0, height);
  }
  // The frame's diagonal, varied by up to 300, brings distances to a similar range at any frame
  // size. A small frame can reach 0, for example 180 by 240 with -300, and DrawWind then divides
  // by 1 instead.
  wind->scale = sqrt((double)width * width + (double)height * height) + RandomInRange(-300, 300);
}
