// The base picture of a generation read from a JPEG file that its display
// mode draws at half its size or less: decoded at 1/2, 1/4 or 1/8 straight
// into a 32-bit DIB section, which the composition then resamples the rest
// of the way. The full-size decode, its copies through GDI and the buffers
// they need are spared.
#include "classlib/Core.h"

#ifndef ENGINE_REDUCEDJPEGBASE_H
#define ENGINE_REDUCEDJPEGBASE_H

#ifdef _WIN32

#include "engine/DisplayModes.h"

class CRenderRequest;

// Fills hSource (the old one deleted), nSourceWidth x nSourceHeight (the
// picture's own size) and nSourceScale, and returns 1, when the request's
// picture is a local JPEG file (by its bytes; extensions the outside module
// reads are left to it) that the smooth resampling draws at most half its
// size both ways with the options given. Else, and whenever the decode
// fails, 0 with the request untouched: the picture then takes the ordinary
// way through the image loaders.
int LoadReducedJpegBase(CRenderRequest* request, const CComposeOptions& options);

#endif  // _WIN32

#endif  // ENGINE_REDUCEDJPEGBASE_H
