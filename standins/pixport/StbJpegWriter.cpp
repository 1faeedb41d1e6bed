#include "standins/pixport/StbCodecs.h"

// stb's JPEG writer keeps its bit buffer in a signed int that it shifts left
// past the sign; that shift is defined from C++20 on, and this file is built
// as C++20 for that reason alone.
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace pixport {
namespace {

void AppendBytes(void* context, void* data, int size) {
  std::vector<uint8_t>* out = static_cast<std::vector<uint8_t>*>(context);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool EncodeJpeg(const CDecodedImage& image, int quality, std::vector<uint8_t>& out) {
  if (image.width < 1 || image.height < 1) return false;
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  std::vector<uint8_t> rgb((size_t)image.width * image.height * 3);
  for (size_t i = 0, n = (size_t)image.width * image.height; i < n; ++i) {
    const uint8_t* p = &image.rgba[i * 4];
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = (uint8_t)((p[c] * p[3] + 127) / 255);
  }
  out.clear();
  return stbi_write_jpg_to_func(AppendBytes, &out, image.width, image.height, 3, &rgb[0], quality) != 0 &&
         !out.empty();
}

}  // namespace pixport
