/*
 * Runs the modal dialog in which the parameters declared in a template's or clock's text are
 * edited. Opening reads the text, expands its basic macros and keeps it in one static state
 * object; the build callback then turns the declarations into options bound to values held in
 * objTemplateParams. Those values live until the dialog object is gone, since the options hold
 * their addresses. The state is shared, so a busy flag admits one dialog at a time. The action
 * callbacks receive plain indexes: into the action texts gathered by the build for parameter
 * actions, into the template lists in objSettings for copying and removing.
 */
#include "engine/TemplateOptions.h"

#include <stdlib.h>

#include <map>

#include "classlib/Registry.h"
#include "controls/InfoWindow.h"
#include "controls/OptionsDialog.h"
#include "engine/AppSettings.h"
#include "engine/ElementPositioning.h"
#include "engine/FlashClockImport.h"
#include "engine/PathChoosers.h"
#include "engine/TemplateHost.h"
#include "engine/TemplateMacros.h"
#include "engine/TemplateParamDecl.h"
#include "engine/TemplateParams.h"
#include "engine/TrayWindowLink.h"
#include "engine/ZoneActions.h"
#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/ReentryGuard.h"
#include "support/ShellRequests.h"
#include "support/SystemInfo.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"
#include "support/XmlStore.h"

namespace {

const char kPlacementKey[] = "SOFTWARE\\Quillbeam\\Dekorama\\Wnd_WPPreferences";
const int kIconId = 128;
const int kApplyCommand = 8;  // the options dialog's Apply
const int kTemplatesGroup = 14;
const int kClockGroup = 13;
// A registry key name has at most 255 characters, without the closing zero.
const int kMaxSubkeyName = 255;

// The state of the one template options dialog.
struct CTemplateOptionsState {
  // Held by the guard in OpenTemplateOptions for as long as the dialog is up.
  LONG busy = 0;
  int isClock = 0;
  // Position in the template lists of objSettings, or -1 for a clock.
  int index = -1;
  // The text after basic macro expansion; the help topic, the build and the copy link are all
  // decided from it.
  CString optionsText;
  CString caption;
  CString title;
  // An action option carries its position in this array, so entries must not be moved or removed
  // while the dialog is up.
  CStringArray actions;
  // Points to a local object of OpenTemplateOptions, so it is valid only while DoModal runs and
  // must not be kept by callers.
  COptionsDialog* dialog = NULL;
  int noParameters = 0;  // the dialog refused to open: nothing to set
};

// The static is made at the first call, so it doesn't depend on the order in which other files'
// globals are set up.
CTemplateOptionsState& State() {
  static CTemplateOptionsState state;
  return state;
}

// An index outside the list, -1 for a clock included, gives an empty name.
CString TemplateName(int index) {
  if (index < 0 || index >= objSettings.m_templateNames.GetSize()) return CString();
  return objSettings.m_templateNames[index];
}

CString TemplateTitle(int index) {
  if (index < 0 || index >= objSettings.m_templateTitles.GetSize()) return CString();
  return objSettings.m_templateTitles[index];
}

HWND WindowOf(CWnd* window) { return window != NULL ? window->m_hWnd : NULL; }

// A plain clock page becomes a clock template on disk before its options
// open: the clock template filled from the page's own text, written over
// the page whole or not at all. A page that cannot be read stays as it is.
// FALSE (reported) when the converted page could not be written.
BOOL ConvertPlainClock(const char* path) {
  CString text;
  if (!ReadFileToString(path, text)) return TRUE;
  // This tag marks a page that is already a clock template; converting it again would fill a
  // template from a template.
  if (text.Find("$=<PAR:CUTLINE>") >= 0) return TRUE;
  // The import works on a copy, and the file is written only after it succeeds.
  CString converted = text;
  if (!ImportFlashClock(path, converted)) return TRUE;
  if (WriteStringToFile(path, converted)) return TRUE;
  RequestNotice(TranslateText("Failed to save clock settings") + "\n'" +
                ShortenForDisplay(path, 50, 2) + "'");
  return FALSE;
}

// The application's 16 x 16 pictures, lent to the dialog, which copies them.
class CBorrowedImageList {
 public:
  // The handle still belongs to the application. Without the Detach in the destructor, the
  // CImageList would destroy the shared pictures when it goes out of scope.
  CBorrowedImageList() { m_list.Attach(GetInfoWindowOptions().imageList); }
  ~CBorrowedImageList() { m_list.Detach(); }
  CImageList* Get() { return m_list.m_hImageList != NULL ? &m_list : NULL; }

