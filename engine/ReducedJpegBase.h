// The base picture of a generation read from a JPEG file: decoded straight
// into a 32-bit DIB section, which the composition reads in place, or,
// where it is shrunk smoothly, row by row onto the canvas as it is
// decoded; at 1/2, 1/4 or 1/8 of its size when its display mode draws it
// that small or smaller, the composition scaling the rest of the way; shown
// upright by its Exif orientation. The system loader's full-size decode,
// its copies through GDI and the buffers they need are spared, and the
// decode stays within kMaxDecodedPixels.
#include "classlib/Core.h"

#ifndef ENGINE_REDUCEDJPEGBASE_H
#define ENGINE_REDUCEDJPEGBASE_H

#ifdef _WIN32

#include "engine/DisplayModes.h"

class CRenderRequest;

// Fills hSource (the old one deleted), nSourceWidth x nSourceHeight (the
// picture's own size, upright) and nSourceScale (engine/DisplayModes.h,
// ChooseBoundedDecodeScale), and returns 1, when file, the local copy of
// the request's picture (support/LocalPicture.h: the picture itself, its
// download or its extracted archive member), is a JPEG file (by its bytes;
// extensions the outside module reads are left to it). Where the
// composition shrinks the decoded picture smoothly into place
// (CanComposeRows), the rows are composed onto the canvas as they are
// decoded instead: hResult holds the composed base, with bResultComposed
// set and no hSource. -1, with the notice that the request's picture is
// too large, when its
// display mode draws it larger than kMaxDecodedPixels. Else, and whenever
// the decode fails (a kind of JPEG the decoder does not take, damaged
// data), 0 with the request untouched: the picture then takes the ordinary
// way through the image loaders.
int LoadReducedJpegBase(CRenderRequest* request, const char* file, const CComposeOptions& options);

#endif  // _WIN32

#endif  // ENGINE_REDUCEDJPEGBASE_H
