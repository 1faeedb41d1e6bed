#include "engine/TemplateLayers.h"

#include "engine/AppSettings.h"
#include "engine/TemplateMacros.h"
#include "engine/RenderRequest.h"
#include "engine/TemplateHeader.h"
#include "engine/TemplateHost.h"
#include "engine/TrayWindowLink.h"
#include "engine/ZoneTables.h"
#include "support/BitmapCanvas.h"
#include "support/BitmapUtils.h"
#include "support/HostServices.h"
#include "support/OnlineState.h"

namespace {

typedef int(WINAPI* RenderScriptFn)(HBITMAP* canvas, const char* script, IHostServices* host);
typedef int(WINAPI* ChangeBackgroundFn)(HBITMAP* wallpaper, COLORREF* key);

// Lowers the thread to idle priority for the pass and puts the earlier
// priority back on every way out.
class CIdlePriorityScope {
 public:
  explicit CIdlePriorityScope(BOOL lower)
      : m_lowered(lower), m_previous(GetThreadPriority(GetCurrentThread())) {
    if (m_lowered) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
  }
  ~CIdlePriorityScope() {
    if (m_lowered) {
      const int restore = m_previous == THREAD_PRIORITY_ERROR_RETURN ? THREAD_PRIORITY_NORMAL
                                                                     : m_previous;
      SetThreadPriority(GetCurrentThread(), restore);
    }
  }

 private:
  BOOL m_lowered;
  int m_previous;
};

CTemplateFilters CurrentFilters() {
  CTemplateFilters filters;
  filters.privacyState = objSettings.m_privacyState;
  filters.suppressConfidential = objSettings.m_suppressConfidential;
  filters.noMorphing = objSettings.m_noMorphing;
  filters.morphingOnly = objSettings.m_morphingOnly;
  return filters;
}

void DrawWithModule(HMODULE module, HBITMAP* bitmap, const CString& text) {
  RenderScriptFn render = (RenderScriptFn)(void*)GetProcAddress(module, "RenderScript");
  if (render != NULL) render(bitmap, text, GetTrayHostServices());
}

// One active template of the pass.
void RenderOneTemplate(const CString& name, const char* layer, HBITMAP* bitmap, CString* page) {
  CString config, fileText;
  ReadTemplateParts(GetTemplatePath(name + ".wpt"), &config, &fileText);
  CString text = config + fileText;
  text.TrimLeft();
  if (text.Find("REFRESH-ON-NEW-DAY") >= 0) objSettings.m_newDayRefresh = 1;
  if (IsTemplateFilteredOut(text, CurrentFilters())) return;
  // What is rendered, and by which module, is the template file's own
  // header: a per-user configuration cannot name a module.
  CTemplateRenderInfo info;
  ReadTemplateRenderInfo(fileText, info);
  if (!info.hasRenderer) return;
  if (fileText.Find("LO!") < 0) return;
  if (layer != NULL && info.layer.CompareNoCase(layer) != 0) return;
  if (info.online.CompareNoCase("DONTCARE") != 0 && IsMachineOffline()) return;
  const BOOL desktopPage = info.module == kActiveDesktopModule;
  if (desktopPage ? page == NULL : bitmap == NULL) return;
  HMODULE module = NULL;
  if (!desktopPage) {
    module = LoadTemplateModule(info.module);
    if (module == NULL) return;
  }
  // A template cut short by the expansion's limits is drawn not at all
  // rather than with its tags half replaced.
  if (!ExpandTemplateMacros(text, NULL) || !FinishTemplateText(text, 1)) {
    ReportTemplateCutShort(name);
    if (module != NULL) FreeLibrary(module);
    return;
  }
  if (desktopPage) {
    *page += text;
    return;
  }
  DrawWithModule(module, bitmap, text);
  FreeLibrary(module);
}

// The desktop animation takes the background layers as its picture; the
// wallpaper then shows its colour key, so only "fg" stays over it.
void ApplyDesktopAnimation(HBITMAP* bitmap) {
  if (objSettings.m_hLivenor == NULL || objSettings.m_showLivenor == 0) return;
  ApplyDesktopAnimationState();
  if (objSettings.m_enableLivenor == 0) return;
  ChangeBackgroundFn change =
      (ChangeBackgroundFn)(void*)GetProcAddress(objSettings.m_hLivenor, "ChangeBackground");
  if (change == NULL) {
    objSettings.m_enableLivenor = 0;
    return;
  }
  COLORREF key = 0;
  if (change(bitmap, &key) == 0) return;
  const SIZE size = GetBitmapHandleSize(*bitmap);
  HDC dc = CreateCompatibleDC(NULL);
  if (dc == NULL) return;
  HGDIOBJ previous = SelectObject(dc, *bitmap);
  HBRUSH brush = CreateSolidBrush(key);
  RECT all = {0, 0, size.cx, size.cy};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, previous);
  DeleteDC(dc);
}

}  // namespace

int RenderTemplateLayer(const char* layer, HBITMAP* bitmap, CString* page) {
  objSettings.m_newDayRefresh = 0;
  // A copy: the main thread may toggle templates while the pass runs.
  CStringArray active;
  objSettings.ReadTextList(objSettings.m_activeTemplates, active);
  for (int i = 0; i < active.GetSize(); ++i) RenderOneTemplate(active[i], layer, bitmap, page);
  return 1;
}

int ComposeTemplateLayers(HBITMAP* bitmap, int fillKind) {
  if (objSettings.m_privacyState == 2 || bitmap == NULL || *bitmap == NULL) return 1;
  CIdlePriorityScope priority(objSettings.m_changeInLowP != 0);
  const CRect desktop = GetDesktopScreenRect();
  const SIZE size = GetBitmapHandleSize(*bitmap);
  if (size.cx < desktop.Width() && size.cy < desktop.Height()) {
    FillCanvas(bitmap, desktop.Width(), desktop.Height(), fillKind);
  }
  ClearZoneTables();
  static const char* const kBackgroundLayers[] = {"bg", "bg-1", "bg-2", "bg-3"};
  for (int i = 0; i < 4; ++i) RenderTemplateLayer(kBackgroundLayers[i], bitmap, NULL);
  ApplyDesktopAnimation(bitmap);
  RenderTemplateLayer("fg", bitmap, NULL);
  return 1;
}
