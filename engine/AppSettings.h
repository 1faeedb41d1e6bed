// CAppSettings: the program's one settings object, objSettings. Every option
// of the program is a plain member of it, read from and written to the
// configuration file by the object itself (engine/ConfigFile.cpp, driven by
// the key table of engine/ConfigKeys.h). It also holds the run-time state
// that several parts of the program share (flags, counters, module handles,
// locks) and the collections the engine owns: the theme store, the template
// and clock lists, the active-zone tables, the notes and their skins.
//
// Option members are named after their configuration key: "m_" followed by
// the key without its "uint-" or "dkrm-" prefix ("dkrm-changePeriodMin" is
// m_changePeriodMin). Numbered keys and fonts are the exceptions: the six
// "uint-hotkey%i" are m_hotkeys, "dkrm-HTML_WPT%lu" is m_activeTemplates,
// "dkrm-custIcon%lu", "dkrm-custFont%lu" and "dkrm-custBg%lu" are
// m_custIcons, m_custFonts and m_custBgs, and the three font descriptions
// become m_iconsFont, m_noteFont and m_noteTitleFont.
//
// Numbers and flags are whole 32-bit values read and written from any
// thread. Text options are strings: a thread other than the main one reads
// them only through ReadText / ReadTextList, and every writer changes them
// through WriteText or under m_textLock, so no string is read while another
// thread replaces it.
#ifndef ENGINE_APPSETTINGS_H
#define ENGINE_APPSETTINGS_H

#include "classlib/Core.h"

#include "support/Hotkey.h"

class CXmlStore;
class CThemeList;       // the theme store (engine/ThemeList.h)
class CSnapshotClient;  // the off-screen HTML renderer's client
class CDesktopNote;     // one desktop note (the notes code)
class CNoteSkin;        // one note skin (the notes code)
class CWnd;

// The registry key of the program under HKEY_CURRENT_USER.
extern const char kProgramRegistryKey[];

// Number of the action hotkeys: change wallpaper, list of images, next,
// previous, new desktop note, hide or show the desktop icons.
enum { kActionHotkeyCount = 6 };

// Slots of the template tray items: one per template.
enum { kTemplateSlotCount = 100 };

// What became of a configuration file that exists but could not be read.
enum ConfigFileState {
  kConfigFileSound = 0,     // read normally, or missing (first start)
  kConfigFileKeptAside = 1, // unreadable; copied to its name + ".bad"
  kConfigFileNotKept = 2    // unreadable and the copy failed: not overwritten
};

class CAppSettings {
 public:
  CAppSettings();
  virtual ~CAppSettings();

  // Reads the configuration file, writes the start-up registry values and
  // loads what rides with the settings (notes, zones, additional clocks).
  void LoadSettings();
  // Writes the whole configuration file and the active zones. FALSE when
  // the file could not be written (or an unreadable earlier file could not
  // be kept aside first); the next save tries again.
  BOOL SaveSettings();
  // Saves under the wait cursor once the settings have been loaded; does
  // nothing before. A failed write is reported to the user. Returns the
  // result of the save, or TRUE when there was nothing to save.
  BOOL SaveIfChanged();
  // Frees the modules and owned objects and makes the final save; a second
  // call finds nothing left to do.
  void Shutdown();
  // Forgets the computed wallpaper file path and adds the clock pages of
  // the additional clocks folder.
  void ApplyPathSettings();

  // The active zones and their own file.
  void LoadZones();
  void SaveZones();

  // Copies of text options for threads other than the main one.
  CString ReadText(const CString& option) const;
  void ReadTextList(const CStringArray& option, CStringArray& out) const;
  // Replaces a text option so that readers on other threads never see it
  // half changed.
  void WriteText(CString& option, const char* value);

  // Opens the preferences at the section titled section (null: the
  // first) over parent, one dialog at a time. 1 when they were shown.
  int ShowPreferences(const char* section, CWnd* parent);

