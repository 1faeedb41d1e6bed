// Pixport: the image-loader module. LoadBmp turns a PNG, TIFF, TGA or PCX
// file into a bitmap; ConvertToJpg writes any picture it reads as a JPEG
// file. Both are plain standard-call exports; nothing is shown to the
// user and no exception leaves the module.
#include <windows.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "standins/pixport/PcxDecoder.h"
#include "standins/pixport/StbCodecs.h"
#include "standins/pixport/TgaLayout.h"
#include "standins/pixport/WicDecoder.h"

using namespace pixport;

namespace {

// The type codes of LoadBmp.
enum { kTypePng = 3, kTypeTiff = 5, kTypeTga = 6, kTypePcx = 7 };

// Files larger than this are not pictures this module reads.
const long kMaxFileBytes = 512L * 1024 * 1024;

bool ReadFileBytes(const char* path, std::vector<uint8_t>& bytes) {
  if (path == NULL || *path == 0) return false;
  FILE* file = fopen(path, "rb");
  if (file == NULL) return false;
  bool ok = fseek(file, 0, SEEK_END) == 0;
  long size = ok ? ftell(file) : -1;
  ok = ok && size > 0 && size <= kMaxFileBytes && fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize((size_t)size);
    ok = fread(&bytes[0], 1, bytes.size(), file) == bytes.size();
  }
  fclose(file);
  return ok;
}

bool DecodeByType(const std::vector<uint8_t>& bytes, int type, CDecodedImage& image) {
  const uint8_t* data = &bytes[0];
  switch (type) {
    case kTypePng:
      return DecodeWithStb(data, bytes.size(), image);
    case kTypeTiff:
      return DecodeWithWic(data, bytes.size(), image);
    case kTypeTga:
      return IsCompleteTga(data, bytes.size()) && DecodeWithStb(data, bytes.size(), image);
    case kTypePcx:
      return DecodePcx(data, bytes.size(), image);
  }
  return false;
}

bool DecodeAny(const std::vector<uint8_t>& bytes, CDecodedImage& image) {
  const uint8_t* data = &bytes[0];
  return DecodePcx(data, bytes.size(), image) || DecodeWithStb(data, bytes.size(), image) ||
         DecodeWithWic(data, bytes.size(), image);
}

// A 32-bit bottom-up DIB section of the picture, its colours premultiplied
// by alpha (so that a plain copy shows it on black and AlphaBlend blends
// it).
HBITMAP MakeBitmap(const CDecodedImage& image) {
  BITMAPINFO info;
  memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image.width;
  info.bmiHeader.biHeight = image.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = NULL;
  HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (bitmap == NULL || bits == NULL) {
    if (bitmap) DeleteObject(bitmap);
    return NULL;
  }
  uint8_t* out = static_cast<uint8_t*>(bits);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* in = &image.rgba[(size_t)(image.height - 1 - y) * image.width * 4];
    uint8_t* row = out + (size_t)y * image.width * 4;
    for (int x = 0; x < image.width; ++x, in += 4, row += 4) {
      int alpha = in[3];
      row[0] = (uint8_t)((in[2] * alpha + 127) / 255);
      row[1] = (uint8_t)((in[1] * alpha + 127) / 255);
      row[2] = (uint8_t)((in[0] * alpha + 127) / 255);
      row[3] = (uint8_t)alpha;
    }
  }
  GdiFlush();
  return bitmap;
}

// Writes the bytes whole or not at all: to a file beside the target that
// then replaces it.
bool WriteFileWhole(const char* path, const std::vector<uint8_t>& bytes) {
  std::string temporary = std::string(path) + ".part~";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (file == NULL) return false;
  bool ok = fwrite(&bytes[0], 1, bytes.size(), file) == bytes.size();
  ok = fclose(file) == 0 && ok;
  ok = ok && MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileA(temporary.c_str());
  return ok;
}

}  // namespace

extern "C" HBITMAP WINAPI LoadBmp(const char* path, int type) {
  try {
    std::vector<uint8_t> bytes;
    CDecodedImage image;
    if (!ReadFileBytes(path, bytes) || !DecodeByType(bytes, type, image)) return NULL;
    return MakeBitmap(image);
  } catch (...) {
    return NULL;
  }
}

extern "C" int WINAPI ConvertToJpg(const char* source, const char* target, int quality) {
  try {
    if (target == NULL || *target == 0) return 0;
    std::vector<uint8_t> bytes, jpeg;
    CDecodedImage image;
    if (!ReadFileBytes(source, bytes) || !DecodeAny(bytes, image)) return 0;
    if (!EncodeJpeg(image, quality, jpeg)) return 0;
    return WriteFileWhole(target, jpeg) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
