/*
 * Sets up a wallpaper request with the desktop window's size as its canvas and deletes both
 * bitmaps when the request goes.
 */
#include "engine/RenderRequest.h"

#include "support/BitmapUtils.h"

CRenderRequest::CRenderRequest()
    : nDisplayMode(0),
      nSourceWidth(0),
      nSourceHeight(0),
      bDrawLayers(0),
      bNoTemplates(0),
      bNoPage(0),
      bPreview(0),
      bTimedOut(0),
      bWorkArea(0),
      bPageRender(0),
      bHtmlSource(0),
      hSource(NULL),
      nSourceScale(1),
      bSourceTopDown(0),
      bResultComposed(0),
      hResult(NULL) {
  const CRect desktop = GetDesktopScreenRect();
  nTargetWidth = desktop.Width();
  nTargetHeight = desktop.Height();
}

CRenderRequest::~CRenderRequest() {
  SafeDeleteObject(&hResult);
  SafeDeleteObject(&hSource);
}

CRect GetDesktopScreenRect() {
  // The zeros stand when GetWindowRect fails, so the caller then gets an empty rectangle.
  RECT rect = {0, 0, 0, 0};
  GetWindowRect(GetDesktopWindow(), &rect);
  return CRect(rect);
}
