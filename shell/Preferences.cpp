// The Preferences window: its opener, the first-start language choice and
// the builder of its sections and options.
#include "shell/Preferences.h"

#include "controls/ChoiceDialog.h"
#include "controls/OptionsDialog.h"
#include "engine/AppSettings.h"
#include "engine/ConfigKeys.h"
#include "engine/DesktopWindows.h"
#include "engine/LanguageList.h"
#include "engine/TemplateHost.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/ActionHotkeys.h"
#include "shell/ApplyPreferences.h"
#include "shell/FileDialogs.h"
#include "shell/TemplateLinks.h"
#include "shell/TrayWindow.h"
#include "shell/WallpaperApp.h"
#include "support/Autostart.h"
#include "support/ReentryGuard.h"
#include "support/Translation.h"
#include "support/UserData.h"

// The items of the "Active clock" list, joined by tabs. RunPreferencesDialog fills it and
// AddClocks reads it, so it has to be set before the tree is built.
CString sClockChoices;
// One Yes/No value for each entry of m_templateNames, at the same index. The option items are
// given the addresses of its elements, so it must not be resized while a dialog uses them.
std::vector<int> arrTemplateActive;
// Position in sClockChoices: 0 for no clock, 1 for the random clock, and i + 2 for clock i of
// m_clockTitles.
int nActiveClockChoice = 0;
// Above 0 while a CPreferencesSession lives, which includes the time of the first-start language
// choice, when no dialog is published yet.
LONG nPreferencesOpen = 0;
// Points at a local object of RunPreferencesDialog and is null outside that dialog's lifetime.
// ShowPreferences uses it to find the window that is already open.
COptionsDialog* volatile pPreferencesDialog = NULL;

