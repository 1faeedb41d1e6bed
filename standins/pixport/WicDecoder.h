// Pictures decoded by the Windows Imaging Component, where the system has
// it: TIFF above all.
#ifndef STANDINS_PIXPORT_WICDECODER_H
#define STANDINS_PIXPORT_WICDECODER_H

#include "standins/pixport/DecodedImage.h"

namespace pixport {

// Decodes the first frame of the picture in the bytes; false without the
// imaging component or for a picture it cannot read.
bool DecodeWithWic(const uint8_t* data, size_t size, CDecodedImage& image);

}  // namespace pixport

#endif  // STANDINS_PIXPORT_WICDECODER_H
