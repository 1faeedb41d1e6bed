// A stand-in renderer library, built apart from the program as renderers
// are: it reaches the program only through the IHostServices pointer it is
// handed, calling its slots by position.
#include "classlib/Core.h"

#include <string.h>

#include "support/HostServices.h"

extern "C" {

// Copies the path the program chose into out (size bytes); its length.
// The text is the library's and is freed here.
__declspec(dllexport) int __stdcall CallGetPicturePath(IHostServices* host, int direction,
                                                       char* out, int size) {
  CString path = host->GetPicturePath(direction);
  const int length = path.GetLength();
  if (out != NULL && size > 0) {
    strncpy(out, path, (size_t)size - 1);
    out[size - 1] = 0;
  }
  return length;
}

__declspec(dllexport) int __stdcall CallAddZone(IHostServices* host, const RECT* rect,
                                                const char* action) {
  return host->AddZone(rect, action);
}

__declspec(dllexport) int __stdcall CallShowBalloon(IHostServices* host, const char* text,
                                                    const char* title) {
  return host->ShowBalloon(text, title);
}

__declspec(dllexport) int __stdcall CallDrawPicture(IHostServices* host, int index,
                                                    HBITMAP* result, int width, int height,
                                                    int withTemplates) {
  return host->DrawPicture(index, result, width, height, withTemplates);
}
}
