// Members of zip archives as files: a picture named by an archive-member
// path (the archive's path, a backslash, the member's path inside it) is
// extracted to the temporary folder once and then loaded like any file.
#include "classlib/Core.h"

#ifndef SUPPORT_ARCHIVEMEMBERCACHE_H
#define SUPPORT_ARCHIVEMEMBERCACHE_H

#ifdef _WIN32

class CArchiveMemberCache {
 public:
  // Files older than this are deleted at the next request.
  static const DWORD kPurgeIntervalMs = 6000000;

  CArchiveMemberCache();
  // Purges: every extracted file is deleted.
  ~CArchiveMemberCache();

  // The extracted file of the archive-member path. A member extracted
  // before whose file still exists is not extracted again. The file is
  // named "DKZ", a counter, "_" and the member path with every separator
  // made "#", in the temporary folder. When the archive or the member
  // cannot be read no file exists at the returned path (the next request
  // tries again). A path that names no archive member is returned as it is.
  CString GetFile(const char* path);

  // Deletes every extracted file and forgets them.
  void Purge();

  CString m_tempFolder;                // ends with a backslash
  CMapStringToString m_members;        // member path -> extracted file
  int m_extractions;                   // extractions made so far
  DWORD m_lastPurge;                   // tick count of the last purge

 private:
  // Loads reach the cache under the image lock; other callers may not.
  CCriticalSection m_lock;

  CArchiveMemberCache(const CArchiveMemberCache&) = delete;
  CArchiveMemberCache& operator=(const CArchiveMemberCache&) = delete;
};

// GetFile through the process's one cache (made on first use; its files
// are deleted at exit).
CString GetArchiveMemberFile(const char* path);

// Members larger than this are not extracted for display: no picture the
// program loads needs more, and a small archive may hold one of gigabytes.
const DWORD kMaxArchiveMemberBytes = 256u * 1024 * 1024;

// Extracts the member called memberPath (its exact name, case ignored; not
// a pattern) of the archive to file. TRUE when the file was written whole;
// FALSE, with no file, also for a member of more than
// kMaxArchiveMemberBytes.
BOOL ExtractArchiveMember(const char* archivePath, const char* memberPath, const char* filePath);

#endif  // _WIN32

#endif  // SUPPORT_ARCHIVEMEMBERCACHE_H
