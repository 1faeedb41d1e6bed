/*
 * Answers the macros' questions from the running Windows system, the user's settings and the theme
 * list. Date and time all come from one moment, either the live clock or one fixed beforehand,
 * while web access is held to the time the fetch budget still grants. The last function is the way
 * in for a render request: it reduces the request to the fields macros may see and starts the
 * expansion.
 */
#include "engine/MacroEnvironmentWin.h"

#include "engine/AppSettings.h"
#include "engine/GenerateWallpaper.h"
#include "engine/RenderRequest.h"
#include "engine/TemplateHost.h"
#include "engine/TemplateMacros.h"
#include "engine/ThemeList.h"
#include "support/BoundedCheck.h"
#include "support/FetchBudget.h"
#include "support/HttpClient.h"
#include "support/OnlineState.h"
#include "support/SystemInfo.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"

namespace {

// Has the plain function form handed to RunCheckWithin; the client is a local, so a check shares
// no state with the environment object.
BOOL HttpConnectionCheck(const char* url) {
  CHttpClient client;
  return client.CheckConnection(url, 1);
}

}  // namespace

CSystemMacroEnvironment::CSystemMacroEnvironment() : m_fixed(FALSE), m_moment() {}

// From here on Now, LocalDate and LocalTime all report this moment, however long the expansion
// takes; nothing in this class returns to the live clock.
void CSystemMacroEnvironment::FixMoment(const SYSTEMTIME& moment) {
  m_moment = moment;
  m_fixed = TRUE;
}

SYSTEMTIME CSystemMacroEnvironment::Moment() const {
  if (m_fixed) return m_moment;
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now;
}

CMacroMoment CSystemMacroEnvironment::Now() {
  const SYSTEMTIME now = Moment();
  CMacroMoment moment = {now.wYear,   now.wMonth,  now.wDay,      now.wHour,
                         now.wMinute, now.wSecond, now.wDayOfWeek};
  return moment;
}

int CSystemMacroEnvironment::Random(int a, int b) { return RandomInRange(a, b); }

int CSystemMacroEnvironment::ScreenWidth() { return GetDesktopScreenRect().Width(); }

int CSystemMacroEnvironment::ScreenHeight() { return GetDesktopScreenRect().Height(); }

COLORREF CSystemMacroEnvironment::Colour(int which) {
  if (which == 1) return (COLORREF)objSettings.m_wallpaperBgiColor;
  if (which == 2) return (COLORREF)objSettings.m_wallpaperTxColor;
  return (COLORREF)objSettings.m_wallpaperBgColor;
}

int CSystemMacroEnvironment::Language() { return *GetApplicationLang(); }

BOOL CSystemMacroEnvironment::IsWindows9x() { return ::IsWindows9x(); }

CString CSystemMacroEnvironment::ProgramFolder() { return CString(GetProgramFolder()); }

CString CSystemMacroEnvironment::UserDataFolder() { return GetUserDataFolder(); }

CString CSystemMacroEnvironment::LocalDate() {
  const SYSTEMTIME now = Moment();
  char text[54] = "";
  // If formatting fails the buffer keeps its initial empty string, so the macro gets empty text.
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, NULL, text, sizeof(text));
  return CString(text);
}

CString CSystemMacroEnvironment::LocalTime() {
  const SYSTEMTIME now = Moment();
  char text[54] = "";
  GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_FORCE24HOURFORMAT, &now, NULL, text, sizeof(text));
  return CString(text);
}

BOOL CSystemMacroEnvironment::ReadMachineValue(const char* key, const char* value, CString& out) {
  HKEY handle = NULL;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return FALSE;
  char data[261] = "";
  // One byte less than the buffer, because registry text may be stored without its closing zero: 5
  // bytes read put the zero at data[5], a full 260 put it at data[260]. A longer value makes the
  // query fail and gives FALSE.
  DWORD size = 260;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(handle, value, NULL, &type, (BYTE*)data, &size);
  RegCloseKey(handle);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return FALSE;
  data[size < 260 ? size : 260] = 0;
  out = data;
  return TRUE;
}

BOOL CSystemMacroEnvironment::FetchUrl(const char* url, CString& out) {
  // A failure text no page can hold tells a failed fetch apart.
  static const char kFailed[] = "\x01" "failed\x01";
  CHttpClient client;
  client.SetFailureText(kFailed);
  // The page is fetched within the time the user allows for pictures and
  // pages from the web ("Max processing time"), and during a wallpaper
  // change within what the change's earlier fetches have left of it.
  client.SetDeadline(CFetchBudget::Limit(GetWebTimeLimitMs()));
  // On failure out is left holding the marker text, so callers must look at the result before
  // using it.
  out = client.FetchText(url);
  return out != kFailed;
}

BOOL CSystemMacroEnvironment::IsOffline() { return IsMachineOffline(); }

BOOL CSystemMacroEnvironment::CheckConnection(const char* url, unsigned limitMs) {
  const DWORD limit = CFetchBudget::Limit(limitMs);
  // With no time left in the budget the connection counts as failed without being tried.
  if (limit == 0) return FALSE;
  return RunCheckWithin(HttpConnectionCheck, url, limit);
}

CString CSystemMacroEnvironment::DrawWallpaper(int direction, BOOL number) {
  CThemeList* themes = objSettings.m_pThemes;
  if (themes == NULL) return CString();
  // The configured cycle must be resolved first, as the list is asked with the setting's own value
  // instead of 2.
  if (direction == 2) direction = (int)objSettings.m_cycleType;
  const int position = themes->ChooseNextImage(direction);
  // A position and an entry index are different numbers: the choice gives a position, while the
  // reference and the image lookup need the entry. A negative value at either step ends in an
  // empty string.
  const int entry = position >= 0 ? themes->GetEntryAtPosition(position) : -1;
  if (entry < 0) return CString();
  if (number) {
    CString reference;
    reference.Format("dk-id://%i", entry);
    return reference;
  }
  CString path, theme;
  int mode = 0;
  themes->GetImageInfo(entry, path, theme, mode);
  return path;
}

CString CSystemMacroEnvironment::ResolveTemplatePath(const char* name) {
  // The leading :: is needed: without it the name would find this member again and recurse without
  // end.
  return ::ResolveTemplatePath(CString(name));
}


IMacroEnvironment& GetDefaultMacroEnvironment() {
  static CSystemMacroEnvironment environment;
  return environment;
}

BOOL ExpandTemplateMacros(CString& text, const CRenderRequest* request) {
  if (request == NULL) return ExpandTemplateMacrosFor(text, NULL);
  CMacroRequest macros;
  macros.theme = request->sTheme;
  macros.imagePath = request->sImagePath;
  macros.width = request->nTargetWidth;
  macros.height = request->nTargetHeight;
  return ExpandTemplateMacrosFor(text, &macros);
}
