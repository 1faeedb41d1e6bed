// Wallpaper generation benchmark: a large JPEG made into the desktop's
// wallpaper in each display mode, the way a wallpaper change does it:
// generated (loaded, composed with the default stretching quality and
// border fill, filled to the screen), written as the wallpaper file and
// applied to the desktop. Best of a few runs per step; one line per mode:
//   mode N generate_ms G write_ms W apply_ms A size WxH decode_ms D compose_ms C
// where D and C split the generation's two steps (loading the picture as
// the base, composing it onto the canvas), timed apart in runs of their own.
// tests/bench/generation-bench.sh runs it on a 1920 x 1080 Wine desktop
// and sets the figures beside ImageMagick.
//   generation_bench.exe in.jpg out-folder
#include "classlib/Core.h"

#include <stdio.h>

#include <algorithm>
#include <string>

#include "engine/AppSettings.h"
#include "engine/ApplyWallpaper.h"
#include "engine/DesktopPage.h"
#include "engine/GenerateWallpaper.h"
#include "engine/ComposeWallpaper.h"
#include "engine/RenderRequest.h"
#include "support/BitmapUtils.h"

namespace {

const int kRuns = 3;

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart * 1000.0 / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: generation_bench in.jpg out-folder\n");
    return 2;
  }
  const std::string input = argv[1];
  objSettings.m_wallpaperFilePath = (std::string(argv[2]) + "\\bench.bmp").c_str();
  const CRect desktop = GetDesktopScreenRect();
  printf("desktop %d %d quality %lu borders %lu mix %lu\n", desktop.Width(), desktop.Height(),
         (unsigned long)objSettings.m_stretchingQuality, (unsigned long)objSettings.m_dotagivatBG,
         (unsigned long)objSettings.m_randBGDot);

  for (int mode = 0; mode <= 4; ++mode) {
    double generate = 1e30, write = 1e30, apply = 1e30, decode = 1e30, compose = 1e30;
    int width = 0, height = 0;
    for (int run = 0; run < kRuns; ++run) {
      CRenderRequest request;
      request.sImagePath = input.c_str();
      request.nDisplayMode = mode;
      const double t0 = NowMs();
      const int generated = GenerateWallpaper(&request);
      const double t1 = NowMs();
      const CString file = GetWallpaperBitmapPath();
      const int written = generated && ReplaceWallpaperFile(request.hResult, file);
      const double t2 = NowMs();
      const int applied = written && SetActiveDesktopPage(file);
      const double t3 = NowMs();
      if (!applied) {
        fprintf(stderr, "mode %d: generated %d, written %d, not applied\n", mode, generated, written);
        return 1;
      }
      const SIZE size = GetBitmapHandleSize(request.hResult);
      width = size.cx;
      height = size.cy;
      generate = std::min(generate, t1 - t0);
      write = std::min(write, t2 - t1);
      apply = std::min(apply, t3 - t2);

      CRenderRequest steps;
      steps.sImagePath = input.c_str();
      steps.nDisplayMode = mode;
      const double s0 = NowMs();
      const int loaded = LoadImageBase(&steps);
      const double s1 = NowMs();
      const int composed = loaded && ComposeWallpaper(&steps);
      const double s2 = NowMs();
      if (!composed) {
        fprintf(stderr, "mode %d: loaded %d, not composed\n", mode, loaded);
        return 1;
      }
      decode = std::min(decode, s1 - s0);
      compose = std::min(compose, s2 - s1);
    }
    printf("mode %d generate_ms %.1f write_ms %.1f apply_ms %.1f size %dx%d decode_ms %.1f "
           "compose_ms %.1f\n",
           mode, generate, write, apply, width, height, decode, compose);
    fflush(stdout);
  }
  return 0;
}
