#include "engine/TemplatePage.h"

#include "engine/AppSettings.h"
#include "engine/GenerateWallpaper.h"
#include "engine/SnapshotClient.h"
#include "engine/TemplateMacros.h"
#include "engine/RenderRequest.h"
#include "engine/TemplateHost.h"
#include "engine/TemplateLayers.h"
#include "support/BitmapScale.h"
#include "support/BitmapUtils.h"
#include "support/FileOps.h"
#include "support/Instance.h"
#include "classlib/Registry.h"

const char kTemplatePageHead[] =
    "<html><head><META HTTP-EQUIV='Content-Type' Content='text/html; "
    "$=<TEXTLINE(comm_l$=<LANG>.txt,CODEPAGE=)>'><style>$=<INCLUDE(files\\styles.css)></style>"
    "</head><body SCROLL='no' bgcolor='$=<BGCOLOR>' text='$=<FGCOLOR>' "
    "style='border-style: none;'><table id='BGROUND' border=0 background='$=<WALLPAPER>' "
    "style='position: absolute; left: 0; top: 0; width: $=<INTEXPR($=<SCREEN_X>)>; height: "
    "$=<INTEXPR($=<SCREEN_Y>)>; z-index: -1000;'><tr><td>&nbsp;</td></tr></table>";
const char kTemplatePageTail[] = "</body></html>";

namespace {

// The desktop-page cache: the last gathered Active Desktop text and the
// active clock it was gathered for.
CCriticalSection& PageCacheLock() {
  static CCriticalSection lock;
  return lock;
}
CString& CachedDesktopText() {
  static CString text;
  return text;
}
CString& CachedActiveClock() {
  static CString clock;
  return clock;
}

// Tells other programs where the page is: the registry value, then the
// instance message, sent to one recipient after the other so a listener may
// change the page before it is read back. Best effort.
void AnnounceTemplatePage() {
  CRegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, kProgramRegistryKey) == ERROR_SUCCESS) {
    key.SetStringValue("WPTemplatePath", objSettings.m_templatePagePath);
    key.Close();
  }
  DWORD recipients = BSM_APPLICATIONS;
  BroadcastSystemMessageA(BSF_QUERY | BSF_IGNORECURRENTTASK | BSF_FLUSHDISK | BSF_FORCEIFHUNG,
                          &recipients, RegisterInstanceMessage(NULL), 2, 0);
}

// The page of the active page templates: head, sections, tail; empty when
// no page template is active. With a request the head and every template
// are expanded each by itself, so that each has the expansion budget and
// the inclusion limit of its own.
CString AssembleTemplatePage(const CRenderRequest* request) {
  CStringArray active;
  objSettings.ReadTextList(objSettings.m_activeTemplates, active);
  CString page = kTemplatePageHead;
  if (request != NULL) ExpandTemplateMacros(page, request);
  int sections = 0;
  for (int i = 0; i < active.GetSize(); ++i) {
    CString text;
    if (!ReadTemplateText(GetTemplatePath(active[i] + ".wpt"), &text)) continue;
    if (text.Find("$=<RENDER:") >= 0) continue;
    if (request != NULL && !ExpandTemplateMacros(text, request)) {
      ReportTemplateCutShort(active[i]);
      continue;
    }
    page += "\r\n<!--" + active[i] + " -->\r\n" + text + "\r\n\r\n";
    ++sections;
  }
  if (sections == 0) return CString();
  return page + kTemplatePageTail;
}

// Builds, expands, announces and finishes the page file; FALSE on failure.
// *empty is set when no page template is active.
BOOL WriteTemplatePageFile(CRenderRequest& request, BOOL* empty) {
  CString page = AssembleTemplatePage(&request);
  *empty = page.IsEmpty();
  if (*empty) return FALSE;
  const CString path = objSettings.m_templatePagePath;
  if (!WriteStringToFile(path, page)) return FALSE;
  if (!request.bPreview) AnnounceTemplatePage();
  if (!ReadFileToString(path, page)) return FALSE;
  if (!FinishTemplateText(page, 0)) {
    ReportTemplate("page", "the final pass reached its limits before its end: not shown");
    return FALSE;
  }
  return WriteStringToFile(path, page);
}

}  // namespace

CString JoinTemplatePage() { return AssembleTemplatePage(NULL); }

int BuildTemplatePage(CRenderRequest& request) {
  BOOL built = FALSE;
  if (!request.bNoPage) {
    BOOL empty = FALSE;
    if (!WriteTemplatePageFile(request, &empty)) return empty ? 1 : 0;
    built = TRUE;
  }
  CRenderRequest render;
  render.nDisplayMode = 2;
  render.bNoTemplates = 1;
  render.bPageRender = built ? 1 : 0;
  render.sImagePath = objSettings.m_templatePagePath;
  render.sTheme = request.sTheme;
  render.nSourceWidth = request.nTargetWidth;
  render.nSourceHeight = request.nTargetHeight;
  if (!GenerateWallpaper(&render) || render.hResult == NULL) return 0;
  // The caller's size: a preview keeps its own.
  SIZE target = {request.nTargetWidth, request.nTargetHeight};
  HBITMAP scaled = NULL;
  const int result =
      ScaleBitmap(render.hResult, &scaled, render.nTargetWidth, render.nTargetHeight, &target, 1);
  if (!result || scaled == NULL) {
    SafeDeleteObject(&scaled);
    return 0;
  }
  SafeDeleteObject(&request.hResult);
  request.hResult = scaled;
  return result;
}

int GetDesktopPageTemplates(CString& text) {
  const CString clock = objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS);
  CSingleLock lock(&PageCacheLock(), TRUE);
  if (clock != CachedActiveClock()) {
    MarkTemplatesChanged();
    CachedActiveClock() = clock;
  }
  if (InterlockedExchange(reinterpret_cast<LONG volatile*>(&objSettings.m_templatesChanged), 0)) {
    CString gathered;
    RenderTemplateLayer(NULL, NULL, &gathered);
    CachedDesktopText() = gathered;
  }
  text = CachedDesktopText();
  const BOOL needed = (!clock.IsEmpty() && objSettings.m_clockSuppressed == 0) || !text.IsEmpty();
  if (!needed) return 0;
  return text.Find("$=<_SYS:RENDER-TO-NONE>") >= 0 ? 2 : 1;
}
