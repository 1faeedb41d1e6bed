/*
 * Checks that the settings survive a save and a load, that the key table's defaults and order
 * hold, and that an unusable settings file is never lost. Most tests use SettingsTest, which
 * supplies a path and objects that are made only, or made and loaded. They walk the program's key
 * table, so a new key is tested without being named here, except in the two fixed lists of order
 * and defaults. Language is a global value outside the settings object and has to be set or reset
 * by hand. A loaded object saves once more when it is destroyed, unless it has been shut down
 * already.
 */
#include <gtest/gtest.h>
#include <shlobj.h>

#include <map>

#include "engine/ConfigFile.h"
#include "support/FontDescription.h"
#include "support/UserData.h"
#include "support/XmlStore.h"
#include "tests/engine/SettingsTestSupport.h"

namespace {

// Points into the program's own table instead of copying it, so the entries can also be used to
// reach members through their member pointers.
std::vector<const CConfigKey*> AllKeys() {
  int count = 0;
  const CConfigKey* keys = GetConfigKeys(&count);
  std::vector<const CConfigKey*> all;
  for (int i = 0; i < count; ++i) all.push_back(&keys[i]);
  return all;
}

// A negative height asks for a character height and not a cell height. The caller owns the font
// returned.
HFONT MakeFont(int height, int weight, const char* face) {
  return CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// Takes over the new font and deletes the one it replaces; an empty slot is fine.
void Replace(HFONT& slot, HFONT font) {
  if (slot) DeleteObject(slot);
  slot = font;
}

// A value for every key that differs from its default and from the values
// of the other keys.
void SetDistinctValues(CAppSettings& settings) {
  int index = 0;
  for (const CConfigKey* key : AllKeys()) {
    // Counted for every key, including those that do not use the number, so no two keys share a
    // value. The first key gives 1001 as an unsigned number or -8 as a signed one.
    ++index;
    switch (key->kind) {
      case kKeyUint:
        settings.*key->number = 1000 + index;
        break;
      case kKeyInt:
        settings.*key->signedNumber = -7 - index;
        break;
      case kKeyText: {
        CString text;
        // Holds all five characters that XML has to escape, so a fault in escaping shows up as a
        // changed value.
        text.Format("text %d <&\"'> end", index);
        settings.*key->text = text;
        break;
      }
      case kKeyLanguage:
        *GetApplicationLang() = 3;
        break;
      case kKeyHotkeys:
        for (int h = 0; h < kActionHotkeyCount; ++h) {
          settings.m_hotkeys[h] = CHotkey('A' + h, HKMOD_CTRL | HKMOD_SHIFT);
        }
        // A second combination hangs on this hotkey, so the test also covers an action with more
        // than one.
        settings.m_hotkeys[2].m_next = new CHotkey(VK_F5, HKMOD_WIN);
        break;
      case kKeyTextList: {
        CStringArray& list = settings.*key->list;
        list.RemoveAll();
        list.Add(CString("first of ") + key->name);
        // An empty entry in the middle is a stored value, not the end of the list, and must not
        // cut off the third one.
        list.Add("");
        list.Add("third & <x>");
        break;
      }
      case kKeyFont:
        // The fonts are set by name after the loop, since each of them needs its own face and
        // size.
        break;
    }
  }
  Replace(settings.m_iconsFont, MakeFont(-20, 400, "Courier New"));
  Replace(settings.m_noteFont, MakeFont(-17, 700, "Verdana"));
  Replace(settings.m_noteTitleFont, MakeFont(-11, 400, "Georgia"));
  // Opacity has no key of its own; it is stored as the alpha value of the note font.
  settings.m_noteOpacity = 70;
}

// The line of the saved file that holds name, with its line end.
void RemoveLine(std::string& text, const std::string& name) {
  // A key is stored either with a value attribute or as an element with content. Matching up to "
  // value=" or ">" keeps "dkrm-openDir" from hitting "dkrm-openDir2".
  for (const std::string& start : {"<" + name + " value=", "<" + name + ">"}) {
    const size_t at = text.find(start);
    if (at == std::string::npos) continue;
    const size_t end = text.find('\n', at);
    // Cuts up to and including the line end, or to the end of the text if there is none. A name
    // that is not found leaves the text as it is.
    text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    return;
  }
}

// Every stored name of a key: the numbered names of a list that holds
// entries 0 to count - 1, else the key itself.
std::vector<std::string> StoredNames(const CConfigKey& key, int count) {
  // A name without a percent sign is not a pattern. "uint-hotkey%i" with a count of 3 gives
  // "uint-hotkey0" to "uint-hotkey2".
  if (!strchr(key.name, '%')) return {key.name};
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    CString name;
    // The argument has to match the width the pattern asks for, so "%lu" and "%i" are formatted
    // apart.
    if (strstr(key.name, "%lu")) {
      name.Format(key.name, (unsigned long)i);
    } else {
      name.Format(key.name, i);
    }
    names.push_back(Str(name));
  }
  return names;
}

// Counts both stored forms together, so a key written once in each form gives 2 and fails the
// check for exactly one.
int CountOccurrences(const std::string& text, const std::string& name) {
  int found = 0;
  for (const std::string& start : {"<" + name + " value=", "<" + name + ">"}) {
    for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
      ++found;
    }
  }
  return found;
}

