// The picture codecs taken from the stb headers: decoding PNG, TGA, JPEG,
// BMP and GIF, and writing JPEG.
#ifndef STANDINS_PIXPORT_STBCODECS_H
#define STANDINS_PIXPORT_STBCODECS_H

#include "standins/pixport/DecodedImage.h"

namespace pixport {

// Decodes a picture in any of the stb formats from its bytes.
bool DecodeWithStb(const uint8_t* data, size_t size, CDecodedImage& image);

// Encodes the picture as a baseline JPEG of quality 1 to 100 (clamped),
// dropping alpha (laid on black).
bool EncodeJpeg(const CDecodedImage& image, int quality, std::vector<uint8_t>& out);

}  // namespace pixport

#endif  // STANDINS_PIXPORT_STBCODECS_H
