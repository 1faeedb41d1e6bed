#include "standins/pixport/StbCodecs.h"

#include <string.h>

#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 32768
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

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

bool DecodeWithStb(const uint8_t* data, size_t size, CDecodedImage& image) {
  if (data == NULL || size == 0 || size > 0x7FFFFFFF) return false;
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, (int)size, &width, &height, &channels, 4);
  if (pixels == NULL) return false;
  bool ok = image.Allocate(width, height);
  if (ok) memcpy(&image.rgba[0], pixels, image.rgba.size());
  stbi_image_free(pixels);
  return ok;
}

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
