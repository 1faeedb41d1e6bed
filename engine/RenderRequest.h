// CRenderRequest: one wallpaper generation. The caller fills the picture,
// its theme, the display mode and the flags; GenerateWallpaper fills the
// bitmaps and sizes. The record owns both bitmaps: a caller that keeps the
// result takes hResult out of the record (or copies it) before the record
// goes.
#include "classlib/Core.h"

#ifndef ENGINE_RENDERREQUEST_H
#define ENGINE_RENDERREQUEST_H

#ifdef _WIN32

class CRenderRequest {
 public:
  // Strings empty, flags and source size 0, no bitmaps, the target size
  // that of the desktop window. Every caller sets nDisplayMode.
  CRenderRequest();
  ~CRenderRequest();

  int nDisplayMode;          // display mode 0 .. 4 (engine/DisplayModes.h)
  CString sTheme;            // title of the picture's theme
  CString sImagePath;        // image file, archive member, HTML page or address
  int nSourceWidth;          // size of the base picture (filled in)
  int nSourceHeight;
  int bDrawLayers;           // template layers even with bNoTemplates
  int bNoTemplates;          // plain: no template page, no layers, no effects
  int bNoPage;               // render the template page file as it stands
  int bPreview;              // a preview: the page is not announced
  int bTimedOut;             // set: the HTML snapshot did not complete in time
  int bWorkArea;             // compose within the work area (no taskbar)
  int bPageRender;           // this request renders the template page
  int bHtmlSource;           // set: the picture is a web page
  HBITMAP hSource;           // the base picture (owned)
  int nSourceScale;          // 1, or 2, 4, 8: hSource holds the picture decoded
                             // at that fraction of nSourceWidth x nSourceHeight
  int bSourceTopDown;        // set: hSource is a 32-bit DIB section made top-down
  int bResultComposed;       // set: hResult is the composed base already (a JPEG
                             // decoded straight onto the canvas; hSource null)
  HBITMAP hResult;           // the generated wallpaper (owned)
  int nTargetWidth;          // canvas size; on return the size of hResult
  int nTargetHeight;

 private:
  CRenderRequest(const CRenderRequest&) = delete;
  CRenderRequest& operator=(const CRenderRequest&) = delete;
};

// The rectangle of the desktop window: its width and height are the
// screen size of the wallpaper.
CRect GetDesktopScreenRect();

#endif  // _WIN32

#endif  // ENGINE_RENDERREQUEST_H
