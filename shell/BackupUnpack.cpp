// The unpacking of a settings archive at start, before the settings are
// read (shell/BackupSettings.h).
#include "shell/BackupSettings.h"

#include "support/CommandLine.h"
#include "support/FileOps.h"
#include "support/ZipNames.h"
#include "support/ZipReader.h"

namespace {

// Creates the folders of target that lie below folder, one level at a
// time (the entry buffer makes only the last one).
void CreateFoldersBelow(const char* folder, const CString& target) {
  const int start = (int)strlen(folder);
  for (int at = target.Find('\\', start); at >= 0; at = target.Find('\\', at + 1)) {
    ::CreateDirectoryA(target.Left(at), NULL);
  }
}

}  // namespace

int UnpackSettingsArchive(const char* archive, const char* folder) {
  CZipReader reader;
  if (!reader.Open(archive)) return -1;
  int written = 0;
  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("*.*", record);
  for (BOOL found = search != INVALID_HANDLE_VALUE; found; found = reader.FindNext(search, record)) {
    CString target;
    // A name that would reach outside the folder is written nowhere.
    if (record.m_name[0] == '\0' || !GetMemberTargetPath(folder, record.m_name, target)) continue;
    CZipEntryBuffer buffer;
    if (!reader.ExtractEntry(record.m_index, buffer)) continue;
    CreateFoldersBelow(folder, target);
    if (buffer.WriteToFile(target, TRUE)) ++written;
  }
  reader.FindClose(search);
  reader.Close();
  return written;
}

void RestoreSettingsArchiveAtStart() {
  CString archive;
  GetCommandLineOption("restore", archive, FALSE);
  if (archive.IsEmpty() || !CheckPathExists(archive)) return;
  UnpackSettingsArchive(archive, GetSettingsDataFolder());
}
