/*
 * Keeps the settings' template list in step with the .wpt files of the template folder, and
 * resolves, reads, switches, copies and deletes templates. The names, titles and tray item arrays
 * are parallel: one index stands for the same template in all of them. DuplicateTemplate and
 * RemoveTemplate end in a reload of the list, after which an index taken earlier may mean another
 * template. Reading goes from a name through ResolveTemplatePath to ReadTemplateParts, which finds
 * the matching configuration file, and ReadTemplateText joins the two. Which templates are active
 * is a separate list of names, changed under m_textLock.
 */
#include "engine/TemplateHost.h"

#include "engine/AppSettings.h"
#include "engine/SettingsParts.h"
#include "engine/PluginModules.h"
#include "engine/TemplateHeader.h"
#include "engine/TrayWindowLink.h"
#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/Paths.h"
#include "support/ShellRequests.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"

namespace {

const char kProfilePrefix[] = "Profile:";
const int kProfilePrefixLength = 8;

CString TemplateFolder() { return CString(GetProgramFolder()) + "Template\\"; }

// Takes only a drive path: "C:\a.wpt" passes, while "C:a.wpt" and a path starting with two
// backslashes do not, and ResolveTemplatePath puts the template folder before them.
BOOL IsFullPath(const CString& name) {
  return name.GetLength() >= 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
}

BOOL HasExtensionNoCase(const CString& path, const char* extension) {
  const int length = (int)strlen(extension);
  return path.GetLength() >= length && path.Right(length).CompareNoCase(extension) == 0;
}

typedef int*(WINAPI* LanguageSlotFn)();

// The language is copied by value into the module's own slot, so a later change in the program
// does not reach the module through it. A module without the export is left as it is.
void BindLanguageSlot(HMODULE module) {
  LanguageSlotFn slotOf = (LanguageSlotFn)(void*)GetProcAddress(module, "GetApplicationLang");
  if (slotOf == NULL) return;
  int* slot = slotOf();
  if (slot != NULL) *slot = *GetApplicationLang();
}

CString TranslatedTitle(int index) {
  return TranslateText(objSettings.m_templateTitles.GetAt(index));
}

// The templates already cut short in this run, whose users were told.
CCriticalSection g_cutShortLock;
CStringArray g_cutShortTold;

BOOL FirstTimeCutShort(const char* name) {
  // The lookup and the add happen under one lock, so two threads cutting the same template short
  // cannot both get TRUE.
  CSingleLock lock(&g_cutShortLock, TRUE);
  if (FindStringInArray(name, g_cutShortTold, FALSE) >= 0) return FALSE;
  g_cutShortTold.Add(CString(name));
  return TRUE;
}

// Deletes a template file. Another program that reads the folder's
// templates (their headers are read at every settings load) holds a file
// for a moment: a delete refused for sharing is tried again a few times
// before it counts as refused.
BOOL DeleteTemplateFile(const CString& path) {
  // Five tries with 40 ms after each refusal make about 200 ms of waiting at most. An error other
  // than a sharing violation ends the loop at once.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (DeleteFileA(path)) return TRUE;
    if (GetLastError() != ERROR_SHARING_VIOLATION) return FALSE;
    Sleep(40);
  }
  return FALSE;
}

// Reloads the list and tells the themes window.
void TemplateListChanged() {
  // An empty folder stands for the template folder. The list is reloaded before the message is
  // posted, so the themes window refreshes from the new one.
  LoadTemplateList(CString());
  PostToThemesWindow(WM_COMMAND, ID_REFRESH_TEMPLATES, 0);
}

}  // namespace

void MarkTemplatesChanged() {
  InterlockedExchange(reinterpret_cast<LONG volatile*>(&objSettings.m_templatesChanged), 1);
}

void LoadTemplateList(CString folder) { LoadTemplateListInto(objSettings, folder); }

void LoadTemplateListInto(CAppSettings& settings, CString folder) {
  if (folder.IsEmpty()) folder = TemplateFolder();
  settings.m_templateNames.RemoveAll();
  settings.m_templateTitles.RemoveAll();
  // All slots are emptied, not just those about to be filled: the new list may be shorter than the
  // old one, and its unused slots would keep old items.
  for (int i = 0; i < kTemplateSlotCount; ++i) {
    settings.m_templateItemFlags[i].RemoveAll();
    settings.m_templateItemTitles[i].RemoveAll();
    settings.m_templateItemActions[i].RemoveAll();
  }
  CFileInfoArray files;
  files.ScanFolder(folder, "*.wpt", 0);
  for (int i = 0; i < files.GetSize(); ++i) {
    // The item arrays have kTemplateSlotCount fixed slots. Testing before the Add keeps every
    // index below that count; further files are left out of the list.
    if (settings.m_templateNames.GetSize() >= kTemplateSlotCount) break;
    // The system also matches the mask against short names.
    if (!HasExtensionNoCase(files[i].GetFilePath(), ".wpt")) continue;
    const CString name = files[i].GetTitle();
    if (name.IsEmpty()) continue;
    // The index comes from the name list and not from i, which runs ahead once a file has been
    // skipped.
    const int index = (int)settings.m_templateNames.Add(name);
    CString text;
    ReadFileToString(folder + name + ".wpt", text);
    settings.m_templateTitles.SetAtGrow(index, GetTemplateTitle(text, name));
    ReadTemplateTrayItems(text, GetTemplateNumberSuffix(name), settings.m_templateItemFlags[index],
                          settings.m_templateItemTitles[index],
                          settings.m_templateItemActions[index]);
  }
}