 private:
  CImageList m_list;
};

// Reads state.isClock, so the state has to be set first. A null title counts as empty.
void FillDescriptor(COptionsDialogDesc& desc, const CString& firstItem, const char* title,
                    CImageList* images) {
  CTemplateOptionsState& state = State();
  desc.builder = BuildTemplateOptions;
  desc.finishCallback = SaveTemplateConfig;
  desc.keepIndent = 1;
  desc.snapDistance = (int)objSettings.m_stickWindowsThreshold;
  desc.placementKey = kPlacementKey;
  desc.imageList = images;
  desc.iconId = kIconId;
  desc.firstSection = firstItem;
  desc.rootTitle = TranslateText(state.isClock ? "Clock options" : "Template options");
  // Kept untranslated; PlaceUnder translates it if it needs a section name.
  state.title = title ? title : "";
  state.caption = FormatString("%s: '%s'", (const char*)TranslateText("Parameters"),
                               (const char*)TranslateText(title ? title : ""));
  desc.caption = state.caption;
}

CString HelpTopic(const CString& text, int isClock) {
  int position = 0;
  // A tag "$=<HELP-PAGE:my_page>" gives the topic "my_page". A missing tag or an empty page name
  // falls back to the general topic for clocks or templates.
  const CString topic = GetTextBetween("$=<HELP-PAGE:", ">", text, 0, &position);
  if (position >= 0 && !topic.IsEmpty()) return topic;
  return isClock ? "dsc_clocks" : "dsc_templates";
}

// ---- building ---------------------------------------------------------

void ApplySystemColors(COptionsDialog* dialog) {
  CTreeListCtrl& list = dialog->m_OptionsList;
  dialog->m_ShowColorText = 0;
  list.m_textColor = GetSysColor(COLOR_WINDOWTEXT);
  list.m_backgroundColor = GetSysColor(COLOR_WINDOW);
  list.m_currentBackgroundColor = GetSysColor(COLOR_HIGHLIGHT);
  list.m_currentTextColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
  // The native list control keeps its own background colour, so the field alone isn't enough once
  // the window exists.
  if (list.m_hWnd != NULL) list.SendMessage(LVM_SETBKCOLOR, 0, (LPARAM)list.m_backgroundColor);
}

// The listing loops put a tab after the last entry too; left there, it would separate that entry
// from nothing.
void TrimTrailingBlanks(CString& text) { text.TrimRight(" \t"); }

// The choices of a "dirlist": paths and display names, each ended by a tab.
void ListFileChoices(const CString& list, CString& paths, CString& names) {
  CString folder, mask;
  SplitDirlistMask(list, folder, mask);
  CFileInfoArray files;
  files.ScanFolder(folder, mask, 1, CFileInfoArray::kByPath);
  for (int i = 0; i < files.GetSize(); ++i) {
    const CString& path = files[i].GetFilePath();
    CString text;
    // A file that can't be read, or that has no ITEM-NAME, is left out of both lists, so the nth
    // path still belongs to the nth name.
    if (!ReadFileToString(path, text)) continue;
    const CString name = GetTextBetween("ITEM-NAME:(", ")", text);
    if (name.IsEmpty()) continue;
    paths += path + "\t";
    names += TranslateText(name) + "\t";
  }
}

void ListRegistryChoices(const CString& list, CString& paths, CString& names) {
  const HKEY root = list.Find("HKLM:") >= 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  // Drops the five characters of "HKLM:" or "HKCU:". From "HKCU:Software\Foo" the key is
  // "Software\Foo", and a subkey "A" is listed as the path "Software\Foo\A" under the name "A".
  const CString key = list.Mid(5);
  CRegistryKey opened;
  if (opened.Open(root, key, KEY_READ) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    char name[kMaxSubkeyName + 1] = {0};
    // The call overwrites length with the length of the name found, so it must be set to the full
    // buffer size again in each round.
    DWORD length = sizeof(name);
    const LONG result = RegEnumKeyExA(opened, i, name, &length, NULL, NULL, NULL, NULL);
    // A name too long for the buffer is skipped; the loop still moves on to the next index. Other
    // failures, the normal end of the list among them, stop the loop.
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS) break;
    paths += key + "\\" + name + "\t";
    names += CString(name) + "\t";
  }
}

