// JPEG decoding at a reduced scale: each 8 x 8 block of coefficients is
// turned into 8, 4, 2 or 1 pixels a side by an inverse transform of its
// lowest frequencies, so that a picture shown much smaller than it is costs
// neither the full transform nor a full-size buffer. The pixels go straight
// into the caller's 32-bit rows (0x00RRGGBB, the layout of a 32-bit DIB),
// or row by row to the caller as they are made.
#ifndef STANDINS_PIXPORT_SCALEDJPEG_H
#define STANDINS_PIXPORT_SCALEDJPEG_H

#include <stddef.h>
#include <stdint.h>

#include <functional>

namespace pixport {

// The size of the picture in a JPEG file's header; false when the bytes are
// no JPEG that DecodeJpegScaled can decode (8-bit samples, one or three
// components, sound tables, no more pixels than the bytes can hold).
bool ReadScaledJpegSize(const uint8_t* data, size_t size, int* width, int* height);

// The length of a side of width or height pixels decoded at 1/scale.
inline int ScaledJpegSide(int side, int scale) { return (side + scale - 1) / scale; }

// Decodes the picture at 1/scale (1, 2, 4 or 8) into rows of stride pixels
// from the top; the caller's pixels hold ScaledJpegSide(width, scale) x
// ScaledJpegSide(height, scale) of them. False for damaged or unsupported
// bytes or another scale (the rows may then be partly written).
bool DecodeJpegScaled(const uint8_t* data, size_t size, int scale, uint32_t* pixels, int stride);

// Takes row y (from the top, ScaledJpegSide(width, scale) pixels, valid
// during the call); false stops the decode.
typedef std::function<bool(int y, const uint32_t* row)> CScaledRowConsumer;

// The same decode with each row handed to the consumer as soon as it is
// made, from the top, each once, one at a time, on the calling thread or
// on the decoder's worker thread. False as for DecodeJpegScaled (the
// consumer may then have had some rows), or when the consumer stopped it.
bool DecodeJpegScaledRows(const uint8_t* data, size_t size, int scale,
                          const CScaledRowConsumer& consumer);

}  // namespace pixport

#endif  // STANDINS_PIXPORT_SCALEDJPEG_H
