/*
 * Runs the file and folder choosers and delivers the chosen path to an option row, a string or a
 * list. File dialogs go through RunFileDialog and folder choosers through ChooseFolderFor; both
 * raise the shared open-dialog counter while the chooser is up. Choices for a row end in
 * CommitChosenPath, which treats them like a value the user typed. The page actions are separate
 * and only guard against opening the same page twice at once.
 */
#include "shell/FileDialogs.h"

#include <objbase.h>

#include "classlib/CommonDialogs.h"
#include "controls/OptionsDialog.h"
#include "controls/PreviewFileDialog.h"
#include "engine/AppSettings.h"
#include "engine/PathChoosers.h"
#include "shell/MakerPages.h"
#include "support/ReentryGuard.h"
#include "support/ShellFolders.h"
#include "support/Translation.h"

const char kAnyFilesFilter[] = "Any files (*.*)|*.*||";

namespace {

const char kPictureFilter[] =
    "Bitmaps (*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.pcx;*.tif;*.tga;*.tiff;*.ico)|"
    "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.pcx;*.tif;*.tga;*.tiff;*.ico|"
    "Vector graphics (*.wmf)|*.wmf|Html pages (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||";

// Set while a chooser of BrowseForFile or of a folder is open.
LONG g_browseDialogOpen = 0;

// Null stands for the system's dialog. The runners are looked up at each use, so a replacement
// takes effect with the next chooser.
FileDialogRunner g_fileDialogRunner = NULL;
FolderChooserRunner g_folderChooserRunner = NULL;

BOOL RunSystemFileDialog(CFileDialog& dialog, DWORD* error) {
  // The extended error is read at once, because a later common dialog call would overwrite it; 0
  // after a failure means the user cancelled.
  const BOOL chosen = dialog.DoModal() == IDOK;
  *error = chosen ? 0 : ::CommDlgExtendedError();
  return chosen;
}

// Runs the dialog with the open-dialog counter raised, so the tray menu and
// the change job know a modal window of the program is up.
BOOL RunFileDialog(CFileDialog& dialog, DWORD* error) {
  CReentryGuard counting(&objSettings.m_openDialogCounter);
  *error = 0;
  FileDialogRunner runner = g_fileDialogRunner != NULL ? g_fileDialogRunner : RunSystemFileDialog;
  return runner(dialog, error);
}

BOOL RunSystemFolderChooser(const char* title, char* path, HWND owner) {
  return BrowseForFolder(title, path, NULL, owner);
}

// The backslash stays: "C:\Pics\a.bmp" gives "C:\Pics\", and a name without a backslash gives an
// empty string.
CString FolderOf(const CString& path) {
  const int slash = path.ReverseFind('\\');
  return slash < 0 ? CString() : path.Left(slash + 1);
}

// One attempt of BrowseForFile; *retry is set when the dialog did not take
// the initial name, so that the caller tries once more with none.
int BrowseOnce(const char* filter, void* target, COptionsDialog* dialog, int emptyInitialName,
               int targetIsText, CWnd* parent, int openForm, CStringArray* list, BOOL* retry) {
  *retry = FALSE;
  // A row target needs its dialog, because the initial name is read from it and the choice is
  // committed to it.
  if (target == NULL || (!targetIsText && dialog == NULL)) return 0;
  // A refused entry leaves *retry FALSE, so BrowseForFile returns 0 instead of trying again.
  CReentryGuard open(&g_browseDialogOpen, kReentryTryEnter);
  if (!open.IsEntered()) return 0;
  // target is untyped: targetIsText alone decides whether it is read as a CString or an HTLITEM,
  // so flag and pointer must agree.
  const HTLITEM item = targetIsText ? TLI_NONE : *(HTLITEM*)target;
  const CString initial =
      targetIsText ? *(CString*)target : dialog->m_OptionsList.GetItemText(item, 1);

  DWORD flags = OFN_NODEREFERENCELINKS;
  if (list != NULL) flags |= OFN_ALLOWMULTISELECT;
  CWnd* owner = dialog != NULL ? (CWnd*)dialog : parent;
  CFileDialog fileDialog(openForm ? TRUE : FALSE, NULL, emptyInitialName ? NULL : (const char*)initial,
                         flags, filter, owner);
  // Declared outside the block because lpstrInitialDir only points into this string, which must
  // live until the dialog has run.
  CString openDir;
  if (list != NULL) {
    openDir = objSettings.ReadText(objSettings.m_openDir);
    fileDialog.m_ofn.lpstrInitialDir = openDir;
  }
  DWORD error = 0;
  // Only a refused initial name asks for another attempt; a cancel or another error ends with 0
  // and leaves the target as it was.
  if (!RunFileDialog(fileDialog, &error)) {
    *retry = !emptyInitialName && error == FNERR_INVALIDFILENAME;
    return 0;
  }

  if (!targetIsText) {
    CommitChosenPath(dialog, item, fileDialog.GetPathName());
  } else if (list != NULL) {
    for (POSITION at = fileDialog.GetStartPosition(); at != NULL;) list->Add(fileDialog.GetNextPathName(at));
  } else {
    *(CString*)target = fileDialog.GetPathName();
  }
  return 1;
}

// The folder chooser over item's cell, starting at initial; the choice ends
// in "\" and is committed.
int ChooseFolderFor(COptionsDialog* dialog, HTLITEM item, const CString& initial) {
  if (dialog == NULL) return 0;
  CReentryGuard open(&g_browseDialogOpen, kReentryTryEnter);
  if (!open.IsEntered()) return 0;
  char path[MAX_PATH] = "";
  // The buffer carries the start folder in and the chosen folder out.
  lstrcpynA(path, initial, MAX_PATH);  // at most MAX_PATH - 1 characters
  const CString title = TranslateText("Choose directory");
  // The shell's chooser needs COM on this thread; only a successful
  // initialisation is undone.
  const HRESULT com = ::CoInitialize(NULL);
  BOOL chosen;
  {
    // The inner scope lowers the counter as soon as the chooser closes, before the choice is
    // committed.
    CReentryGuard counting(&objSettings.m_openDialogCounter);
    FolderChooserRunner runner =
        g_folderChooserRunner != NULL ? g_folderChooserRunner : RunSystemFolderChooser;
    chosen = runner(title, path, dialog->m_hWnd);
  }
  // S_FALSE, meaning COM was already initialised on this thread, counts as success too and needs
  // its matching CoUninitialize.
  if (SUCCEEDED(com)) ::CoUninitialize();
  if (!chosen || path[0] == '\0') return 0;
  CString folder = path;
  // "C:\Clocks" becomes "C:\Clocks\", while "C:\" stays as it is.
  if (folder.Right(1) != "\\") folder += "\\";
  CommitChosenPath(dialog, item, folder);
  return 1;
}

// Each page action passes its own static counter, so a repeated request for one page is refused
// while another page can still be opened.
int OpenDownloadPage(LONG* counter, const char* page) {
  CReentryGuard guard(counter, kReentryTryEnter);
  if (!guard.IsEntered()) return 0;
  return OpenMakerPage(page);
}

}  // namespace

