#include "shell/BackupSettings.h"

#include "engine/AppSettings.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/FileDialogs.h"
#include "shell/MessageBoxes.h"
#include "shell/TrayWindow.h"
#include "support/CommandLine.h"
#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/Paths.h"
#include "support/ShellLaunch.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"
#include "support/WholeFileWrite.h"
#include "support/ZipWriter.h"

const char kSettingsArchiveFilter[] = "Settings archive (*.dkb)|*.dkb||";

namespace {

const char kArchiveExtension[] = ".dkb";

HWND TrayWindowHandle() { return GetTrayWindowHandle(); }

// The full form of a path, so that two spellings of one file compare
// alike; the path itself when it cannot be formed.
CString FullPathOf(const char* path) {
  char full[MAX_PATH] = "";
  const DWORD length = ::GetFullPathNameA(path, MAX_PATH, full, NULL);
  return length > 0 && length < MAX_PATH ? CString(full) : CString(path);
}

// Asks for an archive with the settings-archive filter; the chosen path
// with its extension, or empty when cancelled.
CString ChooseArchive(CWnd* parent) {
  CString path;
  if (!BrowseForFile(kSettingsArchiveFilter, &path, NULL, 1, 1, parent, 1, NULL)) return CString();
  if (path.IsEmpty()) return path;
  return AppendSuffixIfMissing(path, kArchiveExtension);
}

// Adds a path to a list joined by ", ", when the list is wanted.
void AddToList(CString* list, const char* path) {
  if (list == NULL) return;
  if (!list->IsEmpty()) *list += ", ";
  *list += path;
}

}  // namespace

CString GetSettingsDataFolder() {
  return GetPathParts(objSettings.m_configPath, TRUE, TRUE, FALSE, FALSE);
}

BOOL ConfirmBackupOverwrite(HWND owner, const char* path) {
  CString text;
  text.Format("%s ('%s')?", (const char*)TranslateText("Overwrite existing backup"),
              (const char*)ShortenForDisplay(path, 40, 3));
  return ShowMessageBox(owner, text, NULL, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int WriteSettingsArchive(const char* archive, const char* folder, CString* refused,
                         CString* unread) {
  if (refused != NULL) refused->Empty();
  if (unread != NULL) unread->Empty();
  // The folder is listed before the archive is begun, so that neither the
  // archive's temporary file nor the archive itself is taken in.
  CFileInfoArray files;
  files.ScanFolder(folder, "*.*", 1, CFileInfoArray::kByPath);
  const CString archivePath = FullPathOf(archive);
  const int folderLength = (int)strlen(folder);

  CZipWriter writer;
  if (!writer.Open(archive, NULL, FALSE)) return -1;
  int missing = 0;
  for (int i = 0; i < (int)files.GetSize(); ++i) {
    const CString& path = files[i].GetFilePath();
    const CString relative = path.Mid(folderLength);
    // The generated wallpaper bitmaps are made again at every change; only
    // the part below the data folder counts, whatever its parents are named.
    if (relative.Find(".bmp") >= 0) continue;
    if (FullPathOf(path).CompareNoCase(archivePath) == 0) continue;
    // Temporaries of saves that never finished are no settings.
    unsigned long process = 0;
    CString target;
    if (ParseWholeFileTemporaryName(GetFileNameOfPath(path), &process, &target)) continue;
    // A file named like a device would come back under another name, if
    // at all: it is left out and named.
    const int added =
        HasDeviceNamePart(relative) ? kZipNameRefused : writer.AddFile(path, relative);
    if (added == kZipNameRefused) {
      AddToList(refused, relative);
    } else if (added != 1) {
      ++missing;
      AddToList(unread, relative);
    }
  }
  if (!writer.Close(NULL)) return -1;
  return missing;
}

void BackupSettings() {
  CWnd* parent = pMainDialogWindow;
  const HWND owner = TrayWindowHandle();
  const CString archive = ChooseArchive(parent);
  if (archive.IsEmpty()) return;
  if (CheckPathExists(archive) && !ConfirmBackupOverwrite(owner, archive)) return;
  objSettings.SaveSettings();
  CString refused, unread;
  const int missing = WriteSettingsArchive(archive, GetSettingsDataFolder(), &refused, &unread);
  if (missing < 0) {
    ShowMessageBox(owner, TranslateText("Can`t create backup file"), NULL, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (missing > 0 || !refused.IsEmpty()) {
    CString text;
    // Named as the scan gives them: a name the code page cannot hold shows
    // its "?" where the system could not put the character.
    if (missing > 0)
      text = TranslateText("Backup created, but files could not be read") + ": " + unread;
    if (!refused.IsEmpty()) {
      if (!text.IsEmpty()) text += "\r\n";
      text += TranslateText("Backup created, but files named like devices were left out") + ": " +
              refused;
    }
    ShowMessageBox(owner, text, NULL, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ShowMessageBox(owner, TranslateText("Backup created successfully") + "!", NULL,
                 MB_OK | MB_ICONINFORMATION);
}

CString BuildRestartParameters(const char* archive, const char* commandLine) {
  CString parameters;
  parameters.Format("-wait=yes -restore=\"%s\"", archive != NULL ? archive : "");
  CString folder;
  if (ParseCommandLineOption(commandLine, "ul", folder)) {
    parameters += " /ul=\"";
    parameters += folder;
    parameters += "\"";
  }
  return parameters;
}

void RestoreSettings() {
  const CString archive = ChooseArchive(NULL);
  if (archive.IsEmpty() || !CheckPathExists(archive)) return;
  objSettings.m_exitFlag = 1;
  CShellLaunchRequest request;
  request.verb = "open";
  request.file = CString(GetProgramFolder()) + GetProgramName() + ".exe";
  request.parameters = BuildRestartParameters(archive, GetCommandLineText());
  request.show = SW_SHOWNORMAL;
  if (LaunchThroughShell(request) <= 32) {
    // Without the new instance the settings would not come back, and the
    // program would be gone: stay.
    objSettings.m_exitFlag = 0;
    ShowMessageBox(TrayWindowHandle(), TranslateText("Can`t restore settings"), NULL,
                   MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  PostToTrayWindow(WM_COMMAND, ID_TRAY_EXIT, 0);
}
