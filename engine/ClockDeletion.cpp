// Deleting the active clock: its page, the files named after it, and its
// entry in the clock lists.
#include "engine/ClockPages.h"

#include <shellapi.h>

#include <string>

#include "engine/AppSettings.h"
#include "engine/DesktopPage.h"
#include "engine/TrayWindowLink.h"
#include "support/ShellRequests.h"
#include "support/Translation.h"

namespace {

BOOL FileExists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Deletes the files for good, through the shell, without any window of its
// own: 0 when it succeeded (also when there was nothing to delete).
int DeleteFilesSilently(const CStringArray& files, HWND owner) {
  if (files.GetSize() == 0) return 0;
  std::string sources;
  for (int i = 0; i < files.GetSize(); ++i) {
    sources += (const char*)files[i];
    sources += '\0';
  }
  sources += '\0';
  SHFILEOPSTRUCTA operation;
  ZeroMemory(&operation, sizeof(operation));
  operation.hwnd = owner;
  operation.wFunc = FO_DELETE;
  operation.pFrom = sources.c_str();
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
  const int result = SHFileOperationA(&operation);
  return result != 0 || operation.fAnyOperationsAborted ? (result ? result : 1) : 0;
}

// Takes clock index out of both lists; the path and title it had.
void RemoveClock(int index, CString& path, CString& title) {
  CSingleLock lock(&objSettings.m_textLock, TRUE);
  objSettings.m_HTML_ACTIVECLOCKS.Empty();
  path = objSettings.m_clockFiles[index];
  title = index < objSettings.m_clockTitles.GetSize() ? objSettings.m_clockTitles[index] : CString();
  objSettings.m_clockFiles.RemoveAt(index);
  if (index < objSettings.m_clockTitles.GetSize()) objSettings.m_clockTitles.RemoveAt(index);
}

// Takes out of both lists every clock whose page was one of the companion
// files and is gone now.
void RemoveDeletedCompanions(const CStringArray& companions) {
  CSingleLock lock(&objSettings.m_textLock, TRUE);
  for (int i = objSettings.m_clockFiles.GetSize() - 1; i >= 0; --i) {
    const CString& file = objSettings.m_clockFiles[i];
    BOOL listed = FALSE;
    for (int k = 0; k < companions.GetSize() && !listed; ++k) {
      listed = file.CompareNoCase(companions[k]) == 0;
    }
    if (!listed || FileExists(file)) continue;
    objSettings.m_clockFiles.RemoveAt(i);
    if (i < objSettings.m_clockTitles.GetSize()) objSettings.m_clockTitles.RemoveAt(i);
  }
}

}  // namespace

void DeleteSelectedClock() {
  // "Random clock" stands for no page in particular: there is nothing the
  // user could have meant to delete.
  if (objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS) == TranslateText("Random clock")) return;
  const int index = GetSelectedClockIndex();
  CStringArray files;
  objSettings.ReadTextList(objSettings.m_clockFiles, files);
  if (index < 0 || index >= files.GetSize()) return;

  const HWND owner = GetTrayDialogOwner();
  const CString question = TranslateText("Do you really want to delete this clock") + "?\n" +
                           TranslateText("It can not be undone") + "!";
  if (RequestQuestion(question, TranslateText("Confirmation"),
                      reinterpret_cast<int*>(&objSettings.m_delClockWarn), owner) != IDYES) {
    objSettings.m_delClockWarn = 0;
    return;
  }

  CString path, title;
  RemoveClock(index, path, title);
  CStringArray companions;
  ListClockCompanionFiles(path, companions);
  DeleteFileA(path);
  const int shellResult = DeleteFilesSilently(companions, owner);
  RemoveDeletedCompanions(companions);
  if (shellResult == 0 && !FileExists(path)) {
    RequestNotice("'" + title + "' " + TranslateText("Deleted successfully") + "!");
  } else {
    RequestNotice(TranslateText("Can`t delete") + " '" + title + "'" + "!");
  }
}
