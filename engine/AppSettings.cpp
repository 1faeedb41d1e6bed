/*
 * Builds, saves and tears down the program-wide settings object, and passes changes of the desktop
 * animation option on to its module. The constructor fills every option from the key table, then
 * overrides a few and collects templates and clock pages, so the object is usable before any file
 * is read. Text options are shared between threads and are copied or replaced under m_textLock.
 * Shutdown unloads the modules and makes the final save while the fonts, notes and theme store
 * still exist; the destructor calls it first and only then releases the rest.
 */
#include "engine/AppSettings.h"

#include <ole2.h>
#include <shlobj.h>

#include "engine/ClockPages.h"
#include "engine/ConfigKeys.h"
#include "engine/SettingsParts.h"
#include "engine/PluginModules.h"
#include "engine/TemplateHost.h"
#include "support/ShellFolders.h"
#include "support/ShellRequests.h"
#include "support/SystemInfo.h"
#include "support/Translation.h"
#include "support/UserData.h"
#include "support/WaitCursorLock.h"

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be private to this source file.
const char kProgramRegistryKey[] = "SOFTWARE\\Quillbeam\\Dekorama";

CAppSettings objSettings;

namespace {

// The application's own "busy" cursor.
const int kSaveCursorResource = 1070;

// GetProcAddress returns an untyped address, so these signatures must match the module's exports
// exactly. In a 32-bit build a wrong calling convention would unbalance the stack.
typedef int(WINAPI* LivenorChangeStateFn)(int on);
typedef int(WINAPI* LivenorStopFn)();
typedef int(WINAPI* LivenorOptionsFn)(HWND parent);

// Returns NULL both when the module is not loaded and when it lacks the export, so callers test
// the result before calling it.
FARPROC LivenorExport(const char* name) {
  if (!objSettings.m_hLivenor) return NULL;
  return GetProcAddress(objSettings.m_hLivenor, name);
}

}  // namespace

CAppSettings::CAppSettings()
    : m_lifeState(0), m_loaded(0), m_startWithWindows(0), m_firstStart(0),
      m_firstStartLasting(0), m_openDialogCounter(0), m_hotkeyFocusWnd(0),
      m_hotkeyForegroundWnd(0), m_hDedupor(NULL), m_hLivenor(NULL), m_isNT(0),
      m_suppressConfidential(0), m_noMorphing(0), m_morphingOnly(0), m_privacyState(0),
      m_clockSuppressed(0), m_changeAtStart(0), m_nextChangeTime(0), m_lastChangeTime(0),
      m_templatesChanged(0), m_wallpaperNotSet(1), m_foreignChangeCounter(0), m_exitFlag(0),
      m_pThemes(NULL), m_generationBusy(0), m_changeJobCounter(0), m_themesWindowCounter(0),
      m_noteOpacity(50), m_noteFont(NULL), m_noteTitleFont(NULL), m_iconsFont(NULL),
      m_pHtmlRenderer(NULL), m_schedulerEvent(NULL), m_newDayRefresh(0),
      m_configFileState(kConfigFileSound) {
  m_myDocuments[0] = 0;
  m_pThemes = CreateThemeStore();

  m_configPath = ResolveUserDataPath(GetConfigFilePrefix() + GetProgramName() + ".conf");
  // Auto-reset and initially unsignalled: each signal releases one wait and then clears itself.
  m_schedulerEvent = CreateEventA(NULL, FALSE, FALSE, NULL);

  CString osName;
  GetOSVersionName(osName, NULL, &m_isNT);
  m_lastChangeTime = GetTickCount();
  m_startTime = COleDateTime::GetCurrentTime();

  m_programName = GetProgramName();
  m_displayName = m_programName;
  GetSpecialFolderPath(m_myDocuments, CSIDL_PERSONAL);

  // Every option holds its default until the file is read; a few start
  // from other values before loading.
  ApplyDefaults();
  // These assignments must follow ApplyDefaults, which would overwrite them with the values of the
  // key table.
  m_changePeriodically = 1;
  m_changePeriodMin = 30;
  m_autoStretchLim = 100;
  m_loadDirsRecursively = 0;
  m_showPopupsOnTBar = 0;
  m_onExitFromMainWnd = 0;

  m_templatePagePath = GetUserDataFolder() + "wp_template.html";
  LoadTemplateListInto(*this, CString());
  m_clockTitles.RemoveAll();
  m_clockFiles.RemoveAll();
  AddClocksFromFolder(CString(GetProgramFolder()) + "Clocks\\", m_clockTitles, m_clockFiles);

  // The duplicate finder loads its pictures through the program's image
  // cache; without the module it is simply unavailable.
  m_hDedupor = LoadProgramModule("Dedupor.dkm");
  BindModuleImageSource(m_hDedupor, GetModuleImageSource());

  m_lifeState = 1;
}

CAppSettings::~CAppSettings() {
  Shutdown();
  ReleaseOwnedObjects();
}

// Must run after Shutdown, whose final save may still need the notes, themes and icon font. Each
// handle is cleared once released, so a repeated call does not free it twice.
void CAppSettings::ReleaseOwnedObjects() {
  if (m_iconsFont) DeleteObject(m_iconsFont);
  m_iconsFont = NULL;
  ReleaseDesktopNotes(*this);
  DestroyThemeStore(m_pThemes);
  m_pThemes = NULL;
  if (m_schedulerEvent) CloseHandle(m_schedulerEvent);
  m_schedulerEvent = NULL;
}

