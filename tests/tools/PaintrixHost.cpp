// dk_paintrix_host: loads the template renderer the way the program does
// ("Template\Paintrix.dll" of its own folder, by full path, with the image
// cache in its "_bmpX" slot) and renders one script onto a picture, so
// that tests can check the result from outside.
//
//   dk_paintrix_host --script FILE --canvas IN.bmp --out OUT.bmp
//       [--zones FILE] [--report FILE] [--image-log FILE] [--pictures FILE]
//       [--no-host] [--ddb] [--cycles N [--stats FILE]] [--module NAME]
//
// --zones: one line per registered zone, "left,top,right,bottom" TAB action.
// --report: the renderer's report of the (last) call.
// --image-log: every call the renderer made on its image source.
// --pictures: paths handed out by the host, one a line, in turn.
// --no-host: the renderer gets no host. --ddb: the canvas is a bitmap
// compatible with the display instead of a top-down DIB section.
// --cycles N: load, render and free N times, then print the process's GDI
// object count and private memory before and after, the quickest cycle
// and, beside it, the quickest plain copy of the canvas's pixels in memory
// (to FILE with --stats, else to the standard output). --zones and
// --image-log then hold the last cycle's calls.
// Exit code 0 on success, 2 for bad arguments, 3 when the module or its
// export is missing, 4 when the canvas cannot be read or written.
#include "classlib/Core.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine/ComposeWallpaper.h"
#include "engine/PluginModules.h"
#include "support/BitmapFile.h"
#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/FileOps.h"
#include "support/HostServices.h"
#include "support/ImageCache.h"
#include "support/UserData.h"
#include "support/TextHelpers.h"
#include "tests/support/ProcessGauges.h"

namespace {

using namespace process_gauges;

typedef int(WINAPI* RenderScriptFn)(HBITMAP*, const char*, IHostServices*);

struct CToolOptions {
  CString script;
  CString canvas;
  CString out;
  CString zones;
  CString report;
  CString imageLog;
  CString pictures;
  CString module;
  CString stats;
  BOOL noHost;
  BOOL ddb;
  int cycles;
};

// The real image cache, every call written to a log.
class CLoggingImageSource : public IImageSource {
 public:
  CString log;

  CBitmap* LoadImageFile(const char* path) override {
    CBitmap* bitmap = GetImageCache().LoadImageFile(path);
    log += FormatString("load %s %s\n", path != NULL ? path : "(null)", bitmap ? "ok" : "fail");
    return bitmap;
  }
  int FreeImage(CBitmap** image) override {
    log += "free\n";
    return GetImageCache().FreeImage(image);
  }
  CBitmap* GetCachedImage(const char* name, int a, int b) override {
    CBitmap* bitmap = GetImageCache().GetCachedImage(name, a, b);
    log += FormatString("cached %s %s\n", name != NULL ? name : "(null)", bitmap ? "ok" : "none");
    return bitmap;
  }
};

// A host that records zones, hands out paths from a list and draws one
// colour per picture number.
class CRecordingHost : public IHostServices {
 public:
  CString zones;
  CStringArray paths;
  int nextPath = 0;