// A sound file with a single key: enough not to be a first start, with everything else left to the
// defaults.
const char kMinimalFile[] =
    "<?xml version='1.0' encoding='Windows-1251'?>\n\n<application-config>\n"
    "<dkrm-changePeriodMin value=\"45\"/>\n</application-config>\n";

TEST_F(SettingsTest, EveryKeyIsSavedOnceAndLoadsBackToItsValue) {
  std::unique_ptr<CAppSettings> saved = Make();
  SetDistinctValues(*saved);
  ASSERT_TRUE(saved->SaveSettings());
  const std::string text = FileText();
  for (const CConfigKey* key : AllKeys()) {
    // Three is the number of entries SetDistinctValues puts into each text list, the empty one
    // included.
    const int entries = key->kind == kKeyHotkeys ? kActionHotkeyCount : 3;
    for (const std::string& name : StoredNames(*key, entries)) {
      EXPECT_EQ(1, CountOccurrences(text, name)) << name;
    }
  }

  *GetApplicationLang() = 0;
  // The language was put back to 0 just before, so the 3 checked below can only have come from the
  // file.
  std::unique_ptr<CAppSettings> loaded = Loaded();
  EXPECT_EQ(0, loaded->m_firstStart);
  for (const CConfigKey* key : AllKeys()) {
    // The start counter is raised by every load.
    if (key->number == &CAppSettings::m_appStarts) {
      // The saved object holds the value as written, and the load adds one to it.
      EXPECT_EQ(saved->m_appStarts + 1, loaded->m_appStarts);
      continue;
    }
    // Comparing descriptions lets one line cover numbers, texts, lists, hotkeys and fonts alike.
    EXPECT_EQ(DescribeKeyValue(*saved, *key), DescribeKeyValue(*loaded, *key)) << key->name;
  }
  EXPECT_EQ(70, loaded->m_noteOpacity);
  EXPECT_EQ(3, *GetApplicationLang());
  Discard(saved);
  Discard(loaded);
}

