// The program's file and folder choosers and the maker's download pages.
//
// BrowseForFile is the one entry to the system's open and save dialogs for
// the preferences, the backup and restore, the themes window and the tray
// window's list commands. The browse actions and the page actions have the
// option dialog's action form (param, dialog), so the preferences and the
// template options bind them to "..." cells, and the tray menu calls the
// page actions directly (0, null).
//
// Only one chooser of BrowseForFile and BrowseForClocksFolder is open at a
// time: a request made meanwhile (from a message the dialog's loop
// dispatches) returns 0 at once.
#include "classlib/Core.h"
#include "classlib/Collections.h"
#include "classlib/Win.h"
#include "controls/TreeListNotify.h"

#ifndef SHELL_FILEDIALOGS_H
#define SHELL_FILEDIALOGS_H

class CFileDialog;
class COptionsDialog;

// The filter of the plain file chooser.
extern const char kAnyFilesFilter[];  // "Any files (*.*)|*.*||"

// Chooses a file. target is a CString* when targetIsText is set, else the
// HTLITEM* of an option row of dialog, whose value cell is the initial name
// and receives the choice (committed as an edited value). With a list the
// dialog allows several files and appends each chosen one's full path; a
// text target then stays as it is. openForm 1 gives the open dialog, 0 the
// save dialog. The owner is dialog, else parent. 1 when a file was chosen.
int BrowseForFile(const char* filter, void* target, COptionsDialog* dialog, int emptyInitialName,
                  int targetIsText, CWnd* parent, int openForm, CStringArray* list);

// Browse actions of "..." cells; item is the option's row.
int __stdcall BrowseForAnyFile(int item, COptionsDialog* dialog);
int __stdcall BrowseForLockWallpaper(int item, COptionsDialog* dialog);
int __stdcall BrowseForClocksFolder(int item, COptionsDialog* dialog);

// The chooser buttons of path options: a file of any kind, or a folder
// (ending in "\"); item is the option's row.
int __stdcall ChooseAnyFileAction(int item, COptionsDialog* dialog);
int __stdcall ChooseDirectoryAction(int item, COptionsDialog* dialog);

// Download pages of the maker's web site in the user's browser: 1 when the
// page was handed to the shell, 0 while the same page is being opened or
// when the site setting holds no web address.
int __stdcall OpenSkinsPage(int context, COptionsDialog* window);
int __stdcall OpenWallpapersPage(int context, COptionsDialog* window);
int __stdcall OpenTemplatesPage(int context, COptionsDialog* window);
int __stdcall OpenClocksPage(int context, COptionsDialog* window);

// The download page of each kind, relative to the site (the clocks page
// by the interface language number).
CString GetClocksPagePath(int language);

// Writes path into the value cell of row item and commits it as an edited
// value, which makes it the option's current value and marks its group.
void CommitChosenPath(COptionsDialog* dialog, HTLITEM item, const char* path);

// Installs ChooseAnyFileAction and ChooseDirectoryAction as the chooser
// buttons of the template options.
void InstallPathChoosers();

// ---- seams the tests replace ----

// Runs a file dialog: TRUE when the user confirmed; on FALSE *error is the
// dialog's extended error (0 for a plain cancel).
typedef BOOL (*FileDialogRunner)(CFileDialog& dialog, DWORD* error);
// Runs the folder chooser on path (MAX_PATH characters): TRUE when chosen.
typedef BOOL (*FolderChooserRunner)(const char* title, char* path, HWND owner);

// Install a runner (null: the system's again); each returns the one replaced
// (null for the system's).
FileDialogRunner SetFileDialogRunner(FileDialogRunner runner);
FolderChooserRunner SetFolderChooserRunner(FolderChooserRunner runner);

#endif  // SHELL_FILEDIALOGS_H