void ListDirlistChoices(const CString& list, CString& paths, CString& names) {
  if (list.Find("HKLM:") < 0 && list.Find("HKCU:") < 0) {
    ListFileChoices(list, paths, names);
  } else {
    ListRegistryChoices(list, paths, names);
  }
  TrimTrailingBlanks(paths);
  TrimTrailingBlanks(names);
}

// The working data of a single build, passed to the helpers and dropped when the build returns.
struct CBuildContext {
  COptionsDialog* dialog;
  // TLI_ROOT until a section exists, then the latest one made; options without a known parent go
  // there.
  HTLITEM section;
  CString warning;
  // Items by declaration name. A parent is found here only if it was declared before its children;
  // a repeated name points to the later item.
  std::map<CString, HTLITEM> made;
  // Zero at the end makes the build refuse the dialog. Hidden parameters, tips, dirlists without
  // choices and the section made by PlaceUnder don't count.
  int count;
};

// The options dialog gives no page to the option tree's root, so what a
// template places there goes into a first section of its own, named after
// the template, made when the first such option comes.
HTLITEM PlaceUnder(CBuildContext& build, HTLITEM parent) {
  if (parent != TLI_ROOT) return parent;
  if (build.section == TLI_ROOT) {
    const CString title = TranslateText(State().title);
    build.section = build.dialog->AddSection(TLI_ROOT, title, 5, 0, 0);
    build.dialog->m_OptionsList.ExpandItem(build.section, 0, 1);
  }
  return build.section;
}

