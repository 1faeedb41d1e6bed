/*
 * Scans a folder and keeps the files whose names qualify, either as new clock pages or as
 * companions of one page. The page scan appends to the caller's lists, while the companion scan
 * empties its list first. No lock is taken here, so callers must guard lists that other threads
 * share.
 */
#include "engine/ClockPages.h"

#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/Paths.h"
#include "support/TextBetween.h"

namespace {

// The program writes these pages itself; they are never clocks.
bool IsOwnPage(const CString& fileName) {
  return fileName == "Dekorama-Wallpaper.html" || fileName == "current_wp.html";
}

bool IsListed(const CStringArray& files, const CString& path) {
  for (int i = 0; i < files.GetSize(); ++i) {
    if (files[i].CompareNoCase(path) == 0) return true;
  }
  return false;
}

CString ReadClockTitle(const CString& path) {
  CString text;
  if (ReadFileToString(path, text)) {
    CString title = GetTextBetween("<TITLE>", "</TITLE>", text);
    if (title.IsEmpty()) title = GetTextBetween("<title>", "</title>", text);
    if (!title.IsEmpty()) return title;
  }
  return GetPathParts(path, FALSE, FALSE, TRUE, FALSE);
}

}  // namespace

int AddClocksFromFolder(const char* folder, CStringArray& titles, CStringArray& files) {
  if (!folder || !*folder || !CheckPathExists(folder)) return 0;
  CFileInfoArray found;
  found.ScanFolder(folder, "*.html", 1);
  // Skipped pages use up the limit as well: with 120 files found, 100 are examined, and if 3 of
  // those are skipped, 97 are added.
  const int examined = found.GetSize() < kMaxClockPagesPerFolder ? found.GetSize()
                                                                 : kMaxClockPagesPerFolder;
  int added = 0;
  for (int i = 0; i < examined; ++i) {
    const CString& path = found[i].GetFilePath();
    if (path.IsEmpty() || IsOwnPage(GetFileNameOfPath(path)) || IsListed(files, path)) continue;
    // The title goes to the index Add gave the path, which keeps the lists parallel even when
    // titles was the shorter one.
    const int index = files.Add(path);
    titles.SetAtGrow(index, ReadClockTitle(path));
    ++added;
  }
  return added;
}

int ListClockCompanionFiles(const char* pagePath, CStringArray& out) {
  out.RemoveAll();
  const CString base = GetPathParts(pagePath, FALSE, FALSE, TRUE, FALSE);
  const CString folder = GetFolderOfPath(pagePath);
  if (base.IsEmpty() || folder.IsEmpty()) return 0;
  const CString pageName = GetFileNameOfPath(pagePath);
  CFileInfoArray found;
  found.ScanFolder(folder, "*", 0);
  for (int i = 0; i < found.GetSize(); ++i) {
    const CString name = GetFileNameOfPath(found[i].GetFilePath());
    if (name.GetLength() <= base.GetLength() || name.CompareNoCase(pageName) == 0) continue;
    // The name is longer than base, so this index exists: for "sea.html" it is 3, and "sea_2.png"
    // passes by its "_".
    const char next = name[base.GetLength()];
    if (next != '.' && next != '_') continue;
    if (name.Left(base.GetLength()).CompareNoCase(base) != 0) continue;
    out.Add(found[i].GetFilePath());
  }
  return (int)out.GetSize();
}