int BrowseForFile(const char* filter, void* target, COptionsDialog* dialog, int emptyInitialName,
                  int targetIsText, CWnd* parent, int openForm, CStringArray* list) {
  BOOL retry = FALSE;
  // BrowseOnce has released its re-entry guard when it returns, so the second attempt can enter.
  // That attempt passes emptyInitialName 1, which rules out a further retry.
  const int result = BrowseOnce(filter, target, dialog, emptyInitialName, targetIsText, parent,
                                openForm, list, &retry);
  if (!retry) return result;
  // The system dialog refused the initial name: once more without it.
  return BrowseForFile(filter, target, dialog, 1, targetIsText, parent, openForm, list);
}

int __stdcall BrowseForAnyFile(int item, COptionsDialog* dialog) {
  // The row handle arrives as an int; the local copy gives BrowseForFile an address to read it
  // from.
  HTLITEM row = (HTLITEM)item;
  return BrowseForFile(kAnyFilesFilter, &row, dialog, 0, 0, NULL, 1, NULL);
}

int __stdcall BrowseForLockWallpaper(int item, COptionsDialog* dialog) {
  if (dialog == NULL) return 0;
  // Declared before the dialog that gets its address, so it is destroyed after it.
  CImagePreview preview;
  CPreviewFileDialog fileDialog(&preview, TRUE, NULL, NULL, OFN_FILEMUSTEXIST, kPictureFilter, dialog);
  const CString openDir = objSettings.ReadText(objSettings.m_openDir);
  fileDialog.m_ofn.lpstrInitialDir = openDir;
  DWORD error = 0;
  // A cancel leaves both the stored folder and the row unchanged.
  if (!RunFileDialog(fileDialog, &error)) return 0;
  const CString path = fileDialog.GetPathName();
  // The setting names the folder the next picture chooser starts in.
  objSettings.WriteText(objSettings.m_openDir, FolderOf(path));
  CommitChosenPath(dialog, (HTLITEM)item, path);
  return 1;
}

