// A stand-in template renderer for the tests of the template host. Each
// call appends one line to the file named by DK_RENDER_LOG:
//   render <id> lang=<n> images=<0|1> host=<0|1>
// where id is the script's "ID:(...)" and the two slots tell whether the
// host wrote them. "PAINT:(x,y,r,g,b)" paints a 4x4 block; "ZONE:(text)"
// registers a zone of that block through the host. It also answers the
// animated-desktop module's ChangeBackground with the colour key.
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include "support/HostServices.h"

struct IImageSource;

static IImageSource* g_images = NULL;
static int g_language = 0;

static void Between(const char* text, const char* open, char* out, size_t size) {
  out[0] = 0;
  const char* start = strstr(text, open);
  if (start == NULL) return;
  start += strlen(open);
  const char* end = strchr(start, ')');
  if (end == NULL) return;
  size_t length = (size_t)(end - start);
  if (length >= size) length = size - 1;
  memcpy(out, start, length);
  out[length] = 0;
}

static void Log(const char* line) {
  char path[MAX_PATH] = "";
  if (!GetEnvironmentVariableA("DK_RENDER_LOG", path, MAX_PATH)) return;
  FILE* file = fopen(path, "ab");
  if (file == NULL) return;
  fputs(line, file);
  fputs("\n", file);
  fclose(file);
}

static void Paint(HBITMAP bitmap, int x, int y, COLORREF color) {
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(color);
  RECT block = {x, y, x + 4, y + 4};
  FillRect(dc, &block, brush);
  DeleteObject(brush);
  SelectObject(dc, previous);
  DeleteDC(dc);
}

extern "C" {

__declspec(dllexport) IImageSource** WINAPI _bmpX() { return &g_images; }

__declspec(dllexport) int* WINAPI GetApplicationLang() { return &g_language; }

__declspec(dllexport) int WINAPI RenderScript(HBITMAP* canvas, const char* script, IHostServices* host) {
  char id[128], paint[128], zone[256], line[400];
  Between(script, "ID:(", id, sizeof id);
  snprintf(line, sizeof line, "render %s lang=%i images=%i host=%i", id, g_language,
           g_images != NULL ? 1 : 0, host != NULL ? 1 : 0);
  Log(line);
  Between(script, "PAINT:(", paint, sizeof paint);
  int x = 0, y = 0, r = 0, g = 0, b = 0;
  if (canvas && *canvas && sscanf(paint, "%i,%i,%i,%i,%i", &x, &y, &r, &g, &b) == 5) {
    Paint(*canvas, x, y, RGB(r, g, b));
    Between(script, "ZONE:(", zone, sizeof zone);
    RECT area = {x, y, x + 4, y + 4};
    if (host && zone[0]) host->AddZone(&area, zone);
  }
  // Slots are the host's to fill for each load: forget them for the next.
  g_images = NULL;
  g_language = 0;
  return 1;
}

__declspec(dllexport) int WINAPI ChangeState(int) { return 1; }

__declspec(dllexport) int WINAPI ChangeBackground(HBITMAP*, COLORREF* key) {
  *key = 0x100008;
  return 1;
}

}  // extern "C"
