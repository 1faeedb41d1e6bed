#include "standins/pixport/ScaledJpeg.h"

#include "standins/pixport/JpegMarkers.h"
#include "standins/pixport/UnitRowWorker.h"

#include <string.h>

#include <atomic>
#include <memory>
#include <new>
#include <vector>

// stb's JPEG decoder, with its block transform replaced: the entropy
// decoding, the tables and the colour kernels are its own.
#define STBI_NO_STDIO
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS 32768
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace pixport {
namespace {

typedef void (*BlockTransform)(stbi_uc* out, int stride, short data[64]);

// What the header says, checked before any pixel is decoded.
struct CJpegHeader {
  int width = 0;
  int height = 0;
  int components = 0;
  int h[4] = {0, 0, 0, 0};
  int v[4] = {0, 0, 0, 0};
  int hMax = 1;
  int vMax = 1;
  bool progressive = false;
};

// How the samples of the components become RGB: taken at the first block,
// as the decoder knows it then.
struct CColourWay {
  int components = 0;
  bool rgb = false;  // the components are R, G and B themselves
  void (*YCbCrToRgb)(stbi_uc* out, const stbi_uc* y, const stbi_uc* cb, const stbi_uc* cr,
                     int count, int step) = NULL;
};

CColourWay ColourWayOf(const stbi__jpeg& jpeg) {
  CColourWay way;
  way.components = jpeg.s->img_n;
  way.rgb = jpeg.rgb == 3 || (jpeg.app14_color_transform == 0 && !jpeg.jfif);
  way.YCbCrToRgb = jpeg.YCbCr_to_RGB_kernel;
  return way;
}

// Rows of units in flight between the decoding thread and the worker, and
// how many the worker is woken for.
const int kUnitRowSlots = 12;
const int kUnitRowBatch = 4;

// The planes of one picture at the reduced scale, one per component, each
// block of the decoder's full-size plane stored as block x block pixels at
// its place in the reduced one. A subsampled component gets larger blocks
// where that spares its upsampling, as far as a whole transform goes.
//
// Where no component needs upsampling and one scan holds every component
// in order (a baseline interleaved scan, or a grey picture), the planes
// hold one row of interleaved units only: each row is turned into pixels
// as soon as its last block is in, and the reduced picture is never held
// twice. Row by row, the decoding thread keeps of each block of a row of
// units the coefficients its transform reads, and a worker thread (where
// one can be had) transforms them and turns them into pixels while the
// next rows are decoded.
struct CScaledPlanes {
  const stbi__jpeg* jpeg = NULL;
  BlockTransform fullTransform = NULL;
  int block[4] = {8, 8, 8, 8};
  int hs[4] = {1, 1, 1, 1};  // upsampling still due after the transform
  int vs[4] = {1, 1, 1, 1};
  std::vector<uint8_t> plane[4];
  int stride[4] = {0, 0, 0, 0};
  int planeRows[4] = {0, 0, 0, 0};  // block rows each plane holds

  // Set up once the first block comes, when the scans are known.
  bool started = false;
  bool rowByRow = false;
  bool failed = false;
  int unitRow = 0;  // the row of units being decoded, row by row
  // Where in its row of units the next block is due, row by row, in the
  // decoder's order: unit, component of the scan, block row and column.
  int nextUnit = 0, nextComponent = 0, nextY = 0, nextX = 0;
  const CJpegHeader* header = NULL;
  int scale = 1;
  int unitsX = 0;
  int unitsY = 0;
  uint32_t* pixels = NULL;
  int pixelStride = 0;
  // Without pixels, each row goes to the consumer through a row of its own.
  const CScaledRowConsumer* consumer = NULL;
  std::vector<uint32_t> consumerRow;
  std::atomic<bool> stopped{false};  // the consumer wants no more
  std::vector<uint8_t> rgba;  // a row of the colour conversion
  CColourWay colour;

  // Row by row: the coefficients of a row of units in each slot, each
  // component's blocks from coefficientStart[c] on, keep[c] x keep[c] of
  // each, the unit row each slot holds, and the slot being filled.
  std::vector<short> coefficients[kUnitRowSlots];
  size_t coefficientStart[4] = {0, 0, 0, 0};
  int keep[4] = {8, 8, 8, 8};
  int slotUnitRow[kUnitRowSlots] = {};
  int slot = 0;
  // Declared last: ended first, before what it works on goes.
  CUnitRowWorker worker;
};

// The decoder calls its block transform without a context: the planes of
// the decode running on this thread.
thread_local CScaledPlanes* t_planes = NULL;

// Fixed-point cosines of the reduced transforms, 20 fractional bits.
const int kFixBits = 20;
const int64_t kFixHalfRoot2 = 741455;  // cos(pi / 4)
const int64_t kFixCos1 = 968758;       // cos(pi / 8)
const int64_t kFixCos3 = 401273;       // cos(3 pi / 8)

uint8_t ClampLevel(int64_t value) {
  value += 128;
  if (value <= 0) return 0;
  if (value >= 255) return 255;
  return (uint8_t)value;
}

// The 4-point inverse transform of the four lowest frequencies, up to a
// factor of 2: out[m] = sum over u of w(u) cos((2m + 1) u pi / 8) in[u] x 2,
// with w(0) = 1 / sqrt(2) and w(u) = 1 otherwise, in kFixBits fixed point.
void Transform4(int64_t in0, int64_t in1, int64_t in2, int64_t in3, int64_t out[4]) {
  const int64_t even0 = (in0 + in2) * kFixHalfRoot2, even1 = (in0 - in2) * kFixHalfRoot2;
  const int64_t odd0 = in1 * kFixCos1 + in3 * kFixCos3, odd1 = in1 * kFixCos3 - in3 * kFixCos1;
  out[0] = even0 + odd0;
  out[3] = even0 - odd0;
  out[1] = even1 + odd1;
  out[2] = even1 - odd1;
}

// Each 8 x 8 block of coefficients as 4 x 4 pixels: the picture the block
// stands for averaged over cells of 2 x 2, by the inverse transform of its
// sixteen lowest frequencies (each direction carries a factor of 1 / 2).
// Columns first, keeping kPassBits of fraction, then rows; in 64 bits, as
// damaged data may bring any coefficients.
void Transform4x4(const short* data, uint8_t* out, int stride) {
  const int kPassBits = 8;
  int64_t work[4][4];
  for (int u = 0; u < 4; ++u) {
    // A column of zeros (most of them, in a smooth picture) stays zero.
    if ((data[u] | data[8 + u] | data[16 + u] | data[24 + u]) == 0) {
      work[0][u] = work[1][u] = work[2][u] = work[3][u] = 0;
      continue;
    }
    int64_t column[4];
    Transform4(data[u], data[8 + u], data[16 + u], data[24 + u], column);
    for (int n = 0; n < 4; ++n)
      work[n][u] = (column[n] + ((int64_t)1 << (kFixBits - kPassBits - 1))) >> (kFixBits - kPassBits);
  }
  const int shift = kFixBits + kPassBits + 2;
  for (int n = 0; n < 4; ++n) {
    int64_t row[4];
    Transform4(work[n][0], work[n][1], work[n][2], work[n][3], row);
    for (int m = 0; m < 4; ++m)
      out[n * stride + m] = ClampLevel((row[m] + ((int64_t)1 << (shift - 1))) >> shift);
  }
}

// 2 x 2 pixels from the four lowest frequencies: the cosines come to
// sums and differences divided by 8.
void Transform2x2(const short* data, uint8_t* out, int stride) {
  const int a = data[0] + data[8], b = data[0] - data[8];
  const int c = data[1] + data[9], d = data[1] - data[9];
  out[0] = ClampLevel((a + c + 4) >> 3);
  out[1] = ClampLevel((a - c + 4) >> 3);
  out[stride] = ClampLevel((b + d + 4) >> 3);
  out[stride + 1] = ClampLevel((b - d + 4) >> 3);
}

void ReducedTransform(int block, const short* data, uint8_t* out, int stride) {
  if (block == 4) {
    Transform4x4(data, out, stride);
  } else if (block == 2) {
    Transform2x2(data, out, stride);
  } else {
    out[0] = ClampLevel((data[0] + 4) >> 3);
  }
}

void SubmitUnitRow(CScaledPlanes& planes);

void ProcessUnitRow(CScaledPlanes& planes, int slot);

void StartPlanes(CScaledPlanes& planes);

// Row by row, the block due next: where the decoder writes it, its
// component and its place in the row of units.
const stbi_uc* DueBlock(const CScaledPlanes& planes, int* c, int* row, int* column) {
  const stbi__jpeg& jpeg = *planes.jpeg;
  const int n = jpeg.order[planes.nextComponent];
  const auto& component = jpeg.img_comp[n];
  *c = n;
  *row = planes.nextY;
  *column = planes.nextUnit * component.h + planes.nextX;
  return component.data + (size_t)component.w2 * ((planes.unitRow * component.v + planes.nextY) * 8) +
         (size_t)*column * 8;
}

void StepToNextBlock(CScaledPlanes& planes) {
  const stbi__jpeg& jpeg = *planes.jpeg;
  const auto& component = jpeg.img_comp[jpeg.order[planes.nextComponent]];
  if (++planes.nextX < component.h) return;
  planes.nextX = 0;
  if (++planes.nextY < component.v) return;
  planes.nextY = 0;
  if (++planes.nextComponent < jpeg.scan_n) return;
  planes.nextComponent = 0;
  if (++planes.nextUnit < planes.unitsX) return;
  planes.nextUnit = 0;
}

void PutBlock(CScaledPlanes& planes, int c, uint32_t row, uint32_t column, short data[64]) {
  const int block = planes.block[c];
  uint8_t* target = &planes.plane[c][((size_t)row * planes.stride[c] + column) * block];
  if (block == 8) {
    planes.fullTransform(target, planes.stride[c], data);
  } else {
    ReducedTransform(block, data, target, planes.stride[c]);
  }
}

// Row by row, the coefficients of a block that its transform reads, into
// the slot being filled.
void KeepBlock(CScaledPlanes& planes, int c, int row, int column, const short data[64]) {
  const int keep = planes.keep[c];
  const size_t blocksAcross = (size_t)planes.unitsX * planes.header->h[c];
  short* kept = &planes.coefficients[planes.slot][planes.coefficientStart[c] +
                                                  ((size_t)row * blocksAcross + column) * keep * keep];
  if (keep == 8) {
    memcpy(kept, data, sizeof(short) * 64);
    return;
  }
  for (int v = 0; v < keep; ++v) memcpy(kept + v * keep, data + v * 8, sizeof(short) * keep);
}

// Stands in for the decoder's transform: the block's place follows from
// where in which full-size plane the decoder would have written it.
void ScaledBlockTransform(stbi_uc* out, int, short data[64]) {
  CScaledPlanes& planes = *t_planes;
  if (!planes.started) StartPlanes(planes);
  if (planes.failed) return;
  if (planes.stopped) {
    planes.failed = true;
    return;
  }
  if (planes.rowByRow) {
    // Row by row the blocks come in the decoder's order: the one due is
    // told by its place alone.
    int c = 0, row = 0, column = 0;
    if (planes.unitRow >= planes.unitsY || DueBlock(planes, &c, &row, &column) != out) {
      planes.failed = true;  // blocks out of order: the data is not as checked
      return;
    }
    KeepBlock(planes, c, row, column, data);
    const bool last = planes.nextUnit == planes.unitsX - 1 &&
                      planes.nextComponent == planes.jpeg->scan_n - 1 &&
                      row == planes.jpeg->img_comp[c].v - 1 &&
                      planes.nextX == planes.jpeg->img_comp[c].h - 1;
    StepToNextBlock(planes);
    if (last) SubmitUnitRow(planes);
    return;
  }
  const uintptr_t at = (uintptr_t)out;
  for (int c = 0; c < planes.jpeg->s->img_n; ++c) {
    const auto& component = planes.jpeg->img_comp[c];
    const uintptr_t start = (uintptr_t)component.data;
    if (at < start || at - start >= (size_t)component.w2 * component.h2) continue;
    // A plane holds fewer than 2^31 bytes (the sides are at most 32768).
    const uint32_t offset = (uint32_t)(at - start), lineBytes = (uint32_t)component.w2;
    uint32_t row = offset / (lineBytes * 8);
    const uint32_t column = offset % lineBytes / 8;
    if (row < (uint32_t)planes.planeRows[c]) PutBlock(planes, c, row, column, data);
    return;
  }
}

// The coefficients of a progressive picture that its reduced transform
// reads: of each block only the corner of block x block lowest
// frequencies (all 64 at full size), and for each of the others one bit
// telling whether it is non-zero, which is all that the refinement scans
// ask of them. The decoder's own full-size coefficients are never made.
struct CKeptCoefficients {
  int keep = 8;    // the side of the corner kept
  int blocksWide = 0;
  int8_t slot[64];  // a coefficient's place in the corner, by its natural index, or -1
  std::vector<short> values;      // keep x keep a block
  std::vector<uint64_t> nonZero;  // a bit a coefficient left out, by natural index; empty when all are kept
};

// One block of the kept coefficients.
struct CKeptBlock {
  short* values;
  uint64_t* nonZero;
  const int8_t* slot;

  bool IsNonZero(int index) const {
    const int at = slot[index];
    return at >= 0 ? values[at] != 0 : ((*nonZero >> index) & 1) != 0;
  }
  void Set(int index, short value) {
    const int at = slot[index];
    if (at >= 0) {
      values[at] = value;
    } else if (value != 0) {
      *nonZero |= (uint64_t)1 << index;
    } else {
      *nonZero &= ~((uint64_t)1 << index);
    }
  }
  // A refinement bit of a non-zero coefficient: only the kept ones have a
  // value that it changes.
  void Refine(int index, short bit) {
    const int at = slot[index];
    if (at < 0) return;
    short& p = values[at];
    if ((p & bit) == 0) {
      if (p > 0)
        p += bit;
      else
        p -= bit;
    }
  }
  void Clear(int keep) {
    memset(values, 0, sizeof(short) * keep * keep);
    if (nonZero) *nonZero = 0;
  }
};

// Sizes the store of each component for its transform.
void SizeKept(const stbi__jpeg& jpeg, const CScaledPlanes& planes, CKeptCoefficients kept[4]) {
  for (int c = 0; c < jpeg.s->img_n; ++c) {
    CKeptCoefficients& k = kept[c];
    k.keep = planes.block[c];
    k.blocksWide = jpeg.img_comp[c].w2 / 8;
    const size_t blocks = (size_t)k.blocksWide * (jpeg.img_comp[c].h2 / 8);
    for (int i = 0; i < 64; ++i)
      k.slot[i] = (int8_t)(i / 8 < k.keep && i % 8 < k.keep ? (i / 8) * k.keep + i % 8 : -1);
    k.values.assign(blocks * k.keep * k.keep, 0);
    if (k.keep < 8) k.nonZero.assign(blocks, 0);
  }
}

CKeptBlock KeptBlock(CKeptCoefficients& kept, int x, int y) {
  const size_t block = (size_t)y * kept.blocksWide + x;
  CKeptBlock b = {&kept.values[block * kept.keep * kept.keep],
                  kept.nonZero.empty() ? NULL : &kept.nonZero[block], kept.slot};
  return b;
}

// The decoder's DC step of a progressive scan, on the kept coefficients.
int DecodeProgressiveDc(stbi__jpeg* j, CKeptBlock data, int keep, stbi__huffman* hdc, int b) {
  if (j->spec_end != 0) return stbi__err("can't merge dc and ac", "Corrupt JPEG");
  if (j->code_bits < 16) stbi__grow_buffer_unsafe(j);
  if (j->succ_high == 0) {
    data.Clear(keep);
    const int t = stbi__jpeg_huff_decode(j, hdc);
    if (t < 0 || t > 15) return stbi__err("can't merge dc and ac", "Corrupt JPEG");
    const int diff = t ? stbi__extend_receive(j, t) : 0;
    const int dc = j->img_comp[b].dc_pred + diff;
    j->img_comp[b].dc_pred = dc;
    data.values[0] = (short)(dc * (1 << j->succ_low));
  } else if (stbi__jpeg_get_bit(j)) {
    data.values[0] += (short)(1 << j->succ_low);
  }
  return 1;
}

// The decoder's AC step of a progressive scan, on the kept coefficients.
int DecodeProgressiveAc(stbi__jpeg* j, CKeptBlock data, stbi__huffman* hac, stbi__int16* fac) {
  if (j->spec_start == 0) return stbi__err("can't merge dc and ac", "Corrupt JPEG");
  if (j->succ_high == 0) {
    const int shift = j->succ_low;
    if (j->eob_run) {
      --j->eob_run;
      return 1;
    }
    int k = j->spec_start;
    do {
      int r, s;
      if (j->code_bits < 16) stbi__grow_buffer_unsafe(j);
      const int c = (j->code_buffer >> (32 - FAST_BITS)) & ((1 << FAST_BITS) - 1);
      r = fac[c];
      if (r) {  // the decoder's fast path
        k += (r >> 4) & 15;
        s = r & 15;
        j->code_buffer <<= s;
        j->code_bits -= s;
        data.Set(stbi__jpeg_dezigzag[k++], (short)((r >> 8) * (1 << shift)));
      } else {
        const int rs = stbi__jpeg_huff_decode(j, hac);
        if (rs < 0) return stbi__err("bad huffman code", "Corrupt JPEG");
        s = rs & 15;
        r = rs >> 4;
        if (s == 0) {
          if (r < 15) {
            j->eob_run = (1 << r);
            if (r) j->eob_run += stbi__jpeg_get_bits(j, r);
            --j->eob_run;
            break;
          }
          k += 16;
        } else {
          k += r;
          data.Set(stbi__jpeg_dezigzag[k++], (short)(stbi__extend_receive(j, s) * (1 << shift)));
        }
      }
    } while (k <= j->spec_end);
    return 1;
  }

  // A refinement scan of these coefficients.
  const short bit = (short)(1 << j->succ_low);
  if (j->eob_run) {
    --j->eob_run;
    for (int k = j->spec_start; k <= j->spec_end; ++k) {
      const int index = stbi__jpeg_dezigzag[k];
      if (data.IsNonZero(index) && stbi__jpeg_get_bit(j)) data.Refine(index, bit);
    }
    return 1;
  }
  int k = j->spec_start;
  do {
    int r, s;
    const int rs = stbi__jpeg_huff_decode(j, hac);
    if (rs < 0) return stbi__err("bad huffman code", "Corrupt JPEG");
    s = rs & 15;
    r = rs >> 4;
    if (s == 0) {
      if (r < 15) {
        j->eob_run = (1 << r) - 1;
        if (r) j->eob_run += stbi__jpeg_get_bits(j, r);
        r = 64;  // the end of the block
      }
      // r = 15 with s = 0 is a run of 16 zeros: 15 skipped and a zero set.
    } else {
      if (s != 1) return stbi__err("bad huffman code", "Corrupt JPEG");
      s = stbi__jpeg_get_bit(j) ? bit : -bit;
    }
    while (k <= j->spec_end) {
      const int index = stbi__jpeg_dezigzag[k++];
      if (data.IsNonZero(index)) {
        if (stbi__jpeg_get_bit(j)) data.Refine(index, bit);
      } else {
        if (r == 0) {
          data.Set(index, (short)s);
          break;
        }
        --r;
      }
    }
  } while (k <= j->spec_end);
  return 1;
}

// After a block or a unit: the restart interval counted down; false when
// the scan ends there.
bool ContinueAfterUnit(stbi__jpeg* z) {
  if (--z->todo > 0) return true;
  if (z->code_bits < 24) stbi__grow_buffer_unsafe(z);
  if (!STBI__RESTART(z->marker)) return false;
  stbi__jpeg_reset(z);
  return true;
}

// One progressive scan into the kept coefficients, in the decoder's
// order: block by block for one component, by units for several (DC only).
int ParseProgressiveScan(stbi__jpeg* z, CKeptCoefficients kept[4]) {
  stbi__jpeg_reset(z);
  if (z->scan_n == 1) {
    const int n = z->order[0];
    const int w = (z->img_comp[n].x + 7) >> 3, h = (z->img_comp[n].y + 7) >> 3;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        CKeptBlock data = KeptBlock(kept[n], i, j);
        if (z->spec_start == 0) {
          if (!DecodeProgressiveDc(z, data, kept[n].keep, &z->huff_dc[z->img_comp[n].hd], n)) return 0;
        } else {
          const int ha = z->img_comp[n].ha;
          if (!DecodeProgressiveAc(z, data, &z->huff_ac[ha], z->fast_ac[ha])) return 0;
        }
        if (!ContinueAfterUnit(z)) return 1;
      }
    return 1;
  }
  for (int j = 0; j < z->img_mcu_y; ++j)
    for (int i = 0; i < z->img_mcu_x; ++i) {
      for (int k = 0; k < z->scan_n; ++k) {
        const int n = z->order[k];
        for (int y = 0; y < z->img_comp[n].v; ++y)
          for (int x = 0; x < z->img_comp[n].h; ++x) {
            CKeptBlock data = KeptBlock(kept[n], i * z->img_comp[n].h + x, j * z->img_comp[n].v + y);
            if (!DecodeProgressiveDc(z, data, kept[n].keep, &z->huff_dc[z->img_comp[n].hd], n))
              return 0;
          }
      }
      if (!ContinueAfterUnit(z)) return 1;
    }
  return 1;
}

// The kept coefficients dequantized and transformed into the reduced
// planes, as the decoder finishes a progressive picture.
void FinishProgressive(stbi__jpeg* z, CScaledPlanes& planes, CKeptCoefficients kept[4]) {
  for (int n = 0; n < z->s->img_n; ++n) {
    const CKeptCoefficients& k = kept[n];
    const stbi__uint16* dequant = z->dequant[z->img_comp[n].tq];
    const int w = (z->img_comp[n].x + 7) >> 3, h = (z->img_comp[n].y + 7) >> 3;
    const int block = planes.block[n];
    STBI_SIMD_ALIGN(short, data[64]);
    memset(data, 0, sizeof(data));
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const short* values = &k.values[((size_t)j * k.blocksWide + i) * k.keep * k.keep];
        for (int v = 0; v < k.keep; ++v)
          for (int u = 0; u < k.keep; ++u)
            data[v * 8 + u] = (short)(values[v * k.keep + u] * dequant[v * 8 + u]);
        uint8_t* target = &planes.plane[n][((size_t)j * planes.stride[n] + i) * block];
        if (block == 8) {
          planes.fullTransform(target, planes.stride[n], data);
        } else {
          ReducedTransform(block, data, target, planes.stride[n]);
        }
      }
  }
}

