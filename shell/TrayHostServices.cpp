// The tray window's host services: what renderers and template extensions
// may ask of the program. They run on the caller's thread.
#include "engine/AppSettings.h"
#include "engine/GenerateWallpaper.h"
#include "engine/RenderRequest.h"
#include "engine/ThemeList.h"
#include "engine/WallpaperEntry.h"
#include "engine/ZoneTables.h"
#include "shell/TrayWindow.h"
#include "support/BitmapScale.h"

namespace {

const UINT kBalloonMs = 9000;

// Raises a counter of the settings for the life of a render.
class CCounterRaise {
 public:
  CCounterRaise(LONG* counter, bool raise) : m_counter(raise ? counter : NULL) {
    if (m_counter != NULL) InterlockedIncrement(m_counter);
  }
  ~CCounterRaise() {
    if (m_counter != NULL) InterlockedDecrement(m_counter);
  }
  CCounterRaise(const CCounterRaise&) = delete;
  CCounterRaise& operator=(const CCounterRaise&) = delete;

 private:
  LONG* m_counter;
};

// The picture of an image entry; empty for a theme, an empty slot or an
// index outside the store.
CString ImagePathOf(CThemeList* themes, int index, CString& themeTitle, int& mode) {
  CString path;
  const CWallpaperEntry* entry = themes != NULL ? themes->GetEntry(index) : NULL;
  if (entry == NULL || !entry->IsImage()) return path;
  themes->GetImageInfo(index, path, themeTitle, mode);
  return path;
}

}  // namespace

CString CTrayWindow::GetPicturePath(int direction) {
  CString path;
  CThemeList* themes = objSettings.m_pThemes;
  if (themes == NULL) return path;
  const int position = themes->ChooseNextImage(direction);
  if (position < 0 || position >= themes->GetImageCount()) return path;
  // Stepping keeps its place as a wallpaper change does, so that the next
  // call goes on from here (a random draw keeps its own cycle).
  if (direction != 0) objSettings.m_lastWallpaperNumber = (DWORD)position;
  CString themeTitle;
  int mode = 0;
  themes->GetImageInfo(themes->GetEntryAtPosition(position), path, themeTitle, mode);
  return path;
}

int CTrayWindow::AddZone(const RECT* rect, const char* action) {
  if (rect != NULL && action != NULL) AddZoneToTables(rect, action);
  return 1;
}

int CTrayWindow::ShowBalloon(const char* text, const char* title) {
  ShowTrayBalloon(title, text, 0, kBalloonMs);
  return 1;
}

int CTrayWindow::DrawPicture(int index, HBITMAP* result, int width, int height,
                             int withTemplates) {
  if (result == NULL || width <= 0 || height <= 0) return 1;
  CSingleLock generation(&objSettings.m_generationLock, TRUE);
  CString themeTitle;
  int mode = 0;
  const CString path = ImagePathOf(objSettings.m_pThemes, index, themeTitle, mode);
  if (path.IsEmpty()) return 1;

  CRenderRequest request;
  request.sImagePath = path;
  request.sTheme = themeTitle;
  request.nDisplayMode = mode;
  request.bNoTemplates = !(withTemplates && objSettings.m_scrEffect != 0);
  request.nTargetWidth = width;
  request.nTargetHeight = height;
  CCounterRaise nesting(&objSettings.m_suppressConfidential, true);
  CCounterRaise screensaver(&objSettings.m_morphingOnly, objSettings.m_scrEffect == 1);
  GenerateWallpaper(&request);
  if (request.hResult == NULL) return 1;

  // The caller's earlier bitmap is left to the caller.
  HBITMAP scaled = NULL;
  const SIZE target = {width, height};
  ScaleBitmap(request.hResult, &scaled, request.nTargetWidth, request.nTargetHeight, &target, 1);
  if (scaled != NULL) *result = scaled;
  return 1;
}
