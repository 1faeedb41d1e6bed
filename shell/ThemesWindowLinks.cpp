/*
 * Stores the addresses of three shell functions in the handler table and touches no other member.
 */
#include "shell/ThemesWindowLinks.h"

#include "shell/ApplyPreferences.h"
#include "shell/BackupSettings.h"

void FillThemesWindowLinks(CTrayWindowHandlers& handlers) {
  handlers.backupSettings = BackupSettings;
  handlers.restoreSettings = RestoreSettings;
  handlers.installScreensaver = InstallScreensaver;
}
