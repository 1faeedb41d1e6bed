// The unpacking of a settings archive at start, before the settings are
// read (shell/BackupSettings.h).
#include "shell/BackupSettings.h"

#include <stdio.h>

#include <vector>

#include "engine/AppSettings.h"
#include "shell/MessageBoxes.h"
#include "support/CommandLine.h"
#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/Translation.h"
#include "support/WholeFileWrite.h"
#include "support/ZipNames.h"
#include "support/ZipReader.h"

namespace {

// One member to be written.
struct CRestoreMember {
  int index;
  CString target;
};

typedef BOOL(WINAPI* GetDiskFreeSpaceExFn)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER,
                                           PULARGE_INTEGER);

// The bytes this user may still write on the disk of folder, bound at run
// time (the first Windows 95 has no such call); unknown counts as enough.
ULONGLONG SystemFreeSpace(const char* folder) {
  static const GetDiskFreeSpaceExFn query = (GetDiskFreeSpaceExFn)(void*)GetProcAddress(
      GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA");
  ULARGE_INTEGER available, total, free;
  if (query == NULL || !query(folder, &available, &total, &free)) return kUnknownFreeSpace;
  return available.QuadPart;
}

RestoreFreeSpaceFn g_freeSpace = SystemFreeSpace;

// Creates the folders of target that lie below folder, one level at a
// time.
void CreateFoldersBelow(const char* folder, const CString& target) {
  const int start = (int)strlen(folder);
  for (int at = target.Find('\\', start); at >= 0; at = target.Find('\\', at + 1)) {
    ::CreateDirectoryA(target.Left(at), NULL);
  }
}

BOOL WritePiece(void* sink, const BYTE* data, DWORD size) {
  return fwrite(data, 1, size, (FILE*)sink) == size ? TRUE : FALSE;
}

// The folder below the data folder where members are written before they
// are put in place. Under Wine every new name costs a walk through its
// folder: a temporary made in this nearly empty folder spares one walk of
// the target's folder per member, which made a restore of many members in
// one folder take minutes.
const char kStagingFolder[] = "~dkrestore";

// Streams one member into a temporary file of the staging folder and puts
// it in place once it is complete and its CRC matches; the old file stays
// otherwise, and no temporary is left.
bool RestoreMember(CZipReader& reader, const CString& staging, const CRestoreMember& member) {
  CString temporary;
  FILE* file = CreateTemporaryBeside(staging, temporary);
  if (!file) return false;
  const bool streamed = reader.ExtractEntryTo(member.index, WritePiece, file) != FALSE;
  const bool closed = fclose(file) == 0;
  if (!streamed || !closed) {
    remove(temporary);
    return false;
  }
  return MoveTemporaryInPlace(temporary, member.target) != FALSE;
}

// The members the archive would restore below folder, with their total
// size; names that would leave the folder are counted as refused.
ULONGLONG ListMembers(CZipReader& reader, const char* folder, std::vector<CRestoreMember>& members,
                      int* refused) {
  ULONGLONG total = 0;
  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("*.*", record);
  for (BOOL found = search != INVALID_HANDLE_VALUE; found; found = reader.FindNext(search, record)) {
    if (record.m_name[0] == '\0') continue;
    CRestoreMember member;
    if (!GetMemberTargetPath(folder, record.m_name, member.target)) {
      ++*refused;
      continue;
    }
    member.index = record.m_index;
    total += record.m_unpackedSize;
    members.push_back(member);
  }
  reader.FindClose(search);
  return total;
}

CString ReportText(const CRestoreReport& report) {
  switch (report.refusal) {
    case kRestoreUnreadable:
      return TranslateText("Settings archive can`t be read, nothing was restored");
    case kRestoreTooLarge:
      return TranslateText("Settings archive is too large to restore, nothing was restored");
    case kRestoreNoSpace:
      return TranslateText("Not enough free disk space to restore settings, nothing was restored");
  }
  CString text;
  text.Format("%s: %i",
              (const char*)TranslateText("Settings restored, but files could not be restored"),
              report.failed + report.refused);
  return text;
}

}  // namespace

RestoreFreeSpaceFn SetRestoreFreeSpaceProbe(RestoreFreeSpaceFn probe) {
  const RestoreFreeSpaceFn previous = g_freeSpace;
  g_freeSpace = probe != NULL ? probe : SystemFreeSpace;
  return previous == SystemFreeSpace ? NULL : previous;
}

CRestoreReport UnpackSettingsArchive(const char* archive, const char* folder) {
  CRestoreReport report = {0, 0, 0, kRestoreDone};
  CZipReader reader;
  if (!reader.Open(archive)) {
    report.refusal = kRestoreUnreadable;
    return report;
  }
  std::vector<CRestoreMember> members;
  const ULONGLONG total = ListMembers(reader, folder, members, &report.refused);
  // A member whose UTF-8 name the code page cannot hold is not restored
  // under another name.
  report.refused += reader.CountRefusedNames();
  // Nothing is written unless the whole archive fits.
  if (total > kRestoreMaxBytes) {
    report.refusal = kRestoreTooLarge;
    return report;
  }
  const ULONGLONG free = g_freeSpace(folder);
  if (free != kUnknownFreeSpace && total > free) {
    report.refusal = kRestoreNoSpace;
    return report;
  }
  CString staging;
  GetMemberTargetPath(folder, kStagingFolder, staging);
  ::CreateDirectoryA(staging, NULL);
  staging += "\\member";
  for (const CRestoreMember& member : members) {
    CreateFoldersBelow(folder, member.target);
    // A folder member only makes its folder.
    if (member.target.Right(1) == "\\") continue;
    if (RestoreMember(reader, staging, member)) ++report.written;
    else ++report.failed;
  }
  reader.Close();
  ::RemoveDirectoryA(GetFolderOfPath(staging));
  return report;
}

void RestoreSettingsArchiveAtStart() {
  CString archive;
  GetCommandLineOption("restore", archive, FALSE);
  if (archive.IsEmpty() || !CheckPathExists(archive)) return;
  const CRestoreReport report = UnpackSettingsArchive(archive, GetSettingsDataFolder());
  if (report.refusal == kRestoreDone && report.failed == 0 && report.refused == 0) return;
  CString caption;
  caption.Format("%s: %s", (const char*)objSettings.ReadText(objSettings.m_displayName),
                 (const char*)TranslateText("Restore settings"));
  ShowMessageBox(NULL, ReportText(report), caption, MB_OK | MB_ICONEXCLAMATION);
}
