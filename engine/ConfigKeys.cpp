/*
 * Maps each name in the configuration file to the CAppSettings member it fills, its storage kind
 * and its default. Small constexpr builders produce the rows of one constant table, which callers
 * walk through GetConfigKeys or search through FindConfigKey. A row names its member by
 * pointer-to-member, so the table holds no settings and the caller applies a row to the
 * CAppSettings object it has. Defaults that depend on the machine are stored as a kind and worked
 * out when GetConfigDefaultNumber or GetConfigDefaultText is called with the settings.
 */
#include "engine/ConfigKeys.h"

#include <stdio.h>

#include "support/SystemInfo.h"

namespace {

typedef CAppSettings S;

// For the kinds that no single member pointer can describe: language, version and hotkeys. The
// four member pointers stay null, so code walking the table must look at kind before it uses one.
constexpr CConfigKey Key(const char* name, int kind) {
  return CConfigKey{name, kind, nullptr, nullptr, nullptr, nullptr, 0, kDefaultFixed, 0, ""};
}

// The value counts only while defaultKind is kDefaultFixed or a kind that GetConfigDefaultNumber
// doesn't handle; for the system colours and the CPU threshold it is passed over. The initializers
// in these builders follow the field order of CConfigKey, so a field added or moved there must be
// matched in each builder.
constexpr CConfigKey Uint(const char* name, DWORD S::*member, DWORD value,
                          int defaultKind = kDefaultFixed) {
  return CConfigKey{name, kKeyUint, member, nullptr, nullptr, nullptr, 0, defaultKind, value, ""};
}

// The signed default shares the DWORD field. A negative one would be kept as its 32-bit pattern,
// -1 as 4294967295, and has to be cast back to int when used.
constexpr CConfigKey Int(const char* name, int S::*member, int value) {
  return CConfigKey{name, kKeyInt, nullptr, member, nullptr, nullptr, 0, kDefaultFixed,
                    (DWORD)value, ""};
}

// The row keeps the pointer and not a copy of the text, so value must live as long as the table;
// the string literals used here do.
constexpr CConfigKey Text(const char* name, CString S::*member, const char* value,
                          int defaultKind = kDefaultFixed) {
  return CConfigKey{name, kKeyText, nullptr, nullptr, member, nullptr, 0, defaultKind, 0, value};
}

// A list has no default entries: the row carries just the name pattern and the member, with an
// empty default text.
constexpr CConfigKey List(const char* name, CStringArray S::*member) {
  return CConfigKey{name, kKeyTextList, nullptr, nullptr, nullptr, member, 0, kDefaultFixed, 0, ""};
}

// A font has no member pointer; slot tells which of the three fonts is meant. The description goes
// into defaultText, so GetConfigDefaultText returns it like the default of a text key.
constexpr CConfigKey Font(const char* name, int slot, const char* description) {
  return CConfigKey{name, kKeyFont, nullptr, nullptr, nullptr, nullptr, slot, kDefaultFixed, 0,
                    description};
}

// The name element here and in the next description must stay equal to what GetConfigFontName
// returns for the same slot, "notes-font" for kFontNote and "notes-t-font" for kFontNoteTitle.
const char kNoteFontDefault[] =
    "<name>notes-font</name><alpha value=\"50\"/><fontname>Arial</fontname>"
    "<size value=\"-15\"/><weight value=\"400\"/>";
const char kNoteTitleFontDefault[] =
    "<name>notes-t-font</name><alpha value=\"20\"/><autotrans value=\"0\"/>"
    "<txtcolor value=\"0\"/><bgcolor value=\"0\"/><fontname>Tahoma</fontname>"
    "<size value=\"-13\"/><weight value=\"700\"/><charset value=\"204\"/>";

// The names are the file format: after a rename, a value saved under the old name no longer
// matches a row. The prefix doesn't give the type, as "uint-skipChangeInWndPresent" is a text key;
// the builder does. Being constexpr, the table is ready before any run-time initializer of another
// source file could ask for it.
constexpr CConfigKey kKeys[] = {
    Key("uint-language", kKeyLanguage),
    Key("cur-version", kKeyVersion),
    Uint("uint-changeWPInScrSaverMode", &S::m_changeWPInScrSaverMode, 0),
    Uint("uint-loadDirsRecursively", &S::m_loadDirsRecursively, 1),
    Uint("uint-skipChangeInMemDefic", &S::m_skipChangeInMemDefic, 0),
    Uint("uint-skipChangeInMemDeficP", &S::m_skipChangeInMemDeficP, 80),
    Uint("uint-skipChangeInCPUDefic", &S::m_skipChangeInCPUDefic, 0),
    Text("uint-skipChangeInWndPresent", &S::m_skipChangeInWndPresent, ""),
    Uint("uint-skipChangeInCPUDeficP", &S::m_skipChangeInCPUDeficP, 100, kDefaultCpuThreshold),
    Uint("uint-themeSyncCount", &S::m_themeSyncCount, 0),
    Uint("uint-themeSyncRemoveBroken", &S::m_themeSyncRemoveBroken, 1),
    Uint("uint-skipHelpToDup", &S::m_skipHelpToDup, 0),
    Uint("uint-appStarts", &S::m_appStarts, 0),
    Uint("uint-appWPChanges", &S::m_appWPChanges, 0),
    Uint("uint-stickWindowsThreshold", &S::m_stickWindowsThreshold, 10),
    Uint("uint-onExitFromMainWnd", &S::m_onExitFromMainWnd, 0),
    Uint("uint-onWallpaperExchange", &S::m_onWallpaperExchange, 0),
    Uint("uint-setDefUserWp", &S::m_setDefUserWp, 0),
    Uint("uint-checkForUpdates", &S::m_checkForUpdates, 1),
    Uint("uint-checkForUpdDays", &S::m_checkForUpdDays, 20),
    Uint("uint-showPopupsOnErr", &S::m_showPopupsOnErr, 1),
    Uint("uint-showPopupsOnTBar", &S::m_showPopupsOnTBar, 1),
    Uint("uint-treatUnwthemesRight", &S::m_treatUnwthemesRight, 1),
    Uint("uint-reuseBrowser", &S::m_reuseBrowser, 0),
    Uint("uint-watchWallpaper", &S::m_watchWallpaper, 1),
    Uint("uint-watchWallpaperSaveJpg", &S::m_watchWallpaperSaveJpg, 1),
    Uint("uint-watchWallpaperSaveJpQ", &S::m_watchWallpaperSaveJpQ, 90),
    Uint("uint-changeInLowP", &S::m_changeInLowP, 0),
    Uint("uint-changeOnResChange", &S::m_changeOnResChange, 0),
    Uint("uint-disableClockBeforeSD", &S::m_disableClockBeforeSD, 0),
    Uint("uint-disableNotesBeforeSD", &S::m_disableNotesBeforeSD, 0),
    Key("uint-hotkey%i", kKeyHotkeys),
    Uint("dkrm-autoAddExtWP", &S::m_autoAddExtWP, 0),
    Uint("dkrm-makeDesktopIconsTrans", &S::m_makeDesktopIconsTrans, 0),
    Text("dkrm-SaveTo", &S::m_SaveTo, "dkorama.xml"),
    Uint("dkrm-column0Width", &S::m_column0Width, 300),
    Uint("dkrm-previewImage", &S::m_previewImage, 1),
    Uint("dkrm-previewDelay", &S::m_previewDelay, 0),
    Uint("dkrm-previewDelayMs", &S::m_previewDelayMs, 500),
    Uint("dkrm-previewSize", &S::m_previewSize, 0),
    Uint("dkrm-previewDblToRename", &S::m_previewDblToRename, 0),
    Uint("dkrm-changeOnStart", &S::m_changeOnStart, 0),
    Text("dkrm-openDir", &S::m_openDir, "", kDefaultMyDocuments),
    Text("dkrm-openDir2", &S::m_openDir2, ""),
    Text("dkrm-clocksDir", &S::m_clocksDir, ""),
    Uint("dkrm-autoStretchLim", &S::m_autoStretchLim, 100),
    Text("dkrm-wallpaperSystemFile", &S::m_wallpaperSystemFile, "RAr6EredUzadu.bmp"),
    Uint("dkrm-supportHTML", &S::m_supportHTML, 1),
    Uint("dkrm-changeTrayIconOnWP", &S::m_changeTrayIconOnWP, 1),
    Uint("dkrm-showTrayIconAsWP", &S::m_showTrayIconAsWP, 1),
    Uint("dkrm-HTMLTimeout", &S::m_HTMLTimeout, 10),
    List("dkrm-HTML_WPT%lu", &S::m_activeTemplates),
    Text("dkrm-HTML_ACTIVECLOCKS", &S::m_HTML_ACTIVECLOCKS, ""),
    Text("dkrm-HTML_CLOCKSAddPath", &S::m_HTML_CLOCKSAddPath, ""),
    Uint("dkrm-changePeriodically", &S::m_changePeriodically, 1),
    Uint("dkrm-hideConfidDataInLock", &S::m_hideConfidDataInLock, 0),
    Text("dkrm-hideConBmpDataInLock2", &S::m_hideConBmpDataInLock2, ""),
    Uint("dkrm-changePeriodMin", &S::m_changePeriodMin, 30),
    Uint("dkrm-wallpaperBgColor", &S::m_wallpaperBgColor, 0, kDefaultSysColorBackground),
    Uint("dkrm-wallpaperTxColor", &S::m_wallpaperTxColor, 0, kDefaultSysColorWindowText),
    Uint("dkrm-wallpaperBgiColor", &S::m_wallpaperBgiColor, 0, kDefaultSysColorBackground),
    Font("dkrm-defIconsFont", kFontIcons, ""),
    Uint("dkrm-changeDicoFont", &S::m_changeDicoFont, 0),
    Uint("dkrm-selectCurWPAtOpen", &S::m_selectCurWPAtOpen, 0),
    Uint("dkrm-previewQuality", &S::m_previewQuality, 0),
    Uint("dkrm-trimImagePaths", &S::m_trimImagePaths, 1),
    Uint("dkrm-cycleType", &S::m_cycleType, 0),
    Uint("dkrm-tileOrCenter", &S::m_tileOrCenter, 1),
    Uint("dkrm-dotagivatBG", &S::m_dotagivatBG, 1),
    Uint("dkrm-randBGDot", &S::m_randBGDot, 1),
    Uint("dkrm-randBGDotBrd", &S::m_randBGDotBrd, 1),
    Uint("dkrm-enableLivenor", &S::m_enableLivenor, 0),
    Uint("dkrm-showLivenor", &S::m_showLivenor, 0),
    Uint("dkrm-desktopTooltips", &S::m_desktopTooltips, 1),
    Uint("dkrm-lastWallpaperNumber", &S::m_lastWallpaperNumber, 0),
    Uint("dkrm-stretchingQuality", &S::m_stretchingQuality, 1),
    Uint("dkrm-reportBrokenLinks", &S::m_reportBrokenLinks, 0),
    Uint("dkrm-reportAddWPNow", &S::m_reportAddWPNow, 0),
    Uint("dkrm-reportActiveDeskChange", &S::m_reportActiveDeskChange, 0),
    Uint("dkrm-reportLongImProc", &S::m_reportLongImProc, 0),
    Uint("dkrm-applyingChanges", &S::m_applyingChanges, 0),
    Uint("dkrm-delThemeWarn", &S::m_delThemeWarn, 0),
    Uint("dkrm-delNoteWarn", &S::m_delNoteWarn, 0),
    Uint("dkrm-delImageWarn", &S::m_delImageWarn, 0),
    Uint("dkrm-delClockWarn", &S::m_delClockWarn, 0),
    Uint("dkrm-reportInfAlerts", &S::m_reportInfAlerts, 0),
    Uint("dkrm-reportraHit", &S::m_reportraHit, 0),
    Text("dkrm-lasUsrWall", &S::m_lasUsrWall, ""),
    Uint("dkrm-lasUsrWallStr", &S::m_lasUsrWallStr, 0),
    Int("dkrm-lasUsrWallTile", &S::m_lasUsrWallTile, 0),
    Uint("dkrm-scrTimeOut", &S::m_scrTimeOut, 10),
    Uint("dkrm-scrEffect", &S::m_scrEffect, 1),
    Uint("dkrm-scrExcTas", &S::m_scrExcTas, 0),
    Uint("dkrm-disableNotes", &S::m_disableNotes, 0),
    Uint("dkrm-warnFirstTiJE", &S::m_warnFirstTiJE, 1),
    Uint("dkrm-warnFirstMini", &S::m_warnFirstMini, 1),
    Uint("dkrm-defNoteSkin", &S::m_defNoteSkin, 1),
    Uint("dkrm-defNoteIcon", &S::m_defNoteIcon, 5),
    Uint("dkrm-defNoteView", &S::m_defNoteView, 0),
    Uint("dkrm-defNoteModif", &S::m_defNoteModif, 0),
    Uint("dkrm-defNoteType", &S::m_defNoteType, 0),
    Font("dkrm-defNoteFont", kFontNote, kNoteFontDefault),
    Font("dkrm-defNoteTFont", kFontNoteTitle, kNoteTitleFontDefault),
    Uint("dkrm-defNoteAWrap", &S::m_defNoteAWrap, 1),
    Uint("dkrm-autoSaveNote", &S::m_autoSaveNote, 0),
    Uint("dkrm-customsLong", &S::m_customsLong, 10),
    Uint("dkrm-hideIcons", &S::m_hideIcons, 0),
    Text("dkrm-makerSiteUrl", &S::m_makerSiteUrl, "http://www.quillbeam.example/"),
    List("dkrm-custIcon%lu", &S::m_custIcons),
    List("dkrm-custBg%lu", &S::m_custBgs),
    List("dkrm-custFont%lu", &S::m_custFonts),
};

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it, a const
// at namespace scope would be private to this source file. The length 2 is part of that
// declaration, so both must change together.
const char* const kFirstStartTemplates[2] = {"Citations", "Calendar"};

// The rows belong to the table and live for the whole run, so the caller must not free them. A
// null count is accepted, for a caller that wants just the pointer.
const CConfigKey* GetConfigKeys(int* count) {
  if (count) *count = (int)(sizeof(kKeys) / sizeof(kKeys[0]));
  return kKeys;
}

// A linear search with an exact, case-sensitive comparison. Numbered keys are found by their
// pattern: "uint-hotkey%i" matches, while "uint-hotkey0" gives null.
const CConfigKey* FindConfigKey(const char* name) {
  if (!name) return NULL;
  for (const CConfigKey& key : kKeys) {
    if (strcmp(key.name, name) == 0) return &key;
  }
  return NULL;
}

// Colours are asked of the system at each call, so the default follows the current desktop
// colours. For "uint-skipChangeInCPUDeficP" the 100 in the table is not consulted: the result is
// 60 when m_isNT is set and 100 otherwise. Any other kind falls through to the stored number,
// which is 0 for text, list and font keys.
DWORD GetConfigDefaultNumber(const CConfigKey& key, const CAppSettings& settings) {
  switch (key.defaultKind) {
    case kDefaultSysColorBackground:
      return GetSysColor(COLOR_BACKGROUND);
    case kDefaultSysColorWindowText:
      return GetSysColor(COLOR_WINDOWTEXT);
    case kDefaultCpuThreshold:
      return settings.m_isNT ? 60 : 100;
    default:
      return key.defaultNumber;
  }
}

// m_myDocuments must be filled before this is called for "dkrm-openDir", because its current
// content is the default. The check for null lets a row without a default text yield an empty
// string.
CString GetConfigDefaultText(const CConfigKey& key, const CAppSettings& settings) {
  if (key.defaultKind == kDefaultMyDocuments) return CString(settings.m_myDocuments);
  return CString(key.defaultText ? key.defaultText : "");
}

// Action 0 gets Alt+W; any other index, even one out of range, gets a default-constructed CHotkey.
CHotkey GetDefaultActionHotkey(int index) {
  if (index == 0) return CHotkey('W', HKMOD_ALT);
  return CHotkey();
}

// The default branch serves kFontNoteTitle and also any unknown slot, so a font slot added to the
// enum needs its own case here or it would share the title font's name.
const char* GetConfigFontName(int fontSlot) {
  switch (fontSlot) {
    case kFontIcons:
      return "icons-font";
    case kFontNote:
      return "notes-font";
    default:
      return "notes-t-font";
  }
}

const char* GetProgramVersionLabel() { return "Dekorama 1.0"; }