// A progressive picture, its frame header read: the scans into the kept
// coefficients, then the reduced planes. The decoder's full-size planes
// and coefficients are freed unused.
int DecodeProgressive(stbi__jpeg* j, CScaledPlanes& planes) {
  for (int c = 0; c < j->s->img_n; ++c) {
    STBI_FREE(j->img_comp[c].raw_data);
    STBI_FREE(j->img_comp[c].raw_coeff);
    j->img_comp[c].raw_data = j->img_comp[c].raw_coeff = NULL;
    j->img_comp[c].data = NULL;
    j->img_comp[c].coeff = NULL;
  }
  CKeptCoefficients kept[4];
  SizeKept(*j, planes, kept);
  int m = stbi__get_marker(j);
  while (!stbi__EOI(m)) {
    if (stbi__SOS(m)) {
      if (!stbi__process_scan_header(j)) return 0;
      if (!ParseProgressiveScan(j, kept)) return 0;
      if (j->marker == STBI__MARKER_none) {
        // Zero bytes after the scan's data, as some cameras write them.
        while (!stbi__at_eof(j->s)) {
          if (stbi__get8(j->s) == 255) {
            j->marker = stbi__get8(j->s);
            break;
          }
        }
      }
    } else if (stbi__DNL(m)) {
      const int length = stbi__get16be(j->s);
      const stbi__uint32 lines = stbi__get16be(j->s);
      if (length != 4) return stbi__err("bad DNL len", "Corrupt JPEG");
      if (lines != j->s->img_y) return stbi__err("bad DNL height", "Corrupt JPEG");
    } else if (!stbi__process_marker(j, m)) {
      return 0;
    }
    m = stbi__get_marker(j);
  }
  StartPlanes(planes);
  FinishProgressive(j, planes, kept);
  return 1;
}

