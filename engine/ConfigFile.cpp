/*
 * Reads the settings from the XML configuration file at start and writes them back on request. A
 * key table drives both directions: ReadOptions and WriteOptions switch on each entry's kind,
 * under the same text lock. LoadSettings first judges the file, so that a missing one means a
 * first start and an unreadable one is copied aside. The state this leaves behind decides later
 * whether SaveSettings may overwrite the file.
 */
#include "engine/ConfigFile.h"

#include <stdio.h>

#include "engine/AppSettings.h"
#include "engine/ConfigKeys.h"
#include "engine/SettingsParts.h"
#include "engine/PluginModules.h"
#include "support/FileOps.h"
#include "support/FontDescription.h"
#include "support/Paths.h"
#include "support/ShellRequests.h"
#include "support/Translation.h"
#include "support/UserData.h"
#include "support/XmlStore.h"

// ExamineConfigFile searches for this name as a literal tag, so with a changed name existing files
// would count as unreadable.
const char kConfigRootName[] = "application-config";

namespace {

CString NumberedKey(const char* pattern, int number) {
  CString name;
  // The argument's type must match the pattern, since Format takes variable arguments: "%lu" needs
  // an unsigned long.
  if (strstr(pattern, "%lu")) {
    name.Format(pattern, (unsigned long)number);
  } else {
    name.Format(pattern, number);
  }
  return name;
}

void SetRegistryText(HKEY key, const char* name, const char* value) {
  RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
}

// Reads "name0", "name1", ... until a number is missing. A pattern that
// ends in its number is read in one walk over the document.
void ReadNumberedList(const CXmlStore& store, const char* pattern, CStringArray& list) {
  const CString text(pattern);
  const int percent = text.Find('%');
  const CString tail = percent < 0 ? CString() : text.Mid(percent);
  // A pattern "item%lu" splits into "item" and "%lu" and takes the one walk; "item%lu_x" leaves
  // the tail "%lu_x" and falls through to the loop.
  if (percent > 0 && (tail == "%lu" || tail == "%i" || tail == "%d")) {
    store.GetNumberedValues(text.Left(percent), list);
    return;
  }
  list.RemoveAll();
  for (int i = 0;; ++i) {
    CString value;
    // The first gap ends the list: with numbers 0, 1 and 3 stored, only 0 and 1 are read.
    if (!store.GetValue(NumberedKey(pattern, i), value, "", 0)) break;
    list.SetAtGrow(i, value);
  }
}

// The slot owns its font: the old one is deleted, and the slot takes the new one even when that is
// null.
void ReplaceFont(HFONT& slot, HFONT font) {
  if (slot) DeleteObject(slot);
  slot = font;
}

}  // namespace

int ExamineConfigFile(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!path || !*path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
    return kConfigMissing;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kConfigUnreadable;
  // An empty file counts as missing, so it leads to a first start and no copy is kept.
  if (data.nFileSizeLow == 0 && data.nFileSizeHigh == 0) return kConfigMissing;
  CString text;
  if (!ReadFileToString(path, text)) return kConfigUnreadable;
  const CString open = CString("<") + kConfigRootName + ">";
  const CString close = CString("</") + kConfigRootName + ">";
  const int start = text.Find(open);
  // The closing tag is sought only after the opening one, so a file cut off before its end is
  // unreadable. What lies between the tags is not checked here.
  if (start < 0 || text.Find(close, start + open.GetLength()) < 0) return kConfigUnreadable;
  return kConfigReadable;
}

CString GetKeptConfigPath(const char* path) { return CString(path ? path : "") + ".bad"; }

int WriteStartRegistryValues(const char* configPath, BOOL firstStart) {
  HKEY key = NULL;
  // The key is created only when opening it fails; either way key is valid past this test and must
  // be closed.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kProgramRegistryKey, 0, KEY_ALL_ACCESS, &key) !=
          ERROR_SUCCESS &&
      RegCreateKeyExA(HKEY_CURRENT_USER, kProgramRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, NULL, &key, NULL) != ERROR_SUCCESS) {
    return 0;
  }
  const CString path(configPath ? configPath : "");
  SetRegistryText(key, "ConfigFile", path);
  SetRegistryText(key, "UserData", GetPathParts(path, TRUE, TRUE, FALSE, FALSE));
  if (firstStart) {
    SetRegistryText(key, "InstallDate", COleDateTime::GetCurrentTime().Format("%d.%m.%Y"));
    CString affinity;
    ReadFileToString(CString(GetProgramFolder()) + "affinfo.txt", affinity);
    SetRegistryText(key, "AffData", affinity);
  }
  RegCloseKey(key);
  return 1;
}