  CString GetPicturePath(int direction) override {
    zones += FormatString("# picture path %i\n", direction);
    if (paths.GetSize() == 0) return CString();
    const CString path = paths[nextPath % paths.GetSize()];
    ++nextPath;
    return path;
  }
  int AddZone(const RECT* rect, const char* action) override {
    if (rect == NULL || action == NULL) return 1;
    zones += FormatString("%ld,%ld,%ld,%ld\t%s\n", (long)rect->left, (long)rect->top,
                          (long)rect->right, (long)rect->bottom, action);
    return 1;
  }
  int ShowBalloon(const char* text, const char* title) override {
    zones += FormatString("# balloon %s: %s\n", title ? title : "", text ? text : "");
    return 1;
  }
  int DrawPicture(int index, HBITMAP* result, int width, int height, int) override {
    zones += FormatString("# draw picture %i %ix%i\n", index, width, height);
    if (result == NULL || index < 0 || width <= 0 || height <= 0) return 1;
    HDC dc = CreateCompatibleDC(GetDisplayDC());
    HBITMAP bitmap = CreateCompatibleBitmap(GetDisplayDC(), width, height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(PictureColour(index));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    *result = bitmap;
    return 1;
  }
  static COLORREF PictureColour(int index) {
    return RGB((index * 37 + 11) & 0xFF, (index * 91 + 23) & 0xFF, (index * 53 + 47) & 0xFF);
  }
};

BOOL ParseOptions(int argc, char** argv, CToolOptions* options) {
  options->module = "Paintrix.dll";
  options->noHost = FALSE;
  options->ddb = FALSE;
  options->cycles = 0;
  for (int i = 1; i < argc; ++i) {
    const CString arg = argv[i];
    const BOOL hasValue = i + 1 < argc;
    if (arg == "--no-host") {
      options->noHost = TRUE;
    } else if (arg == "--ddb") {
      options->ddb = TRUE;
    } else if (!hasValue) {
      return FALSE;
    } else if (arg == "--script") {
      options->script = argv[++i];
    } else if (arg == "--canvas") {
      options->canvas = argv[++i];
    } else if (arg == "--out") {
      options->out = argv[++i];
    } else if (arg == "--zones") {
      options->zones = argv[++i];
    } else if (arg == "--report") {
      options->report = argv[++i];
    } else if (arg == "--image-log") {
      options->imageLog = argv[++i];
    } else if (arg == "--pictures") {
      options->pictures = argv[++i];
    } else if (arg == "--module") {
      options->module = argv[++i];
    } else if (arg == "--stats") {
      options->stats = argv[++i];
    } else if (arg == "--cycles") {
      options->cycles = atoi(argv[++i]);
    } else {
      return FALSE;
    }
  }
  return !options->script.IsEmpty() && !options->canvas.IsEmpty();
}

// The picture file as the canvas kind asked for; null when unreadable.
HBITMAP LoadCanvas(const char* path, BOOL ddb) {
  HBITMAP picture = (HBITMAP)LoadImageA(NULL, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  if (picture == NULL) return NULL;
  const SIZE size = GetBitmapHandleSize(picture);
  HBITMAP canvas = NULL;
  if (ddb) {
    canvas = CreateCompatibleBitmap(GetDisplayDC(), size.cx, size.cy);
  } else {
    DWORD* bits = NULL;
    canvas = CreateCanvasBitmap(size.cx, size.cy, &bits);
  }
  if (canvas != NULL) {
    HDC from = CreateCompatibleDC(GetDisplayDC());
    HDC to = CreateCompatibleDC(GetDisplayDC());
    HGDIOBJ oldFrom = SelectObject(from, picture);
    HGDIOBJ oldTo = SelectObject(to, canvas);
    BitBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
  }
  DeleteObject(picture);
  return canvas;
}

// One load, render and free of the module; 0, or the tool's exit code.
int RenderOnce(const CToolOptions& options, const CString& script, HBITMAP* canvas,
               IImageSource* images, IHostServices* host) {
  const CString path = CString(GetProgramFolder()) + "Template\\" + options.module;
  HMODULE module = LoadModuleFromPath(path);
  if (module == NULL) {
    fprintf(stderr, "cannot load %s\n", (const char*)path);
    return 3;
  }
  typedef int*(WINAPI * LanguageFn)();
  LanguageFn language = (LanguageFn)(void*)GetProcAddress(module, "GetApplicationLang");
  if (language != NULL) *language() = 0;
  BindModuleImageSource(module, images);
  RenderScriptFn render = (RenderScriptFn)(void*)GetProcAddress(module, "RenderScript");
  if (render == NULL) {
    FreeLibrary(module);
    fprintf(stderr, "no RenderScript in %s\n", (const char*)path);
    return 3;
  }
  render(canvas, script, host);
  FreeLibrary(module);
  return 0;
}

double NowMs() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

// The quickest of five plain copies of a canvas-sized 32-bit buffer.
double BestMemoryCopyMs(HBITMAP canvas) {
  const SIZE size = GetBitmapHandleSize(canvas);
  const size_t bytes = (size_t)size.cx * size.cy * 4;
  if (bytes == 0) return 0;
  char* from = (char*)calloc(bytes, 1);
  char* to = (char*)calloc(bytes, 1);
  double best = -1;
  for (int i = 0; i < 5 && from != NULL && to != NULL; ++i) {
    const double start = NowMs();
    memcpy(to, from, bytes);
    const double took = NowMs() - start;
    if (best < 0 || took < best) best = took;
    from[i] = to[bytes - 1 - i];  // keep the copies from being dropped
  }
  free(from);
  free(to);
  return best;
}

void ReadLines(const char* path, CStringArray& lines) {
  CString text;
  if (!ReadFileToString(path, text)) return;
  text.Replace("\r", "");
  SplitString(text, lines, '\n');
}

}  // namespace

int main(int argc, char** argv) {
  CToolOptions options;
  if (!ParseOptions(argc, argv, &options)) {
    fprintf(stderr, "usage: dk_paintrix_host --script FILE --canvas IN.bmp [--out OUT.bmp] ...\n");
    return 2;
  }
  CString script;
  ReadFileToString(options.script, script);
  if (!options.report.IsEmpty()) SetEnvironmentVariableA("DK_PAINTRIX_REPORT", options.report);
  HBITMAP canvas = LoadCanvas(options.canvas, options.ddb);
  if (canvas == NULL) {
    fprintf(stderr, "cannot read %s\n", (const char*)options.canvas);
    return 4;
  }
  CLoggingImageSource images;
  CRecordingHost host;
  if (!options.pictures.IsEmpty()) ReadLines(options.pictures, host.paths);
  IHostServices* hostServices = options.noHost ? NULL : &host;

  int result = 0;
  if (options.cycles > 0) {
    // A first round loads what stays for the process (the loader's own
    // tables, the image cache): the counts start after it.
    result = RenderOnce(options, script, &canvas, &images, hostServices);
    const DWORD gdiBefore = GdiObjects();
    const SIZE_T memoryBefore = PrivateBytes();
    double best = -1;
    for (int i = 0; i < options.cycles && result == 0; ++i) {
      // The logs hold the last cycle's calls, so that what they record is
      // not counted as the renderer's memory.
      images.log.Empty();
      host.zones.Empty();
      const double start = NowMs();
      result = RenderOnce(options, script, &canvas, &images, hostServices);
      const double took = NowMs() - start;
      if (best < 0 || took < best) best = took;
    }
    const CString stats = FormatString(
        "gdi %lu %lu\nmemory %lu %lu\nbest-cycle-ms %.2f\nmemory-copy-ms %.2f\n",
        (unsigned long)gdiBefore, (unsigned long)GdiObjects(), (unsigned long)memoryBefore,
        (unsigned long)PrivateBytes(), best, BestMemoryCopyMs(canvas));
    if (options.stats.IsEmpty())
      fputs(stats, stdout);
    else
      WriteStringToFile(options.stats, stats);
  } else {
    result = RenderOnce(options, script, &canvas, &images, hostServices);
  }
  if (canvas == NULL) {
    fprintf(stderr, "the renderer lost the canvas\n");
    return 4;
  }
  if (!options.zones.IsEmpty()) WriteStringToFile(options.zones, host.zones);
  if (!options.imageLog.IsEmpty()) WriteStringToFile(options.imageLog, images.log);
  if (result == 0 && !options.out.IsEmpty() && !SaveBitmapFile(canvas, options.out, NULL)) {
    fprintf(stderr, "cannot write %s\n", (const char*)options.out);
    result = 4;
  }
  DeleteObject(canvas);
  return result;
}