// The order in which a save writes the keys; a numbered key stands for
// its entries 0, 1, 2 ...
const char* const kSavingOrder[] = {
    "uint-language", "cur-version", "uint-changeWPInScrSaverMode", "uint-loadDirsRecursively",
    "uint-skipChangeInMemDefic", "uint-skipChangeInMemDeficP", "uint-skipChangeInCPUDefic",
    "uint-skipChangeInWndPresent", "uint-skipChangeInCPUDeficP", "uint-themeSyncCount",
    "uint-themeSyncRemoveBroken", "uint-skipHelpToDup", "uint-appStarts", "uint-appWPChanges",
    "uint-stickWindowsThreshold", "uint-onExitFromMainWnd", "uint-onWallpaperExchange",
    "uint-setDefUserWp", "uint-checkForUpdates", "uint-checkForUpdDays", "uint-showPopupsOnErr",
    "uint-showPopupsOnTBar", "uint-treatUnwthemesRight", "uint-reuseBrowser",
    "uint-watchWallpaper", "uint-watchWallpaperSaveJpg", "uint-watchWallpaperSaveJpQ",
    "uint-changeInLowP", "uint-changeOnResChange", "uint-disableClockBeforeSD",
    "uint-disableNotesBeforeSD", "uint-hotkey%i", "dkrm-autoAddExtWP",
    "dkrm-makeDesktopIconsTrans", "dkrm-SaveTo", "dkrm-column0Width", "dkrm-previewImage",
    "dkrm-previewDelay", "dkrm-previewDelayMs", "dkrm-previewSize", "dkrm-previewDblToRename",
    "dkrm-changeOnStart", "dkrm-openDir", "dkrm-openDir2", "dkrm-clocksDir", "dkrm-autoStretchLim",
    "dkrm-wallpaperSystemFile", "dkrm-supportHTML", "dkrm-changeTrayIconOnWP",
    "dkrm-showTrayIconAsWP", "dkrm-HTMLTimeout", "dkrm-HTML_WPT%lu", "dkrm-HTML_ACTIVECLOCKS",
    "dkrm-HTML_CLOCKSAddPath", "dkrm-changePeriodically", "dkrm-hideConfidDataInLock",
    "dkrm-hideConBmpDataInLock2", "dkrm-changePeriodMin", "dkrm-wallpaperBgColor",
    "dkrm-wallpaperTxColor", "dkrm-wallpaperBgiColor", "dkrm-defIconsFont", "dkrm-changeDicoFont",
    "dkrm-selectCurWPAtOpen", "dkrm-previewQuality", "dkrm-trimImagePaths", "dkrm-cycleType",
    "dkrm-tileOrCenter", "dkrm-dotagivatBG", "dkrm-randBGDot", "dkrm-randBGDotBrd",
    "dkrm-enableLivenor", "dkrm-showLivenor", "dkrm-desktopTooltips", "dkrm-lastWallpaperNumber",
    "dkrm-stretchingQuality", "dkrm-reportBrokenLinks", "dkrm-reportAddWPNow",
    "dkrm-reportActiveDeskChange", "dkrm-reportLongImProc", "dkrm-applyingChanges",
    "dkrm-delThemeWarn", "dkrm-delNoteWarn", "dkrm-delImageWarn", "dkrm-delClockWarn",
    "dkrm-reportInfAlerts", "dkrm-reportraHit", "dkrm-lasUsrWall", "dkrm-lasUsrWallStr",
    "dkrm-lasUsrWallTile", "dkrm-scrTimeOut", "dkrm-scrEffect", "dkrm-scrExcTas",
    "dkrm-disableNotes", "dkrm-warnFirstTiJE", "dkrm-warnFirstMini", "dkrm-defNoteSkin",
    "dkrm-defNoteIcon", "dkrm-defNoteView", "dkrm-defNoteModif", "dkrm-defNoteType",
    "dkrm-defNoteFont", "dkrm-defNoteTFont", "dkrm-defNoteAWrap", "dkrm-autoSaveNote",
    "dkrm-customsLong", "dkrm-hideIcons", "dkrm-makerSiteUrl", "dkrm-custIcon%lu", "dkrm-custBg%lu", "dkrm-custFont%lu",
};

// Looks up each name's position in the saved text and wants it to lie beyond the one before. This
// covers the entries of numbered keys as well, so entry 1 must follow entry 0.
TEST_F(SettingsTest, KeysAreSavedInTheirFixedOrder) {
  std::unique_ptr<CAppSettings> settings = Make();
  SetDistinctValues(*settings);
  ASSERT_TRUE(settings->SaveSettings());
  const std::string text = FileText();
  size_t previous = 0;
  std::string previousName = "the root";
  for (const char* key : kSavingOrder) {
    const CConfigKey* found = FindConfigKey(key);
    // Stops on a name the key table does not know, because the entry is used right after.
    ASSERT_NE(nullptr, found) << key;
    const int entries = found->kind == kKeyHotkeys ? kActionHotkeyCount : 3;
    for (const std::string& name : StoredNames(*found, entries)) {
      size_t at = text.find("<" + name + " value=");
      if (at == std::string::npos) at = text.find("<" + name + ">");
      ASSERT_NE(std::string::npos, at) << name;
      EXPECT_LT(previous, at) << name << " comes before " << previousName;
      previous = at;
      previousName = name;
    }
  }
  Discard(settings);
}

// Loads the full file once per key, each time with just that key taken out. The key must then
// match the defaults, while a neighbour must keep its saved value, so a missing line cannot upset
// the rest.
TEST_F(SettingsTest, EachMissingKeyTakesItsDefault) {
  WriteFileText(
      "<?xml version='1.0' encoding='Windows-1251'?>\n\n<application-config>\n"
      "</application-config>\n");
  // Loaded from an empty root and not from a missing file. A first start would add the default
  // templates, which a later start with a missing key does not get.
  std::unique_ptr<CAppSettings> defaults = Loaded();
  ASSERT_EQ(0, defaults->m_firstStart);
  std::unique_ptr<CAppSettings> full = Make();
  SetDistinctValues(*full);
  ASSERT_TRUE(full->SaveSettings());
  const std::string fullText = FileText();

  for (const CConfigKey* key : AllKeys()) {
    // The version entry is left out, as SetDistinctValues gives it no value of its own.
    if (key->kind == kKeyVersion) continue;
    std::string text = fullText;
    // Asks for more list entries than the three stored; names that are not there are passed over.
    for (const std::string& name : StoredNames(*key, kActionHotkeyCount)) RemoveLine(text, name);
    WriteFileText(text);
    *GetApplicationLang() = 3;
    // The language was set to 3 just before, so the 0 expected for a missing language key must
    // come from the load.
    std::unique_ptr<CAppSettings> loaded = Loaded();
    if (key->kind == kKeyLanguage) {
      EXPECT_EQ(0, *GetApplicationLang());
    } else if (key->number == &CAppSettings::m_appStarts) {
      // Both objects were loaded without a stored counter, so both have been raised once from the
      // same default.
      EXPECT_EQ(defaults->m_appStarts, loaded->m_appStarts);
    } else {
      EXPECT_EQ(DescribeKeyValue(*defaults, *key), DescribeKeyValue(*loaded, *key)) << key->name;
    }
    // The keys that are still there keep their values.
    if (key->number != &CAppSettings::m_changePeriodMin) {
      // Acts as the control value. It is left out only when it is itself the missing key.
      EXPECT_EQ(full->m_changePeriodMin, loaded->m_changePeriodMin) << key->name;
    }
    Discard(loaded);
  }
  Discard(defaults);
  Discard(full);
}