// Walks the key table and writes through the member pointer that fits each key's kind; a kind
// without a case leaves its member alone. The lock is held for the whole walk, so a ReadText on
// another thread waits until all the defaults are in place.
void CAppSettings::ApplyDefaults() {
  CSingleLock lock(&m_textLock, TRUE);
  int count = 0;
  const CConfigKey* keys = GetConfigKeys(&count);
  for (int i = 0; i < count; ++i) {
    const CConfigKey& key = keys[i];
    switch (key.kind) {
      case kKeyUint:
        this->*key.number = GetConfigDefaultNumber(key, *this);
        break;
      case kKeyInt:
        this->*key.signedNumber = (int)key.defaultNumber;
        break;
      case kKeyText:
        this->*key.text = GetConfigDefaultText(key, *this);
        break;
      case kKeyHotkeys:
        for (int h = 0; h < kActionHotkeyCount; ++h) m_hotkeys[h] = GetDefaultActionHotkey(h);
        break;
      case kKeyTextList:
        (this->*key.list).RemoveAll();
        break;
      default:
        break;
    }
  }
  m_noteOpacity = 50;
}

// The only condition is m_loaded; nothing is compared with the file. Before loading, the members
// hold just defaults, and writing them would replace the user's stored options. The inner block
// ends the wait cursor before the notice is requested.
BOOL CAppSettings::SaveIfChanged() {
  if (!m_loaded) return TRUE;
  BOOL saved = FALSE;
  {
    CWaitCursorLock cursor(NULL, FALSE, kSaveCursorResource);
    saved = SaveSettings();
  }
  if (!saved) {
    RequestNotice(TranslateText("Can not save the settings to") + " " + m_configPath + "!");
  }
  return saved;
}

void CAppSettings::Shutdown() {
  if (m_hLivenor) {
    // The stop function has to be looked up and called before FreeLibrary, which may unmap the
    // code it lives in.
    LivenorStopFn stop = (LivenorStopFn)(void*)GetProcAddress(m_hLivenor, "StopLivenor");
    if (stop) stop();
    FreeLibrary(m_hLivenor);
    m_hLivenor = NULL;
  }
  if (m_hDedupor) {
    FreeLibrary(m_hDedupor);
    m_hDedupor = NULL;
  }
  if (m_pHtmlRenderer) {
    // The renderer's client talks to a thread that hosts OLE controls.
    const HRESULT ole = OleInitialize(NULL);
    DestroySnapshotClient(m_pHtmlRenderer);
    m_pHtmlRenderer = NULL;
    // Only a successful OleInitialize is balanced. S_FALSE, meaning OLE was already initialized on
    // this thread, also counts as success and needs its own OleUninitialize.
    if (SUCCEEDED(ole)) OleUninitialize();
  }
  // The state changes before the save, so the destructor's call after an explicit Shutdown does
  // not write the file again. The save precedes the font deletions below, so SaveSettings still
  // finds live handles.
  if (m_lifeState != -1) {
    m_lifeState = -1;
    SaveIfChanged();
  }
  if (m_noteFont) DeleteObject(m_noteFont);
  m_noteFont = NULL;
  if (m_noteTitleFont) DeleteObject(m_noteTitleFont);
  m_noteTitleFont = NULL;
}

void CAppSettings::ApplyPathSettings() {
  // An empty path makes ResolveWallpaperFilePath compute it again from m_wallpaperSystemFile at
  // the next use.
  WriteText(m_wallpaperFilePath, "");
  AddClocksFromFolder(ReadText(m_HTML_CLOCKSAddPath), m_clockTitles, m_clockFiles);
}

// The result is constructed before the lock's destructor runs, so the copying is finished when
// writers may continue. The option must be a member guarded by m_textLock.
CString CAppSettings::ReadText(const CString& option) const {
  CSingleLock lock(&m_textLock, TRUE);
  return CString(option);
}

void CAppSettings::ReadTextList(const CStringArray& option, CStringArray& out) const {
  CSingleLock lock(&m_textLock, TRUE);
  out.Copy(option);
}

void CAppSettings::WriteText(CString& option, const char* value) {
  CString copy(value ? value : "");  // value may be the option itself
  CSingleLock lock(&m_textLock, TRUE);
  option = copy;
}

// On a desktop named "Work" the result is "Work_", which the constructor puts before the program
// name, giving each desktop its own configuration file.
CString GetConfigFilePrefix() {
  CString name;
  if (IsDefaultDesktop(&name) || name.IsEmpty()) return CString();
  return name + "_";
}

int ApplyDesktopAnimationState() {
  // Holds the last state the module accepted, starting as off, so a first call with the option at
  // 0 never reaches the module. It stays unchanged when the export is unavailable, and a later
  // call tries again.
  static DWORD lastApplied = 0;
  const DWORD wanted = objSettings.m_enableLivenor;
  if (wanted == lastApplied) return 1;
  LivenorChangeStateFn changeState = (LivenorChangeStateFn)(void*)LivenorExport("ChangeState");
  if (!changeState) return 1;
  if (changeState((int)wanted)) {
    lastApplied = wanted;
    return 1;
  }
  const CString text = TranslateText(wanted ? "Can not start Desktop animation"
                                            : "Can not stop Desktop animation") + "!";
  RequestNoticeTitled(TranslateText("Desktop animation error"), text, 0);
  // Going back to the accepted value keeps option and module in step. If switching from 0 to 1
  // fails, the option becomes 0 again and the next call returns at the comparison instead of
  // repeating the notice.
  objSettings.m_enableLivenor = lastApplied;
  return 1;
}

int ShowDesktopAnimationOptions(HWND parent, HWND owner) {
  LivenorOptionsFn options = (LivenorOptionsFn)(void*)LivenorExport("LivenorOptions");
  if (options) options(parent ? parent : owner);
  return 1;
}
