// CZipDirectory: the central directory of one zip archive, read from any
// source that can read bytes at an offset, and the extraction of its
// members. The archive reader uses it over a file; it needs no system call.
#ifndef SUPPORT_ZIPDIRECTORY_H
#define SUPPORT_ZIPDIRECTORY_H

#include "classlib/Core.h"

#include "support/ZipFormat.h"

// Reads exactly size bytes at offset of the archive into buffer; FALSE when
// they cannot all be read.
typedef BOOL (*ZipReadAtFn)(void* source, DWORD offset, void* buffer, DWORD size);

class CZipDirectory {
 public:
  CZipDirectory();
  ~CZipDirectory();

  // Reads the end record and the central directory of an archive of
  // archiveSize bytes. The end record ends the archive or is followed by
  // the archive comment; the directory lies directly before it. Every
  // header is checked to lie inside the directory, and "/" in names is
  // turned into "\". FALSE (and the directory empty) for anything else.
  BOOL Load(DWORD archiveSize, ZipReadAtFn read, void* source);
  void Clear();

  int GetCount() const { return m_entryCount; }
  // The central header of entry index; FALSE for an index out of range.
  BOOL GetHeader(int index, CZipCentralHeader& header) const;
  // The stored name bytes of entry index (header.m_nameLength of them, not
  // terminated).
  const char* GetName(int index) const;

  // Reads and decodes entry index into a new malloc block (*data; null for
  // an empty member) of *size bytes. FALSE for an encrypted entry, another
  // method than stored or deflated, a local header or data outside the
  // space before the directory, or data that does not decode to its size
  // and CRC-32.
  BOOL Extract(int index, ZipReadAtFn read, void* source, BYTE** data, DWORD* size) const;

  BYTE m_endRecord[22];  // as it stands in the archive
  BYTE** m_entries;      // one pointer per entry into m_directory
  int m_entryCount;
  BYTE* m_directory;  // the whole central directory
  DWORD m_directorySize;
  DWORD m_directoryStart;  // archive offset of the directory

 private:
  CZipDirectory(const CZipDirectory&) = delete;
  CZipDirectory& operator=(const CZipDirectory&) = delete;

  BOOL FindEndRecord(DWORD archiveSize, ZipReadAtFn read, void* source, DWORD* endOffset);
};

#endif  // SUPPORT_ZIPDIRECTORY_H