// The defaults of the key table, as the file of a fresh start holds them.
struct ExpectedDefault {
  const char* key;
  // The text as stored in the file. An empty string means a key that is present with an empty
  // value, which is not the same as an absent key.
  const char* value;
};

// "uint-appStarts" is 1 because the load has already counted this start. The two template names
// are there because it is a first start.
const ExpectedDefault kFixedDefaults[] = {
    {"uint-language", "0"}, {"uint-stickWindowsThreshold", "10"},
    {"uint-onExitFromMainWnd", "0"}, {"uint-showPopupsOnErr", "1"},
    {"uint-showPopupsOnTBar", "1"}, {"dkrm-showTrayIconAsWP", "1"},
    {"dkrm-changeTrayIconOnWP", "1"}, {"dkrm-desktopTooltips", "1"},
    {"dkrm-column0Width", "300"}, {"dkrm-trimImagePaths", "1"},
    {"dkrm-previewDblToRename", "0"}, {"dkrm-selectCurWPAtOpen", "0"},
    {"dkrm-previewImage", "1"}, {"dkrm-previewDelay", "0"}, {"dkrm-previewDelayMs", "500"},
    {"dkrm-previewQuality", "0"}, {"dkrm-previewSize", "0"}, {"dkrm-openDir2", ""},
    {"dkrm-changePeriodically", "1"}, {"dkrm-changePeriodMin", "30"},
    {"dkrm-changeOnStart", "0"}, {"dkrm-cycleType", "0"}, {"dkrm-lastWallpaperNumber", "0"},
    {"uint-changeWPInScrSaverMode", "0"}, {"uint-skipChangeInMemDefic", "0"},
    {"uint-skipChangeInMemDeficP", "80"}, {"uint-skipChangeInCPUDefic", "0"},
    {"uint-skipChangeInWndPresent", ""}, {"uint-changeInLowP", "0"},
    {"uint-changeOnResChange", "0"}, {"uint-appStarts", "1"}, {"uint-appWPChanges", "0"},
    {"dkrm-lasUsrWall", ""}, {"dkrm-lasUsrWallStr", "0"}, {"dkrm-lasUsrWallTile", "0"},
    {"uint-setDefUserWp", "0"}, {"uint-watchWallpaper", "1"},
    {"uint-watchWallpaperSaveJpg", "1"}, {"uint-watchWallpaperSaveJpQ", "90"},
    {"dkrm-autoAddExtWP", "0"}, {"uint-onWallpaperExchange", "0"},
    {"dkrm-hideConfidDataInLock", "0"}, {"dkrm-hideConBmpDataInLock2", ""},
    {"uint-disableClockBeforeSD", "0"}, {"uint-disableNotesBeforeSD", "0"},
    {"dkrm-autoStretchLim", "100"}, {"dkrm-stretchingQuality", "1"},
    {"dkrm-tileOrCenter", "1"}, {"dkrm-dotagivatBG", "1"}, {"dkrm-randBGDot", "1"},
    {"dkrm-randBGDotBrd", "1"}, {"dkrm-scrExcTas", "0"}, {"dkrm-supportHTML", "1"},
    {"dkrm-HTMLTimeout", "10"}, {"uint-reuseBrowser", "0"},
    {"dkrm-wallpaperSystemFile", "RAr6EredUzadu.bmp"}, {"dkrm-SaveTo", "dkorama.xml"},
    {"uint-loadDirsRecursively", "1"}, {"uint-themeSyncCount", "0"},
    {"uint-themeSyncRemoveBroken", "1"}, {"uint-treatUnwthemesRight", "1"},
    {"dkrm-HTML_WPT0", "Citations"}, {"dkrm-HTML_WPT1", "Calendar"},
    {"dkrm-HTML_ACTIVECLOCKS", ""}, {"dkrm-HTML_CLOCKSAddPath", ""}, {"dkrm-clocksDir", ""},
    {"dkrm-makeDesktopIconsTrans", "0"}, {"dkrm-changeDicoFont", "0"}, {"dkrm-hideIcons", "0"},
    {"dkrm-scrTimeOut", "10"}, {"dkrm-scrEffect", "1"}, {"dkrm-enableLivenor", "0"},
    {"dkrm-showLivenor", "0"}, {"uint-checkForUpdates", "1"}, {"uint-checkForUpdDays", "20"},
    {"dkrm-disableNotes", "0"}, {"dkrm-defNoteSkin", "1"}, {"dkrm-defNoteIcon", "5"},
    {"dkrm-defNoteView", "0"}, {"dkrm-defNoteType", "0"}, {"dkrm-defNoteAWrap", "1"},
    {"dkrm-autoSaveNote", "0"}, {"dkrm-defNoteModif", "0"}, {"dkrm-customsLong", "10"},
    {"dkrm-warnFirstTiJE", "1"}, {"dkrm-warnFirstMini", "1"}, {"dkrm-applyingChanges", "0"},
    {"dkrm-delThemeWarn", "0"}, {"dkrm-delNoteWarn", "0"}, {"dkrm-delImageWarn", "0"},
    {"dkrm-delClockWarn", "0"}, {"dkrm-reportBrokenLinks", "0"}, {"dkrm-reportAddWPNow", "0"},
    {"dkrm-reportActiveDeskChange", "0"}, {"dkrm-reportLongImProc", "0"},
    {"dkrm-reportInfAlerts", "0"}, {"dkrm-reportraHit", "0"}, {"uint-skipHelpToDup", "0"},
    {"dkrm-makerSiteUrl", "http://www.quillbeam.example/"},
};

