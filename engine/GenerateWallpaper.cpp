/*
 * Turns a render request into a wallpaper bitmap, with the request carrying all data from stage to
 * stage. A base stage leaves either a source bitmap in hSource for ComposeWallpaper or, for the
 * blank canvas, a finished hResult. The result is then enlarged to the desktop if it is smaller,
 * and the templates are laid over it. The busy flag in objSettings admits one generation at a time
 * up to the end of the enlarging, and is given back before the template stages. The HTML
 * renderer's client is also kept in objSettings, so it can outlive a single request.
 */
#include "engine/GenerateWallpaper.h"

#include "engine/AppSettings.h"
#include "engine/ComposeWallpaper.h"
#include "engine/SettingsParts.h"
#include "engine/SnapshotClient.h"
#include "engine/TemplateLayers.h"
#include "engine/TemplatePage.h"
#include "engine/ReducedJpegBase.h"
#include "engine/RenderRequest.h"
#include "engine/TrayWindowLink.h"
#include "support/BitmapCanvas.h"
#include "support/BitmapFile.h"
#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/FetchBudget.h"
#include "support/ImageCache.h"
#include "support/LocalPicture.h"
#include "support/Paths.h"
#include "support/ShellRequests.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"

const char kTemplateBackgroundFile[] = "wp_backgrnd.bmp";

namespace {

// The generation busy flag of the settings object, taken and released in
// one interlocked step each.
LONG volatile* GenerationBusyFlag() {
  return reinterpret_cast<LONG volatile*>(&objSettings.m_generationBusy);
}

void ReportTimeOut() {
  if (!HasTrayWindow() || objSettings.m_showPopupsOnErr == 0) return;
  CString text;
  text.Format("%s (%lu %s)",
              (const char*)TranslateText("Dekorama failed to generate\nnew wallpaper in reasonable time"),
              (unsigned long)objSettings.m_HTMLTimeout, (const char*)TranslateText("sec"));
  ShowTrayBalloon(TranslateText("Dekorama: Warning"), text, 0, 9000);
}

}  // namespace

DWORD GetWebTimeLimitMs() {
  const DWORD seconds = objSettings.m_HTMLTimeout;
  // The limits are applied before the multiplication, so 0 gives 1000 ms and 20000 gives 9999000
  // ms, which still fits a DWORD.
  return (seconds < 1 ? 1 : seconds > 9999 ? 9999 : seconds) * 1000;
}

void ReportImageLoadFailure(const char* path) {
  const CString text =
      TranslateText("Failed to load image") + "\n'" + ShortenForDisplay(path, 50, 2) + "'";
  // The message window writes the answer of its check box into the option.
  RequestNoticeOnce(text, TranslateText("Broken image link"),
                    reinterpret_cast<int*>(&objSettings.m_reportBrokenLinks), 13000);
}

