// Image effect words, each alone on a small 320 x 240 element and on a
// full 1920 x 1080 one of a seeded picture, run through the effects core as
// an image element runs them (smart preserve, the words in their order,
// the composite), in one band and in row bands (each run a render: its
// band threads started and ended), beside a plain memory copy of the same
// buffer measured in the same run (best of 3, of 9 for the small area).
// Then the cheapest banded loop, the composite's copy, in one band and in
// bands with the threads already running, from small areas up: where the
// bands begin to pay is the threshold of ForEachRowBand. Nothing is
// asserted.
//   effects_bench [WORD ...]   only the words named, as the table names them
#include <stdio.h>
#include <string.h>

#include <functional>
#include <vector>

#include "renderer/EffectState.h"
#include "renderer/EffectsEngine.h"
#include "renderer/RowBands.h"
#include "renderer/SymbolGlyphs.h"
#include "support/TextHelpers.h"

namespace {

const int kWidth = 1920;
const int kHeight = 1080;
const int kSmallWidth = 320;
const int kSmallHeight = 240;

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

// The quickest of the seeded runs of one word on a width x height element,
// on at most threads threads (0: one per processor), each run a render of
// its own; -1 when the images cannot be made.
double BestWordMs(const CWord& word, int width, int height, int threads, int runs) {
  CEffectInputs inputs;
  inputs.makeGlyph = MakeSymbolGlyph;
  SetMaxRowBandThreads(threads);
  double best = -1;
  for (int run = 0; run < runs; ++run) {
    CEffectState state;
    if (!state.CreateImages(0, width, height)) return -1;
    state.effects = word.effects;
    state.block = word.block;
    Fill(state);
    SeedRandomForTests(5);
    const double start = Now();
    RunEffects(state, inputs);
    EndRowBandThreads();
    const double took = Now() - start;
    if (best < 0 || took < best) best = took;
  }
  SetMaxRowBandThreads(0);
  return best;
}

// The composite's copy of a width x height element, the best of many, on
// at most threads threads with the band threads already running.
double BestCompositeMs(int width, int height, int threads) {
  CEffectState state;
  if (!state.CreateImages(0, width, height)) return -1;
  Fill(state);
  state.compositeMode = kCompositeCopy;
  SetMaxRowBandThreads(threads);
  SetMinRowBandPixels(1);
  CompositeEffects(state);
  double best = -1;
  for (int run = 0; run < 50; ++run) {
    const double start = Now();
    CompositeEffects(state);
    const double took = Now() - start;
    if (best < 0 || took < best) best = took;
  }
  EndRowBandThreads();
  SetMinRowBandPixels(0);
  SetMaxRowBandThreads(0);
  return best;
}

// What bands cost under Wine, the figures behind ForEachRowBand's choice:
// starting and ending the band threads of a render, and handing a loop to
// them once they run (the best of 20 renders of an empty loop).
void PrintBandCosts() {
  const std::function<void(int, int)> nothing = [](int, int) {};
  SetMinRowBandPixels(1);
  double start = -1, handOver = -1, end = -1;
  int threads = 0;
  for (int run = 0; run < 20; ++run) {
    double at = Now();
    ForEachRowBand(64, 1, nothing);
    const double first = Now() - at;
    at = Now();
    ForEachRowBand(64, 1, nothing);
    const double second = Now() - at;
    at = Now();
    EndRowBandThreads();
    const double ended = Now() - at;
    if (start < 0 || first - second < start) start = first - second;
    if (handOver < 0 || second < handOver) handOver = second;
    if (end < 0 || ended < end) end = ended;
  }
  SetMinRowBandPixels(0);
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  threads = (int)info.dwNumberOfProcessors - 1;
  printf("\nband threads (%d): started %.3f ms, ended %.3f ms (%.3f ms a thread); "
         "a loop handed over %.3f ms\n",
         threads, start, end, threads > 0 ? (start + end) / threads : 0, handOver);
}

void PrintCompositeAreas() {
  const int areas[][2] = {{128, 96}, {160, 120}, {256, 192}, {320, 240}, {400, 300},
                          {512, 384}, {640, 480}, {1024, 768}, {1920, 1080}};
  printf("\ncomposite copy, threads running, best of 50 (threshold: %lld pixels)\n",
         kMinRowBandPixels);
  printf("%-10s %8s %10s %10s %7s\n", "area", "pixels", "1 band ms", "banded ms", "ratio");
  for (const auto& area : areas) {
    const double one = BestCompositeMs(area[0], area[1], 1);
    const double banded = BestCompositeMs(area[0], area[1], 0);
    char name[32];
    snprintf(name, sizeof(name), "%dx%d", area[0], area[1]);
    printf("%-10s %8d %10.3f %10.3f %7.2f\n", name, area[0] * area[1], one, banded,
           one > 0 ? banded / one : 0);
  }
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
  printf("memory copy 1920x1080: %.2f ms, %.1f MP/s\n\n", copy,
         copy > 0 ? megapixels * 1000 / copy : 0);
  printf("%-14s | %-26s | %-26s | %8s\n", "", "320x240 ms", "1920x1080 ms", "MP/s");
  printf("%-14s | %8s %8s %8s | %8s %8s %8s | %8s\n", "word", "1 band", "banded", "ratio",
         "1 band", "banded", "ratio", "banded");
  for (const CWord& word : kWords) {
    if (!Chosen(word, argc, argv)) continue;
    const double smallOne = BestWordMs(word, kSmallWidth, kSmallHeight, 1, 9);
    const double smallBanded = BestWordMs(word, kSmallWidth, kSmallHeight, 0, 9);
    const double fullOne = BestWordMs(word, kWidth, kHeight, 1, 3);
    const double fullBanded = BestWordMs(word, kWidth, kHeight, 0, 3);
    if (smallOne < 0 || smallBanded < 0 || fullOne < 0 || fullBanded < 0) {
      printf("%-14s no images\n", word.name);
      continue;
    }
    printf("%-14s | %8.2f %8.2f %8.2f | %8.2f %8.2f %8.2f | %8.1f\n", word.name, smallOne,
           smallBanded, smallOne > 0 ? smallBanded / smallOne : 0, fullOne, fullBanded,
           fullOne > 0 ? fullBanded / fullOne : 0, fullBanded > 0 ? megapixels * 1000 / fullBanded : 0);
  }
  PrintBandCosts();
  PrintCompositeAreas();
  return 0;
}
