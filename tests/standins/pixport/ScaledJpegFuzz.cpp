// libFuzzer's entry for the reduced-scale JPEG decoder: the last byte of an
// input picks the scale and a stride wider than the picture, the rest is
// the file. Pictures of more than a few million pixels are skipped to keep
// the runs quick; the decoder's own limits are tested elsewhere.
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "standins/pixport/ScaledJpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t choice = data[size - 1];
  --size;
  const int scale = 1 << (choice & 3);
  const int extra = (choice >> 2) & 7;
  int width = 0, height = 0;
  if (!pixport::ReadScaledJpegSize(data, size, &width, &height)) return 0;
  const int w = pixport::ScaledJpegSide(width, scale);
  const int h = pixport::ScaledJpegSide(height, scale);
  if ((long long)(w + extra) * h > (1 << 22)) return 0;
  const int stride = w + extra;
  // One guard row on either side shows writes outside the caller's rows.
  std::vector<uint32_t> pixels((size_t)stride * (h + 2), 0xA5A5A5A5u);
  pixport::DecodeJpegScaled(data, size, scale, &pixels[stride], stride);
  for (int x = 0; x < stride; ++x) {
    if (pixels[x] != 0xA5A5A5A5u || pixels[(size_t)stride * (h + 1) + x] != 0xA5A5A5A5u)
      __builtin_trap();
  }
  for (int y = 0; y < h; ++y)
    for (int x = w; x < stride; ++x)
      if (pixels[(size_t)stride * (y + 1) + x] != 0xA5A5A5A5u) __builtin_trap();
  return 0;
}