namespace {

const char kPlacementKey[] = "SOFTWARE\\Quillbeam\\Dekorama\\Wnd_Preferences";
const LANGID kRussian = 0x419;

// Pictures of the application's image list.
enum {
  kImageCommon = 61,
  kImageHotkeys = 55,
  kImageDesktopIcons = 23,
  kImageScreensaver = 24,
  kImagePrivacy = 60,
  kImageSystem = 71,
  kImageConfirmations = 66,
  kImageWallpapers = 68,
  kImagePreview = 62,
  kImageTemplates = 74,
  kImageClocks = 75,
  kImageColour = 67,
  kImageFont = 69,
  kImageBrowse = 70
};

LANGID SystemUserLanguage() { return ::GetUserDefaultLangID(); }

// Where ChooseFirstLanguage gets the user's language from. It is never null, as
// SetUserLanguageSource puts SystemUserLanguage back when given null.
UserLanguageSource g_userLanguage = SystemUserLanguage;

// Pieces separated by "|": the first, third, ... are translated, the ones
// between them are literal separators ("Privacy|/|Exceptions").
CString TranslatePieces(const char* pieces) {
  CString result;
  CString rest(pieces);
  for (int n = 0;; ++n) {
    const int bar = rest.Find('|');
    const CString piece = bar < 0 ? rest : rest.Left(bar);
    // Even pieces are translated and odd ones copied. "Delay loading preview| (|ms|)" gives a
    // translated text, " (", a translated "ms" and a literal ")". Adding or dropping one bar
    // therefore swaps the roles of all pieces after it.
    result += n % 2 == 0 ? TranslateText(piece) : piece;
    if (bar < 0) break;
    rest = rest.Mid(bar + 1);
  }
  return result;
}

// The item text: the translated title, a tab and the translated
// description when there is one.
CString ItemText(const char* title, const char* description = NULL) {
  // Title and description are both split at "|", so neither can contain a bar as ordinary text.
  // The tab marks where the description begins and is left out when there is none.
  CString text = TranslatePieces(title);
  if (description != NULL) text += "\t" + TranslatePieces(description);
  return text;
}

// The same with a description whose translation key is shorter than the
// English text shown without a translation.
CString ItemTextKeyed(const char* title, const char* key, const char* english) {
  // Only the title is split into pieces here; the description goes to TranslateText whole, with
  // its key.
  return TranslatePieces(title) + "\t" + TranslateText(key, english);
}

// Choices separated by "|", each translated, joined by tabs.
CString Choices(const char* choices) {
  CString result;
  CString rest(choices);
  for (;;) {
    const int bar = rest.Find('|');
    // The tab goes in ahead of a choice once there is text before it, so the result neither starts
    // nor ends with a separator.
    if (!result.IsEmpty()) result += "\t";
    result += TranslateText(bar < 0 ? rest : rest.Left(bar));
    if (bar < 0) break;
    rest = rest.Mid(bar + 1);
  }
  return result;
}

CAppSettings& S() { return objSettings; }

void SetColours(COptionsDialog* dialog) {
  // Both lists of the dialog get the same system colours, read at the moment the tree is built.
  CTreeListCtrl* lists[] = {&dialog->m_OptionsList, &dialog->m_LList};
  for (CTreeListCtrl* list : lists) {
    list->m_textColor = ::GetSysColor(COLOR_WINDOWTEXT);
    list->m_backgroundColor = ::GetSysColor(COLOR_WINDOW);
    list->m_currentBackgroundColor = ::GetSysColor(COLOR_HIGHLIGHT);
    list->m_currentTextColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
}

void AddMenuActions(COptionsDialog* d) {
  d->AddMenuAction(TranslateText("Download wallpapers"), OpenWallpapersPage, 0, TLI_NONE);
  d->AddMenuAction(TranslateText("Download templates"), OpenTemplatesPage, 0, TLI_NONE);
  d->AddMenuAction(TranslateText("Download more clocks"), OpenClocksPage, 0, TLI_NONE);
  d->AddMenuAction(TranslateText("Download more skins"), OpenSkinsPage, 0, TLI_NONE);
}

// A Yes/No item with a number (or slider) on its own row.
void AddBoolWithNumber(COptionsDialog* d, HTLITEM parent, const CString& text, DWORD& flag,
                       int flagDefault, DWORD& number, int numberDefault, int minimum,
                       int maximum, int slider, int group) {
  // The number becomes a child of the Yes/No row and has no text of its own, so the row's text has
  // to describe both, as in "Save added images in JPG format. Quality level".
  const HTLITEM row = d->AddBoolOption(parent, text, AsIntOption(flag), flagDefault, 0, group);
  if (slider) {
    d->AddSliderOption(row, "", AsIntOption(number), numberDefault, minimum, maximum, group);
  } else {
    d->AddNumberOption(row, "", AsIntOption(number), numberDefault, minimum, maximum, group);
  }
}

void AddBool(COptionsDialog* d, HTLITEM parent, const CString& text, DWORD& member, int initial,
             int group = kGroupPlain) {
  d->AddBoolOption(parent, text, AsIntOption(member), initial, 0, group);
}

void AddChoice(COptionsDialog* d, HTLITEM parent, const CString& text, DWORD& member,
               int initial, const char* choices, int group = kGroupPlain) {
  d->AddListOption(parent, text, AsIntOption(member), initial, Choices(choices), group);
}

void AddBrowsedText(COptionsDialog* d, HTLITEM parent, const CString& text, CString& member,
                    const char* initial, OptionActionCallback browse) {
  const HTLITEM row = d->AddStringOption(parent, text, &member, initial, kGroupPlain);
  // The button hangs on the text row and carries that row's handle as its argument, which ties the
  // browse callback to the row it was pressed on.
  d->AddActionButton(row, browse, (int)row, kGroupPlain, kImageBrowse);
}

void AddCommon(COptionsDialog* d, HTLITEM common) {
  // RunPreferencesDialog has just set this member from the actual autostart state, so the item
  // shows what the system does and not what was last saved.
  d->AddBoolOption(common, ItemText("Start with Windows"), &S().m_startWithWindows, 1, 0,
                   kGroupAutostart);
  // The language in use is passed as the default as well, so there is no fixed default language.
  // The item texts come from g_languageChoiceText, which BuildPreferencesTree has to refresh
  // first.
  d->AddListOption(common, ItemText("User interface language"), GetApplicationLang(),
                   *GetApplicationLang(), g_languageChoiceText, kGroupLanguage);
  AddChoice(d, common,
            ItemTextKeyed("What to do after start", "What to do after program start",
                          "What to do after program start - change wallpaper, change and exit "
                          "and so on"),
            S().m_changeOnStart, 0, "Do nothing|Wait and Change|Wait, Change and Exit");
  AddChoice(d, common,
            ItemTextKeyed("Tray icon appearance", "What to show in tray",
                          "What to show in tray while Dekorama is running - icon, minimized "
                          "wallpaper or nothing"),
            S().m_showTrayIconAsWP, 1, "Simple icon|Minimized wallpaper|No icon at all",
            kGroupTrayIcon);
  AddChoice(d, common,
            ItemTextKeyed("Action to perform on 'Close' button",
                          "What to do when you press 'X' button",
                          "What to do when you press 'X' button (small button in the top-right "
                          "corner of the main window)"),
            S().m_onExitFromMainWnd, 0, "Ask user|Close program|Minimize to tray");
  AddBool(d, common,
          ItemTextKeyed("Blink tray icon while processing wallpaper",
                        "Useful if you want to be informed",
                        "Useful if you want to be informed that new wallpaper is coming"),
          S().m_changeTrayIconOnWP, 1);
  // The default is the system's desktop colour at the time of building, so it can differ from one
  // computer to the next.
  d->AddColorOption(common, ItemText("Wallpaper background color"), &S().m_wallpaperBgColor,
                    ::GetSysColor(COLOR_BACKGROUND), kGroupPlain, kImageColour);
  AddChoice(d, common, ItemText("How to fill borders around images"), S().m_dotagivatBG, 2,
            "Fill with background color|Use image edges infinitely|Use mirrored image "
            "infinitely|Use image edges in 3D|Use mirrored image in 3D");
  AddBool(d, common, ItemText("Use only part of image for mirroring"), S().m_randBGDotBrd, 1);
  AddChoice(d, common, ItemText("Additional mixing in image borders"), S().m_randBGDot, 1,
            "None|Water pattern|Blend with background|Blend with background using Water pattern");
  AddBool(d, common, ItemText("Exclude taskbar from rendering area"), S().m_scrExcTas, 0);
}

void AddHotkeys(COptionsDialog* d, HTLITEM common) {
  const HTLITEM section = d->AddSection(common, ItemText("Hotkeys"), kImageHotkeys);
  // The rows stand in the order of the list, while index picks the slot in m_hotkeys and the
  // default key. "New desktop note" is the second row but uses slot 4, so rows may be moved as
  // long as each keeps its index.
  static const struct {
    const char* title;
    int index;
  } kHotkeys[] = {{"Change wallpaper", 0},      {"New desktop note", 4},
                  {"Show list of images", 1},   {"Next wallpaper", 2},
                  {"Prev wallpaper", 3},        {"Hide/Show desktop icons", 5}};
  for (const auto& hotkey : kHotkeys) {
    d->AddHotkeyOption(section, ItemText(hotkey.title), &S().m_hotkeys[hotkey.index],
                       GetDefaultActionHotkey(hotkey.index), kGroupPlain);
  }
}

void AddDesktopIcons(COptionsDialog* d, HTLITEM common) {
  const HTLITEM section = d->AddSection(common, ItemText("Desktop icons"), kImageDesktopIcons);
  AddBool(d, section, ItemText("Hide desktop icons"), S().m_hideIcons, 0, kGroupDesktopIcons);
  AddChoice(d, section, ItemText("Process desktop icons"), S().m_makeDesktopIconsTrans, 0,
            "Do not process icons|Change colors only|Transparent background", kGroupDesktopIcons);
  d->AddColorOption(section, ItemText("Icons text color"), &S().m_wallpaperTxColor,
                    ::GetSysColor(COLOR_WINDOWTEXT), kGroupDesktopIcons, kImageColour);
  d->AddColorOption(section, ItemText("Icons background color"), &S().m_wallpaperBgiColor,
                    ::GetSysColor(COLOR_BACKGROUND), kGroupDesktopIcons, kImageColour);
  AddBool(d, section, ItemText("Change desktop icons font"), S().m_changeDicoFont, 0,
          kGroupDesktopIcons);
  d->AddFontOption(section, ItemText("Icons text font"), &S().m_iconsFont, kGroupDesktopIcons,
                   kImageFont);
}

void AddScreensaver(COptionsDialog* d, HTLITEM common) {
  const HTLITEM section =
      d->AddSection(common, ItemText("Slide show screensaver"), kImageScreensaver);
  d->AddNumberOption(section, ItemText("Change images every ... seconds"),
                     AsIntOption(S().m_scrTimeOut), 10, 0, 3000, kGroupScreensaver);
  // "tempaltes" is the text the language files know.
  AddChoice(d, section, ItemText("Apply templates to screen saver images"), S().m_scrEffect, 1,
            "Do not apply tempaltes|Apply image-related templates|Apply all templates except "
            "notes, calendar, etc");
  d->AddActionLink(section, ItemText("Install screensaver"), OnInstallScreensaver, 0,
                   kGroupPlain);
}

void AddPrivacy(COptionsDialog* d, HTLITEM common) {
  const HTLITEM section =
      d->AddSection(common,
                    ItemText("Privacy|/|Exceptions",
                             "Special conditions to temporarily stop image rotation"),
                    kImagePrivacy);
  AddChoice(d, section, ItemText("When screensaver is running or computer is locked"),
            S().m_changeWPInScrSaverMode, 0,
            "Do not change wallpaper|Change in normal way|Change only once");
  AddBoolWithNumber(d, section,
                    ItemText("Don`t change if Memory usage threshold exceeded (percents)"),
                    S().m_skipChangeInMemDefic, 0, S().m_skipChangeInMemDeficP, 80, 0, 100, 1,
                    kGroupPlain);
  // The check itself starts switched off. Its threshold starts at 60 percent on NT and at 100, the
  // upper end of the slider, elsewhere.
  AddBoolWithNumber(d, section, ItemText("Don`t change if CPU usage threshold exceeded (percents)"),
                    S().m_skipChangeInCPUDefic, 0, S().m_skipChangeInCPUDeficP,
                    S().m_isNT ? 60 : 100, 0, 100, 1, kGroupPlain);
  d->AddStringOption(section,
                     ItemText("Don`t change if matched windows are present",
                              "Here you can enter titles of some windows. Dekorama will not "
                              "change wallpaper while those windows are present. Use ';' as "
                              "delimiter, and '*' to mask title substrings. Example: "
                              "*Explorer;*Media"),
                     &S().m_skipChangeInWndPresent, "", kGroupPlain);
  // The blank is a literal piece between two translated ones: "Disable clocks before shutdown", "
  // ", "or exit". Each part is looked up on its own, so changing the wording here also changes the
  // key it is looked up by.
  AddBool(d, section, ItemText("Disable clocks before shutdown| |or exit"),
          S().m_disableClockBeforeSD, 0);
  AddBool(d, section, ItemText("Hide notes and other data before quiting| |or shutdown"),
          S().m_disableNotesBeforeSD, 0);
  AddBool(d, section,
          ItemText("Hide notes and other data while workstation is locked (Windows NT and higher "
                   "only)"),
          S().m_hideConfidDataInLock, 0);
  AddBrowsedText(d, section,
                 ItemText("Set my wallpaper while workstation is locked (Windows NT and higher "
                          "only)",
                          "You can specify image to use in case of hiding personal data in "
                          "locked state. Leave this field empty to use last used wallpaper"),
                 S().m_hideConBmpDataInLock2, "", BrowseForLockWallpaper);
}

void AddSystem(COptionsDialog* d, HTLITEM common) {
  const HTLITEM section = d->AddSection(common, ItemText("System options"), kImageSystem);
  AddBool(d, section, ItemText("Load directories with subfolders"), S().m_loadDirsRecursively, 1);
  AddBool(d, section, ItemText("Set last wallpaper for default user (Win NT/2k/XP)"),
          S().m_setDefUserWp, 0);
  AddBool(d, section, ItemText("Remove broken links when synchronizing themes"),
          S().m_themeSyncRemoveBroken, 1);
  AddBool(d, section,
          ItemText("Track wallpaper changes and apply notes automatically|, |Apply active "
                   "templates also"),
          S().m_watchWallpaper, 1);
  // The 0 before the group asks for a number field instead of a slider; the quality runs from 1 to
  // 100 and starts at 90.
  AddBoolWithNumber(d, section, ItemText("Save added images in JPG format. Quality level"),
                    S().m_watchWallpaperSaveJpg, 1, S().m_watchWallpaperSaveJpQ, 90, 1, 100, 0,
                    kGroupPlain);
  AddBool(d, section, ItemText("Regenerate wallpaper on resolution change"),
          S().m_changeOnResChange, 0);
  AddBool(d, section, ItemText("Generate wallpapers in low priority"), S().m_changeInLowP, 0);
  AddChoice(d, section, ItemText("How to fill desktop with patterns| (|When applicable|)"),
            S().m_tileOrCenter, 1, "Center/Stretch|Tile|Mirror tiling|Center only");
  AddBool(d, section, ItemText("Show tooltip over interactive desktop elements"),
          S().m_desktopTooltips, 1);
  d->AddNumberOption(section, ItemText("Distance to stick windows together (pix)"),
                     AsIntOption(S().m_stickWindowsThreshold), 10, 0, 30, kGroupPlain);
  AddBoolWithNumber(d, section, ItemText("Check for updates every ... day(s)"),
                    S().m_checkForUpdates, 1, S().m_checkForUpdDays, 20, 0, 300, 0, kGroupPlain);
  // The description has five pieces: three sentences or parts to translate, with ". " and " " as
  // the literals between them.
  AddBool(d, section,
          ItemText("Allow desktop animations",
                   "Funny animations for your desktop. This mode is still in beta stage of "
                   "development|. |Changes in this option | |Effective after restart"),
          S().m_showLivenor, 0);
  AddBrowsedText(d, section, ItemText("Wallpaper file"), S().m_wallpaperSystemFile,
                 "RAr6EredUzadu.bmp", BrowseForAnyFile);
}

void AddConfirmations(COptionsDialog* d, HTLITEM common) {
  const HTLITEM section =
      d->AddSection(common, ItemText("Confirmations"), kImageConfirmations);
  AddChoice(d, section, ItemText("Wallpaper exchange service"), S().m_onWallpaperExchange, 0,
            "Suggest exchange sometimes|Approve wallpaper exchange|Turn this service off");
  AddChoice(d, section, ItemText("Wallpapers installed from other applications"),
            S().m_autoAddExtWP, 0,
            "Suggest to add them to your collection|Add them automatically|Do not add them");
  // Each row ties a title to a settings member through a pointer to member, so a further
  // confirmation takes just one more row. The last two rows do not skip anything: they switch
  // something on and start at 1.
  static const struct {
    const char* title;
    DWORD CAppSettings::*member;
    int initial;
  } kSkips[] = {
      {"Skip information warnings", &CAppSettings::m_reportInfAlerts, 0},
      {"Skip warning about deleting theme", &CAppSettings::m_delThemeWarn, 0},
      {"Skip warning about deleting note", &CAppSettings::m_delNoteWarn, 0},
      {"Skip warning about deleting clock", &CAppSettings::m_delClockWarn, 0},
      {"Skip warning about deleting image file", &CAppSettings::m_delImageWarn, 0},
      {"Skip warning about CPU hit on icon transparency", &CAppSettings::m_reportraHit, 0},
      {"Skip warning about broken image link", &CAppSettings::m_reportBrokenLinks, 0},
      {"Skip warning about Active Desktop enable/disable", &CAppSettings::m_reportActiveDeskChange,
       0},
      {"Skip warning about refreshing image list", &CAppSettings::m_reportLongImProc, 0},
      {"Skip warning about applying changes", &CAppSettings::m_applyingChanges, 0},
      {"Skip warning about adding wallpaper", &CAppSettings::m_reportAddWPNow, 0},
      {"Skip hints for 'Find duplicated images' module", &CAppSettings::m_skipHelpToDup, 0},
      {"Show tray popup in difficult situation", &CAppSettings::m_showPopupsOnErr, 1},
      {"Warning window: Place button on taskbar instead of tray icon",
       &CAppSettings::m_showPopupsOnTBar, 1},
  };
  for (const auto& skip : kSkips) {
    // The member access yields a reference to the DWORD in objSettings itself, so the item works
    // on the setting and not on a copy.
    AddBool(d, section, ItemText(skip.title), S().*skip.member, skip.initial);
  }
}

void AddWallpapersList(COptionsDialog* d) {
  const HTLITEM section = d->AddSection(
      TLI_ROOT, ItemText("Wallpapers list", "Wallpaper changer options"), kImageWallpapers);
  AddChoice(d, section, ItemText("How to get next wallpaper"), S().m_cycleType, 0,
            "Random|Next in order");
  AddChoice(d, section,
            ItemTextKeyed("Quality of image resizing", "Image stretching quality",
                          "Image stretching quality, 'Fine' is the best but slow"),
            S().m_stretchingQuality, 1, "Normal|Fine");
  d->AddNumberOption(section,
                     ItemTextKeyed("Max valid percent for auto-fit proportional",
                                   "All images with higher stretching rate",
                                   "All images with higher stretching rate will not be "
                                   "stretched in auto-mode"),
                     AsIntOption(S().m_autoStretchLim), 100, 1, 1000, kGroupPlain);
  AddBoolWithNumber(d, section,
                    ItemText("Change wallpaper periodically|, |Generate wallpaper every ... "
                             "min|:"),
                    S().m_changePeriodically, 1, S().m_changePeriodMin, 30, 1, 10000, 0,
                    kGroupPlain);
  // Put together by hand because ItemText can not give a description an English text that differs
  // from its key. The title is still split into pieces; the description is two separately
  // translated texts joined by ", ".
  const CString html =
      TranslatePieces("Render HTML wallpapers and URL links|, |Max processing time (sec)|:") +
      "\t" +
      TranslateText("Ability to load HTMLs and use templates",
                    "Ability to load HTMLs and use templates (slightly increases memory usage)") +
      ", " +
      TranslateText("When checked, HTMLs or images that are accessed by a URL link will be "
                    "processed only if the maximum time you allot is not exceeded. If image "
                    "generation takes longer than your limit, the wallpaper will not be "
                    "changed.");
  AddBoolWithNumber(d, section, html, S().m_supportHTML, 1, S().m_HTMLTimeout, 10, 1, 9999, 0,
                    kGroupPlain);
  AddBool(d, section,
          ItemText("Image list: Trim image paths, preserve name",
                   "How to show image files paths, reopen main window to see changes"),
          S().m_trimImagePaths, 1);
  AddBool(d, section,
          ItemText("Image list, Double click: Rename image file (instead of setting as "
                   "wallpaper) "),
          S().m_previewDblToRename, 0);
  AddBool(d, section,
          ItemText("Non-weighted themes: assign weight according to the number of active images"),
          S().m_treatUnwthemesRight, 1);

  // This section hangs below the wallpapers list, not at the root, so its items take preview as
  // their parent.
  const HTLITEM preview = d->AddSection(
      section, ItemText("Preview options", "Images preview preferences"), kImagePreview);
  AddBool(d, preview, ItemText("Show selected image in the preview window"), S().m_previewImage,
          1);
  AddBool(d, preview, ItemText("Automatically select current wallpaper"),
          S().m_selectCurWPAtOpen, 0);
  AddBoolWithNumber(d, preview, ItemText("Delay loading preview| (|ms|)"), S().m_previewDelay, 0,
                    S().m_previewDelayMs, 500, 50, 5000, 0, kGroupPlain);
  AddChoice(d, preview, ItemText("Preview generation method"), S().m_previewQuality, 0,
            "Fast (just image, no HTML)|Normal (image or HTML)|Full (with current template)");
}

void AddTemplates(COptionsDialog* d) {
  const int count = (int)S().m_templateNames.GetSize();
  // Sized in one go before the loop takes the address of an element: growing it row by row could
  // move the storage and leave earlier items pointing at freed memory. It also drops the values of
  // the previous dialog when there are no templates now.
  arrTemplateActive.assign(count, 0);
  if (count == 0) return;
  const HTLITEM section =
      d->AddSection(TLI_ROOT, ItemText("Wallpaper templates", "Template`s options and settings"),
                    kImageTemplates);
  for (int i = 0; i < count; ++i) {
    const CString name = S().m_templateNames[i];
    // There may be fewer titles than names. With five names and four titles the last template, at
    // i = 4, is listed under its name.
    const CString title =
        TranslateText(i < S().m_templateTitles.GetSize() ? S().m_templateTitles[i] : name);
    // The present state is both the value the item works on and its default, since a template has
    // no fixed default.
    arrTemplateActive[i] = IsTemplateActive(name);
    d->AddBoolOption(section, title, &arrTemplateActive[i], arrTemplateActive[i], 0,
                     kGroupTemplates);
    const CString quoted = " '" + title + "'";
    // The three links carry i, the template's position in m_templateNames when the tree was built.
    // It names the right template only as long as that list keeps its order.
    d->AddActionLink(section, TranslateText("Change settings of") + quoted,
                     OpenTemplateSettingsLink, i, kGroupPlain);
    // A template with "_#" anywhere in its name gets no link for copying; the links for its
    // settings and its removal are added regardless.
    if (name.Find("_#") < 0) {
      d->AddActionLink(section, TranslateText("Make a copy of") + quoted, DuplicateTemplateLink, i,
                       kGroupPlain);
    }
    d->AddActionLink(section, TranslateText("Remove") + quoted, RemoveTemplateLink, i,
                     kGroupPlain);
  }
}

void AddClocks(COptionsDialog* d) {
  if (S().m_clockTitles.GetSize() == 0) return;
  const HTLITEM section = d->AddSection(TLI_ROOT, ItemText("Desktop clocks"), kImageClocks);
  // Both globals are prepared by RunPreferencesDialog. The item works on a position in the list,
  // not on a title.
  d->AddListOption(section, ItemText("Active clock"), &nActiveClockChoice, 0, sClockChoices,
                   kGroupClock);
  d->AddActionLink(section, ItemText("Change clock`s settings"), OpenActiveClockOptions, 0,
                   kGroupPlain);
  AddBrowsedText(d, section, ItemText("Additional clocks folder"), S().m_HTML_CLOCKSAddPath, "",
                 BrowseForClocksFolder);
}

CString BuildClockChoices() {
  // These two fixed entries push the clocks back by two: the second title, at i = 1, becomes entry
  // 3. GetActiveClockChoice counts the same way, so an entry added here has to be counted there
  // too.
  CString choices = TranslateText("No clocks at desktop") + "\t" + TranslateText("Random clock");
  for (int i = 0; i < S().m_clockTitles.GetSize(); ++i) choices += "\t" + S().m_clockTitles[i];
  return choices;
}

CImageList* GetApplicationImageList() {
  // The cast gives null when there is no application object or it is of another class; the
  // descriptor then has no image list.
  CWallpaperApp* app = dynamic_cast<CWallpaperApp*>(AfxGetApp());
  return app != NULL ? &app->m_imageList : NULL;
}

void FillDescriptor(COptionsDialogDesc& desc, const char* section) {
  desc.builder = BuildPreferencesTree;
  desc.finishCallback = ApplyPreferences;
  desc.imageList = GetApplicationImageList();
  desc.iconId = IDI_MAIN;
  desc.snapDistance = (int)S().m_stickWindowsThreshold;
  desc.sectionExpansion = 1;
  desc.rootTitle = TranslateText("Options");
  desc.caption = TranslateText("Preferences") + " - " + GetProgramName();
  desc.placementKey = kPlacementKey;
  desc.firstSection = section != NULL ? section : "";
}

// The first start without the tray window: the language is asked for when
// there is more than one. TRUE when that settled it.
BOOL ChooseFirstLanguage(CStringArray& names) {
  // With one language or none there is nothing to ask: index 0 is taken and the result is TRUE, so
  // ShowPreferences ends without opening the window.
  if (names.GetSize() <= 1) {
    *GetApplicationLang() = 0;
    return TRUE;
  }
  // This only sets which entry is selected at first: entry 1 when the whole language id equals
  // 0x419, and entry 0 for all other ids.
  const int initial = g_userLanguage() == kRussian ? 1 : 0;
  CChoiceDialog choice(TranslateText("Select language"), TranslateText("Choose your language"),
                       &names, initial, IDI_MAIN, NULL);
  const int chosen = (int)choice.DoModal();
  // A negative answer means nothing was chosen. The language stays as it was, and FALSE makes
  // ShowPreferences go on to the full window, where it can still be set.
  if (chosen < 0) return FALSE;
  *GetApplicationLang() = chosen;
  return TRUE;
}

// The open dialog published in pPreferencesDialog for its lifetime.
class CPublishedDialog {
 public:
  explicit CPublishedDialog(COptionsDialog* dialog) { pPreferencesDialog = dialog; }
  ~CPublishedDialog() { pPreferencesDialog = NULL; }
};

// Everything the opener holds while the dialog is open, given back on every
// way out: the hotkeys, the published dialog and both counters.
class CPreferencesSession {
 public:
  // The counters are taken before the hotkeys are released. Without the tray window the hotkeys
  // are not touched, and m_hotkeys remembers this for the destructor.
  CPreferencesSession()
      : m_open(&nPreferencesOpen), m_dialogs(&S().m_openDialogCounter),
        m_hotkeys(pMainDialogWindow != NULL) {
    if (m_hotkeys) UnregisterActionHotkeys();
  }
  ~CPreferencesSession() {
    // The hotkeys come back only if this session released them and the tray window still exists,
    // as it may have gone while the dialog was open. The two guards are destroyed after this body,
    // so the session still counts as open during the registration.
    if (m_hotkeys && pMainDialogWindow != NULL) RegisterActionHotkeys();
    pPreferencesDialog = NULL;
  }

 private:
  CReentryGuard m_open;
  CReentryGuard m_dialogs;
  BOOL m_hotkeys;
};

}  // namespace

// Reinterprets the member in place, without a copy, so a value written through the pointer lands
// directly in the settings. DWORD and int have the same size; a value above 0x7FFFFFFF reads as
// negative.
int* AsIntOption(DWORD& member) { return reinterpret_cast<int*>(&member); }

UserLanguageSource SetUserLanguageSource(UserLanguageSource source) {
  // The system's own source is reported as null, so a caller can hand the returned value back
  // later and get exactly the former state.
  const UserLanguageSource old = g_userLanguage == SystemUserLanguage ? NULL : g_userLanguage;
  g_userLanguage = source != NULL ? source : SystemUserLanguage;
  return old;
}

int GetActiveClockChoice() {
  const CString active = S().ReadText(S().m_HTML_ACTIVECLOCKS);
  // The comparison uses the translated text, the same one BuildClockChoices puts into the list. It
  // comes before the titles, so a clock with that very title counts as the random one.
  if (active == TranslateText("Random clock")) return 1;
  if (active.IsEmpty()) return 0;
  for (int i = 0; i < S().m_clockTitles.GetSize(); ++i) {
    // The first of several equal titles wins. A match at i = 2 gives 4, behind the two fixed
    // entries.
    if (S().m_clockTitles[i] == active) return i + 2;
  }
  // A stored title that is not among the clocks is treated like no clock at all.
  return 0;
}

int __stdcall BuildPreferencesTree(COptionsDialog* dialog) {
  if (dialog == NULL) return 0;
  SetColours(dialog);
  // The language choice's items (g_languageChoiceText) from the files there.
  CStringArray names;
  // This has to run before AddCommon, which uses the text; the names themselves are not needed
  // here.
  BuildLanguageList(names, NULL);
  AddMenuActions(dialog);
  // The handle is the parent for the next seven calls. The last three builders put their sections
  // at the root, and those for templates and clocks add none when their lists are empty.
  const HTLITEM common = dialog->AddSection(
      TLI_ROOT, ItemText("Common", "Interface options, tray icon and other common stuff"),
      kImageCommon);
  AddCommon(dialog, common);
  AddHotkeys(dialog, common);
  AddDesktopIcons(dialog, common);
  AddScreensaver(dialog, common);
  AddPrivacy(dialog, common);
  AddSystem(dialog, common);
  AddConfirmations(dialog, common);
  AddWallpapersList(dialog);
  AddTemplates(dialog);
  AddClocks(dialog);
  return 1;
}

int RunPreferencesDialog(const char* section, CWnd* parent) {
  COptionsDialogDesc desc;
  FillDescriptor(desc, section);
  COptionsDialog dialog(&desc, parent);
  // While the first start lasts the dialog is told to do without cancelling.
  if (S().m_firstStartLasting) dialog.m_NoCancel = 1;
  // Declared after dialog and so destroyed before it: pPreferencesDialog is null again by the time
  // the object it pointed to goes away.
  CPublishedDialog published(&dialog);
  // The autostart state may have been changed outside the program, so it is read afresh. This and
  // the two clock values must be in place before DoModal, because the tree is built from them.
  S().m_startWithWindows = IsAutostartEnabled() ? 1 : 0;
  nActiveClockChoice = GetActiveClockChoice();
  sClockChoices = BuildClockChoices();
  // The answer is not looked at: taking over the changes is the job of ApplyPreferences, set as
  // finishCallback in the descriptor. The result is 1 however the window was closed.
  dialog.DoModal();
  return 1;
}

// Returns 0 when another window was brought to the front instead, and 1 when the dialog has run or
// the first-start language choice settled everything.
int CAppSettings::ShowPreferences(const char* section, CWnd* parent) {
  if (nPreferencesOpen > 0) {
    // The pointer is copied once, so the null test and the use see the same value. It is null
    // during the language choice, and its window may not exist yet; the call then just returns 0.
    COptionsDialog* open = pPreferencesDialog;
    if (open != NULL && open->m_hWnd != NULL) BringWindowToFront(open->m_hWnd, 1);
    return 0;
  }
  // A question of another window is waiting (the themes window's, before it
  // closes): it is answered first, so it comes to the front instead of being
  // covered.
  HWND waiting = FindBoxBeingAnswered();
  if (waiting != NULL) {
    BringWindowToFront(waiting, 1);
    return 0;
  }
  // Opened ahead of the language choice, so a second call during that question already finds
  // nPreferencesOpen above 0. It is not opened for the early returns above, which leave hotkeys
  // and counters alone.
  CPreferencesSession session;
  if (pMainDialogWindow != NULL) {
    // A caller's own parent is kept; the tray window only stands in for null. Without a tray
    // window the parent may stay null.
    if (parent == NULL) parent = pMainDialogWindow;
  } else {
    CStringArray names;
    BuildLanguageList(names, NULL);
    if (ChooseFirstLanguage(names)) return 1;
  }
  return RunPreferencesDialog(section, parent);
}