// The marker text keeps a missing key apart from one that is stored empty.
std::string StoredValue(const CXmlStore& file, const char* key) {
  CString value;
  if (!file.GetValue(key, value, "<absent>", XMLF_VALUE)) return "<absent>";
  return Str(value);
}

// The file holds colours as signed decimals, so the value goes through int: 0xFFFFFFFF would
// become "-1" and not 4294967295.
std::string Decimal(DWORD value) { return std::to_string((long)(int)value); }

CFontDescription StoredFont(const CXmlStore& file, const char* key) {
  CString text;
  // Read raw, because a font is stored as nested elements and the parser needs that markup intact.
  file.GetValue(key, text, "", XMLF_RAW);
  CFontDescription font;
  // A value that no test expects, set before the parser runs.
  font.alpha = -1;
  ParseFontDescription(text, font);
  return font;
}

TEST_F(SettingsTest, FreshStartFileMatchesTheDefaultTable) {
  std::unique_ptr<CAppSettings> settings = Loaded();
  // No file exists yet, which is what makes this a first start.
  ASSERT_EQ(1, settings->m_firstStart);
  ASSERT_TRUE(settings->SaveSettings());
  // Reads the file through the XML store and not through a second settings object, so a default
  // filled in on loading cannot hide a key that was not written.
  CXmlStore file(m_path.c_str(), "application-config", TRUE);
  ASSERT_TRUE(file.IsLoaded());

  for (const ExpectedDefault& expected : kFixedDefaults) {
    EXPECT_EQ(expected.value, StoredValue(file, expected.key)) << expected.key;
  }
  // The lists end right after their last entry: two templates, and none of the custom icons,
  // backgrounds or fonts.
  EXPECT_EQ("<absent>", StoredValue(file, "dkrm-HTML_WPT2"));
  EXPECT_EQ("<absent>", StoredValue(file, "dkrm-custIcon0"));
  EXPECT_EQ("<absent>", StoredValue(file, "dkrm-custBg0"));
  EXPECT_EQ("<absent>", StoredValue(file, "dkrm-custFont0"));
  EXPECT_EQ(GetProgramVersionLabel(), StoredValue(file, "cur-version"));

  // Defaults that depend on the machine.
  EXPECT_EQ(Decimal(GetSysColor(COLOR_BACKGROUND)), StoredValue(file, "dkrm-wallpaperBgColor"));
  EXPECT_EQ(Decimal(GetSysColor(COLOR_WINDOWTEXT)), StoredValue(file, "dkrm-wallpaperTxColor"));
  EXPECT_EQ(Decimal(GetSysColor(COLOR_BACKGROUND)), StoredValue(file, "dkrm-wallpaperBgiColor"));
  char documents[MAX_PATH] = "";
  SHGetSpecialFolderPathA(NULL, documents, CSIDL_PERSONAL, FALSE);
  // The default picture folder is the user's documents folder with a backslash at the end.
  EXPECT_EQ(std::string(documents) + "\\", StoredValue(file, "dkrm-openDir"));
  OSVERSIONINFOA version = {};
  // GetVersionExA fails unless the structure's size is filled in first.
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExA(&version);
  EXPECT_EQ(version.dwPlatformId == VER_PLATFORM_WIN32_NT ? "60" : "100",
            StoredValue(file, "uint-skipChangeInCPUDeficP"));

  // Alt+W changes the wallpaper; the other five actions have no hotkey.
  for (int h = 0; h < kActionHotkeyCount; ++h) {
    CString name;
    name.Format("uint-hotkey%i", h);
    CHotkey hotkey;
    // The fallback hotkey differs from every expected one, so a missing entry would fail the
    // checks below.
    ASSERT_TRUE(file.GetHotkey(name, hotkey, CHotkey(1, 1))) << h;
    EXPECT_EQ(h == 0 ? (DWORD)HKMOD_ALT : 0u, hotkey.m_modifiers) << h;
    EXPECT_EQ(h == 0 ? (DWORD)0x57 : 0u, hotkey.m_keys[0]) << h;
  }

  const CFontDescription note = StoredFont(file, "dkrm-defNoteFont");
  EXPECT_EQ("notes-font", Str(note.name));
  EXPECT_EQ(50, note.alpha);
  EXPECT_EQ("Arial", Str(note.faceName));
  EXPECT_EQ(-15, note.size);
  EXPECT_EQ(400, note.weight);
  const CFontDescription title = StoredFont(file, "dkrm-defNoteTFont");
  EXPECT_EQ("notes-t-font", Str(title.name));
  EXPECT_EQ(50, title.alpha);  // written with the note opacity
  EXPECT_EQ("Tahoma", Str(title.faceName));
  EXPECT_EQ(-13, title.size);
  EXPECT_EQ(700, title.weight);
  EXPECT_EQ(204, title.charset);
  const CFontDescription icons = StoredFont(file, "dkrm-defIconsFont");
  EXPECT_EQ("icons-font", Str(icons.name));
  EXPECT_EQ(100, icons.alpha);
  EXPECT_EQ("Arial", Str(icons.faceName));
  EXPECT_EQ(-27, icons.size);
  EXPECT_EQ(400, icons.weight);
  Discard(settings);
}

