#include "support/StaleTemporaries.h"

#include <stdio.h>
#include <time.h>

#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/Paths.h"
#include "support/WholeFileWrite.h"

#ifndef _WIN32
#include <errno.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// A save takes seconds at most: a temporary not written to for longer is
// stale even when its process number belongs to a running process.
const time_t kBusyWriteSeconds = 600;

bool IsThisProcess(unsigned long process) {
#ifdef _WIN32
  return process == GetCurrentProcessId();
#else
  return process == (unsigned long)getpid();
#endif
}

bool IsRunningProcess(unsigned long process) {
#ifdef _WIN32
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, (DWORD)process);
  if (handle == NULL) return false;
  const bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
  CloseHandle(handle);
  return running;
#else
  return kill((pid_t)process, 0) == 0 || errno == EPERM;
#endif
}

bool IsBusy(const CFileInfo& file, unsigned long process) {
  if (IsThisProcess(process) || !IsRunningProcess(process)) return false;
  return time(NULL) - file.m_lastWriteTime.GetTime() < kBusyWriteSeconds;
}

// Puts a complete temporary in place of its missing target; false when the
// target exists or the rename fails.
bool Recover(const CString& path, const CString& target) {
  if (target.IsEmpty()) return false;
  const CString targetPath = GetFolderOfPath(path) + target;
  if (CheckPathExists(targetPath)) return false;
  return MoveTemporaryInPlace(path, targetPath) != FALSE;
}

}  // namespace

CTemporaryCleanup CleanStaleTemporaries(const char* folder) {
  CTemporaryCleanup result = {0, 0, 0};
  if (!folder || !*folder) return result;
  CFileInfoArray files;
  files.ScanFolder(folder, "~dk*.tmp", 1, CFileInfoArray::kByPath);
  for (int i = 0; i < (int)files.GetSize(); ++i) {
    const CFileInfo& file = files[i];
    unsigned long process = 0;
    CString target;
    if (!ParseWholeFileTemporaryName(GetFileNameOfPath(file.GetFilePath()), &process, &target))
      continue;
    if (IsBusy(file, process)) {
      ++result.kept;
    } else if (Recover(file.GetFilePath(), target)) {
      ++result.recovered;
    } else if (remove(file.GetFilePath()) == 0) {
      ++result.removed;
    }
  }
  return result;
}
