/*
 * Manages the frame buffer and the effects' random generator. The buffer and its size fields
 * change together: allocation frees the old buffer first, so a refused size or a failed allocation
 * leaves no frame and a size of 0 x 0.
 */
#include "modules/livenor/LivenorState.h"

#include <stdlib.h>
#include <string.h>

void SeedLivenorRandom(CLivenorRandom* random, DWORD seed) { random->state = seed; }

int LivenorRand(CLivenorRandom* random) {
  // From state 1 this gives 2745024, whose bits 16-30 are 41, the first number returned.
  random->state = random->state * 214013u + 2531011u;
  return (int)((random->state >> 16) & 0x7FFF);
}

double LivenorRnd(CLivenorRandom* random) { return LivenorRand(random) / 32767.0; }

CLivenorState::CLivenorState()
    : options(LivenorDefaultOptions()),
      frame(NULL),
      frameWidth(0),
      frameHeight(0),
      a1(0), a2(0), a3(0), t(0), a5(0), a6(0), a7(0), s(0),
      on(0),
      shifterStarted(0),
      direction(4) {
  memset(&band, 0, sizeof(band));
  memset(&wind, 0, sizeof(wind));
  random.state = 1;
}

CLivenorState::~CLivenorState() { FreeFrame(); }

int CLivenorState::AllocateFrame() {
  FreeFrame();
  // Multiplied in 64 bits: in 32 bits 65536 x 65536 would wrap to 0 and pass the limit.
  const long long pixels = (long long)options.frameWidth * (long long)options.frameHeight;
  if (options.frameWidth == 0 || options.frameHeight == 0 || pixels > 1280LL * 1024LL) return 0;
  frame = (DWORD*)calloc((size_t)pixels, sizeof(DWORD));
  if (frame == NULL) return 0;
  frameWidth = (int)options.frameWidth;
  frameHeight = (int)options.frameHeight;
  return 1;
}

void CLivenorState::FreeFrame() {
  // Swapping with an empty vector also gives back its memory, which clear() would keep.
  std::vector<double>().swap(windFixedTerms);
  free(frame);
  frame = NULL;
  frameWidth = 0;
  frameHeight = 0;
}
