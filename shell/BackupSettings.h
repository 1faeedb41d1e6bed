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
// (".bmp" anywhere in the path below the data folder), the archive itself
// and what WriteSettingsArchive leaves out; reports the result.
void BackupSettings();

// The outcome of writing an archive: -1 when it could not be made or
// finished, else the number of files that could not be read (among them
// those whose names the ANSI code page cannot hold, which the scan gives
// with "?" in them); their paths below folder, joined by ", ", go to unread
// when it is given. Temporary files of unfinished saves (WholeFileWrite.h)
// are left out, and so are files named like devices ("nul", "aux.txt"),
// which would not come back under their names: those are never opened, and
// their paths below folder, joined by ", ", go to refused when it is given.
int WriteSettingsArchive(const char* archive, const char* folder, CString* refused = NULL,
                         CString* unread = NULL);

// Asks for an archive and, when it exists, starts the program again with
// "-wait=yes -restore=" and ends this instance without its question.
void RestoreSettings();

// The parameters of the restarted program for archive: "-wait=yes
// -restore=\"archive\"", followed by the data-folder option "ul" of
// commandLine when it has one, so the new instance uses the same folder.
CString BuildRestartParameters(const char* archive, const char* commandLine);

// The most a settings archive may unpack to, all members together: far
// above any real data folder, far below what would fill a disk.
const ULONGLONG kRestoreMaxBytes = 1ull << 30;

// Why a restore wrote nothing at all.
enum {
  kRestoreDone = 0,        // it ran; see the counts
  kRestoreUnreadable = 1,  // the archive cannot be opened, or its entries share bytes
  kRestoreTooLarge = 2,    // its members come to more than kRestoreMaxBytes
  kRestoreNoSpace = 3,     // its members come to more than the disk's free space
};

// The outcome of unpacking a settings archive.
struct CRestoreReport {
  int written;  // files put in place
  int failed;   // members that did not read back whole or could not be written
  int refused;  // members whose names would leave the folder or have no
                // form in the ANSI code page
  int refusal;  // kRestoreDone, or why nothing was written
};

// Unpacks every member of the archive into folder (ending with a
// backslash). Before anything is written, the members' sizes are added up:
// more than kRestoreMaxBytes or than the free space of the folder's disk
// writes nothing. Members whose names would leave the folder are written
// nowhere. Each member is streamed in bounded pieces to a temporary file
// beside its target that replaces the target only when the member read back
// whole with its CRC, so a failure leaves the old file and no temporary.
CRestoreReport UnpackSettingsArchive(const char* archive, const char* folder);

// The free space of the disk that holds folder, in bytes; kUnknownFreeSpace
// when it cannot be told.
typedef ULONGLONG (*RestoreFreeSpaceFn)(const char* folder);
const ULONGLONG kUnknownFreeSpace = ~0ull;

// Replaces the query of the free space (null: the system's again) and
// returns the one it replaces (null for the system's); for tests.
RestoreFreeSpaceFn SetRestoreFreeSpaceProbe(RestoreFreeSpaceFn probe);

// The start-up step: unpacks the archive named by the command-line option
// "restore" over the data folder, when it names an existing file, and
// tells in one message box when anything could not be restored.
void RestoreSettingsArchiveAtStart();

#endif  // SHELL_BACKUPSETTINGS_H
