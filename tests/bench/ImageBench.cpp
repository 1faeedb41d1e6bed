// Image benchmark: loads a large JPEG through the image cache, scales it to
// 1920 x 1080 with each quality mode and writes the .bmp file, timing each
// step (best of a few runs); then measures the memory the smooth resampler
// takes beyond its source and target bitmaps. Prints one line per figure;
// tests/bench/image-bench.sh sets them beside ImageMagick.
//   image_bench.exe in.jpg out-folder
#include "classlib/Core.h"

#include <psapi.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "support/BitmapFile.h"
#include "support/BitmapScale.h"
#include "support/BitmapUtils.h"
#include "support/DibResample.h"
#include "support/ImageCache.h"

namespace {

const int kRuns = 3;
const int kTargetWidth = 1920, kTargetHeight = 1080;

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

// Private bytes of the process now and at their peak.
void PrivateBytes(SIZE_T* now, SIZE_T* peak) {
  PROCESS_MEMORY_COUNTERS counters;
  memset(&counters, 0, sizeof(counters));
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  *now = counters.PagefileUsage;
  *peak = counters.PeakPagefileUsage;
}

// A screen-compatible bitmap filled band by band, so that no full-size
// buffer is ever allocated beside it.
HBITMAP MakeSource(int width, int height) {
  HDC screen = GetDC(NULL);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  const int band = 64;
  std::vector<DWORD> rows((size_t)width * band);
  BITMAPINFO info;
  memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  for (int first = 0; first < height; first += band) {
    int count = std::min(band, height - first);
    for (int y = 0; y < count; ++y)
      for (int x = 0; x < width; ++x) rows[(size_t)y * width + x] = (DWORD)((x * 7) ^ ((first + y) * 13));
    SetDIBits(screen, bitmap, first, count, &rows[0], &info, DIB_RGB_COLORS);
  }
  ReleaseDC(NULL, screen);
  return bitmap;
}

void MeasureResampleMemory(int width, int height) {
  HBITMAP source = MakeSource(width, height);
  SIZE_T before = 0, peakBefore = 0, after = 0, peak = 0;
  PrivateBytes(&before, &peakBefore);
  HBITMAP target = ResampleBitmap(source, kTargetWidth, kTargetHeight);
  PrivateBytes(&after, &peak);
  BITMAP info;
  GetObjectA(source, sizeof(info), &info);
  double sourceMb = (double)info.bmWidthBytes * info.bmHeight / 1048576.0;
  GetObjectA(target, sizeof(info), &info);
  double targetMb = (double)info.bmWidthBytes * info.bmHeight / 1048576.0;
  double rowMb = (double)GetDibRowBytes(width, 24) / 1048576.0;
  // Growth of the peak over the level before the call: the target bitmap
  // plus the resampler's own buffers (the source existed before).
  double grownMb = peak > before ? (double)(peak - before) / 1048576.0 : 0.0;
  if (peakBefore > peak) grownMb = 0.0;
  printf("memory source_mb %.1f target_mb %.1f row_mb %.3f peak_growth_mb %.1f working_mb %.2f\n",
         sourceMb, targetMb, rowMb, grownMb, grownMb - targetMb);
  SafeDeleteObject(&target);
  SafeDeleteObject(&source);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: image_bench in.jpg out-folder\n");
    return 2;
  }
  std::string input = argv[1], folder = argv[2];

  // Memory first, while the process's peak is still low.
  MeasureResampleMemory(4000, 3000);

  double load = 1e30, smooth = 1e30, plain = 1e30, saveSmooth = 1e30, savePlain = 1e30;
  int width = 0, height = 0;
  for (int run = 0; run < kRuns; ++run) {
    double start = NowMs();
    CBitmap* image = GetImageCache().LoadImageFile(input.c_str());
    double loaded = NowMs();
    if (image == NULL) {
      fprintf(stderr, "cannot load %s\n", input.c_str());
      return 1;
    }
    SIZE size = GetBitmapSize(image);
    width = size.cx;
    height = size.cy;
    SIZE target = {kTargetWidth, kTargetHeight};
    HBITMAP smoothCopy = NULL, plainCopy = NULL;
    double t0 = NowMs();
    ScaleBitmap((HBITMAP)image->m_hObject, &smoothCopy, width, height, &target, 1);
    double t1 = NowMs();
    ScaleBitmap((HBITMAP)image->m_hObject, &plainCopy, width, height, &target, 0);
    double t2 = NowMs();
    int savedSmooth = SaveBitmapFile(smoothCopy, (folder + "\\smooth.bmp").c_str(), NULL);
    double t3 = NowMs();
    int savedPlain = SaveBitmapFile(plainCopy, (folder + "\\plain.bmp").c_str(), NULL);
    double t4 = NowMs();
    if (!smoothCopy || !plainCopy || !savedSmooth || !savedPlain) {
      fprintf(stderr, "scaling or saving failed\n");
      return 1;
    }
    load = std::min(load, loaded - start);
    smooth = std::min(smooth, t1 - t0);
    plain = std::min(plain, t2 - t1);
    saveSmooth = std::min(saveSmooth, t3 - t2);
    savePlain = std::min(savePlain, t4 - t3);
    SafeDeleteObject(&smoothCopy);
    SafeDeleteObject(&plainCopy);
    GetImageCache().FreeImage(&image);
  }
  printf("source %d %d\n", width, height);
  printf("load_ms %.1f\n", load);
  printf("scale_quality1_ms %.1f\n", smooth);
  printf("scale_quality0_ms %.1f\n", plain);
  printf("save_ms %.1f %.1f\n", saveSmooth, savePlain);
  return 0;
}