// Gives no return value: the caller tells success by hResult being set. The source size is made
// equal to the target at scale 1, as if a picture of exactly that size had been loaded.
void MakeBlankBase(CRenderRequest* request) {
  request->nSourceWidth = request->nTargetWidth;
  request->nSourceHeight = request->nTargetHeight;
  request->nSourceScale = 1;
  request->bSourceTopDown = 0;
  SafeDeleteObject(&request->hSource);
  SafeDeleteObject(&request->hResult);
  if (request->nTargetWidth <= 0 || request->nTargetHeight <= 0) return;
  HDC display = GetDisplayDC();
  // The bitmap is made from the display's DC, because one made from a fresh memory DC would be
  // monochrome.
  HBITMAP canvas = CreateCompatibleBitmap(display, request->nTargetWidth, request->nTargetHeight);
  if (canvas == NULL) return;
  HDC dc = CreateCompatibleDC(display);
  if (dc != NULL) {
    HGDIOBJ previous = SelectObject(dc, canvas);
    HBRUSH brush = CreateSolidBrush((COLORREF)objSettings.m_wallpaperBgColor);
    RECT all = {0, 0, request->nTargetWidth, request->nTargetHeight};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // The canvas must be out of the DC before the DC is deleted, since it lives on as the
    // request's result.
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
  request->hResult = canvas;
}

int LoadImageBase(CRenderRequest* request) {
  request->bResultComposed = 0;
  // A picture by address or in an archive is fetched once and read from its
  // local copy as a local file is: the same decode and bounds.
  const CLocalPicture local(request->sImagePath);
  // Three outcomes: above 0 the request already has its base, below 0 the load ends as failed
  // without a report from here, and 0 passes the picture on to the ordinary load through the image
  // cache.
  const int reduced = LoadReducedJpegBase(request, local.File(), GetComposeOptions(*request));
  if (reduced != 0) return reduced > 0 ? 1 : 0;
  CImageCache& images = GetImageCache();
  CBitmap* picture = images.LoadLocalPicture(request->sImagePath, local.File());
  const SIZE size = GetBitmapSize(picture);
  if (picture == NULL || size.cx <= 0 || size.cy <= 0) {
    images.FreeImage(&picture);
    ReportImageLoadFailure(request->sImagePath);
    return 0;
  }
  request->nSourceWidth = size.cx;
  request->nSourceHeight = size.cy;
  request->nSourceScale = 1;
  request->bSourceTopDown = 0;
  SafeDeleteObject(&request->hSource);
  // Detach hands the GDI bitmap over to the request. FreeImage then gets a CBitmap that no longer
  // holds the handle; without the Detach, freeing the picture could take the request's source with
  // it.
  request->hSource = (HBITMAP)picture->Detach();
  images.FreeImage(&picture);
  return 1;
}

// With m_reuseBrowser off, the client is discarded before and after the snapshot, so each call
// works with a new one; with it on, the client stays in objSettings for the next call. Destroying
// a client needs OLE initialised on the calling thread.
int RenderHtmlBase(CRenderRequest* request) {
  if (objSettings.m_reuseBrowser == 0 && objSettings.m_pHtmlRenderer != NULL) {
    DestroySnapshotClient(objSettings.m_pHtmlRenderer);
    objSettings.m_pHtmlRenderer = NULL;
  }
  if (objSettings.m_pHtmlRenderer == NULL) objSettings.m_pHtmlRenderer = CreateSnapshotClient();
  int result = 0;
  if (objSettings.m_pHtmlRenderer != NULL) {
    int timedOut = 0;
    result = SnapshotNavigateAndWait(objSettings.m_pHtmlRenderer, request->sImagePath,
                                     (unsigned)objSettings.m_HTMLTimeout * 1000, &timedOut);
    if (result) {
      const CRect desktop = GetDesktopScreenRect();
      request->nSourceWidth = desktop.Width();
      request->nSourceHeight = desktop.Height();
      request->nSourceScale = 1;
      request->bSourceTopDown = 0;
      SnapshotCopy(objSettings.m_pHtmlRenderer, &request->hSource, desktop.Width(),
                   desktop.Height());
      if (timedOut) {
        // A client that timed out is dropped even when reuse is on, so the next page starts with a
        // new one. Clearing the pointer keeps the block below from destroying it a second time.
        DestroySnapshotClient(objSettings.m_pHtmlRenderer);
        objSettings.m_pHtmlRenderer = NULL;
        request->bTimedOut = 1;
      }
    }
  }
  if (objSettings.m_reuseBrowser == 0 && objSettings.m_pHtmlRenderer != NULL) {
    DestroySnapshotClient(objSettings.m_pHtmlRenderer);
    objSettings.m_pHtmlRenderer = NULL;
  }
  // A page that gave no picture is no base: the generation fails cleanly,
  // and the user is told as for a picture that cannot be loaded, unless the
  // page timed out (which has a balloon of its own) or is the template page
  // (whose failure leaves the composed wallpaper standing).
  if (result && request->hSource != NULL) return 1;
  if (!request->bTimedOut && request->sImagePath.CompareNoCase(objSettings.m_templatePagePath) != 0)
    ReportImageLoadFailure(request->sImagePath);
  return 0;
}

// The return value comes from the blank canvas or from ComposeWallpaper, and a non-zero result of
// the template page replaces it. A request must arrive with bTimedOut at 0, because the flag is
// only set in this code and ends the generation when found set.
int GenerateWallpaper(CRenderRequest* request) {
  if (request == NULL) return 0;
  // The exchange returns the old value, so of two threads arriving together just one sees 0 and
  // goes on. From here on, each way out has to put the flag back to 0, or later generations would
  // be refused.
  if (InterlockedExchange(GenerationBusyFlag(), 1) != 0) {
    RequestNoticeTimed(TranslateText("Wallpaper not prepared yet. Please wait"), 3000, 0, -1);
    return 0;
  }
  // Lives until the function returns, so the template stages draw on the same time as the base
  // picture, although they run after the busy flag is released.
  const CFetchBudget budget(GetWebTimeLimitMs());
  request->bResultComposed = 0;
  const BOOL templatesWanted =
      objSettings.m_activeTemplates.GetSize() > 0 && request->bNoTemplates == 0;
  request->bHtmlSource = IsWebPagePath(request->sImagePath) ? 1 : 0;
  CString pageText;
  const int pageState = GetDesktopPageTemplates(pageText);

  // With the blank canvas the picture itself is not wanted: the canvas is
  // the wallpaper (a generation that succeeded).
  int result = 0;
  if (pageState == 2) {
    MakeBlankBase(request);
    result = request->hResult != NULL ? 1 : 0;
  } else if (request->bHtmlSource && objSettings.m_privacyState != 2) {
    // The return values of both loaders are dropped: ComposeWallpaper runs afterwards in either
    // case and sets the result. A web page goes to the image loader instead when m_privacyState is
    // 2.
    RenderHtmlBase(request);
  } else {
    LoadImageBase(request);
  }

  if (request->bTimedOut) {
    ReportTimeOut();
    InterlockedExchange(GenerationBusyFlag(), 0);
    return 0;
  }

  if (pageState != 2) result = ComposeWallpaper(request);

  const CRect desktop = GetDesktopScreenRect();
  // Both sides must be smaller than the desktop: on 1920 x 1080 a result of 800 x 600 is filled
  // up, while 1920 x 600 stays as it is. The target size is changed only when the fill succeeded,
  // so it keeps matching the bitmap.
  if (request->hResult != NULL && request->nTargetWidth < desktop.Width() &&
      request->nTargetHeight < desktop.Height()) {
    if (FillCanvas(&request->hResult, desktop.Width(), desktop.Height(),
                   (int)objSettings.m_tileOrCenter)) {
      request->nTargetWidth = desktop.Width();
      request->nTargetHeight = desktop.Height();
    }
  }

  // Released before the template stages, so that a generation started from within them is not
  // turned away as busy.
  InterlockedExchange(GenerationBusyFlag(), 0);

  if (templatesWanted && objSettings.m_clockSuppressed == 0 && request->hResult != NULL) {
    CString error;
    // A failed save is reported but does not stop the work; the template page is still built.
    if (!SaveBitmapFile(request->hResult, ResolveUserDataPath(kTemplateBackgroundFile), NULL,
                        &error)) {
      RequestNotice(error.IsEmpty() ? CString("Error creating wallpaper") : error);
    }
    // A page that could not be made leaves the composed picture standing.
    const int pageResult = BuildTemplatePage(*request);
    if (pageResult) result = pageResult;
  }
  // bDrawLayers at 1 asks for the layers even when bNoTemplates has switched off the template
  // page. The bitmap is passed by address, and the return value of the generation is not affected.
  if (request->bNoTemplates == 0 || request->bDrawLayers == 1) {
    ComposeTemplateLayers(&request->hResult, (int)objSettings.m_tileOrCenter);
  }
  return result;
}
