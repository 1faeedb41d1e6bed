/*
 * Tests the driver's plain capabilities first, then the stretch factor and the alignments; the
 * first failing test decides.
 */
#include "modules/livenor/OverlayCaps.h"

int OverlayCapsFit(const COverlayCaps& caps, int screenWidth, int frameWidth) {
  if (!caps.overlay || !caps.stretch || !caps.destinationKey) return 0;
  if (screenWidth <= 0 || frameWidth <= 0) return 0;
  // A 320 pixel frame on a 1024 pixel screen gives 3200, a stretch of 3.2.
  const DWORD factor = (DWORD)((long long)screenWidth * 1000 / frameWidth);
  if (factor < caps.minStretch || factor > caps.maxStretch) return 0;
  if (caps.alignDest != 0 && (DWORD)screenWidth % caps.alignDest != 0) return 0;
  if (caps.alignSource != 0 && (DWORD)frameWidth % caps.alignSource != 0) return 0;
  return 1;
}
