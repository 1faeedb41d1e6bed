// The tray window's "Backup list" and "Restore list": the image list (the
// themes file) saved to a file of the user's choice and loaded back.
#ifndef SHELL_BACKUPLIST_H
#define SHELL_BACKUPLIST_H

class CTrayWindow;

// Asks for a file (the question first when it exists) and saves the image
// list there.
void BackupImageList(CTrayWindow* tray);

// Asks for an existing themes file, closes an open themes window, loads
// the list from the file under the generation lock and opens the window
// again when it had been open.
void RestoreImageList(CTrayWindow* tray);

#endif  // SHELL_BACKUPLIST_H
