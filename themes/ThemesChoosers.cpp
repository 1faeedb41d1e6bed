/*
 * Sends each chooser either to an installed runner or to the real dialog. The runner table is
 * shared by the whole process, so an installed set serves all later calls until the next swap.
 * ChooseExistingFile goes through RunThemesFileDialog and so follows the same path.
 */
#include "themes/ThemesChoosers.h"

#include <objbase.h>

#include "engine/AppSettings.h"
#include "support/FileOps.h"
#include "support/Menus.h"
#include "support/ReentryGuard.h"
#include "support/ShellFolders.h"

namespace {

CThemesChooserRunners g_runners = {NULL, NULL, NULL, NULL};

}  // namespace

CThemesChooserRunners SetThemesChooserRunners(const CThemesChooserRunners& runners) {
  const CThemesChooserRunners previous = g_runners;
  g_runners = runners;
  // Returned whole, so that a caller can put the earlier set back.
  return previous;
}

BOOL RunThemesFileDialog(CFileDialog& dialog) {
  CReentryGuard counting(&objSettings.m_openDialogCounter);
  if (g_runners.file != NULL) return g_runners.file(dialog);
  return dialog.DoModal() == IDOK;
}

BOOL RunThemesFolderChooser(const char* title, char* path, HWND owner) {
  CReentryGuard counting(&objSettings.m_openDialogCounter);
  if (g_runners.folder != NULL) return g_runners.folder(title, path, owner);
  // The shell's chooser needs COM on this thread; only a successful
  // initialisation is undone.
  const HRESULT com = ::CoInitialize(NULL);
  const BOOL chosen = BrowseForFolder(title, path, NULL, owner);
  // S_FALSE, COM already running on this thread, is a success too and needs its own
  // CoUninitialize; a refusal because of another threading model needs none.
  if (SUCCEEDED(com)) ::CoUninitialize();
  return chosen;
}

BOOL RunThemesUrlDialog(CUrlEntryDialog& dialog) {
  // The dialog raises the count of open dialogs itself.
  if (g_runners.url != NULL) return g_runners.url(dialog);
  return dialog.DoModal() == IDOK;
}

void RunThemesShellMenu(HWND owner, const char* path, int x, int y) {
  CReentryGuard counting(&objSettings.m_openDialogCounter);
  if (g_runners.shellMenu != NULL) {
    g_runners.shellMenu(owner, path, x, y);
    return;
  }
  const HRESULT com = ::CoInitialize(NULL);
  ShowShellContextMenu(owner, path, x, y);
  if (SUCCEEDED(com)) ::CoUninitialize();
}

BOOL ChooseExistingFile(const char* filter, CWnd* parent, CString& path) {
  CFileDialog dialog(TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_NODEREFERENCELINKS, filter, parent);
  if (!RunThemesFileDialog(dialog)) return FALSE;
  const CString chosen = dialog.GetPathName();
  // The dialog is not told that the file must exist, so a typed name is checked here. On FALSE the
  // caller's path is unchanged.
  if (chosen.IsEmpty() || !CheckPathExists(chosen)) return FALSE;
  path = chosen;
  return TRUE;
}