// Makes the option of one declaration; TLI_NONE when none is made.
HTLITEM AddParameterOption(CBuildContext& build, const CTemplateParamDecl& decl, HTLITEM parent) {
  COptionsDialog* dialog = build.dialog;
  CTemplateOptionsState& state = State();
  const CString& type = decl.type;
  const char* name = decl.name;
  CString text = TranslateText(decl.title);
  // The tab separates the title from the description within the option's text.
  if (!decl.description.IsEmpty()) text += "\t" + TranslateText(decl.description);
  const int initial = atoi(decl.defaultValue);

  // No value is registered either, as the return comes before the Set calls.
  if (type == "hidden") return TLI_NONE;
  // A "root" declaration makes a section itself; sending it through here would first create a
  // needless section named after the template.
  if (type != "root") parent = PlaceUnder(build, parent);
  if (type == "list") {
    // The dialog keeps the address of the value inside objTemplateParams and edits it in place.
    // The same holds for the references taken in the branches below.
    int& value = objTemplateParams.SetInt(name, atoi(decl.value), NULL);
    // The whole list is translated as one string before it is split, so the translation must keep
    // the commas: "Small,Large" becomes "Small", tab, "Large".
    CString choices = TranslateText(decl.list);
    choices.Replace(',', '\t');
    ++build.count;
    return dialog->AddListOption(parent, text, &value, initial, choices, 0);
  }
  if (type == "dirlist") {
    CString paths, names;
    ListDirlistChoices(decl.list, paths, names);
    // Such an option isn't counted: a template whose only parameter is a dirlist without choices
    // is reported as having no parameters.
    if (names.IsEmpty()) {
      // The stored choice is kept for when the choices come back.
      objTemplateParams.SetInt(name, atoi(decl.value), NULL);
      return TLI_NONE;
    }
    // The value is a position in the list, so the paths go along with it, in the same order as the
    // names shown.
    int& value = objTemplateParams.SetInt(name, atoi(decl.value), paths);
    ++build.count;
    return dialog->AddListOption(parent, text, &value, initial, names, 0);
  }
  if (type == "action" || type == "set_position") {
    // The position returned by Add is what the callback gets back as its index;
    // GetTemplateParamAction turns it into the action text again.
    const int index = (int)state.actions.Add(decl.action);
    const bool position = type == "set_position";
    const OptionActionCallback callback = position ? StartElementPositioning : RunParameterAction;
    ++build.count;
    const HTLITEM link = dialog->AddActionLink(parent, text, callback, index, 0);
    if (position) {
      dialog->AddMenuAction(text, callback, index, parent, 1);
    } else {
      dialog->AddMenuAction(TranslateText(decl.title), callback, index, parent, 0);
    }
    return link;
  }
  if (type == "number" || type == "slider") {
    int& value = objTemplateParams.SetInt(name, atoi(decl.value), NULL);
    // atoi gives 0 for an empty text, so a limit or group left out of the declaration becomes 0.
    const int minimum = atoi(decl.minimum), maximum = atoi(decl.maximum);
    const int group = atoi(decl.applyGroup);
    ++build.count;
    if (type == "number")
      return dialog->AddNumberOption(parent, text, &value, initial, minimum, maximum, group);
    return dialog->AddSliderOption(parent, text, &value, initial, minimum, maximum, group);
  }
  if (type == "font") {
    HFONT& font = objTemplateParams.SetFont(name, decl.value);
    ++build.count;
    return dialog->AddFontOption(parent, text, &font, 0, 69);
  }
  if (type == "color") {
    COLORREF& color = objTemplateParams.SetColor(name, ParseColorValue(decl.value));
    ++build.count;
    return dialog->AddColorOption(parent, text, &color, ParseColorValue(decl.defaultValue), 0, -1);
  }
  if (type == "bool") {
    int& value = objTemplateParams.SetInt(name, atoi(decl.value), NULL);
    ++build.count;
    return dialog->AddBoolOption(parent, text, &value, initial, 0, 0);
  }
  if (type == "date") {
    COleDateTime& date = objTemplateParams.SetDate(name, decl.value);
    ++build.count;
    return dialog->AddDateOption(parent, text, &date, ParseDateTimeValue(decl.defaultValue), 0, 0);
  }
  // A tip is a row of text with no value. It isn't counted, so tips alone don't open the dialog.
  if (type == "tip") return dialog->AddFolder(parent, text, 63);
  if (type == "folder") {
    ++build.count;
    return dialog->AddFolder(parent, text, 5);
  }
  if (type == "root") {
    const HTLITEM section = dialog->AddSection(TLI_ROOT, text, 5, 0, 0);
    // The warning is repeated under each "root" section, and only on Windows 9x.
    if (!build.warning.IsEmpty() && IsWindows9x())
      dialog->AddFolder(section, TranslateText(build.warning), 63);
    dialog->m_OptionsList.ExpandItem(section, 0, 1);
    // From here on, options that name no known parent go into this section instead of the earlier
    // one.
    build.section = section;
    ++build.count;
    return section;
  }
  // Types not handled above, "file" and "directory" among them, are edited as text.
  CString& value = objTemplateParams.SetText(name, decl.value);
  ++build.count;
  const HTLITEM row = dialog->AddStringOption(parent, text, &value, decl.defaultValue, 0);
  const CPathChoosers* choosers = GetPathChoosers();
  // The choosers may be missing as a whole or one by one; the path can then still be typed, but
  // the row gets no button.
  if (choosers != NULL && row != TLI_NONE) {
    if (type == "file" && choosers->chooseFile != NULL)
      dialog->AddActionButton(row, choosers->chooseFile, (int)(INT_PTR)row, 0, 70);
    if (type == "directory" && choosers->chooseDirectory != NULL)
      dialog->AddActionButton(row, choosers->chooseDirectory, (int)(INT_PTR)row, 0, 70);
  }
  return row;
}

void AddTemplateLinks(CBuildContext& build) {
  CTemplateOptionsState& state = State();
  const int index = state.index;
  const CString title = TranslateText(TemplateTitle(index));
  // The links go into the latest section, below the options placed there.
  const HTLITEM section = PlaceUnder(build, build.section);
  // The copy link is left out when the text contains NO-DUPS or the name contains "_#", so a
  // template named "sky_#2" can't be copied from here. The remove link is added either way.
  if (state.optionsText.Find("NO-DUPS") < 0 && TemplateName(index).Find("_#") < 0) {
    build.dialog->AddActionLink(section, TranslateText("Make a copy of") + " '" + title + "'",
                                DuplicateTemplateAction, index, 0);
  }
  build.dialog->AddActionLink(section, TranslateText("Remove this template") + ": '" + title + "'",
                              ConfirmRemoveTemplateAction, index, 0);
}