bool ReadHeader(const uint8_t* data, size_t size, CJpegHeader& header) {
  if (data == NULL || size == 0 || size > 0x7FFFFFFF) return false;
  // stb writes an oversized Huffman table past its own while it reads.
  if (!HasSoundJpegTables(data, size)) return false;
  stbi__context context;
  stbi__start_mem(&context, data, (int)size);
  std::unique_ptr<stbi__jpeg> jpeg(new stbi__jpeg());
  jpeg->s = &context;
  if (!stbi__decode_jpeg_header(jpeg.get(), STBI__SCAN_header)) return false;
  header.width = (int)context.img_x;
  header.height = (int)context.img_y;
  header.components = context.img_n;
  header.progressive = jpeg->progressive != 0;
  if (header.components != 1 && header.components != 3) return false;
  if (header.width < 1 || header.height < 1) return false;
  if ((unsigned long long)header.width * header.height >
      (unsigned long long)size * kJpegPixelsPerByte)
    return false;
  for (int c = 0; c < header.components; ++c) {
    header.h[c] = jpeg->img_comp[c].h;
    header.v[c] = jpeg->img_comp[c].v;
    if (header.h[c] > header.hMax) header.hMax = header.h[c];
    if (header.v[c] > header.vMax) header.vMax = header.v[c];
  }
  for (int c = 0; c < header.components; ++c) {
    if (header.hMax % header.h[c] != 0 || header.vMax % header.v[c] != 0) return false;
  }
  return true;
}

