// The preview of the themes window: the selected image, or the wallpaper
// the program would make from it, drawn in box 1142 with a line of
// information below. Pictures are made on a loader thread; every request
// counts a generation, and a request that is no longer the newest gives
// up, so fast scrolling loads only the row reached last.
#include "themes/ThemesDialog.h"

#include <shellapi.h>

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/GenerateWallpaper.h"
#include "engine/RenderRequest.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/BitmapScale.h"
#include "support/FileOps.h"
#include "support/FitRect.h"
#include "support/ImageCache.h"
#include "support/ImageFileSize.h"
#include "support/Paths.h"
#include "support/ReentryGuard.h"
#include "support/TextBox.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"

IMPLEMENT_DYNAMIC(CWPPreview, CButton)

void CWPPreview::DrawItem(LPDRAWITEMSTRUCT item) {
  if (m_window != NULL) m_window->DrawPreview(item);
}

namespace {

// Every request raises the generation; the newest one wins.
volatile LONG g_previewGeneration = 0;
// Set by the "Show Preview" box: its request skips the delay.
volatile LONG g_skipPreviewDelay = 0;
// One load at a time; a request that finds one running leaves a mark, and
// whoever holds the load next loads again for it.
LONG g_previewBusy = 0;
volatile LONG g_previewPending = 0;
// One viewer start at a time.
LONG g_viewerBusy = 0;

// The cache key of the preview's own load, so that an entry other code
// cached under the image's path is not dropped with it.
const char kPreviewCacheKey[] = "ThemesPreview";

CSize BitmapSize(HBITMAP bitmap) {
  BITMAP info = {};
  if (bitmap == NULL || ::GetObjectA(bitmap, sizeof(info), &info) == 0) return CSize(0, 0);
  return CSize(info.bmWidth, info.bmHeight);
}

// Draws picture fitted proportionally into rect; 1 when drawn.
int DrawFitted(HDC dc, HBITMAP picture, const RECT& rect) {
  const CSize size = BitmapSize(picture);
  if (size.cx <= 0 || size.cy <= 0) return 0;
  RECT target = rect;
  FitRectProportional(target, size.cx, size.cy);
  HDC source = ::CreateCompatibleDC(dc);
  if (source == NULL) return 0;
  HGDIOBJ old = ::SelectObject(source, picture);
  ::SetStretchBltMode(dc, COLORONCOLOR);
  const BOOL drawn = ::StretchBlt(dc, target.left, target.top, target.right - target.left,
                                  target.bottom - target.top, source, 0, 0, size.cx, size.cy,
                                  SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteDC(source);
  return drawn ? 1 : 0;
}

void FillRectColour(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
}

CString FileNameOf(const CString& path) {
  const int slash = path.ReverseFind('\\');
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

CString ExtensionOf(const CString& path) {
  const int dot = path.ReverseFind('.');
  if (dot < 0) return CString();
  CString extension = path.Mid(dot + 1);
  extension.MakeUpper();
  return extension;
}

}  // namespace

void CThemesDialog::InitPreview() {
  m_previewBox.m_window = this;
  m_previewBox.SubclassDlgItem(IDC_PREVIEW, this);
  // Double-clicks on the box reach the window as BN_DOUBLECLICKED.
  m_previewBox.ModifyStyle(0, BS_NOTIFY);
}

void CThemesDialog::OnSelectionChanged() {
  RefreshCurrentEntry();
  if (iCurrentEntry < 0) return;
  ShowThemeControls(iCurrentEntry);
  CThemeList* store = objSettings.m_pThemes;
  CWallpaperEntry* entry = store != NULL ? store->GetEntry(iCurrentEntry) : NULL;
  if (entry == NULL || !entry->IsImage()) return;
  {
    CSingleLock lock(&m_previewLock, TRUE);
    if (entry->m_sName == m_shownPath) return;
  }
  if (::IsDlgButtonChecked(m_hWnd, IDC_PREVIEW_CHECK) == BST_CHECKED) {
    StartPreviewLoader();
    return;
  }
  {
    CSingleLock lock(&m_previewLock, TRUE);
    m_shownPath = entry->m_sName;
  }
  m_previewBox.Invalidate(FALSE);
}

void CThemesDialog::OnShowPreviewClicked() {
  InterlockedExchange(&g_skipPreviewDelay, 1);
  StartPreviewLoader();
}

void CThemesDialog::StartPreviewLoader() {
  StartWorkerThread(PreviewLoaderThread, this);
}

unsigned __stdcall CThemesDialog::PreviewLoaderThread(void* param) {
  CThemesDialog* window = (CThemesDialog*)param;
  const LONG mine = InterlockedIncrement(&g_previewGeneration);
  const BOOL skipDelay = InterlockedExchange(&g_skipPreviewDelay, 0) != 0;
  if (!skipDelay && objSettings.m_previewDelay) ::Sleep(objSettings.m_previewDelayMs);
  unsigned result = 0;
  if (g_previewGeneration == mine) {
    // The mark first, then the try: either this request gets the load or
    // the one holding it sees the mark when it ends and loads again, so
    // the box never keeps an older selection.
    InterlockedExchange(&g_previewPending, 1);
    int again = 0;
    while (InterlockedCompareExchange(&g_previewBusy, 1, 0) == 0) {
      InterlockedExchange(&g_previewPending, 0);
      result = (unsigned)window->LoadPreviewPicture(again);
      InterlockedExchange(&g_previewBusy, 0);
      if (g_previewPending == 0) break;
      again = 1;
    }
  }
  window->Release();
  return result;
}

int CThemesDialog::LoadPreviewPicture(int again) {
  if (IsGone() || iCurrentEntry < 0) return 0;
  // What the load needs is read under the window's lock, which is let go
  // before the load: a wallpaper preview takes the generation lock, and
  // that lock is always taken before the window's (the list import holds
  // it while it adds).
  CString path, themeTitle;
  int themeMode = 0;
  SIZE boxSize = {0, 0};
  {
    CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
    if (IsGone()) return 0;
    CThemeList* store = objSettings.m_pThemes;
    int themeIndex = iCurrentEntry;
    CWallpaperEntry* entry = store != NULL ? store->GetEntry(themeIndex) : NULL;
    CWallpaperEntry* theme = store != NULL ? store->GetThemeOfEntry(themeIndex) : NULL;
    if (entry == NULL || !entry->IsImage() || theme == NULL) return 0;
    path = entry->m_sName;
    themeTitle = theme->m_sName;
    themeMode = theme->m_nDisplayMode;
    if (again) {
      // A request that came while the load ran: nothing to do when it
      // asked for the picture just made.
      CSingleLock hold(&m_previewLock, TRUE);
      if (m_previewPicture != NULL && m_shownPath == path) return 1;
    }
    RECT box = {};
    ::GetWindowRect(m_previewBox.m_hWnd, &box);
    boxSize.cx = box.right - box.left;
    boxSize.cy = box.bottom - box.top;
    CSingleLock hold(&m_previewLock, TRUE);
    sPreviewFile = path;
    m_shownPath = path;
    m_sourceWidth = m_sourceHeight = 0;
    if (m_previewPicture != NULL) ::DeleteObject(m_previewPicture);
    m_previewPicture = NULL;
  }
  InterlockedIncrement(&m_previewLoading);
  HBITMAP picture = NULL;
  int width = 0, height = 0;
  const DWORD quality = objSettings.m_previewQuality;
  if (quality == 1 || quality == 2) {
    ::InvalidateRect(m_previewBox.m_hWnd, NULL, FALSE);
    CSingleLock generation(&objSettings.m_generationLock, TRUE);
    CRenderRequest request;
    request.bPreview = 1;
    request.sTheme = themeTitle;
    request.sImagePath = path;
    request.bNoTemplates = quality != 2;
    CStringArray active;
    objSettings.ReadTextList(objSettings.m_activeTemplates, active);
    request.nDisplayMode =
        (request.bNoTemplates || active.GetSize() == 0) ? 2 : themeMode;
    if (GenerateWallpaper(&request) && request.hResult != NULL) {
      const CSize size = BitmapSize(request.hResult);
      ScaleBitmap(request.hResult, &picture, size.cx, size.cy, &boxSize, 1);
      width = request.nSourceWidth;
      height = request.nSourceHeight;
    }
  } else {
    CImageCache& cache = GetImageCache();
    CBitmap* image = cache.LoadFileImage(path, 0, 0, kPreviewCacheKey);
    if (image != NULL) {
      const CSize size = BitmapSize((HBITMAP)image->m_hObject);
      RECT fit = {0, 0, boxSize.cx, boxSize.cy};
      FitRectProportional(fit, size.cx, size.cy);
      const SIZE fitSize = {fit.right - fit.left, fit.bottom - fit.top};
      ScaleBitmap((HBITMAP)image->m_hObject, &picture, size.cx, size.cy, &fitSize, 0);
      width = size.cx;
      height = size.cy;
      cache.RemoveImage(kPreviewCacheKey);
    } else {
      ReportImageLoadFailure(path);
    }
  }
  {
    CSingleLock hold(&m_previewLock, TRUE);
    if (m_previewPicture != NULL) ::DeleteObject(m_previewPicture);
    m_previewPicture = picture;
    if (picture != NULL) {
      m_sourceWidth = width;
      m_sourceHeight = height;
    }
  }
  InterlockedDecrement(&m_previewLoading);
  if (!IsGone() && ::IsWindow(m_previewBox.m_hWnd)) ::InvalidateRect(m_previewBox.m_hWnd, NULL, FALSE);
  return picture != NULL ? 1 : 0;
}

void CThemesDialog::DrawPreview(const DRAWITEMSTRUCT* item) {
  HDC dc = item->hDC;
  const RECT client = item->rcItem;
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  CString shown, previewFile;
  int sourceWidth = 0, sourceHeight = 0;
  CString info = " ";
  CString caption = TranslateText("Preview");
  CString extension;
  long size = 0;
  int drawn = 0;
  BOOL sizeAppended = FALSE;
  {
    CSingleLock hold(&m_previewLock, TRUE);
    shown = m_shownPath;
    previewFile = sPreviewFile;
    sourceWidth = m_sourceWidth;
    sourceHeight = m_sourceHeight;
    if (!shown.IsEmpty()) {
      size = GetFileLength(shown);
      caption = FileNameOf(shown);
      extension = ExtensionOf(shown);
    }
    if (::IsDlgButtonChecked(m_hWnd, IDC_PREVIEW_CHECK) == BST_CHECKED) {
      if (m_previewPicture != NULL) {
        FillRectColour(dc, client, (COLORREF)objSettings.m_wallpaperBgColor);
        drawn = DrawFitted(dc, m_previewPicture, client);
        if (sourceWidth > 0 && sourceHeight > 0) {
          info += FormatString("%i:%i", sourceWidth, sourceHeight);
          info = ShortenForDisplay(info, 60, 0);
          sizeAppended = TRUE;
        }
      } else if (objSettings.m_generationBusy) {
        drawn = -1;
      }
    }
  }
  const BOOL webPage = IsWebPagePath(shown);
  if (!sizeAppended && !webPage && !shown.IsEmpty()) {
    int fileWidth = 0, fileHeight = 0;
    if (GetImageFileSize(shown, &fileWidth, &fileHeight)) {
      info += FormatString("%i:%i", fileWidth, fileHeight);
    }
  }
  if (drawn != 1) FillRectColour(dc, client, RGB(120, 120, 120));
  if (drawn == 0) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, client.left + 2, client.top + 2, NULL);
    ::LineTo(dc, client.left + width - 2, client.top + height - 2);
    ::MoveToEx(dc, client.left + 2, client.top + height - 2, NULL);
    ::LineTo(dc, client.left + width - 2, client.top + 2);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  }
  HBRUSH frame = (HBRUSH)::GetStockObject(BLACK_BRUSH);
  ::FrameRect(dc, &client, frame);
  if (!extension.IsEmpty()) {
    info.TrimRight();
    info += info.IsEmpty() ? " " : "; ";
    info += extension;
  }
  if (size > 0) {
    info.TrimRight();
    info += info.IsEmpty() ? " " : "; ";
    info += TranslateText("Size") + ": " + FormatFileSize((DWORD)size, 0);
  }
  if (drawn == -1 || m_previewLoading > 0) {
    CString wait;
    if (!previewFile.IsEmpty()) {
      wait = TranslateText("Loading file") + " \r\n " + previewFile + " ";
    } else {
      wait = TranslateText("Wait, please") + "...";
    }
    RECT textRect = client;
    ::InflateRect(&textRect, -5, -5);
    DrawTextBox(dc, (const char*)wait, &textRect, NULL, RGB(255, 255, 255), RGB(0, 0, 0),
                kTextBoxShadow | kTextBoxThirdShadow | kTextBoxCentre | kTextBoxVCentre,
                DT_PATH_ELLIPSIS, 0);
  }
  info.TrimLeft();
  if (!info.IsEmpty() && !webPage) {
    SetDlgItemText(IDC_PREVIEW_INFO, " " + info);
  } else {
    SetDlgItemText(IDC_PREVIEW_INFO, TranslateText("Choose an image from the list"));
  }
  SetDlgItemText(IDC_PREVIEW_CHECK, caption);
}

int CThemesDialog::OpenPreviewedImage(const char* path) {
  CReentryGuard guard(&g_viewerBusy, kReentryTryEnter);
  if (!guard.IsEntered()) return 0;
  if (path == NULL || *path == 0 || IsWebPagePath(path) || !CheckPathExists(path)) return 0;
  const HINSTANCE started = ::ShellExecuteA(m_hWnd, "open", path, NULL, NULL, SW_SHOWNORMAL);
  if ((INT_PTR)started > 32) return 1;
  ShowInfo(TranslateText("Associated viewer not found") + "!");
  return 0;
}
