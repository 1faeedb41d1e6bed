// The SSE2 copy of the noise loops, built with SSE2 arithmetic where the
// build's own is x87 (see NoiseRows.h); empty elsewhere.
#ifdef DK_NOISE_SSE2_COPY
#include "renderer/NoiseRows.h"

#include <stddef.h>

#define DK_NOISE_LOOP(name) name##Sse2
#include "renderer/NoiseRowLoops.inc"
#undef DK_NOISE_LOOP
#endif
