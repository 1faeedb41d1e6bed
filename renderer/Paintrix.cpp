// Paintrix, the template renderer library: the three exports the program
// binds by name after loading it from the "Template" folder.
#include "classlib/Core.h"
#include "renderer/ImageSlot.h"
#include "renderer/RenderScript.h"
#include "support/Translation.h"

class IHostServices;
class IImageSource;

extern "C" {

// Exported as "GetApplicationLang": the address of the library's language
// number, which the program fills in before each call.
int* WINAPI PaintrixApplicationLang(void) { return GetApplicationLang(); }

int WINAPI RenderScript(HBITMAP* canvas, const char* script, IHostServices* host) {
  return RunRenderScript(canvas, script, host);
}

// Exported as "_bmpX": the address of the image-source slot.
IImageSource** WINAPI PaintrixImageSourceSlot(void) {
  return ImageSourceSlot();
}

}  // extern "C"
