#include "shell/ThemesWindowLinks.h"

#include "shell/ApplyPreferences.h"
#include "shell/BackupSettings.h"
#include "shell/TrayWindow.h"

namespace {

int OpenOptionsOfLinked(HWND parent, CString* clockName, const char* name, const char* file,
                        int number) {
  CTrayWindow* tray = pMainDialogWindow;
  return tray != NULL ? tray->OpenTemplateOptions(CWnd::FromHandle(parent), clockName, name, file,
                                                  number)
                      : 0;
}

int OpenOptionsByNameOfLinked(HWND parent, int index, const char* name) {
  CTrayWindow* tray = pMainDialogWindow;
  return tray != NULL ? tray->OpenTemplateOptionsByName(CWnd::FromHandle(parent), index, name) : 0;
}

}  // namespace

void FillThemesWindowLinks(CTrayWindowHandlers& handlers) {
  handlers.openTemplateOptions = OpenOptionsOfLinked;
  handlers.openTemplateOptionsByName = OpenOptionsByNameOfLinked;
  handlers.backupSettings = BackupSettings;
  handlers.restoreSettings = RestoreSettings;
  handlers.installScreensaver = InstallScreensaver;
}