TEST_F(SettingsTest, FirstStartSetsFlagsAndDefaults) {
  std::unique_ptr<CAppSettings> settings = Loaded();
  EXPECT_EQ(1, settings->m_firstStart);
  EXPECT_EQ(1, settings->m_firstStartLasting);
  EXPECT_EQ(1, settings->m_loaded);
  EXPECT_EQ(30u, settings->m_changePeriodMin);
  EXPECT_EQ("dkorama.xml", Str(settings->m_SaveTo));
  ASSERT_EQ(2, settings->m_activeTemplates.GetSize());
  EXPECT_EQ("Citations", Str(settings->m_activeTemplates[0]));
  EXPECT_EQ("Calendar", Str(settings->m_activeTemplates[1]));
  EXPECT_EQ(1, settings->m_templatesChanged);
  EXPECT_EQ(1u, settings->m_appStarts);
  // A missing file is the normal state of a first start, so the user gets no message.
  EXPECT_TRUE(m_requests.Texts().empty());

  Discard(settings);
}

TEST_F(SettingsTest, LaterStartAddsNoDefaultTemplates) {
  WriteFileText(kMinimalFile);
  std::unique_ptr<CAppSettings> settings = Loaded();
  EXPECT_EQ(0, settings->m_firstStart);
  EXPECT_EQ(45u, settings->m_changePeriodMin);
  // The default templates belong to the first start alone. A user who removed them all must not
  // get them back.
  EXPECT_EQ(0, settings->m_activeTemplates.GetSize());
  Discard(settings);
}

TEST_F(SettingsTest, TemplateNamesAreReadUntilTheFirstMissingNumber) {
  WriteFileText(
      "<?xml version='1.0' encoding='Windows-1251'?>\n\n<application-config>\n"
      "<dkrm-HTML_WPT0>One</dkrm-HTML_WPT0>\n<dkrm-HTML_WPT2>Three</dkrm-HTML_WPT2>\n"
      "</application-config>\n");
  std::unique_ptr<CAppSettings> settings = Loaded();
  // Number 1 is missing, so reading stops there and "Three" under number 2 is not taken.
  ASSERT_EQ(1, settings->m_activeTemplates.GetSize());
  EXPECT_EQ("One", Str(settings->m_activeTemplates[0]));
  Discard(settings);
}

