// CZipReader: random access to the members of a zip archive. The central
// directory is read once when the archive is opened; members are found by
// name masks and extracted one at a time into a CZipEntryBuffer.
//
// Member names are given in the ANSI code page, with "\" as separator and
// without leading ".\" parts (as bsdtar stores "./pic.bmp"; its entry "./"
// of the top folder itself is no member, nor is any empty name): stored in
// the OEM code page, or in UTF-8 when the entry's language-encoding flag is
// set.
// A UTF-8 name that the ANSI code page cannot hold is never given under
// another name: searches pass over that member (CountRefusedNames counts
// such members). A caller that turns a name into a path on disk checks it
// first with GetMemberTargetPath or IsSafeMemberName (ZipNames.h).
#ifndef SUPPORT_ZIPREADER_H
#define SUPPORT_ZIPREADER_H

#include "classlib/Core.h"

#include "support/ZipDirectory.h"
#include "support/ZipEntryBuffer.h"

// One member found by a search.
struct CZipSearchRecord {
  char m_name[MAX_PATH];  // in the ANSI code page, "\" as separator (see above)
  DWORD m_packedSize;     // from the central directory
  DWORD m_unpackedSize;   // from the central directory
  FILETIME m_time;        // local time, as stored
  // 0x40 encrypted, 0x800 flag bits 1 or 2 (deflate level), 0x1000 any of
  // flag bits 4 to 6, combined; 0x80 when none of them applies.
  DWORD m_attributes;
  int m_index;  // entry index for ExtractEntry
};

class CZipReader {
 public:
  // How an entry's name reads in the ANSI code page.
  enum NameResult { kNameRead, kNameUnreadable, kNameRefused };

  CZipReader();
  ~CZipReader();

  // Opens the archive and reads its central directory (closing any archive
  // open before). 1 on success; 0 leaves the reader closed.
  BOOL Open(const char* path);
  // Releases the archive and its directory; harmless when nothing is open.
  void Close();

  // Starts a search for members whose name matches pattern (masks separated
  // by ";", "*" and "?" wildcards, case ignored). Returns the search handle
  // with record holding the first match, or INVALID_HANDLE_VALUE when
  // nothing matches. Release the handle with FindClose.
  HANDLE FindFirst(const char* pattern, CZipSearchRecord& record);
  // The next match of the search: 1 with record filled, 0 when none is left.
  BOOL FindNext(HANDLE search, CZipSearchRecord& record);
  // Frees a search; 0 for INVALID_HANDLE_VALUE or null, else 1.
  BOOL FindClose(HANDLE search);

  // Reads entry index into buffer (inflated when deflated; an empty member
  // empties the buffer). 0 when the entry is encrypted, uses another method,
  // is damaged, or its data does not decode to its size and CRC-32.
  BOOL ExtractEntry(int index, CZipEntryBuffer& buffer);
  // The same checks as ExtractEntry, with the data handed to write in
  // pieces of at most kZipStreamPiece bytes (ZipFormat.h) instead of held in
  // memory; write sees pieces of a member that later fails, so it keeps
  // them where a failure can drop them.
  BOOL ExtractEntryTo(int index, ZipWriteFn write, void* sink);
  // ExtractEntry of the member whose name is name (case ignored, "/" and
  // "\" alike); when no member has that name, of the first member whose
  // name matches name as a pattern.
  BOOL ExtractByName(const char* name, CZipEntryBuffer& buffer);
  // ExtractEntry of the member whose name is name, never a pattern match.
  BOOL ExtractExactName(const char* name, CZipEntryBuffer& buffer);
  // The index of the first member called name (as ExtractByName compares
  // names); -1 when there is none.
  int FindExactName(const char* name) const;
  // The members whose UTF-8 names the ANSI code page cannot hold (or that
  // are not UTF-8 at all).
  int CountRefusedNames() const;

  HANDLE m_file;              // INVALID_HANDLE_VALUE when closed
  CZipDirectory m_directory;  // end record, entry table and central directory

 private:
  CZipReader(const CZipReader&) = delete;
  CZipReader& operator=(const CZipReader&) = delete;

  // The name of entry index in the ANSI code page; FALSE when the entry
  // cannot be read, its name does not fit MAX_PATH, is refused or is empty
  // (once its leading ".\" parts are dropped).
  BOOL GetEntryName(int index, char name[MAX_PATH], CZipCentralHeader& header) const;
  NameResult ReadEntryName(int index, char name[MAX_PATH], CZipCentralHeader& header) const;
  // Reads exactly size bytes at offset. Reads smaller than the read-ahead
  // are served from it, so that members taken in archive order cost one
  // system read per read-ahead rather than a seek and a read per record.
  static BOOL ReadAt(void* reader, DWORD offset, void* buffer, DWORD size);
  // Reads up to size bytes at offset from the file into buffer; the count
  // read, or -1.
  long ReadFromFile(DWORD offset, void* buffer, DWORD size);
  // TRUE when the read-ahead holds the size bytes at offset.
  bool HoldsAhead(DWORD offset, DWORD size) const;
  // Fills the read-ahead from offset (empty when that fails).
  void ReadAhead(DWORD offset);

  DWORD m_archiveSize;
  // The bytes of the archive read ahead: m_aheadSize of them (at most
  // kZipReadAhead), from m_aheadStart.
  BYTE* m_ahead;
  DWORD m_aheadStart;
  DWORD m_aheadSize;
  // Where the file pointer stands, so that a read that follows the last one
  // needs no seek; kUnknownPosition after a failure.
  DWORD m_position;
  CZipDecoder m_decoder;  // kept from member to member
};

#endif  // SUPPORT_ZIPREADER_H