// Sizes the reduced planes as the decoder sizes its full ones: whole
// blocks of whole interleaved units; only the block sizes and upsampling,
// without the planes themselves, when planes is to be filled row by row.
void SizePlanes(const CJpegHeader& header, int scale, CScaledPlanes& planes) {
  planes.unitsX = (header.width + header.hMax * 8 - 1) / (header.hMax * 8);
  planes.unitsY = (header.height + header.vMax * 8 - 1) / (header.vMax * 8);
  for (int c = 0; c < header.components; ++c) {
    int block = 8 / scale, hs = header.hMax / header.h[c], vs = header.vMax / header.v[c];
    while (block < 8 && hs % 2 == 0 && vs % 2 == 0) {
      block *= 2;
      hs /= 2;
      vs /= 2;
    }
    planes.block[c] = block;
    planes.hs[c] = hs;
    planes.vs[c] = vs;
    planes.stride[c] = planes.unitsX * header.h[c] * block;
  }
}

// At the first block the scans are known: the planes for one row of units
// or for the whole picture.
void StartPlanes(CScaledPlanes& planes) {
  planes.started = true;
  const CJpegHeader& header = *planes.header;
  const stbi__jpeg& jpeg = *planes.jpeg;
  bool plain = true;
  for (int c = 0; c < header.components; ++c) plain = plain && planes.hs[c] == 1 && planes.vs[c] == 1;
  // A scan of one component runs block by block along the rows: units of
  // one block only.
  const bool units = jpeg.scan_n > 1 || (header.h[0] == 1 && header.v[0] == 1);
  planes.rowByRow = plain && units && !jpeg.progressive && jpeg.scan_n == header.components;
  for (int c = 0; c < header.components; ++c) {
    planes.planeRows[c] = header.v[c] * (planes.rowByRow ? 1 : planes.unitsY);
    planes.plane[c].assign((size_t)planes.stride[c] * planes.planeRows[c] * planes.block[c], 0);
  }
  planes.colour = ColourWayOf(jpeg);
  if (!planes.rowByRow) return;
  size_t count = 0;
  for (int c = 0; c < header.components; ++c) {
    planes.keep[c] = planes.block[c];
    planes.coefficientStart[c] = count;
    count += (size_t)planes.unitsX * header.h[c] * header.v[c] * planes.keep[c] * planes.keep[c];
  }
  for (int slot = 0; slot < kUnitRowSlots; ++slot) planes.coefficients[slot].assign(count, 0);
  planes.rgba.assign((size_t)ScaledJpegSide(header.width, planes.scale) * 4, 0);
  // Without a worker each row is worked on as soon as it is in.
  CScaledPlanes* worked = &planes;
  planes.worker.Start(kUnitRowSlots, kUnitRowBatch, [worked](int slot) { ProcessUnitRow(*worked, slot); });
  planes.slot = planes.worker.Running() ? planes.worker.Acquire(0) : 0;
}

