// Backup and restore of all personal data: the files of the per-user data
// folder in one settings archive (".dkb", a zip archive), and the restore,
// which hands the archive to a new instance of the program that unpacks it
// before it reads any setting.
#ifndef SHELL_BACKUPSETTINGS_H
#define SHELL_BACKUPSETTINGS_H

#include "classlib/Core.h"

// The file chooser's filter of settings archives.
extern const char kSettingsArchiveFilter[];  // "Settings archive (*.dkb)|*.dkb||"

// The per-user data folder: drive and folder of the configuration file,
// ending with a backslash.
CString GetSettingsDataFolder();

// The question before an existing backup file is replaced: TRUE when
// the user answered Yes.
BOOL ConfirmBackupOverwrite(HWND owner, const char* path);

// Asks for an archive, saves the settings and writes every file of the
// data folder (and its subfolders) into it, except the generated bitmaps
// (".bmp" anywhere in the path) and the archive itself; reports the result.
void BackupSettings();

// The outcome of writing an archive: -1 when it could not be made or
// finished, else the number of files that could not be stored.
int WriteSettingsArchive(const char* archive, const char* folder);

// Asks for an archive and, when it exists, starts the program again with
// "-wait=yes -restore=" and ends this instance without its question.
void RestoreSettings();

// The parameters of the restarted program for archive: "-wait=yes
// -restore=\"archive\"", followed by the data-folder option "ul" of
// commandLine when it has one, so the new instance uses the same folder.
CString BuildRestartParameters(const char* archive, const char* commandLine);

// Unpacks every member of the archive into folder (ending with a
// backslash): members whose names would leave the folder are written
// nowhere, and each file is replaced whole or not at all. The number of
// files written; -1 when the archive cannot be opened.
int UnpackSettingsArchive(const char* archive, const char* folder);

// The start-up step: unpacks the archive named by the command-line option
// "restore" over the data folder, when it names an existing file.
void RestoreSettingsArchiveAtStart();

#endif  // SHELL_BACKUPSETTINGS_H