int IsTemplateActive(const char* name) {
  CStringArray active;
  objSettings.ReadTextList(objSettings.m_activeTemplates, active);
  for (int i = 0; i < active.GetSize(); ++i) {
    if (active[i] == name) return 1;
  }
  return 0;
}

// Returns 1 when the template is now active, 0 when it was switched off. Switching on also removes
// the active templates named in its auto-exclude list: with A, B, C active, switching on D that
// excludes B leaves D, A, C.
int ToggleTemplate(const char* name) {
  MarkTemplatesChanged();
  {
    CSingleLock lock(&objSettings.m_textLock, TRUE);
    CStringArray& active = objSettings.m_activeTemplates;
    for (int i = 0; i < active.GetSize(); ++i) {
      if (active[i] == name) {
        active.RemoveAt(i);
        return 0;
      }
    }
  }
  // Read with m_textLock released, so other users of the list do not wait for the disk; the lock
  // is taken again for the change itself.
  CString text;
  ReadTemplateText(GetTemplatePath(CString(name) + ".wpt"), &text);
  CStringArray excluded;
  ReadAutoExcludeList(text, excluded);
  CSingleLock lock(&objSettings.m_textLock, TRUE);
  CStringArray& active = objSettings.m_activeTemplates;
  // Walks backwards, so that a removal shifts only entries already looked at.
  for (int i = active.GetSize() - 1; i >= 0; --i) {
    for (int j = 0; j < excluded.GetSize(); ++j) {
      if (active[i] == excluded[j]) {
        active.RemoveAt(i);
        break;
      }
    }
  }
  active.InsertAt(0, CString(name));
  return 1;
}

CString ResolveTemplatePath(CString name) {
  if (name.Left(kProfilePrefixLength) != kProfilePrefix) {
    if (IsFullPath(name)) return name;
    return TemplateFolder() + name;
  }
  const CString file = name.Mid(kProfilePrefixLength);
  // A refused profile name gives an empty path, which callers have to expect.
  if (!IsSafeProfileName(file)) return CString();
  const CString path = GetUserDataFolder() + file;
  const CString shipped = TemplateFolder() + file;
  // The first use of a profile file copies the shipped one into the user-data folder; from then on
  // the user's copy is the one returned. The path comes back even when neither file exists or the
  // copy fails.
  if (!CheckPathExists(path) && CheckPathExists(shipped)) {
    EnsureFolderOfPath(path);
    // TRUE makes the copy fail if the file has appeared since the check, so an existing user copy
    // is not overwritten.
    CopyFileA(shipped, path, TRUE);
  }
  return path;
}

CString GetTemplatePath(const char* name) { return ResolveTemplatePath(CString(name)); }

CString GetTemplateConfigPath(const char* path) {
  CString name = GetFileNameOfPath(path);
  // The extension is worked into the name: "Clock.wpt" gets "Clock_wpt.cfg", so files that differ
  // only in extension keep separate configurations.
  const int dot = name.ReverseFind('.');
  if (dot >= 0) name = name.Left(dot) + "_" + name.Mid(dot + 1);
  return ResolveUserDataPath(name + ".cfg");
}

// The result tells of the template file alone: a missing configuration is no failure. Either
// output pointer may be null.
BOOL ReadTemplateParts(const char* path, CString* config, CString* fileText) {
  CString configText, content;
  if (path != NULL && *path != 0) ReadFileToString(GetTemplateConfigPath(path), configText);
  if (config) *config = configText;
  const BOOL read = ReadFileToString(path, content);
  if (fileText) *fileText = read ? content : CString();
  return read;
}

// The configuration goes before the template, so a search that takes the first match meets the
// user's values ahead of the template's own. Returns 0 also when the joined text is nothing but
// white space.
int ReadTemplateText(CString path, CString* text) {
  if (text == NULL) return 0;
  CString config, content;
  if (!ReadTemplateParts(path, &config, &content)) return 0;
  *text = config + content;
  text->TrimLeft();
  return text->IsEmpty() ? 0 : 1;
}

