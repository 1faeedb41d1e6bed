/*
 * Scans the whole script once per element kind, so the drawing order follows the kind table, not
 * the order of blocks in the script. Each block found goes to its kind's draw function along with
 * a display context shared by the three passes. Failures go into the report instead of back to the
 * caller, and the shared bitmaps and band threads are released once the passes end.
 */
#include "renderer/RenderScript.h"

#include "classlib/Wnd.h"
#include "renderer/BoxComposer.h"
#include "renderer/BoxWorkBitmap.h"
#include "renderer/Elements.h"
#include "renderer/ImageEffects.h"
#include "renderer/ImageSlot.h"
#include "renderer/KeptPicture.h"
#include "renderer/RenderReport.h"
#include "renderer/RowBands.h"
#include "renderer/ScriptKeys.h"

namespace {

typedef void (*DrawElementFn)(const CString& block, const CRenderPass& pass, int number);

struct CElementKind {
  const char* name;
  const char* openTag;
  const char* closeTag;
  DrawElementFn draw;
};

// The order here is the drawing order, so images can cover text and calendars.
const CElementKind kPasses[] = {
    {"calendar", "<calendar-in-rect>", "</calendar-in-rect>", DrawCalendarElement},
    {"text", "<text-in-rect>", "</text-in-rect>", DrawTextElement},
    {"image", "<image-in-rect>", "</image-in-rect>", DrawImageElement},
};

void RunPass(const char* script, const CElementKind& kind, const CRenderPass& pass) {
  int position = 0;
  int number = 0;
  CString block;
  for (;;) {
    const int found = NextScriptBlock(script, kind.openTag, kind.closeTag, &position, &block);
    if (found == kBlockNone) return;
    // Empty blocks count too: if the second of three is empty, the last is still reported as 3.
    ++number;
    // Ends this pass only; the next kind scans again from the start of the script.
    if (found == kBlockUnclosed) {
      ReportElement(kind.name, number, "closing tag missing: the rest of this pass is not drawn");
      return;
    }
    if (block.IsEmpty()) {
      ReportElement(kind.name, number, "empty block: nothing to draw");
      continue;
    }
    kind.draw(block, pass, number);
  }
}

BOOL IsBitmap(HBITMAP bitmap) {
  // GetObjectA returns the number of bytes it stored, so an invalid handle gives 0 and fails the
  // comparison.
  BITMAP info;
  return bitmap != NULL && GetObjectA(bitmap, sizeof(info), &info) == (int)sizeof(info);
}

void RenderPasses(HBITMAP* canvas, const char* script, IHostServices* host) {
  if (canvas == NULL || !IsBitmap(*canvas)) {
    ReportElement("script", 0, "no canvas bitmap: nothing drawn");
    return;
  }
  if (script == NULL) {
    ReportElement("script", 0, "no script: nothing drawn");
    return;
  }
  CRenderPass pass = {CreateDCA("DISPLAY", NULL, NULL, NULL), *canvas, host};
  if (pass.display == NULL) {
    ReportElement("script", 0, "no display context: nothing drawn");
    return;
  }
  for (const CElementKind& kind : kPasses) RunPass(script, kind, pass);
  DeleteDC(pass.display);
}

}  // namespace

int RunRenderScript(HBITMAP* canvas, const char* script, IHostServices* host) {
  ResetRenderReport();
  ForgetMissingImages();
  try {
    RenderPasses(canvas, script, host);
  } catch (...) {
    // What was drawn before the exception stays on the canvas; the remaining blocks and passes are
    // dropped.
    ReportElement("script", 0, "stopped by an unexpected error");
  }
  // Placed after the catch so that it runs for finished and broken-off renders alike.
  FreeSharedBoxBitmap();
  FreeBoxComposer();
  FreeSharedEffectImages();
  EndRowBandThreads();
  FreeKeptPicture();
  PublishRenderReport();
  AfxDeleteTempObjects();
  return 1;
}