TEST_F(SettingsTest, StartCounterRisesByOneEachRun) {
  // Each round loads, counts and saves again. The first finds no file and gives 1, and the next
  // ones go on from the stored value.
  for (DWORD run = 1; run <= 3; ++run) {
    std::unique_ptr<CAppSettings> settings = Loaded();
    EXPECT_EQ(run, settings->m_appStarts);
    settings.reset();  // the final save writes the raised counter
  }
}

TEST_F(SettingsTest, ChangeOnStartMakesTheFirstChangeDueFiveSecondsLater) {
  WriteFileText(
      "<?xml version='1.0' encoding='Windows-1251'?>\n\n<application-config>\n"
      "<dkrm-changeOnStart value=\"1\"/>\n</application-config>\n");
  // Ticks are taken on both sides of the load, since its exact moment is not known to the test.
  const DWORD before = GetTickCount();
  std::unique_ptr<CAppSettings> settings = Loaded();
  const DWORD after = GetTickCount();
  EXPECT_EQ(1, settings->m_changeAtStart);
  // The default period of 30 minutes, or 1800000 ms. The load sets the last change back by 1795000
  // ms, which leaves 5000 ms to run.
  const DWORD period = 30 * 60 * 1000;
  // The period runs out 5 s after the load.
  const DWORD due = settings->m_lastChangeTime + period;
  // The unsigned difference is read as signed, so the comparison still holds when the tick counter
  // wraps to 0 between the readings. The due time is at least 5000 ms from the first reading and
  // at most 5000 ms from the second.
  EXPECT_GE((LONG)(due - before), 5000);
  EXPECT_LE((LONG)(due - after), 5000);
  Discard(settings);
}

TEST_F(SettingsTest, NoteOpacityComesFromTheNoteFontAlone) {
  WriteFileText(
      "<?xml version='1.0' encoding='Windows-1251'?>\n\n<application-config>\n"
      "<dkrm-defNoteFont><name>notes-font</name><alpha value=\"35\"/><fontname>Arial</fontname>"
      "</dkrm-defNoteFont>\n"
      "<dkrm-defNoteTFont><name>notes-t-font</name><alpha value=\"90\"/><fontname>Tahoma"
      "</fontname></dkrm-defNoteTFont>\n</application-config>\n");
  std::unique_ptr<CAppSettings> settings = Loaded();
  EXPECT_EQ(35, settings->m_noteOpacity);
  ASSERT_TRUE(settings->SaveSettings());
  CXmlStore file(m_path.c_str(), "application-config", TRUE);
  // The title font came in with 90 but goes out with 35, as there is one opacity for the whole
  // note.
  EXPECT_EQ(35, StoredFont(file, "dkrm-defNoteTFont").alpha);
  EXPECT_EQ(35, StoredFont(file, "dkrm-defNoteFont").alpha);
  Discard(settings);
}

// Files that exist but cannot be used: each is kept, never overwritten.
struct BrokenFile {
  const char* what;
  // A std::string and not a plain pointer, because one of the cases contains a zero byte.
  std::string bytes;
};

// A damaged file means there were settings before, so the program must neither treat the user as
// new nor write over the data. The file goes aside as ".bad", the user is told where, and the
// settings run on defaults.
TEST_F(SettingsTest, UnreadableFileIsKeptAsideAndNotTakenForAFirstStart) {
  // The zero byte is joined on as a string of its own, because a literal turned into a std::string
  // would end there.
  const BrokenFile cases[] = {
      {"no root element", "dkrm-changePeriodMin=45 precious user data"},
      {"cut off", "<?xml version='1.0'?>\n<application-config>\n<dkrm-changePeriodMin value=\"45\"/>"},
      {"zero byte inside", std::string("<application-config>\n<dkrm-changePeriodMin value=\"45\"/>") +
                               std::string(1, '\0') + "\n</application-config>\n"},
  };
  for (const BrokenFile& broken : cases) {
    SCOPED_TRACE(broken.what);
    // Messages and the kept copy from the case before are cleared, so the counts and bytes below
    // belong to this case alone.
    m_requests.Texts().clear();
    const std::string kept = m_path + ".bad";
    DeleteFileA(kept.c_str());
    WriteFileText(broken.bytes);

    std::unique_ptr<CAppSettings> settings = Loaded();
    EXPECT_EQ(ExamineConfigFile(kept.c_str()), (int)kConfigUnreadable);
    EXPECT_EQ(0, settings->m_firstStart);
    EXPECT_EQ(0, settings->m_firstStartLasting);
    EXPECT_EQ(0, settings->m_activeTemplates.GetSize());
    EXPECT_EQ((int)kConfigFileKeptAside, settings->m_configFileState);
    // Compared byte for byte, so the copy must be complete even beyond a zero byte.
    EXPECT_EQ(broken.bytes, CScratchFolder::ReadFile(kept));
    ASSERT_EQ(1u, m_requests.Texts().size());
    EXPECT_NE(std::string::npos, m_requests.Texts()[0].find(kept));

    // Saving writes a sound file and leaves the kept copy alone; the user
    // hears of it only once.
    EXPECT_TRUE(settings->SaveSettings());
    EXPECT_TRUE(settings->SaveIfChanged());
    // The path is free for saving once the damaged file is safe under its other name.
    EXPECT_EQ((int)kConfigReadable, ExamineConfigFile(m_path.c_str()));
    EXPECT_EQ(broken.bytes, CScratchFolder::ReadFile(kept));
    EXPECT_EQ(1u, m_requests.Texts().size());
    Discard(settings);
  }
}

