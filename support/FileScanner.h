// Folder listings: CFileInfo describes one file (path, attributes, size,
// times, and a simple checksum of its contents); CFileInfoArray lists the
// files of a folder that match a set of masks, optionally through all its
// subfolders, kept sorted by path. Every folder listing of the program
// (theme folders, templates, clock pages, language and text-list files,
// the files of a settings backup) goes through it.
#include "classlib/Core.h"

#ifndef SUPPORT_FILESCANNER_H
#define SUPPORT_FILESCANNER_H

class CFileInfo {
 public:
  CFileInfo();
  ~CFileInfo();
  CFileInfo(const CFileInfo&) = default;
  CFileInfo(CFileInfo&&) noexcept = default;
  CFileInfo& operator=(const CFileInfo&) = default;
  CFileInfo& operator=(CFileInfo&&) noexcept = default;

  // Fills the record for one file or folder found at path (which may hold
  // wildcards): the path becomes the folder part of path plus the name
  // found. Returns 1 when something was found; otherwise 0 and the record
  // stays as it was. flags is 0 in every call.
  BOOL CreateFromPath(const char* path, int flags = 0);

  const CString& GetFilePath() const { return m_path; }
  // The folder of the path without the drive, ending in a separator.
  CString GetDirectory() const;
  // The file name without folder and extension.
  CString GetTitle() const;

  // The sum, modulo 2^32, of the file's 32-bit little-endian words (a final
  // short word padded with zero bytes), read once in 16 KB blocks and kept:
  // later calls return the kept sum. A file that cannot be read leaves the
  // sum as it was. The arguments are 0, 0, 0, null, null in every call.
  DWORD GetChecksum(DWORD from = 0, DWORD to = 0, BOOL reserved = 0,
                    volatile LONG* abort = NULL, LONG* progress = NULL);

  CString m_path;
  DWORD m_attributes;  // file attributes; (DWORD)-1 when not known
  ULONGLONG m_size;
  CTime m_creationTime;
  CTime m_lastAccessTime;
  CTime m_lastWriteTime;  // the creation time when the system has none
  DWORD m_checksum;
  DWORD m_bytesSummed;
};

class CFileInfoArray : public CArray<CFileInfo, const CFileInfo&> {
 public:
  // The only ordering there is: by path, byte by byte, case-sensitive.
  enum { kByPath = 4 };

  CFileInfoArray();
  virtual ~CFileInfoArray();

  // Adds every file of folder (which ends with a separator) whose name
  // matches one of masks (";"-separated, e.g. "*.jpg;*.gif"), and with
  // recurse the files of all its subfolders; returns the number added.
  // The array stays sorted by path and never holds one path twice, also
  // when several masks match one file (the system matches masks against
  // the short 8.3 names too) or the folder was scanned before. With
  // addFolders the subfolders are listed as records as well; a non-zero
  // *abort stops the scan; *progress counts the records added.
  int ScanFolder(const char* folder, const char* masks, int recurse, int sortMode = kByPath,
                 int addFolders = 0, volatile LONG* abort = NULL, LONG* progress = NULL);

  // Inserts a copy of record before the first element whose path is not
  // less than its own and returns that position; -1 (nothing inserted)
  // when the array already holds that path.
  virtual int AddFileInfo(const CFileInfo& record, int sortMode = kByPath);
};

#endif  // SUPPORT_FILESCANNER_H
