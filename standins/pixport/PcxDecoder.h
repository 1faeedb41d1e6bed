// ZSoft PCX pictures: 1, 2, 4 and 8 bits per pixel in one to four planes,
// run-length encoded or plain, with the header's 16-colour palette or the
// 256-colour palette at the end of the file.
#ifndef STANDINS_PIXPORT_PCXDECODER_H
#define STANDINS_PIXPORT_PCXDECODER_H

#include "standins/pixport/DecodedImage.h"

namespace pixport {

// Decodes the file's bytes; false for anything that is not a whole PCX
// picture of a supported kind.
bool DecodePcx(const uint8_t* data, size_t size, CDecodedImage& image);

}  // namespace pixport

#endif  // STANDINS_PIXPORT_PCXDECODER_H
