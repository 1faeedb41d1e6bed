/*
 * Manages the two work images and the values that one run of effects shares, and answers the
 * brightness window's question for single pixels. CreateImages or ReuseImages sets the size and
 * the element's columns, while ResetValues clears those again but leaves the pixels, so a reset
 * has to come before the images are sized, not after. The window tests all end in WindowPasses,
 * where 0 and 0 means that every pixel passes.
 */
#include "renderer/EffectState.h"

#include <limits.h>
#include <string.h>

#include "renderer/ScriptKeys.h"

CEffectState::CEffectState() { ResetValues(); }

void CEffectState::ResetValues() {
  left = 0;
  right = 0;
  height = 0;
  windowLo = 0;
  windowHi = 0;
  compositeMode = kCompositeCopy;
  smartPreserve = 0;
  smartPreserveType = 0;
  invertFlag = 0;
  randomLevelFlag = 0;
  effects.Empty();
  block.Empty();
}

BOOL CEffectState::CreateImages(int elementLeft, int elementWidth, int elementHeight) {
  if (elementLeft < 0 || elementWidth <= 0 || elementHeight <= 0) return FALSE;
  // Tested in long long, since the int sum on the next line would overflow first.
  if ((long long)elementLeft + elementWidth > INT_MAX) return FALSE;
  const int stripWidth = elementLeft + elementWidth;
  // Both images or neither: if one fails, the other is freed too, and left, right and height keep
  // their former values.
  if (!source.Create(stripWidth, elementHeight) || !canvas.Create(stripWidth, elementHeight)) {
    source.Free();
    canvas.Free();
    return FALSE;
  }
  left = elementLeft;
  right = stripWidth;
  height = elementHeight;
  return TRUE;
}

BOOL CEffectState::ReuseImages(int elementLeft, int elementWidth, int elementHeight) {
  if (elementLeft < 0 || elementWidth <= 0 || elementHeight <= 0) return FALSE;
  if ((long long)elementLeft + elementWidth > INT_MAX) return FALSE;
  const int stripWidth = elementLeft + elementWidth;
  if (!source.HasPixels() || !canvas.HasPixels() || source.Width() != stripWidth ||
      canvas.Width() != stripWidth || source.Height() != elementHeight ||
      canvas.Height() != elementHeight)
    return CreateImages(elementLeft, elementWidth, elementHeight);
  // Clears the whole strip, including the columns left of the element, so that nothing of the
  // previous element shows through.
  const size_t bytes = (size_t)stripWidth * (size_t)elementHeight * sizeof(DWORD);
  memset(source.m_pixels, 0, bytes);
  memset(canvas.m_pixels, 0, bytes);
  left = elementLeft;
  right = stripWidth;
  height = elementHeight;
  return TRUE;
}

BOOL CEffectState::HasWord(const char* word) const { return effects.Find(word) >= 0; }

int CEffectState::Number(const char* key) const { return ReadKeyNumber(block, key); }

BOOL CEffectState::CanvasPasses(int x, int y) const {
  if (windowLo == 0 && windowHi == 0) return TRUE;
  const DWORD pixel = const_cast<CDib32&>(canvas).PixelAt(x, y)[0];
  const BYTE bytes[3] = {(BYTE)pixel, (BYTE)(pixel >> 8), (BYTE)(pixel >> 16)};
  return WindowPasses(bytes, windowLo, windowHi);
}

int WindowPasses(const BYTE* pixel, int lo, int hi) {
  if (lo == 0 && hi == 0) return 1;
  // Both limits are exclusive: with a window of 58 to 118, the bytes 32, 128 and 64 average 74 and
  // pass, while an average of exactly 58 does not.
  const int level = ((int)pixel[0] + pixel[1] + pixel[2]) / 3;
  return lo < level && level < hi ? 1 : 0;
}

int WindowPassesAt(const CDib32& image, int x, int y, int lo, int hi) {
  if (lo == 0 && hi == 0) return 1;
  if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return 1;
  const DWORD pixel = const_cast<CDib32&>(image).PixelAt(x, y)[0];
  const BYTE bytes[3] = {(BYTE)pixel, (BYTE)(pixel >> 8), (BYTE)(pixel >> 16)};
  return WindowPasses(bytes, lo, hi);
}