int __stdcall BrowseForClocksFolder(int item, COptionsDialog* dialog) {
  // Starts at the stored clocks folder, not at the text of the row's cell.
  return ChooseFolderFor(dialog, (HTLITEM)item, objSettings.ReadText(objSettings.m_HTML_CLOCKSAddPath));
}

int __stdcall ChooseAnyFileAction(int item, COptionsDialog* dialog) {
  return BrowseForAnyFile(item, dialog);
}

int __stdcall ChooseDirectoryAction(int item, COptionsDialog* dialog) {
  // Tested here as well, because the cell is read through dialog before ChooseFolderFor could test
  // it.
  if (dialog == NULL) return 0;
  return ChooseFolderFor(dialog, (HTLITEM)item, dialog->m_OptionsList.GetItemText((HTLITEM)item, 1));
}

// Sets the cell, then calls the dialog's commit handler directly with a hand-built notification.
// dialog must not be null, which the callers here ensure; record.text borrows path for the length
// of the call.
void CommitChosenPath(COptionsDialog* dialog, HTLITEM item, const char* path) {
  dialog->m_OptionsList.SetItemText(item, 1, path);
  CTreeListNotify record;
  record.hdr.hwndFrom = dialog->m_OptionsList.m_hWnd;
  record.hdr.idFrom = (UINT_PTR)::GetDlgCtrlID(record.hdr.hwndFrom);
  record.hdr.code = TLN_VALUECOMMITTED;
  record.item = item;
  record.column = 1;
  record.text = path;
  LRESULT result = 0;
  dialog->OnValueCommitted(&record, &result);
}

CString GetClocksPagePath(int language) {
  return language == 1 ? "ru/download/clocks/" : "download/clocks/";
}

int __stdcall OpenSkinsPage(int, COptionsDialog*) {
  static LONG opening = 0;
  return OpenDownloadPage(&opening, "download/skins/");
}

int __stdcall OpenWallpapersPage(int, COptionsDialog*) {
  static LONG opening = 0;
  return OpenDownloadPage(&opening, "download/wallpapers/");
}

int __stdcall OpenTemplatesPage(int, COptionsDialog*) {
  static LONG opening = 0;
  return OpenDownloadPage(&opening, "download/templates/");
}

int __stdcall OpenClocksPage(int, COptionsDialog*) {
  static LONG opening = 0;
  // The temporary path string lives until the whole call has returned.
  return OpenDownloadPage(&opening, GetClocksPagePath(*GetApplicationLang()));
}

void InstallPathChoosers() {
  // Static, so the table outlives this call.
  static const CPathChoosers choosers = {ChooseAnyFileAction, ChooseDirectoryAction};
  SetPathChoosers(&choosers);
}

FileDialogRunner SetFileDialogRunner(FileDialogRunner runner) {
  FileDialogRunner previous = g_fileDialogRunner;
  g_fileDialogRunner = runner;
  return previous;
}

FolderChooserRunner SetFolderChooserRunner(FolderChooserRunner runner) {
  FolderChooserRunner previous = g_folderChooserRunner;
  g_folderChooserRunner = runner;
  return previous;
}
