/*
 * Maps archive-member paths to extracted files, under one lock. GetFile purges if the interval has
 * passed, then looks for a known file, and only then splits the path and extracts.
 */
#include "support/ArchiveMemberCache.h"

namespace {

// Where ".zip\" or ".zpk\" stands in the lower-cased path, or -1.
int FindArchiveEnd(const char* path) {
  CString lower(path);
  lower.MakeLower();
  int at = lower.Find(".zip\\");
  if (at < 0) at = lower.Find(".zpk\\");
  return at;
}

}  // namespace

CArchiveMemberCache::CArchiveMemberCache() : m_members(10), m_extractions(0), m_lastPurge(GetTickCount()) {
  char folder[MAX_PATH + 1] = {0};
  DWORD length = GetTempPathA(MAX_PATH, folder);
  if (length == 0 || length > MAX_PATH) folder[0] = 0;
  m_tempFolder = folder;
}

CArchiveMemberCache::~CArchiveMemberCache() { Purge(); }

void CArchiveMemberCache::Purge() {
  CSingleLock lock(&m_lock, TRUE);
  m_lastPurge = GetTickCount();
  POSITION position = m_members.GetStartPosition();
  while (position != NULL) {
    CString member, file;
    m_members.GetNextAssoc(position, member, file);
    DeleteFileA(file);
  }
  m_members.RemoveAll();
}

CString CArchiveMemberCache::GetFile(const char* path) {
  if (path == NULL) return CString();
  CSingleLock lock(&m_lock, TRUE);
  // The unsigned difference stays right when the tick count wraps. Purge takes m_lock again, so
  // the lock must allow re-entry by its own thread.
  if ((DWORD)(GetTickCount() - m_lastPurge) > kPurgeIntervalMs) Purge();

  CString known;
  if (m_members.Lookup(path, known) && GetFileAttributesA(known) != INVALID_FILE_ATTRIBUTES)
    return known;

  int at = FindArchiveEnd(path);
  if (at < 0) return CString(path);
  CString whole(path);
  // For "C:\a.zip\b.bmp" at is 4, which gives "C:\a.zip" and "b.bmp".
  CString archive = whole.Left(at + 4);
  CString member = whole.Mid(at + 5);
  // The member path becomes one file name: its separators cannot lead out
  // of the temporary folder.
  CString flat = member;
  flat.Replace('\\', '#');
  flat.Replace('/', '#');
  CString file;
  // The counter keeps apart members whose flattened names are equal, such as "a\b" and "a#b".
  file.Format("%sDKZ%i_%s", (const char*)m_tempFolder, m_extractions++, (const char*)flat);
  ExtractArchiveMember(archive, member, file);
  // Stored even if extraction failed: the file check above then misses, and the next request
  // extracts under a new number.
  m_members.SetAt(path, file);
  return file;
}

CString GetArchiveMemberFile(const char* path) {
  static CArchiveMemberCache cache;
  return cache.GetFile(path);
}
