// The choosers of the themes window: the file dialogs, the folder chooser,
// the URL entry dialog and the shell's menu of a file, each run with the
// program's count of open dialogs raised. Tests replace the runners to
// answer without a window.
#ifndef THEMES_THEMESCHOOSERS_H
#define THEMES_THEMESCHOOSERS_H

#include "classlib/CommonDialogs.h"
#include "classlib/Core.h"
#include "controls/UrlEntryDialog.h"

// Runs a file dialog: TRUE when the user confirmed.
typedef BOOL (*ThemesFileDialogRunner)(CFileDialog& dialog);
// Runs the folder chooser on path (MAX_PATH characters): TRUE when chosen.
typedef BOOL (*ThemesFolderRunner)(const char* title, char* path, HWND owner);
// Runs the URL entry dialog: TRUE when "Add" ended it.
typedef BOOL (*ThemesUrlRunner)(CUrlEntryDialog& dialog);
// Shows the shell's context menu of the file at path at the screen point.
typedef void (*ThemesShellMenuRunner)(HWND owner, const char* path, int x, int y);

struct CThemesChooserRunners {
  ThemesFileDialogRunner file;
  ThemesFolderRunner folder;
  ThemesUrlRunner url;
  ThemesShellMenuRunner shellMenu;
};

// Installs runners (a null field: the system's) and returns the ones
// replaced.
CThemesChooserRunners SetThemesChooserRunners(const CThemesChooserRunners& runners);

BOOL RunThemesFileDialog(CFileDialog& dialog);
BOOL RunThemesFolderChooser(const char* title, char* path, HWND owner);
BOOL RunThemesUrlDialog(CUrlEntryDialog& dialog);
// The shell's menu of a file (nothing when the shell offers no item).
void RunThemesShellMenu(HWND owner, const char* path, int x, int y);

// The open dialog for one existing file of filter; TRUE with path set.
BOOL ChooseExistingFile(const char* filter, CWnd* parent, CString& path);

#endif  // THEMES_THEMESCHOOSERS_H
