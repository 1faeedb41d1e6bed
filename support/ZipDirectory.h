// CZipDirectory: the central directory of one zip archive, read from any
// source that can read bytes at an offset, and the extraction of its
// members. The archive reader uses it over a file; it needs no system call.
#ifndef SUPPORT_ZIPDIRECTORY_H
#define SUPPORT_ZIPDIRECTORY_H

#include "classlib/Core.h"

#include "support/ZipFormat.h"

class CZipDirectory {
 public:
  CZipDirectory();
  ~CZipDirectory();

  // Reads the end record and the central directory of an archive of
  // archiveSize bytes. The end record ends the archive or is followed by
  // the archive comment; the directory lies directly before it. Every
  // header is checked to lie inside the directory, and "/" in names is
  // turned into "\". Members may not share bytes: an archive where one
  // entry's local header, name and packed data would reach into the next
  // entry's local header (or two entries name one) fails. FALSE (and the
  // directory empty) for anything else.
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
  // method than stored or deflated, a local header whose name differs from
  // the central one, a local header or data outside the space before the
  // next entry (or the directory), or data that does not decode to its size
  // and CRC-32. decoder, when given, is used and kept for the next member.
  BOOL Extract(int index, ZipReadAtFn read, void* source, BYTE** data, DWORD* size,
               CZipDecoder* decoder = NULL) const;
  // The same checks, with the decoded data handed to write in bounded
  // pieces (CZipDecoder::Stream) instead of held in memory.
  BOOL ExtractTo(int index, ZipReadAtFn read, void* source, ZipWriteFn write, void* sink,
                 CZipDecoder* decoder = NULL) const;

  BYTE m_endRecord[22];  // as it stands in the archive
  BYTE** m_entries;      // one pointer per entry into m_directory
  DWORD* m_dataLimits;   // per entry: where the next entry (or the directory) begins
  int m_entryCount;
  BYTE* m_directory;  // the whole central directory
  DWORD m_directorySize;
  DWORD m_directoryStart;  // archive offset of the directory

 private:
  CZipDirectory(const CZipDirectory&) = delete;
  CZipDirectory& operator=(const CZipDirectory&) = delete;

  BOOL FindEndRecord(DWORD archiveSize, ZipReadAtFn read, void* source, DWORD* endOffset);
  BOOL FindDataLimits();
  BOOL LocateMember(int index, ZipReadAtFn read, void* source, CZipMemberData& member) const;
};

#endif  // SUPPORT_ZIPDIRECTORY_H
