#include "standins/pixport/ScaledJpeg.h"

#include "standins/pixport/JpegMarkers.h"

#include <math.h>
#include <string.h>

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

const double kPi = 3.14159265358979323846;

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
};

// The planes of one picture at the reduced scale, one per component, each
// block of the decoder's full-size plane stored as block x block pixels at
// its place in the reduced one. A subsampled component gets larger blocks
// where that spares its upsampling, as far as a whole transform goes.
struct CScaledPlanes {
  const stbi__jpeg* jpeg = NULL;
  BlockTransform fullTransform = NULL;
  int block[4] = {8, 8, 8, 8};
  int hs[4] = {1, 1, 1, 1};  // upsampling still due after the transform
  int vs[4] = {1, 1, 1, 1};
  std::vector<uint8_t> plane[4];
  int stride[4] = {0, 0, 0, 0};
  float basis[4][8][8];  // [component][output sample][frequency]
};

// The decoder calls its block transform without a context: the planes of
// the decode running on this thread.
thread_local CScaledPlanes* t_planes = NULL;

uint8_t ClampSample(float value) {
  value += 128.5f;
  if (value <= 0.0f) return 0;
  if (value >= 255.0f) return 255;
  return (uint8_t)value;
}

// The 8-point cosine basis taken at the centres of block output samples
// and cut to its block lowest frequencies: the picture the whole block
// stands for, averaged over cells of 8 / block pixels a side.
void FillBasis(int block, float basis[8][8]) {
  for (int m = 0; m < block; ++m) {
    for (int u = 0; u < block; ++u) {
      const double weight = u == 0 ? 0.5 / sqrt(2.0) : 0.5;
      basis[m][u] = (float)(weight * cos((2 * m + 1) * u * kPi / (2.0 * block)));
    }
  }
}

void ReducedTransform(int block, const float basis[8][8], const short* data, uint8_t* out,
                      int stride) {
  if (block == 1) {
    out[0] = ClampSample(data[0] / 8.0f);
    return;
  }
  float rows[8][8];
  for (int v = 0; v < block; ++v) {
    for (int m = 0; m < block; ++m) {
      float sum = 0.0f;
      for (int u = 0; u < block; ++u) sum += basis[m][u] * data[v * 8 + u];
      rows[v][m] = sum;
    }
  }
  for (int n = 0; n < block; ++n) {
    for (int m = 0; m < block; ++m) {
      float sum = 0.0f;
      for (int v = 0; v < block; ++v) sum += basis[n][v] * rows[v][m];
      out[n * stride + m] = ClampSample(sum);
    }
  }
}

// Stands in for the decoder's transform: the block's place follows from
// where in which full-size plane the decoder would have written it.
void ScaledBlockTransform(stbi_uc* out, int, short data[64]) {
  CScaledPlanes& planes = *t_planes;
  const uintptr_t at = (uintptr_t)out;
  for (int c = 0; c < planes.jpeg->s->img_n; ++c) {
    const auto& component = planes.jpeg->img_comp[c];
    const uintptr_t start = (uintptr_t)component.data;
    if (at < start || at - start >= (size_t)component.w2 * component.h2) continue;
    const size_t offset = at - start;
    const size_t row = offset / component.w2 / 8, column = offset % component.w2 / 8;
    const int block = planes.block[c];
    uint8_t* target = &planes.plane[c][(row * planes.stride[c] + column) * block];
    if (block == 8) {
      planes.fullTransform(target, planes.stride[c], data);
    } else {
      ReducedTransform(block, planes.basis[c], data, target, planes.stride[c]);
    }
    return;
  }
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
// blocks of whole interleaved units.
void SizePlanes(const CJpegHeader& header, int scale, CScaledPlanes& planes) {
  const int unitsX = (header.width + header.hMax * 8 - 1) / (header.hMax * 8);
  const int unitsY = (header.height + header.vMax * 8 - 1) / (header.vMax * 8);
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
    FillBasis(block, planes.basis[c]);
    planes.stride[c] = unitsX * header.h[c] * block;
    planes.plane[c].assign((size_t)planes.stride[c] * unitsY * header.v[c] * block, 0);
  }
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

// The reduced planes turned into pixels, as the decoder turns its full
// ones into RGB.
void WritePixels(const stbi__jpeg& jpeg, const CJpegHeader& header, const CScaledPlanes& planes,
                 int scale, uint32_t* pixels, int stride) {
  const int width = ScaledJpegSide(header.width, scale);
  const int height = ScaledJpegSide(header.height, scale);
  CComponentRows rows[3];
  for (int c = 0; c < header.components; ++c)
    SetUpRows(jpeg, planes, c, width, rows[c]);
  const bool rgb = header.components == 3 &&
                   (jpeg.rgb == 3 || (jpeg.app14_color_transform == 0 && !jpeg.jfif));
  std::vector<stbi_uc> rgba((size_t)width * 4);
  for (int y = 0; y < height; ++y) {
    const stbi_uc* samples[3] = {NULL, NULL, NULL};
    for (int c = 0; c < header.components; ++c) samples[c] = NextRow(rows[c]);
    uint32_t* out = pixels + (size_t)y * stride;
    if (header.components == 1) {
      for (int x = 0; x < width; ++x) out[x] = samples[0][x] * 0x010101u;
      continue;
    }
    if (rgb) {
      for (int x = 0; x < width; ++x)
        out[x] = ((uint32_t)samples[0][x] << 16) | ((uint32_t)samples[1][x] << 8) | samples[2][x];
      continue;
    }
    jpeg.YCbCr_to_RGB_kernel(&rgba[0], samples[0], samples[1], samples[2], width, 4);
    for (int x = 0; x < width; ++x) {
      const stbi_uc* p = &rgba[(size_t)x * 4];
      out[x] = ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    }
  }
}

bool Decode(const uint8_t* data, size_t size, int scale, uint32_t* pixels, int stride) {
  if (scale != 1 && scale != 2 && scale != 4 && scale != 8) return false;
  CJpegHeader header;
  if (pixels == NULL || !ReadHeader(data, size, header)) return false;
  if (stride < ScaledJpegSide(header.width, scale)) return false;

  CScaledPlanes planes;
  SizePlanes(header, scale, planes);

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
  t_planes = &planes;
  bool ok = stbi__decode_jpeg_image(jpeg.get()) != 0;
  t_planes = NULL;
  // The frame read again must be the frame checked.
  ok = ok && context.img_n == header.components && (int)context.img_x == header.width &&
       (int)context.img_y == header.height;
  for (int c = 0; ok && c < header.components; ++c)
    ok = jpeg->img_comp[c].h == header.h[c] && jpeg->img_comp[c].v == header.v[c];
  if (ok) WritePixels(*jpeg, header, planes, scale, pixels, stride);
  stbi__cleanup_jpeg(jpeg.get());
  return ok;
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
  try {
    return Decode(data, size, scale, pixels, stride);
  } catch (const std::bad_alloc&) {
    t_planes = NULL;
    return false;
  }
}

}  // namespace pixport
