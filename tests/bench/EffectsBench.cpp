// Image effect words, each alone on a 1920 x 1080 strip of a seeded
// picture, in megapixels per second beside a plain memory copy of the
// same buffer measured in the same run (best of 3). Nothing is asserted.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "renderer/EffectState.h"
#include "renderer/LensEffects.h"
#include "renderer/NeighbourhoodFilters.h"
#include "renderer/SymbolGlyphs.h"
#include "support/TextHelpers.h"

namespace {

const int kWidth = 1920;
const int kHeight = 1080;

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

struct CWord {
  const char* name;
  const char* effects;
  const char* block;
  void (*apply)(CEffectState& state);
};

void Pixelate(CEffectState& state) { ApplyPixelate(state, NULL); }
void Symbols(CEffectState& state) { ApplyPixelate(state, MakeSymbolGlyph); }

const CWord kWords[] = {
    {"BLUR 2", "BLUR", "EFFECT-BLUR:(2)", ApplyBlur},
    {"BLUR 20", "BLUR", "EFFECT-BLUR:(20)", ApplyBlur},
    {"PIXELATE", "PIXELATE", "EFFECT-PIXL-SQR:(10)", Pixelate},
    {"SYMBO", "SYMBO", "EFFECT-SYMBO-SQR:(12)", Symbols},
    {"EMBOSS", "EMBOSS", "EFFECT-EMBOSS:(3)", ApplyEmboss},
    {"BUMPMAP", "BUMPMAP", "EFFECT-EMBOSS:(3)", ApplyEmboss},
    {"EXPLODE", "EXPLODE", "EFFECT-EXPL-RAD:(8)", ApplyExplode},
    {"WCOLOR", "WCOLOR", "EFFECT-WATCOL-RAD:(5)EFFECT-WATCOL-PEAKS:(2)", ApplyWaterColour},
    {"EDGEDETECT", "EDGEDETECT", "", ApplyEdgeDetect},
    {"SHARPEN", "SHARPEN", "", ApplySharpen},
    {"CDISPOS", "CDISPOS", "EFFECT-CDISP-STR:(20)", ApplyChromaticDisplacement},
    {"BW", "BW", "", ApplyGreyLens},
    {"XRAY", "XRAY", "", ApplyGreyLens},
    {"CGLASS", "CGLASS", "", ApplyGreyLens},
    {"MIRROR", "MIRROR", "", ApplyMirrorLens},
    {"RPART", "RPART", "", ApplyRandomPart},
    {"BROMI", "BROMI", "", ApplyBrokenMirror},
    {"TOFBR", "TOFBR", "", ApplyBrightnessShading},
    {"TOWFBR", "TOWFBR", "", ApplyBrightnessShading},
    {"CUTCOLORS", "CUTCOLORS", "CUTCOLORS-PLANES:(4)", ApplyCutColours},
    {"NOISE", "NOISE", "EFFECT-NOISE-STR:(50)", ApplyNoise},
    {"GAPAREL", "GAPAREL", "", ApplyWaveLens},
};

// A seeded picture in both images.
void Fill(CEffectState& state) {
  SeedRandomForTests(11);
  for (int y = 0; y < state.height; ++y)
    for (int x = 0; x < state.right; ++x) {
      const DWORD v = (DWORD)((x * 7 + y * 13 + RandomRaw()) & 0xFFFFFF);
      *state.canvas.PixelAt(x, y) = v;
      *state.source.PixelAt(x, y) = v ^ 0x5A5A5A;
    }
}

double BestCopyMs() {
  std::vector<DWORD> from((size_t)kWidth * kHeight, 0x123456), to(from.size());
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    const double start = Now();
    memcpy(&to[0], &from[0], from.size() * sizeof(DWORD));
    const double took = Now() - start;
    if (best < 0 || took < best) best = took;
    from[i] = to[from.size() - 1 - i];
  }
  return best;
}

}  // namespace

int main() {
  const double megapixels = (double)kWidth * kHeight / 1e6;
  const double copy = BestCopyMs();
  printf("%-12s %10s %10s\n", "word", "ms", "MP/s");
  printf("%-12s %10.2f %10.1f\n", "memory copy", copy, copy > 0 ? megapixels * 1000 / copy : 0);
  for (const CWord& word : kWords) {
    double best = -1;
    for (int run = 0; run < 3; ++run) {
      CEffectState state;
      if (!state.CreateImages(0, kWidth, kHeight)) {
        printf("%-12s no images\n", word.name);
        break;
      }
      state.effects = word.effects;
      state.block = word.block;
      Fill(state);
      SeedRandomForTests(5);
      const double start = Now();
      word.apply(state);
      const double took = Now() - start;
      if (best < 0 || took < best) best = took;
    }
    printf("%-12s %10.2f %10.1f\n", word.name, best, best > 0 ? megapixels * 1000 / best : 0);
  }
  return 0;
}
