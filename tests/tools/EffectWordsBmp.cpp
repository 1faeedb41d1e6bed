// effect_words_bmp FOLDER: runs effect words over fixture wallpapers (a
// 12 x 8 strip, the element at left 4) and writes each word's result as
// a 24-bit BMP named after the case, for a reader outside the program
// (ImageMagick) to check at given points.
#include <stdio.h>

#include <string>

#include "renderer/EffectState.h"
#include "renderer/LensEffects.h"
#include "renderer/NeighbourhoodFilters.h"
#include "support/BitmapFileLayout.h"

namespace {

struct CCase {
  const char* name;
  DWORD wallpaper;
  const char* effects;
  const char* block;
  void (*apply)(CEffectState& state);
};

const CCase kCases[] = {
    {"bw", 0x00FF00, "BW", "", ApplyGreyLens},
    {"xray", 0x00FF00, "XRAY", "", ApplyGreyLens},
    {"cutcolors-low", 0x646464, "CUTCOLORS", "CUTCOLORS-PLANES:(4)", ApplyCutColours},
    {"cutcolors-high", 0xC8C8C8, "CUTCOLORS", "CUTCOLORS-PLANES:(4)", ApplyCutColours},
    {"emboss", 0x808080, "EMBOSS", "EFFECT-EMBOSS:(3)", ApplyEmboss},
    {"edgedetect", 0x646464, "EDGEDETECT", "", ApplyEdgeDetect},
    {"sharpen", 0x646464, "SHARPEN", "", ApplySharpen},
    {"blur", 0x336699, "BLUR", "EFFECT-BLUR:(4)", ApplyBlur},
};

// The image as a bottom-up 24-bit BMP (its rows are stored bottom-up).
bool WriteBmp(const std::string& path, CDib32& image, int width, int height) {
  CBitmapFileLayout layout;
  if (!GetBitmapFileLayout(width, height, 1, 24, layout)) return false;
  FILE* file = fopen(path.c_str(), "wb");
  if (file == NULL) return false;
  BYTE headers[kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes];
  WriteBitmapFileHeaders(layout, headers);
  fwrite(headers, 1, sizeof(headers), file);
  const int stride = (int)(layout.imageSize / (DWORD)height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const DWORD p = *image.PixelAt(x, y);
      fputc((int)(p & 0xFF), file);
      fputc((int)((p >> 8) & 0xFF), file);
      fputc((int)((p >> 16) & 0xFF), file);
    }
    for (int pad = width * 3; pad < stride; ++pad) fputc(0, file);
  }
  return fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: effect_words_bmp FOLDER\n");
    return 2;
  }
  for (const CCase& c : kCases) {
    CEffectState state;
    if (!state.CreateImages(4, 8, 8)) return 3;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 12; ++x) {
        *state.canvas.PixelAt(x, y) = c.wallpaper;
        *state.source.PixelAt(x, y) = 0xABCDEF;
      }
    state.effects = c.effects;
    state.block = c.block;
    c.apply(state);
    CDib32& result = state.compositeMode == kCompositeNone ? state.canvas : state.source;
    if (!WriteBmp(std::string(argv[1]) + "/" + c.name + ".bmp", result, 12, 8)) return 4;
  }
  return 0;
}