// Copies an unreadable configuration file aside before anything overwrites
// it. A file that has gone meanwhile needs no keeping.
BOOL CAppSettings::KeepUnreadableConfigFile() {
  m_keptConfigPath = GetKeptConfigPath(m_configPath);
  // FALSE lets the copy replace an older ".bad" file.
  if (CopyFileA(m_configPath, m_keptConfigPath, FALSE) ||
      GetFileAttributesA(m_configPath) == INVALID_FILE_ATTRIBUTES) {
    m_configFileState = kConfigFileKeptAside;
    return TRUE;
  }
  // SaveSettings sees this state and tries the copy again before it writes.
  m_configFileState = kConfigFileNotKept;
  return FALSE;
}

void CAppSettings::ReadOptions(const CXmlStore& store) {
  // Held over the whole walk, so code that takes the same lock never sees half-read settings.
  CSingleLock lock(&m_textLock, TRUE);
  int count = 0;
  const CConfigKey* keys = GetConfigKeys(&count);
  for (int i = 0; i < count; ++i) {
    const CConfigKey& key = keys[i];
    switch (key.kind) {
      case kKeyLanguage: {
        unsigned language = 0;
        store.GetUint(key.name, language, 0);
        *GetApplicationLang() = (int)language;
        break;
      }
      case kKeyVersion:
        break;  // the label of the program that wrote the file
      case kKeyUint: {
        unsigned value = 0;
        store.GetUint(key.name, value, GetConfigDefaultNumber(key, *this));
        this->*key.number = value;
        break;
      }
      case kKeyInt:
        store.GetInt(key.name, this->*key.signedNumber, (int)key.defaultNumber);
        break;
      case kKeyText:
        store.GetValue(key.name, this->*key.text, GetConfigDefaultText(key, *this), 0);
        break;
      case kKeyHotkeys:
        for (int h = 0; h < kActionHotkeyCount; ++h) {
          m_hotkeys[h].Clear();
          store.GetHotkey(NumberedKey(key.name, h), m_hotkeys[h], GetDefaultActionHotkey(h));
        }
        break;
      case kKeyTextList:
        if (key.list == &CAppSettings::m_activeTemplates) m_templatesChanged = 1;
        ReadNumberedList(store, key.name, this->*key.list);
        // The starter templates go in only on a first start with no list stored. LoadSettings must
        // therefore set m_firstStart before it calls ReadOptions.
        if (key.list == &CAppSettings::m_activeTemplates && m_firstStart &&
            m_activeTemplates.IsEmpty()) {
          for (const char* name : kFirstStartTemplates) m_activeTemplates.Add(name);
        }
        break;
      case kKeyFont: {
        CString description;
        store.GetValue(key.name, description, GetConfigDefaultText(key, *this), XMLF_RAW);
        CString name = GetConfigFontName(key.fontSlot);
        // Stands as the note opacity when CreateFontFromDescription leaves alpha unchanged.
        int alpha = 50;
        if (key.fontSlot == kFontIcons) {
          ReplaceFont(m_iconsFont, CreateFontFromDescription(description, NULL, NULL, NULL,
                                                             NULL, NULL));
        } else if (key.fontSlot == kFontNote) {
          ReplaceFont(m_noteFont,
                      CreateFontFromDescription(description, &name, NULL, NULL, &alpha, NULL));
          m_noteOpacity = alpha;
        } else {
          // The title's own alpha is not kept: both note fonts share the
          // note opacity.
          ReplaceFont(m_noteTitleFont,
                      CreateFontFromDescription(description, &name, NULL, NULL, &alpha, NULL));
        }
        break;
      }
      default:
        break;
    }
  }
}