HMODULE LoadTemplateModule(const char* name) {
  if (!IsSafeModuleName(name)) return NULL;
  const CString path = TemplateFolder() + name;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return NULL;
  }
  HMODULE module = LoadModuleFromPath(path);
  if (module == NULL) return NULL;
  // The language and the image source are set before the handle is returned, so the caller gets a
  // module that is ready to use.
  BindLanguageSlot(module);
  BindModuleImageSource(module, GetModuleImageSource());
  return module;
}

int DuplicateTemplate(int index) {
  MarkTemplatesChanged();
  if (index < 0 || index >= objSettings.m_templateNames.GetSize()) return 0;
  const CString path = TemplateFolder() + objSettings.m_templateNames[index] + ".wpt";
  CString text;
  ReadFileToString(path, text);
  const HWND owner = GetTrayWindowHandle();
  // An empty text, as from an empty file, gets the same notice as a template that forbids copies
  // with "NO-DUPS" anywhere in its text.
  if (text.IsEmpty() || text.Find("NO-DUPS") >= 0) {
    RequestNoticeOwned(TranslateText("Sorry, this template can not be cloned.\nTry another one"),
                       TranslateText("Error"), owner);
    return 0;
  }
  const CString drive = GetPathParts(path, TRUE, FALSE, FALSE, FALSE);
  const CString folder = GetPathParts(path, FALSE, TRUE, FALSE, FALSE);
  const CString file = GetPathParts(path, FALSE, FALSE, TRUE, FALSE);
  const CString extension = GetPathParts(path, FALSE, FALSE, FALSE, TRUE);
  BOOL copied = FALSE;
  // Takes the first free name of ten: "Clock.wpt" becomes "Clock_#2.wpt", or "Clock_#3.wpt" when
  // that exists, up to "_#11". A failed copy ends the search without trying further numbers.
  for (int n = 2; n <= 11 && !copied; ++n) {
    CString target;
    target.Format("%s%s%s%s%i%s", (const char*)drive, (const char*)folder, (const char*)file,
                  "_#", n, (const char*)extension);
    if (CheckPathExists(target)) continue;
    if (!CopyFileA(path, target, FALSE)) break;
    copied = TRUE;
  }
  if (!copied) {
    RequestNoticeOwned(TranslateText("Template could not be duplicated") + ": " +
                           TranslatedTitle(index),
                       TranslateText("Error"), owner);
    return 0;
  }
  // Comes before the reload, because TranslatedTitle looks the index up in the present list.
  RequestNoticeTimed(TranslateText("Template duplicated") + ": " + TranslatedTitle(index), 6000, 0,
                     -1);
  TemplateListChanged();
  return 1;
}

int RemoveTemplate(int index) {
  MarkTemplatesChanged();
  if (index < 0 || index >= objSettings.m_templateNames.GetSize()) return 0;
  // Fetched while the index still stands for this template; both notices below use it.
  const CString title = TranslatedTitle(index);
  const CString path = TemplateFolder() + objSettings.m_templateNames[index] + ".wpt";
  if (!DeleteTemplateFile(path)) {
    RequestNoticeOwned(TranslateText("Template could not be removed") + ": " + title,
                       TranslateText("Error"), GetTrayWindowHandle());
    return 0;
  }
  RequestNoticeTimed(TranslateText("Template removed") + ": " + title, 6000, 0, -1);
  TemplateListChanged();
  return 1;
}

void ReportTemplate(const char* name, const char* reason) {
  const CString line = FormatString("template %s: %s\n", name ? name : "", reason ? reason : "");
  OutputDebugStringA("Dekorama: " + line);
  char path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("DK_TEMPLATE_REPORT", path, MAX_PATH);
  // The call gives 0 when the variable is not set and the size needed when the buffer is too
  // short; no report file is written in either case.
  if (length == 0 || length >= MAX_PATH) return;
  // With append access alone, each write goes to the end of the file, so several processes can add
  // lines without overwriting one another's.
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, (const char*)line, (DWORD)line.GetLength(), &written, NULL);
  CloseHandle(file);
}

void ReportTemplateCutShort(const char* name) {
  ReportTemplate(name, "the macro expansion reached its limits before its end: not drawn");
  // The setting is tested first: while notices are off the name is not recorded, so the template
  // can still be told of once they are switched on.
  if (objSettings.m_showPopupsOnErr == 0 || !FirstTimeCutShort(name)) return;
  const int index = FindStringInArray(name, objSettings.m_templateNames, FALSE);
  // A template that is not in the list is shown by its plain name.
  const CString title = index >= 0 ? TranslatedTitle(index) : CString(name);
  RequestNoticeTimed(TranslateText("Template could not be drawn") + ": " + title + "\n" +
                         TranslateText("It needs more work than a template may take"),
                     13000, 0, -1);
}
