#include "engine/DesktopPage.h"

#include <wininet.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "engine/ActiveDesktop.h"
#include "engine/AppSettings.h"
#include "engine/SnapshotClient.h"
#include "engine/TemplateHost.h"
#include "engine/TemplateMacros.h"
#include "engine/TemplatePage.h"
#include "engine/TrayWindowLink.h"
#include "support/ComClass.h"
#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/ShellRequests.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"

const char kDesktopPageFile[] = "Dekorama-Wallpaper.html";

namespace {

const char kFlashPlayerClass[] = "D27CDB6E-AE6D-11cf-96B8-444553540000";

BOOL FileExists(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring Wide(const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide((size_t)length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
  wide.resize((size_t)length - 1);
  return wide;
}

// Builds the desktop page for the clock (or none) and the Active Desktop
// template text, and writes it. The page file's path, or empty when it
// could not be written.
CString WriteDesktopPage(const char* bitmapPath, int clock, const CString& text) {
  CString pagePath = GetUserDataFolder() + kDesktopPageFile;
  CString page;
  if (clock != -1) {
    CStringArray files;
    objSettings.ReadTextList(objSettings.m_clockFiles, files);
    if (clock < files.GetSize()) {
      pagePath = GetFolderOfPath(files[clock]) + kDesktopPageFile;
      ReadTemplateText(files[clock], &page);
    }
  }
  objSettings.WriteText(objSettings.m_clocksDir, pagePath);
  page.Replace("<body", "<BODY");
  page.Replace("</body", "</BODY");
  if (page.IsEmpty()) {
    page = "<HTML><BODY bgcolor='$=<BGCOLOR>' text='$=<FGCOLOR>'></BODY></HTML>";
    ExpandBasicMacros(page, 0);
  }
  const CString attributes = GetTextBetween("<BODY", ">", page);
  ExpandTemplateMacros(page, NULL);
  page.Replace("</BODY", text + "</BODY");
  CString background;
  ApplyDesktopPageTags(page, bitmapPath, background);
  CString body;
  body.Format(
      "<BODY SCROLL='no' bgcolor='$=<BGCOLOR>' text='$=<FGCOLOR>' style='border-style: none;' "
      "background='%s'>",
      (const char*)EscapeHtmlAttribute(background));
  page.Replace("<BODY" + attributes + ">", body);
  ExpandBasicMacros(page, 0);
  FinishTemplateText(page, 0);
  if (!WriteStringToFile(pagePath, page)) return CString();
  return pagePath;
}

// The Active Desktop steps: switched on when it is off, the page written
// when one is needed, the wallpaper set. 1 when every step succeeded.
int ShowThroughActiveDesktop(IActiveDesktopLink& desktop, int activeDesktopOn,
                             const char* bitmapPath, const CString& text) {
  if (!activeDesktopOn) {
    if (FAILED(desktop.SetDesktopItemOptions(TRUE, TRUE))) return 0;
    if (FAILED(desktop.ApplyChanges(AD_APPLY_ALL))) return 0;
    if (objSettings.m_makeDesktopIconsTrans == 2) {
      RequestNoticeOnce(
          TranslateText("Warning: Transparent icons with Active Desktop enabled can cause\n"
                        "serious CPU hit on some systems. If this is happening\non your "
                        "computer, please consider to disable desktop icons transparency"),
          "Dekorama", reinterpret_cast<int*>(&objSettings.m_reportraHit), 13000);
    }
  }
  CString path = bitmapPath;
  const int clock = GetSelectedClockIndex();
  if (clock != -1 || !text.IsEmpty()) {
    path = WriteDesktopPage(bitmapPath, clock, text);
    if (path.IsEmpty()) return 0;
  }
  const DWORD style = objSettings.m_tileOrCenter != 0 ? WPSTYLE_TILE : WPSTYLE_CENTER;
  if (FAILED(desktop.SetWallpaperOptions(style))) return 0;
  if (FAILED(desktop.SetWallpaper(Wide(path).c_str()))) return 0;
  if (FAILED(desktop.ApplyChanges(AD_APPLY_ALL))) return 0;
  return 1;
}

// Set while the desktop page is being skipped and the user was told so;
// cleared once Active Desktop works again.
int g_pageSkipReported = 0;

// Active Desktop could not show the page: the bitmap is shown by the
// system call as for a plain picture, and the user hears of the skipped
// page once. 1 when the bitmap was set.
int ShowBitmapWithoutPage(IDesktopShell& shell, const char* bitmapPath) {
  // The system accepts a missing file without a word: look first.
  if (!bitmapPath || !FileExists(bitmapPath) || !shell.SetSystemWallpaper(bitmapPath)) return 0;
  if (!g_pageSkipReported) {
    g_pageSkipReported = 1;
    RequestNotice(TranslateText("Active Desktop can not be used: the wallpaper is shown without "
                                "the desktop clock and the Active Desktop templates"));
  }
  return 1;
}

}  // namespace

CString EscapeHtmlAttribute(const char* text) {
  CString escaped;
  for (const char* c = text ? text : ""; *c; ++c) {
    switch (*c) {
      case '&': escaped += "&amp;"; break;
      case '\'': escaped += "&#39;"; break;
      case '"': escaped += "&quot;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += *c; break;
    }
  }
  return escaped;
}

int SetActiveDesktopPage(const char* bitmapPath) {
  CComThreadScope com;
  int done = 0;
  CString text;
  IDesktopShell& shell = GetDesktopShell();
  const int activeDesktopOn = IsActiveDesktopEnabled();
  const int need = GetDesktopPageTemplates(text);
  if (need == 0) {
    if (activeDesktopOn) EnableActiveDesktop(0);
    // The system accepts a missing file without a word: look first.
    if (bitmapPath && FileExists(bitmapPath) && shell.SetSystemWallpaper(bitmapPath)) done = 1;
  } else {
    std::unique_ptr<IActiveDesktopLink> desktop(shell.OpenActiveDesktop());
    if (desktop) done = ShowThroughActiveDesktop(*desktop, activeDesktopOn, bitmapPath, text);
    if (done) {
      g_pageSkipReported = 0;
    } else {
      desktop.reset();
      done = ShowBitmapWithoutPage(shell, bitmapPath);
    }
  }
  if (done) {
    objSettings.m_wallpaperNotSet = 0;
    objSettings.m_foreignChangeCounter = 0;
  }
  ApplyTrayDesktopIconSettings();
  return done;
}

int GetSelectedClockIndex() {
  const CString chosen = objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS);
  CStringArray titles;
  objSettings.ReadTextList(objSettings.m_clockTitles, titles);
  if (chosen == TranslateText("Random clock")) {
    return titles.GetSize() > 0 ? RandomInRange(0, (int)titles.GetSize() - 1) : -1;
  }
  for (int i = 0; i < titles.GetSize(); ++i) {
    if (titles[i] == chosen) return i;
  }
  return -1;
}

void IsFlashInstalled() {
  if (objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS).IsEmpty()) return;
  if (IsComClassRegistered(kFlashPlayerClass)) return;
  RequestNoticeOwned(
      TranslateText("To use active clocks you must have Macromedia Flash Player",
                    "To use desktop clocks you must have Macromedia Flash Player 6.\n"
                    "You can download it from http://www.macromedia.com/go/getflashplayer"),
      TranslateText("Dekorama: Flash player not found"), NULL);
}