// One component's rows brought to the picture's sampling, row by row, with
// the decoder's own upsampling filters.
struct CComponentRows {
  stbi_uc* (*resample)(stbi_uc*, stbi_uc*, stbi_uc*, int, int) = NULL;
  std::vector<stbi_uc> line;
  const uint8_t* line0 = NULL;
  const uint8_t* line1 = NULL;
  int hs = 1, vs = 1, ystep = 0, ypos = 0, lowWidth = 0, rows = 0, stride = 0;
};

void SetUpRows(const stbi__jpeg& jpeg, const CScaledPlanes& planes, int c, int width,
               CComponentRows& rows) {
  rows.hs = planes.hs[c];
  rows.vs = planes.vs[c];
  rows.ystep = rows.vs >> 1;
  rows.lowWidth = (width + rows.hs - 1) / rows.hs;
  rows.rows = (jpeg.img_comp[c].y * planes.block[c] + 7) / 8;
  rows.stride = planes.stride[c];
  rows.line0 = rows.line1 = &planes.plane[c][0];
  rows.line.assign((size_t)width + 3, 0);
  if (rows.hs == 1 && rows.vs == 1) rows.resample = resample_row_1;
  else if (rows.hs == 1 && rows.vs == 2) rows.resample = stbi__resample_row_v_2;
  else if (rows.hs == 2 && rows.vs == 1) rows.resample = stbi__resample_row_h_2;
  else if (rows.hs == 2 && rows.vs == 2) rows.resample = jpeg.resample_row_hv_2_kernel;
  else rows.resample = stbi__resample_row_generic;
}