  // Sets every option to the default of its key.
  void ApplyDefaults();

  // 1. - 9.
  CString m_configPath;
  CString m_programName;
  CString m_displayName;
  int m_lifeState;            // 0 building, 1 built, -1 shut down
  int m_loaded;               // LoadSettings has finished
  int m_startWithWindows;     // autostart shortcut present (preferences)
  int m_firstStart;           // configuration file missing at load
  int m_firstStartLasting;    // the same, kept until the program ends
  char m_myDocuments[MAX_PATH];
  // 10. - 13.
  DWORD m_stickWindowsThreshold;
  LONG m_openDialogCounter;
  CHotkey m_hotkeys[kActionHotkeyCount];
  int m_hotkeyFocusWnd;
  int m_hotkeyForegroundWnd;
  CRect m_hotkeyForegroundRect;
  // 14. - 18.
  HMODULE m_hDedupor;
  DWORD m_applyingChanges, m_delThemeWarn, m_delNoteWarn, m_delImageWarn, m_delClockWarn;
  HMODULE m_hLivenor;
  int m_isNT;
  DWORD m_onExitFromMainWnd, m_onWallpaperExchange;
  // 19. Template lists.
  CStringArray m_templateNames;
  CStringArray m_templateTitles;
  CDWordArray m_templateItemFlags[kTemplateSlotCount];
  CStringArray m_templateItemTitles[kTemplateSlotCount];
  CStringArray m_templateItemActions[kTemplateSlotCount];
  // 20. - 24.
  CStringArray m_clockTitles;
  CStringArray m_clockFiles;
  CString m_HTML_CLOCKSAddPath;
  CCriticalSection m_zoneActionLock;
  CCriticalSection m_themeEditLock;
  CArray<CDesktopNote*, CDesktopNote*> m_notes;  // owned records
  // 25. - 31.
  DWORD m_wallpaperBgColor, m_wallpaperTxColor, m_wallpaperBgiColor;
  DWORD m_changePeriodically, m_hideConfidDataInLock;
  CString m_hideConBmpDataInLock2;
  LONG m_suppressConfidential, m_noMorphing, m_morphingOnly;
  int m_privacyState;         // 0 normal, 1 screensaver or locked, 2 exit render
  DWORD m_autoAddExtWP;
  int m_clockSuppressed;
  int m_changeAtStart;
  DWORD m_changePeriodMin;
  DWORD m_nextChangeTime;
  DWORD m_lastChangeTime;
  COleDateTime m_startTime;
  // 32. - 35.
  DWORD m_autoStretchLim, m_column0Width;
  CStringArray m_activeTemplates;
  int m_templatesChanged;
  CString m_HTML_ACTIVECLOCKS, m_SaveTo;
  DWORD m_supportHTML, m_makeDesktopIconsTrans, m_changeTrayIconOnWP, m_loadDirsRecursively;
  DWORD m_setDefUserWp, m_previewDelay, m_previewDelayMs, m_previewSize, m_showTrayIconAsWP;
  DWORD m_HTMLTimeout;
  CString m_openDir, m_openDir2, m_wallpaperSystemFile;
  // 36. - 41.
  CString m_wallpaperFilePath;
  CString m_templatePagePath;
  CString m_clocksDir;
  DWORD m_disableClockBeforeSD, m_disableNotesBeforeSD;
  int m_wallpaperNotSet;
  int m_foreignChangeCounter;
  int m_exitFlag;
  DWORD m_previewImage, m_changeOnStart;
  // 42. - 44.
  CThemeList* m_pThemes;      // owned; null while no theme store is built
  int m_generationBusy;
  CString m_adoptedWallpaper;
  // 45. - 47.
  DWORD m_changeWPInScrSaverMode, m_selectCurWPAtOpen, m_previewQuality, m_trimImagePaths;
  DWORD m_cycleType, m_stretchingQuality, m_reportBrokenLinks, m_reportActiveDeskChange;
  DWORD m_reportLongImProc, m_reportInfAlerts, m_reportAddWPNow, m_reportraHit;
  DWORD m_lastWallpaperNumber, m_skipChangeInMemDefic, m_skipChangeInMemDeficP;
  DWORD m_skipChangeInCPUDefic, m_skipChangeInCPUDeficP, m_showPopupsOnTBar;
  LONG m_changeJobCounter;
  LONG m_themesWindowCounter;
  DWORD m_appStarts, m_appWPChanges, m_enableLivenor, m_warnFirstTiJE, m_warnFirstMini;
  DWORD m_desktopTooltips, m_checkForUpdates, m_checkForUpdDays, m_scrTimeOut, m_scrEffect;
  DWORD m_skipHelpToDup, m_themeSyncCount, m_themeSyncRemoveBroken, m_showPopupsOnErr;
  DWORD m_tileOrCenter, m_dotagivatBG, m_randBGDot, m_randBGDotBrd;
  // 48. - 53.
  int m_noteOpacity;
  DWORD m_defNoteModif, m_defNoteType, m_defNoteAWrap, m_autoSaveNote;
  CArray<CNoteSkin*, CNoteSkin*> m_noteSkins;  // owned records
  DWORD m_defNoteSkin, m_defNoteView;
  HFONT m_noteFont;           // owned; null until loaded
  HFONT m_noteTitleFont;
  HFONT m_iconsFont;
  DWORD m_changeDicoFont, m_showLivenor, m_reuseBrowser, m_watchWallpaper;
  DWORD m_watchWallpaperSaveJpg, m_watchWallpaperSaveJpQ, m_changeInLowP, m_changeOnResChange;
  // 54. - 62.
  CSnapshotClient* m_pHtmlRenderer;  // owned; null until first needed
  CString m_lasUsrWall;
  DWORD m_lasUsrWallStr;
  int m_lasUsrWallTile;
  DWORD m_defNoteIcon;
  HANDLE m_schedulerEvent;
  CArray<CRect, const CRect&> m_zoneRects;
  CStringArray m_zoneActions;
  DWORD m_disableNotes, m_treatUnwthemesRight;
  CCriticalSection m_generationLock;
  int m_newDayRefresh;
  CStringArray m_custIcons, m_custFonts, m_custBgs;
  DWORD m_customsLong, m_hideIcons;
  CString m_skipChangeInWndPresent;
  DWORD m_scrExcTas, m_previewDblToRename;
  // The maker's web site, the base of every page the program opens there.
  CString m_makerSiteUrl;
  // The folder last chosen in the themes window's folder imports, for the
  // next chooser of this run (not stored).
  CString m_lastChosenFolder;

  // Guards every text option and text list against a change while another
  // thread copies it.
  mutable CCriticalSection m_textLock;
  // An unreadable configuration file found by the last load (see
  // ConfigFileState), and the name it was kept under.
  int m_configFileState;
  CString m_keptConfigPath;

 private:
  CAppSettings(const CAppSettings&) = delete;
  CAppSettings& operator=(const CAppSettings&) = delete;

  void ReadOptions(const CXmlStore& store);
  void WriteOptions(CXmlStore& store) const;
  BOOL KeepUnreadableConfigFile();
  void ReleaseOwnedObjects();
};

// The one settings object.
extern CAppSettings objSettings;

// The prefix of the per-desktop data files: the desktop's name and "_" when
// the program runs on a desktop other than "Default", else empty.
CString GetConfigFilePrefix();

// Tells the animated-desktop module the state of "dkrm-enableLivenor" when
// it changed; on failure the user is told and the option reverts. Returns 1.
int ApplyDesktopAnimationState();
// Shows the animated-desktop module's options (parent, or the owner's window
// when parent is null). Returns 1.
int ShowDesktopAnimationOptions(HWND parent, HWND owner);

#endif  // ENGINE_APPSETTINGS_H
