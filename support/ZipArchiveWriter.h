// Low-level writer of zip archives, on zlib, with the calling convention of
// the widely used minizip interface for the calls the program makes: open an
// archive (new, or adding to an existing one), add entries one at a time
// (stored or deflated, optionally with traditional PKWARE encryption), close
// it with an optional archive comment.
//
// The archives are classic ones: every local header carries the entry's real
// CRC and sizes (it is rewritten once the entry is complete), no data
// descriptors are written, no ZIP64 records (so at most 65535 entries and
// 4 GB). The archive is built in a temporary file beside its path and takes
// the path's place only when zipClose has finished it; until then an earlier
// file of that name is left as it was.
#ifndef SUPPORT_ZIPARCHIVEWRITER_H
#define SUPPORT_ZIPARCHIVEWRITER_H

#include <zlib.h>

typedef struct CZipArchiveState* zipFile;

// Results of the calls.
#define ZIP_OK 0
#define ZIP_EOF 0
#define ZIP_ERRNO (-1)
#define ZIP_PARAMERROR (-102)
#define ZIP_BADZIPFILE (-103)
#define ZIP_INTERNALERROR (-104)

// Modes of zipOpen. APPEND_STATUS_CREATEAFTER (a zip appended to another
// file) is not supported.
#define APPEND_STATUS_CREATE 0
#define APPEND_STATUS_CREATEAFTER 1
#define APPEND_STATUS_ADDINZIP 2

// An entry's time as calendar fields (tm_mon 0-11, tm_year the full year or
// years since 1900), used when dosDate is 0.
typedef struct tm_zip_s {
  uInt tm_sec;
  uInt tm_min;
  uInt tm_hour;
  uInt tm_mday;
  uInt tm_mon;
  uInt tm_year;
} tm_zip;

typedef struct {
  tm_zip tmz_date;
  uLong dosDate;      // DOS date (high word) and time (low word); 0: use tmz_date
  uLong internal_fa;  // internal file attributes
  uLong external_fa;  // external file attributes
} zip_fileinfo;

// Opens pathname for writing. APPEND_STATUS_CREATE starts a new archive
// (replacing any file of that name when closed); APPEND_STATUS_ADDINZIP adds
// to the existing archive at pathname, keeping its entries and, unless
// zipClose is given another one, its comment. Null when the archive cannot
// be created, or the existing one cannot be read as a classic zip archive.
zipFile zipOpen(const char* pathname, int append);

// Starts an entry. method 0 (stored) or Z_DEFLATED at level (-1 for zlib's
// default); raw, windowBits, memLevel and strategy as for deflateInit2 (raw
// must be 0, windowBits -MAX_WBITS). With a password the entry is encrypted
// with the traditional PKWARE scheme, whose check byte is taken from
// crcForCrypting: the CRC-32 of the whole data, computed beforehand. An
// entry still open is closed first.
int zipOpenNewFileInZip3(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                         const void* extrafield_local, uInt size_extrafield_local,
                         const void* extrafield_global, uInt size_extrafield_global,
                         const char* comment, int method, int level, int raw, int windowBits,
                         int memLevel, int strategy, const char* password, uLong crcForCrypting);

// The same, with the "version made by" field of the entry's central header
// and flags to set in its general-purpose flags: kZipFlagUtf8Name (a name
// in UTF-8) or none.
int zipOpenNewFileInZip4(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                         const void* extrafield_local, uInt size_extrafield_local,
                         const void* extrafield_global, uInt size_extrafield_global,
                         const char* comment, int method, int level, int raw, int windowBits,
                         int memLevel, int strategy, const char* password, uLong crcForCrypting,
                         uLong versionMadeBy, uLong flagBase);

// Appends len bytes to the open entry.
int zipWriteInFileInZip(zipFile file, const void* buf, unsigned len);

// Finishes the open entry: the rest of the compressed stream is written and
// its local header completed.
int zipCloseFileInZip(zipFile file);

// Closes an open entry, writes the central directory and the end record
// with global_comment (null: none, or the existing comment when adding),
// and puts the archive in place. The handle is released whatever the
// result; ZIP_OK only when the archive is complete at its path.
int zipClose(zipFile file, const char* global_comment);

#endif  // SUPPORT_ZIPARCHIVEWRITER_H
