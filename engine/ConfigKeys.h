// The one table of the configuration file's keys. The loader and the saver
// both walk it, so a key cannot be written under one name and read under
// another, or be forgotten by one of them. The table's order is the order in
// which the keys are written.
#ifndef ENGINE_CONFIGKEYS_H
#define ENGINE_CONFIGKEYS_H

#include "classlib/Core.h"

#include "engine/AppSettings.h"

// How a key is stored and which member it fills.
enum ConfigKeyKind {
  kKeyUint,      // DWORD member, value form
  kKeyInt,       // int member, value form (signed)
  kKeyText,      // CString member, element form, escaped
  kKeyLanguage,  // the user-interface language number of the translation
  kKeyVersion,   // the program's version label: written, ignored when read
  kKeyHotkeys,   // the action hotkeys, "%i" from 0 to kActionHotkeyCount - 1
  kKeyTextList,  // CStringArray member, "%lu" from 0 until a number is missing
  kKeyFont       // a font description nested as a document
};

// Defaults that are known only at run time.
enum ConfigDefaultKind {
  kDefaultFixed,               // defaultNumber / defaultText
  kDefaultSysColorBackground,  // GetSysColor (COLOR_BACKGROUND)
  kDefaultSysColorWindowText,  // GetSysColor (COLOR_WINDOWTEXT)
  kDefaultMyDocuments,         // the My Documents folder of the settings
  kDefaultCpuThreshold         // 60 on the Windows NT family, else 100
};

// The three fonts of the settings.
enum ConfigFontSlot { kFontIcons, kFontNote, kFontNoteTitle };

struct CConfigKey {
  const char* name;  // the key, or its "%i" / "%lu" pattern
  int kind;          // ConfigKeyKind
  DWORD CAppSettings::*number;
  int CAppSettings::*signedNumber;
  CString CAppSettings::*text;
  CStringArray CAppSettings::*list;
  int fontSlot;      // ConfigFontSlot of a kKeyFont
  int defaultKind;   // ConfigDefaultKind
  DWORD defaultNumber;
  const char* defaultText;
};

// The table, in writing order, and its length.
const CConfigKey* GetConfigKeys(int* count);

// The key of that name (a numbered key by its pattern); null when none.
const CConfigKey* FindConfigKey(const char* name);

// The default of a numeric key for these settings.
DWORD GetConfigDefaultNumber(const CConfigKey& key, const CAppSettings& settings);
// The default of a text key (and the default description of a font key).
CString GetConfigDefaultText(const CConfigKey& key, const CAppSettings& settings);

// The default hotkey of action number index.
CHotkey GetDefaultActionHotkey(int index);

// The names, alpha and the default descriptions of the three fonts.
const char* GetConfigFontName(int fontSlot);

// Templates made active at the first start.
extern const char* const kFirstStartTemplates[2];

// The version label that every save writes under "cur-version".
const char* GetProgramVersionLabel();

#endif  // ENGINE_CONFIGKEYS_H