// Asks the options dialog to apply with apply group 14 marked changed.
void ApplyTemplatesGroup(COptionsDialog* dialog) {
  if (dialog == NULL) return;
  dialog->MarkGroupChanged(kTemplatesGroup);
  // Posted, not sent: the apply runs after the calling option callback has returned to the dialog.
  if (dialog->m_hWnd != NULL) dialog->PostMessage(WM_COMMAND, kApplyCommand, 0);
}

BOOL AskRemoveTemplate(COptionsDialog* dialog) {
  const CString question = TranslateText(
      "Do you really want to delete this template?\nTemplate file will be removed from your disk too");
  const HWND owner = dialog != NULL ? dialog->m_hWnd : NULL;
  return ::MessageBoxA(owner, question, GetProgramName(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace

// ---- opening ----------------------------------------------------------

int OpenTemplateOptions(CWnd* parent, CString firstItem, const char* title, const char* filePath,
                        int index) {
  CTemplateOptionsState& state = State();
  CReentryGuard guard(&state.busy, kReentryTryEnter);
  // A second call leaves before it touches the state that the open dialog is using.
  if (!guard.IsEntered()) return 0;
  MarkTemplatesChanged();
  const CString path = filePath != NULL ? filePath : "";
  SetEditedTemplatePath(path);
  // The index alone decides: -1 means a clock, which gets its page converted if needed and no copy
  // or remove links.
  state.isClock = index == -1;
  state.index = index;
  if (state.isClock && !ConvertPlainClock(path)) return 0;

  // Emptied before reading, so the text of the previous dialog can't remain.
  state.optionsText.Empty();
  ReadTemplateText(path, &state.optionsText);
  // Parameters and IF blocks are not expanded here; the build needs the declarations still
  // standing in the text.
  ExpandBasicMacros(state.optionsText, 0);

  // Declared before the dialog, so the borrowed list and the descriptor outlive it.
  CBorrowedImageList images;
  COptionsDialogDesc desc;
  FillDescriptor(desc, firstItem, title, images.Get());
  {
    COptionsDialog dialog(&desc, parent);
    dialog.m_ShowFind = 0;
    dialog.m_HelpTopic = HelpTopic(state.optionsText, state.isClock);
    state.dialog = &dialog;
    state.noParameters = 0;
    dialog.DoModal();
    state.dialog = NULL;
  }
  // Must come after the dialog's block: its options point into these values until it is destroyed.
  objTemplateParams.Clear();
  // Told once the dialog has given the front back to the window it was
  // opened from, and owned by that window: in front of it.
  if (state.noParameters) {
    RequestNoticeOwned(TranslateText("No parameters found") + "!",
                       TranslateText("Dekorama: Warning") + "!",
                       parent != NULL && ::IsWindow(parent->m_hWnd) ? parent->m_hWnd : NULL);
  }
  // Says that the dialog was run, not that something was saved; a template without parameters
  // gives 1 too.
  return 1;
}

int OpenTemplateOptionsByName(CWnd* parent, CString name, CString firstItem) {
  const int index = FindStringInArray(name, objSettings.m_templateNames, FALSE);
  const CString path = GetTemplatePath(name) + ".wpt";
  // TemplateTitle gives an empty title if the index is outside the list.
  return OpenTemplateOptions(parent, firstItem, TemplateTitle(index), path, index);
}

COptionsDialog* GetOpenTemplateOptions() { return State().dialog; }

int __stdcall BuildTemplateOptions(COptionsDialog* dialog) {
  if (dialog == NULL) return 0;
  CTemplateOptionsState& state = State();
  // Actions left from an earlier opening would shift the indexes that the new links carry.
  state.actions.RemoveAll();
  ApplySystemColors(dialog);

  CBuildContext build;
  build.dialog = dialog;
  build.section = TLI_ROOT;
  build.warning = GetTextBetween("WIN98WARN=(", ")", state.optionsText);
  build.count = 0;

  const CString& text = state.optionsText;
  // Declarations are handled in text order, which decides the order of the rows and which parents
  // are already known.
  for (const CTemplateParamDecl& decl : ReadParamDecls(text)) {
    HTLITEM parent = build.section;
    const auto named = build.made.find(decl.parent);
    // With no parent named, or one not made yet, the option stays in the current section.
    if (!decl.parent.IsEmpty() && named != build.made.end()) parent = named->second;
    const HTLITEM item = AddParameterOption(build, decl, parent);
    if (item != TLI_NONE) build.made[decl.name] = item;
  }

  if (build.count == 0) {
    // No message here: OpenTemplateOptions shows it after DoModal has returned.
    state.noParameters = 1;
    return 0;
  }
  if (!state.isClock) AddTemplateLinks(build);
  return 1;
}

// Pass null as text to test only whether the index is valid.
BOOL GetTemplateParamAction(int index, CString* text) {
  const CStringArray& actions = State().actions;
  if (index < 0 || index >= actions.GetSize()) return FALSE;
  if (text != NULL) *text = actions[index];
  return TRUE;
}

// ---- actions ----------------------------------------------------------

int __stdcall RunParameterAction(int index, COptionsDialog*) {
  // The text is copied out first, so the running action doesn't depend on the array staying as it
  // is.
  CString action;
  if (!GetTemplateParamAction(index, &action)) return 0;
  RunZoneAction(action, 0);
  return 1;
}

int __stdcall DuplicateTemplateAction(int index, COptionsDialog* dialog) {
  DuplicateTemplate(index);
  ApplyTemplatesGroup(dialog);
  return 1;
}

int __stdcall ConfirmRemoveTemplateAction(int index, COptionsDialog* dialog) {
  if (!AskRemoveTemplate(dialog)) return 0;
  RemoveTemplate(index);
  // This callback serves the removed template's own options, so the dialog is told to cancel. The
  // message is posted, so it is handled after this callback ends.
  if (dialog != NULL && dialog->m_hWnd != NULL) dialog->PostMessage(WM_COMMAND, IDCANCEL, 0);
  return 1;
}

// Differs from ConfirmRemoveTemplateAction in what follows: the calling dialog is asked to apply
// the templates group rather than to cancel.
int __stdcall RemoveTemplatePreference(int index, COptionsDialog* dialog) {
  if (!AskRemoveTemplate(dialog)) return 0;
  RemoveTemplate(index);
  ApplyTemplatesGroup(dialog);
  return 1;
}

int __stdcall OpenTemplateSettingsPreference(int index, COptionsDialog* dialog) {
  static LONG opening = 0;
  // Stops a second click from entering while the nested dialog is still open; the flag is separate
  // from the busy flag of the options state.
  CReentryGuard guard(&opening, kReentryTryEnter);
  if (!guard.IsEntered() || !HasTrayWindow()) return 0;
  const CString name = TemplateName(index);
  if (name.IsEmpty()) return 0;
  OpenTemplateOptionsByName(dialog, name, CString());
  return 1;
}

int OpenChosenClockOptions(COptionsDialog* dialog, const int* choice) {
  static LONG opening = 0;
  CReentryGuard guard(&opening, kReentryTryEnter);
  if (!guard.IsEntered() || !HasTrayWindow() || dialog == NULL || choice == NULL) return 0;
  // Applied before the choice is read, so that a selection just made in the dialog is the one
  // opened.
  dialog->ApplyOptions(kClockGroup);
  // The first two choices are not clock files: choice 2 is the file at 0, choice 5 the one at 3,
  // while 0 and 1 give a negative index and open nothing.
  const int clock = *choice - 2;
  if (clock < 0 || clock >= objSettings.m_clockFiles.GetSize()) return 0;
  // The title list may be shorter than the file list; a clock without a title opens with an empty
  // one.
  const CString title = clock < objSettings.m_clockTitles.GetSize() ? objSettings.m_clockTitles[clock]
                                                                      : CString();
  OpenTemplateOptions(dialog, CString(), title, objSettings.m_clockFiles[clock], -1);
  return 0;
}
