// A walk over the marker segments of a JPEG file that checks what stb's
// decoder takes on trust: a Huffman table of more than 256 codes would be
// written past the decoder's tables.
#ifndef STANDINS_PIXPORT_JPEGMARKERS_H
#define STANDINS_PIXPORT_JPEGMARKERS_H

#include <stddef.h>
#include <stdint.h>

namespace pixport {

// The most pixels one byte of a JPEG file can stand for, with room to spare
// for real files: a block of 64 pixels takes at least a bit of each scan.
const unsigned long long kJpegPixelsPerByte = 2048;

// False when a Huffman-table segment (before or between the scans) holds a
// table of more than 256 codes or runs past its segment; true otherwise,
// also for bytes that end early (the decoder refuses those itself).
bool HasSoundJpegTables(const uint8_t* data, size_t size);

}  // namespace pixport

#endif  // STANDINS_PIXPORT_JPEGMARKERS_H