const stbi_uc* NextRow(CComponentRows& rows) {
  const bool bottom = rows.ystep >= (rows.vs >> 1);
  const stbi_uc* row = rows.resample(&rows.line[0], (stbi_uc*)(bottom ? rows.line1 : rows.line0),
                                     (stbi_uc*)(bottom ? rows.line0 : rows.line1),
                                     rows.lowWidth, rows.hs);
  if (++rows.ystep >= rows.vs) {
    rows.ystep = 0;
    rows.line0 = rows.line1;
    if (++rows.ypos < rows.rows) rows.line1 += rows.stride;
  }
  return row;
}

// One row of samples of each component, at the picture's sampling, as
// 32-bit pixels, the way the decoder turns its own into RGB.
void PutPixelRow(const CColourWay& colour, const stbi_uc* const samples[3], int width,
                 std::vector<stbi_uc>& rgba, uint32_t* out) {
  if (colour.components == 1) {
    for (int x = 0; x < width; ++x) out[x] = samples[0][x] * 0x010101u;
    return;
  }
  if (colour.rgb) {
    for (int x = 0; x < width; ++x)
      out[x] = ((uint32_t)samples[0][x] << 16) | ((uint32_t)samples[1][x] << 8) | samples[2][x];
    return;
  }
  if (rgba.size() < (size_t)width * 4) rgba.resize((size_t)width * 4);
  colour.YCbCrToRgb(&rgba[0], samples[0], samples[1], samples[2], width, 4);
  for (int x = 0; x < width; ++x) {
    const stbi_uc* p = &rgba[(size_t)x * 4];
    out[x] = ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
  }
}

