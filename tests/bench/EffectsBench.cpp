// Image effect words, each alone on a full 1920 x 1080 element of a seeded
// picture, run through the effects core as an image element runs them
// (smart preserve, the words in their order, the composite), in
// megapixels per second beside a plain memory copy of the same buffer
// measured in the same run (best of 3). Nothing is asserted.
//   effects_bench [WORD ...]   only the words named, as the table names them
#include <stdio.h>
#include <string.h>

#include <vector>

#include "renderer/EffectState.h"
#include "renderer/EffectsEngine.h"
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
};

// Every word of the order table, with the parameters a template would
// give it; a word that reads none runs on its defaults.
const CWord kWords[] = {
    {"(none)", "ZZZ", ""},
    {"BW", "BW", ""},
    {"XRAY", "XRAY", ""},
    {"CGLASS", "CGLASS", ""},
    {"MIRROR", "MIRROR", ""},
    {"RPART", "RPART", ""},
    {"BROMI", "BROMI", ""},
    {"TOFBR", "TOFBR", ""},
    {"TOWFBR", "TOWFBR", ""},
    {"BLUR 2", "BLUR", "EFFECT-BLUR:(2)"},
    {"BLUR 20", "BLUR", "EFFECT-BLUR:(20)"},
    {"PIXELATE", "PIXELATE", "EFFECT-PIXL-SQR:(10)"},
    {"SYMBO", "SYMBO", "EFFECT-SYMBO-SQR:(12)"},
    {"CUTCOLORS", "CUTCOLORS", "CUTCOLORS-PLANES:(4)"},
    {"EMBOSS", "EMBOSS", "EFFECT-EMBOSS:(3)"},
    {"BUMPMAP", "BUMPMAP", "EFFECT-EMBOSS:(3)"},
    {"NOISE", "NOISE", "EFFECT-NOISE-STR:(50)"},
    {"EXPLODE", "EXPLODE", "EFFECT-EXPL-RAD:(8)"},
    {"WCOLOR", "WCOLOR", "EFFECT-WATCOL-RAD:(5)EFFECT-WATCOL-PEAKS:(2)"},
    {"EDGEDETECT", "EDGEDETECT", ""},
    {"SHARPEN", "SHARPEN", ""},
    {"CDISPOS", "CDISPOS", "EFFECT-CDISP-STR:(20)"},
    {"GENE_QUILT", "GENE_QUILT", ""},
    {"GENE_CRATERS", "GENE_CRATERS", "CRATERS-TYPE:(1)"},
    {"GENE_EARTH", "GENE_EARTH", "EARTH-TYPE:(1)"},
    {"GENE_WOOD", "GENE_WOOD", ""},
    {"GENE_PERLIN", "GENE_PERLIN", ""},
    {"GENE_PERLIN p", "GENE_PERLIN", "SMART-PRESERVE:(1)"},
    {"GENE_CLOUD", "GENE_CLOUD", ""},
    {"GENE_2MIX", "GENE_2MIX", ""},
    {"GENE_MARBLE", "GENE_MARBLE", ""},
    {"GENE_3DMAZE", "GENE_3DMAZE", ""},
    {"GENE_FRACTAL", "GENE_FRACTAL", ""},
    {"GENE_LANDS", "GENE_LANDS", ""},
    {"WATER", "WATER", "EFFECT-WAVE-STR:(20)"},
    {"3DLAND", "3DLAND", "EFFECT-LAND-STR:(20)EFFECT-LAND-SHD:(1)"},
    {"SQGRAN", "SQGRAN", "EFFECT-GRAN-STR:(20)"},
    {"GAPAREL", "GAPAREL", ""},
    {"WAVE", "WAVE", ""},
    {"IMAGE", "IMAGE", ""},
    {"STRIP", "STRIP", "MASK-IMAGE-STRIPES-COUNT:(8)MASK-IMAGE-STRIPES-SMOOTH:(20)"},
    {"CHESS", "CHESS", ""},
    {"BRIGHT", "BRIGHT", ""},
    {"LR", "LR", ""},
    {"TB", "TB", ""},
    {"LBRT", "LBRT", ""},
    {"LTRB", "LTRB", ""},
    {"RADIAL", "RADIAL", ""},
    {"RADIAL adj", "RADIAL", "MASK-ADJUST:(40)"},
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

// The quickest of three seeded runs of one word; -1 when the images
// cannot be made.
double BestWordMs(const CWord& word) {
  CEffectInputs inputs;
  inputs.makeGlyph = MakeSymbolGlyph;
  double best = -1;
  for (int run = 0; run < 3; ++run) {
    CEffectState state;
    if (!state.CreateImages(0, kWidth, kHeight)) return -1;
    state.effects = word.effects;
    state.block = word.block;
    Fill(state);
    SeedRandomForTests(5);
    const double start = Now();
    RunEffects(state, inputs);
    const double took = Now() - start;
    if (best < 0 || took < best) best = took;
  }
  return best;
}

}  // namespace

// Whether the word is one of those named on the command line (all when
// none is).
bool Chosen(const CWord& word, int argc, char** argv) {
  if (argc < 2) return true;
  for (int i = 1; i < argc; ++i)
    if (strcmp(argv[i], word.name) == 0) return true;
  return false;
}

int main(int argc, char** argv) {
  const double megapixels = (double)kWidth * kHeight / 1e6;
  const double copy = BestCopyMs();
  printf("%-14s %10s %10s\n", "word", "ms", "MP/s");
  printf("%-14s %10.2f %10.1f\n", "memory copy", copy, copy > 0 ? megapixels * 1000 / copy : 0);
  for (const CWord& word : kWords) {
    if (!Chosen(word, argc, argv)) continue;
    const double best = BestWordMs(word);
    if (best < 0) {
      printf("%-14s no images\n", word.name);
      continue;
    }
    printf("%-14s %10.2f %10.1f\n", word.name, best, best > 0 ? megapixels * 1000 / best : 0);
  }
  return 0;
}
