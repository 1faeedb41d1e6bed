/*
 * Finds, names and loads the note files of a folder; LoadNoteRecords takes its paths from
 * ListNoteFiles, while MakeNewNotePath checks both the disk and the caller's list.
 */
#include "notes/NoteFiles.h"

#include "notes/DesktopNote.h"
#include "support/FileOps.h"
#include "support/FileScanner.h"

void ListNoteFiles(const char* folder, CStringArray& paths) {
  // Cleared first, so a null or empty folder gives an empty list.
  paths.RemoveAll();
  if (!folder || !*folder) return;
  CFileInfoArray files;
  files.ScanFolder(folder, "note_*.xml", 0, CFileInfoArray::kByPath, 0);
  for (int i = 0; i < files.GetSize(); ++i) paths.Add(files[i].GetFilePath());
}

CString MakeNewNotePath(const char* folder, const CStringArray& taken) {
  const CString base(folder ? folder : "");
  for (int number = 1; number <= 9999; ++number) {
    CString path;
    // The folder is joined without adding a separator; number 7 gives note_0007.xml.
    path.Format("%snote_%04d.xml", (const char*)base, number);
    bool used = CheckPathExists(path) != FALSE;
    for (int i = 0; !used && i < taken.GetSize(); ++i) used = taken[i].CompareNoCase(path) == 0;
    if (!used) return path;
  }
  return CString();
}

int LoadNoteRecords(const char* folder, CArray<CDesktopNote*, CDesktopNote*>& notes) {
  CStringArray paths;
  ListNoteFiles(folder, paths);
  int added = 0;
  for (int i = 0; i < paths.GetSize(); ++i) {
    if (paths[i].IsEmpty()) continue;
    CDesktopNote* note = new CDesktopNote;
    note->m_path = paths[i];
    // A record that fails to load is freed here and never reaches notes.
    if (!note->Load()) {
      delete note;
      continue;
    }
    notes.Add(note);
    ++added;
  }
  return added;
}