// Where row y of the pixels is made.
uint32_t* RowTarget(CScaledPlanes& planes, int y) {
  if (planes.consumer) return &planes.consumerRow[0];
  return planes.pixels + (size_t)y * planes.pixelStride;
}

// Row y made: handed to the consumer, if there is one.
void RowMade(CScaledPlanes& planes, int y) {
  if (planes.consumer && !planes.stopped && !(*planes.consumer)(y, &planes.consumerRow[0]))
    planes.stopped = true;
}

// The row of units in a slot transformed into the planes and turned into
// pixels (on the worker thread, where there is one).
void ProcessUnitRow(CScaledPlanes& planes, int slot) {
  const CJpegHeader& header = *planes.header;
  STBI_SIMD_ALIGN(short, data[64]);
  memset(data, 0, sizeof(data));
  for (int c = 0; c < header.components; ++c) {
    const int keep = planes.keep[c], across = planes.unitsX * header.h[c];
    const short* kept = &planes.coefficients[slot][planes.coefficientStart[c]];
    for (int row = 0; row < header.v[c]; ++row)
      for (int column = 0; column < across; ++column, kept += keep * keep) {
        for (int v = 0; v < keep; ++v) memcpy(data + v * 8, kept + v * keep, sizeof(short) * keep);
        PutBlock(planes, c, (uint32_t)row, (uint32_t)column, data);
      }
  }
  const int width = ScaledJpegSide(header.width, planes.scale);
  const int height = ScaledJpegSide(header.height, planes.scale);
  const int rows = header.v[0] * planes.block[0];  // pixel rows of a unit row
  for (int n = 0; n < rows; ++n) {
    const int y = planes.slotUnitRow[slot] * rows + n;
    if (y >= height) break;
    const stbi_uc* samples[3] = {NULL, NULL, NULL};
    for (int c = 0; c < header.components; ++c)
      samples[c] = &planes.plane[c][(size_t)n * planes.stride[c]];
    PutPixelRow(planes.colour, samples, width, planes.rgba, RowTarget(planes, y));
    RowMade(planes, y);
  }
}

// The row of units just decoded handed on; the next slot taken for the
// next row.
void SubmitUnitRow(CScaledPlanes& planes) {
  planes.slotUnitRow[planes.slot] = planes.unitRow;
  if (planes.worker.Running()) {
    planes.worker.Submit(planes.unitRow);
    ++planes.unitRow;
    if (planes.unitRow < planes.unitsY) planes.slot = planes.worker.Acquire(planes.unitRow);
    return;
  }
  ProcessUnitRow(planes, planes.slot);
  ++planes.unitRow;
}