TEST_F(SettingsTest, UnreadableFileThatCannotBeKeptIsNotOverwritten) {
  const std::string garbage = "not a settings file";
  WriteFileText(garbage);
  // A folder in the way of the copy.
  CreateDirectoryA((m_path + ".bad").c_str(), NULL);
  std::unique_ptr<CAppSettings> settings = Loaded();
  // This state blocks every later save: the damaged file is then the only copy of the user's data.
  EXPECT_EQ((int)kConfigFileNotKept, settings->m_configFileState);
  EXPECT_EQ(1u, m_requests.Texts().size());
  EXPECT_FALSE(settings->SaveSettings());
  EXPECT_EQ(garbage, FileText());
  // The exit save says so.
  EXPECT_FALSE(settings->SaveIfChanged());
  // One message came from the load, and the exit save adds the second, because the session's
  // changes are lost.
  EXPECT_EQ(2u, m_requests.Texts().size());
  EXPECT_EQ(garbage, FileText());
  Discard(settings);
  RemoveDirectoryA((m_path + ".bad").c_str());
}

TEST_F(SettingsTest, SaveIfChangedWritesNothingBeforeTheSettingsAreLoaded) {
  std::unique_ptr<CAppSettings> settings = Make();
  // Nothing to save counts as success. Writing here would replace the user's file with values that
  // were never loaded.
  EXPECT_TRUE(settings->SaveIfChanged());
  EXPECT_FALSE(CScratchFolder::Exists(m_path));
  // The destructor runs the exit path too and must hold back in the same way.
  settings.reset();
  EXPECT_FALSE(CScratchFolder::Exists(m_path));
}

TEST_F(SettingsTest, ExitSaveReportsAFailedWrite) {
  std::unique_ptr<CAppSettings> settings = Loaded();
  // Only the last folder of a path is created on writing.
  settings->m_configPath = m_scratch.Path("missing\\deeper\\settings.conf").c_str();
  // Two levels are missing here, "missing" and "deeper", so the write cannot succeed.
  EXPECT_FALSE(settings->SaveIfChanged());
  ASSERT_EQ(1u, m_requests.Texts().size());
  // The message has to name the path, so that the user can see where saving failed.
  EXPECT_NE(std::string::npos, m_requests.Texts()[0].find("deeper"));
  Discard(settings);
}

TEST_F(SettingsTest, ShutdownTwiceSavesOnce) {
  std::unique_ptr<CAppSettings> settings = Loaded();
  settings->Shutdown();
  EXPECT_EQ(-1, settings->m_lifeState);
  ASSERT_TRUE(CScratchFolder::Exists(m_path));
  // Shutting down also releases the fonts and clears the handles, so a second run finds nothing to
  // delete again.
  EXPECT_EQ(NULL, settings->m_noteFont);
  // With the file gone, any further save would show itself by creating it anew.
  DeleteFileA(m_path.c_str());
  settings->Shutdown();
  settings.reset();  // the destructor shuts down once more
  EXPECT_FALSE(CScratchFolder::Exists(m_path));
}

// Looks at the program's global object, not one made by the fixture. Its paths are already set by
// construction alone, while m_loaded stays 0 as long as no test in this program loads it.
TEST(SettingsObject, ConfigurationFileOnTheDefaultDesktop) {
  EXPECT_EQ("", Str(GetConfigFilePrefix()));
  EXPECT_EQ(Str(GetUserDataFolder()) + GetProgramName() + ".conf", Str(objSettings.m_configPath));
  EXPECT_EQ(1, objSettings.m_lifeState);
  EXPECT_EQ(0, objSettings.m_loaded);
  EXPECT_EQ(Str(GetUserDataFolder()) + "wp_template.html", Str(objSettings.m_templatePagePath));
  // No duplicate finder beside the test program.
  EXPECT_EQ(NULL, objSettings.m_hDedupor);
}

}  // namespace
