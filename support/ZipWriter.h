// CZipWriter: writes a zip archive file by file, each source file becoming
// one deflated entry stamped with the file's modification time. Entry names
// are stored in the OEM code page, as the reader expects them, or in UTF-8
// (flagged) when that code page cannot hold them.
#ifndef SUPPORT_ZIPWRITER_H
#define SUPPORT_ZIPWRITER_H

#include "classlib/Core.h"

#include "support/ZipArchiveWriter.h"

// AddFile's result for a name that no restore would unpack.
const int kZipNameRefused = -2;

class CZipWriter {
 public:
  CZipWriter();
  // Closes an open archive without a comment.
  ~CZipWriter();

  // Starts the archive at path: a new one, or with append set and an
  // archive already there, that archive with entries to be added. With a
  // non-empty password every entry is encrypted (traditional PKWARE
  // encryption). The archive takes its path's place when it is closed. 1 on
  // success; 0 for a null path or an archive that cannot be made or read.
  BOOL Open(const char* path, const char* password = NULL, BOOL append = FALSE);

  // Adds the file at sourcePath under entryName (see MakeZipEntryName: no
  // drive, no leading separator, no ".." parts, device names made plain,
  // "/" between folders). 1 when the whole file was stored; 0 when no
  // archive is open, the name is empty or writing failed; -1 when the
  // source cannot be opened (a source file named like a device, "nul" or
  // "aux.txt", is opened only through the form of its full path that names
  // the file, GetVerbatimPath); kZipNameRefused, with nothing stored, for a
  // name that IsSafeMemberName refuses (the reader would not give such a
  // member back; MakeZipEntryName makes none). A name that the OEM code
  // page cannot hold is stored in UTF-8 with the language-encoding flag.
  int AddFile(const char* sourcePath, const char* entryName);

  // Finishes the archive with comment (null: none, or the comment of the
  // archive appended to) and puts it in place. 1 on success, 0 when none is
  // open or finishing failed; the archive is released in both cases.
  BOOL Close(const char* comment = NULL);

  int m_state;     // 1 while an archive is open
  zipFile m_zip;   // null when none
  CString m_path;  // as given to Open

 private:
  CZipWriter(const CZipWriter&) = delete;
  CZipWriter& operator=(const CZipWriter&) = delete;

  void ForgetPassword();

  CString m_password;  // kept only while the archive is open
};

#endif  // SUPPORT_ZIPWRITER_H