// The reduced planes of the whole picture turned into pixels.
void WritePixels(const stbi__jpeg& jpeg, const CJpegHeader& header, CScaledPlanes& planes) {
  const int width = ScaledJpegSide(header.width, planes.scale);
  const int height = ScaledJpegSide(header.height, planes.scale);
  CComponentRows rows[3];
  for (int c = 0; c < header.components; ++c)
    SetUpRows(jpeg, planes, c, width, rows[c]);
  std::vector<stbi_uc> rgba;
  const CColourWay colour = ColourWayOf(jpeg);
  for (int y = 0; y < height; ++y) {
    const stbi_uc* samples[3] = {NULL, NULL, NULL};
    for (int c = 0; c < header.components; ++c) samples[c] = NextRow(rows[c]);
    PutPixelRow(colour, samples, width, rgba, RowTarget(planes, y));
    RowMade(planes, y);
  }
}

// Whether the frame the decoder read is the one the header check read.
bool SameFrame(const stbi__jpeg& jpeg, const CJpegHeader& header) {
  if (jpeg.s->img_n != header.components || (int)jpeg.s->img_x != header.width ||
      (int)jpeg.s->img_y != header.height)
    return false;
  for (int c = 0; c < header.components; ++c)
    if (jpeg.img_comp[c].h != header.h[c] || jpeg.img_comp[c].v != header.v[c]) return false;
  return true;
}

// Into the pixels, or, without them, to the consumer.
bool Decode(const uint8_t* data, size_t size, int scale, uint32_t* pixels, int stride,
            const CScaledRowConsumer* consumer) {
  if (scale != 1 && scale != 2 && scale != 4 && scale != 8) return false;
  CJpegHeader header;
  if ((pixels == NULL && consumer == NULL) || !ReadHeader(data, size, header)) return false;
  if (pixels != NULL && stride < ScaledJpegSide(header.width, scale)) return false;

  CScaledPlanes planes;
  SizePlanes(header, scale, planes);
  planes.header = &header;
  planes.scale = scale;
  planes.pixels = pixels;
  planes.pixelStride = stride;
  if (pixels == NULL) {
    planes.consumer = consumer;
    planes.consumerRow.assign((size_t)ScaledJpegSide(header.width, scale), 0);
  }

  stbi__context context;
  stbi__start_mem(&context, data, (int)size);
  std::unique_ptr<stbi__jpeg> jpeg(new stbi__jpeg());
  jpeg->s = &context;
  stbi__setup_jpeg(jpeg.get());
  planes.fullTransform = jpeg->idct_block_kernel;
  planes.jpeg = jpeg.get();
  jpeg->idct_block_kernel = ScaledBlockTransform;

  // The decoder's own full-size planes are allocated but never written:
  // their pages are never touched.
  context.img_n = 0;
  bool ok = false;
  if (header.progressive) {
    for (int c = 0; c < 4; ++c) jpeg->img_comp[c].raw_data = jpeg->img_comp[c].raw_coeff = NULL;
    jpeg->restart_interval = 0;
    // The frame read again must be progressive and sized as checked before
    // the planes are sized by it.
    ok = stbi__decode_jpeg_header(jpeg.get(), STBI__SCAN_load) && jpeg->progressive &&
         SameFrame(*jpeg, header) && DecodeProgressive(jpeg.get(), planes);
  } else {
    t_planes = &planes;
    ok = stbi__decode_jpeg_image(jpeg.get()) != 0;
    t_planes = NULL;
    // Every row handed on is in the pixels once the worker has ended.
    planes.worker.Finish();
  }
  // The frame read again must be the frame checked.
  ok = ok && SameFrame(*jpeg, header) && planes.started && !planes.failed;
  if (ok && planes.rowByRow) {
    ok = planes.unitRow == planes.unitsY;
  } else if (ok) {
    WritePixels(*jpeg, header, planes);
  }
  stbi__cleanup_jpeg(jpeg.get());
  return ok && !planes.stopped;
}

}  // namespace

bool ReadScaledJpegSize(const uint8_t* data, size_t size, int* width, int* height) {
  CJpegHeader header;
  try {
    if (!ReadHeader(data, size, header)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (width) *width = header.width;
  if (height) *height = header.height;
  return true;
}

bool DecodeJpegScaled(const uint8_t* data, size_t size, int scale, uint32_t* pixels, int stride) {
  if (pixels == NULL) return false;
  try {
    return Decode(data, size, scale, pixels, stride, NULL);
  } catch (const std::bad_alloc&) {
    t_planes = NULL;
    return false;
  }
}

bool DecodeJpegScaledRows(const uint8_t* data, size_t size, int scale,
                          const CScaledRowConsumer& consumer) {
  if (!consumer) return false;
  try {
    return Decode(data, size, scale, NULL, 0, &consumer);
  } catch (const std::bad_alloc&) {
    t_planes = NULL;
    return false;
  }
}

}  // namespace pixport