void CAppSettings::WriteOptions(CXmlStore& store) const {
  CSingleLock lock(&m_textLock, TRUE);
  int count = 0;
  const CConfigKey* keys = GetConfigKeys(&count);
  for (int i = 0; i < count; ++i) {
    const CConfigKey& key = keys[i];
    switch (key.kind) {
      case kKeyLanguage:
        store.PutUint(key.name, (unsigned)*GetApplicationLang());
        break;
      case kKeyVersion:
        store.PutValue(key.name, GetProgramVersionLabel(), 0);
        break;
      case kKeyUint:
        store.PutUint(key.name, this->*key.number);
        break;
      case kKeyInt:
        store.PutInt(key.name, this->*key.signedNumber);
        break;
      case kKeyText:
        store.PutValue(key.name, this->*key.text, 0);
        break;
      case kKeyHotkeys:
        for (int h = 0; h < kActionHotkeyCount; ++h) {
          store.PutHotkey(NumberedKey(key.name, h), m_hotkeys[h]);
        }
        break;
      case kKeyTextList: {
        const CStringArray& list = this->*key.list;
        // Numbering runs from 0 without gaps, because ReadNumberedList stops at the first missing
        // number.
        for (int n = 0; n < list.GetSize(); ++n) store.PutValue(NumberedKey(key.name, n), list[n], 0);
        break;
      }
      case kKeyFont: {
        const char* name = GetConfigFontName(key.fontSlot);
        CString description;
        if (key.fontSlot == kFontIcons) {
          description = MakeFontDescription(m_iconsFont, name, 0, 0, 100, 0, FALSE);
        } else {
          HFONT font = key.fontSlot == kFontNote ? m_noteFont : m_noteTitleFont;
          description = MakeFontDescription(font, name, 0, 0, m_noteOpacity, 0, FALSE);
        }
        // Raw here as in ReadOptions; keep the two flags alike, so that a description is read the
        // way it was written.
        store.PutValue(key.name, description, XMLF_RAW);
        break;
      }
      default:
        break;
    }
  }
}

void CAppSettings::LoadSettings() {
  m_configFileState = kConfigFileSound;
  const int condition = ExamineConfigFile(m_configPath);
  CXmlStore file(m_configPath, kConfigRootName, TRUE);
  CXmlStore nothing("");
  if (condition == kConfigMissing) {
    m_firstStart = 1;
    m_firstStartLasting = 1;
  }
  // Needs m_firstStart settled above, because it decides whether InstallDate and AffData are
  // written.
  WriteStartRegistryValues(file.m_path, m_firstStart);

  if (condition == kConfigUnreadable) {
    // Not a first start: the user's file is kept before anything can
    // overwrite it, and the defaults stand in until it is mended.
    CString text = TranslateText("The settings file could not be read") + ":\n" + m_configPath +
                   "\n";
    if (KeepUnreadableConfigFile()) {
      text += TranslateText("It has been kept as") + " " + m_keptConfigPath + "\n" +
              TranslateText("The default settings are used until you change them") + ".";
    } else {
      text += TranslateText("It could not be copied aside and will not be overwritten") + "!";
    }
    RequestNotice(text);
  }
  // A missing and an unreadable file are handled alike here: the lookups go to nothing, not to the
  // file.
  ReadOptions(condition == kConfigReadable ? file : nothing);

  if (m_changeOnStart) {
    // Due 5 s from now; the scheduler counts a period of 0 as 30 minutes.
    const DWORD periodMin = m_changePeriodMin != 0 ? (DWORD)m_changePeriodMin : 30;
    // With a period of 30 the time is set 1,800,000 - 5,000 = 1,795,000 ms back, so the period
    // ends 5,000 ms from now. The unsigned subtraction may wrap soon after system start, yet
    // differences between tick counts stay right.
    m_lastChangeTime = GetTickCount() - periodMin * 60 * 1000 + 5000;
    m_changeAtStart = 1;
  }
  // The handle test keeps a second load from starting the module twice.
  if (m_showLivenor && !m_hLivenor) {
    m_hLivenor = LoadProgramModule("DKLivenor.dkm");
    StartAnimationModule(&m_hLivenor);
  }

  const CString notesFolder = GetUserDataFolder() + "Notes\\";
  EnsureFolderOfPath(notesFolder);
  LoadDesktopNotes(notesFolder);
  LoadZones();
  // Set only once options, notes and zones have been read.
  m_loaded = 1;
  SetWallpaperStyleKeys(1, 0);
  ApplyPathSettings();
  ++m_appStarts;
}

BOOL CAppSettings::SaveSettings() {
  // While the unreadable file has no copy, nothing is written, zones included; each save tries the
  // copy again, so saving resumes once it succeeds.
  if (m_configFileState == kConfigFileNotKept && !KeepUnreadableConfigFile()) return FALSE;
  BOOL written = FALSE;
  {
    CXmlStore file(m_configPath, kConfigRootName, FALSE);
    WriteOptions(file);
    written = file.Save();
    file.m_readOnly = 1;  // one attempt per save: the document must not retry on release
  }
  SaveZones();
  // Tells only of the configuration file; the outcome of SaveZones does not enter into it.
  return written;
}
