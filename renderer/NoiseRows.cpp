/*
 * Hands each row of noise to the SSE2 loops when they are built in and the processor has them,
 * otherwise to the plain ones that the include expands here.
 */
#include "renderer/NoiseRows.h"

#include <stddef.h>

#define DK_NOISE_LOOP(name) name##Plain
#include "renderer/NoiseRowLoops.inc"
#undef DK_NOISE_LOOP

#ifdef DK_NOISE_SSE2_COPY
// NoiseRowsSse2.cpp.
void AddNoiseOctaveAlongXSse2(const CNoiseRowJob& job);
void AddNoiseOctaveAlongYSse2(const CNoiseRowJob& job);

namespace {

bool HasSse2() {
  // The function-local static asks the processor once, on the first call.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") != 0;
  }();
  return has;
}

}  // namespace
#endif

void AddNoiseOctaveAlongX(const CNoiseRowJob& job) {
#ifdef DK_NOISE_SSE2_COPY
  if (HasSse2()) return AddNoiseOctaveAlongXSse2(job);
#endif
  AddNoiseOctaveAlongXPlain(job);
}

void AddNoiseOctaveAlongY(const CNoiseRowJob& job) {
#ifdef DK_NOISE_SSE2_COPY
  if (HasSse2()) return AddNoiseOctaveAlongYSse2(job);
#endif
  AddNoiseOctaveAlongYPlain(job);
}
