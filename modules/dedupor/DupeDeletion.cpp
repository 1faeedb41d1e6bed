/*
 * Sends marked files to the Recycle Bin with one shell call per file, so that each failure can be
 * counted, and shows the count in a message box.
 */
#include "modules/dedupor/DupeDeletion.h"

#include <shellapi.h>
#include <string.h>

#include <vector>

#include "support/TextHelpers.h"
#include "support/Translation.h"

BOOL RecycleMarkedFile(HWND owner, const char* path) {
  if (path == NULL || *path == 0) return FALSE;
  const size_t length = strlen(path);
  if (length >= MAX_PATH) return FALSE;
  // The shell takes a list of names ended by an empty one.
  std::vector<char> names(length + 2, 0);
  // The buffer starts zeroed and has two bytes to spare, so the copy leaves both the path's own
  // terminator and the empty name after it: "a.jpg" takes 7 bytes.
  memcpy(names.data(), path, length);
  SHFILEOPSTRUCTA operation;
  ZeroMemory(&operation, sizeof(operation));
  operation.hwnd = owner;
  operation.wFunc = FO_DELETE;
  operation.pFrom = names.data();
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_WANTNUKEWARNING;
  if (::SHFileOperationA(&operation) != 0 || operation.fAnyOperationsAborted) return FALSE;
  // A zero result is not taken as proof: the path is looked up again.
  return ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
}

int RecycleMarkedFiles(HWND owner, const CStringArray& paths) {
  int failed = 0;
  for (int n = 0; n < paths.GetSize(); ++n) {
    if (!RecycleMarkedFile(owner, paths[n])) ++failed;
  }
  return failed;
}

void ReportFailedDeletions(HWND owner, const char* title, int failed) {
  const CString text =
      FormatString("%s: %i", (const char*)TranslateText("Image(s) that could not be deleted"), failed);
  ::MessageBoxA(owner, text, title, MB_OK | MB_ICONWARNING);
}
