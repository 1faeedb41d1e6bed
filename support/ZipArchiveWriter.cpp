/*
 * Builds an archive strictly front to back: zipOpen starts a temporary file, each entry adds a
 * local header and its data, and zipClose appends the directory and end record before moving the
 * file to its path. Entry bytes pass from zipWriteInFileInZip through Deflate when compressed,
 * then EmitEntryData, which encrypts and counts them, and Emit, which writes and advances the
 * offset. Central records collect in memory, and each header's CRC and sizes are filled in when
 * its entry closes. All calls share one CZipArchiveState, whose m_failed, once set, stops further
 * output and keeps the result from reaching its path.
 */
#include "support/ZipArchiveWriter.h"

#include "classlib/Core.h"

#include <stdio.h>

#include <random>
#include <string>
#include <vector>

#include "support/ZipFormat.h"
#include "support/WholeFileWrite.h"

namespace {

const WORD kVersion = 20;  // 2.0: deflate and traditional encryption
// Offsets and sizes are kept as ULONGLONG and compared with this before being cast to the 32-bit
// fields, so an overflow is noticed instead of wrapping.
const DWORD kMaxOffset = 0xFFFFFFFFu;
const unsigned kMaxEntries = 0xFFFFu;
const size_t kOutputChunk = 16384;
// The date word is 1 + 32 * 1 + 512 * 0 = 33, or 0x21, in the high half; the time word is 0.
const DWORD kEarliestDosDate = 0x00210000;  // 1 January 1980, 00:00

// Plain fseek takes a long, which is 32 bits on Windows and could not reach past 2 GB.
bool SeekTo(FILE* file, ULONGLONG offset) {
#ifdef _WIN32
  return _fseeki64(file, (__int64)offset, SEEK_SET) == 0;
#else
  return fseeko(file, (off_t)offset, SEEK_SET) == 0;
#endif
}

// Leaves the file positioned at its end, and *size untouched on failure.
bool SeekToEnd(FILE* file, ULONGLONG* size) {
#ifdef _WIN32
  if (_fseeki64(file, 0, SEEK_END) != 0) return false;
  const __int64 end = _ftelli64(file);
#else
  if (fseeko(file, 0, SEEK_END) != 0) return false;
  const off_t end = ftello(file);
#endif
  if (end < 0) return false;
  *size = (ULONGLONG)end;
  return true;
}

// A short read counts as failure, so a caller never works on a partly filled buffer.
bool ReadAt(FILE* file, ULONGLONG offset, void* buffer, size_t size) {
  return SeekTo(file, offset) && fread(buffer, 1, size, file) == size;
}

void AppendWord(std::string& out, WORD value) {
  BYTE bytes[2];
  WriteZipWord(bytes, value);
  out.append((const char*)bytes, 2);
}

void AppendDword(std::string& out, DWORD value) {
  BYTE bytes[4];
  WriteZipDword(bytes, value);
  out.append((const char*)bytes, 4);
}

// Packs calendar fields into DOS form. For 15 March 2024, 13:45:30 (tm_mon 2), the date is 15 + 32
// * 3 + 512 * 44 = 0x586F and the time 15 + 32 * 45 + 2048 * 13 = 0x6DAF, giving 0x586F6DAF. A
// nonzero dosDate is taken as it is.
DWORD DosDateOf(const zip_fileinfo* info) {
  if (!info) return kEarliestDosDate;
  if (info->dosDate) return (DWORD)info->dosDate;
  const tm_zip& t = info->tmz_date;
  uInt year = t.tm_year;
  // Both year forms end as years since 1980: 2024 and 124 each give 44.
  if (year >= 1980)
    year -= 1980;
  else if (year >= 80)
    year -= 80;
  // The year has seven bits, so 127 (2107) is the last that fits. A zero-filled tm_zip has day 0
  // and so gets the earliest date.
  if (year > 127 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31) return kEarliestDosDate;
  const DWORD date = (DWORD)(t.tm_mday + 32 * (t.tm_mon + 1) + 512 * year);
  const DWORD time = (DWORD)(t.tm_sec / 2 + 32 * t.tm_min + 2048 * t.tm_hour);
  // The time fields are not range-checked; the mask keeps an oversized hour from spilling into the
  // date word.
  return (date << 16) | (time & 0xFFFF);
}

// Flag bits 1 and 2 tell the deflate level used.
WORD LevelFlags(int method, int level) {
  if (method != Z_DEFLATED) return 0;
  if (level == 8 || level == 9) return 0x2;
  if (level == 2) return 0x6;
  if (level == 1) return 0x4;
  return 0;
}

// The traditional PKWARE stream cipher.
class CTraditionalCipher {
 public:
  // Mixes the password into the three starting keys. The keys then depend on every byte encrypted
  // so far, so each entry needs its own object.
  explicit CTraditionalCipher(const char* password)
      : m_table(get_crc_table()), m_key0(305419896u), m_key1(591751049u), m_key2(878082192u) {
    for (const char* p = password; *p; p++) Update((BYTE)*p);
  }
  ~CTraditionalCipher() { m_key0 = m_key1 = m_key2 = 0; }

  // The mask comes from the keys as they stood before this byte, and the keys then advance with
  // the plain byte. A reader recovers the plain byte first and can then make the same step, so
  // this order must stay.
  BYTE Encrypt(BYTE plain) {
    const DWORD temp = (m_key2 | 2) & 0xFFFF;
    const BYTE mask = (BYTE)((temp * (temp ^ 1)) >> 8);
    Update(plain);
    return (BYTE)(plain ^ mask);
  }

 private:
  DWORD CrcStep(DWORD crc, BYTE b) const { return m_table[(crc ^ b) & 0xFF] ^ (crc >> 8); }
  // Each key feeds the next with its new value, so the three updates cannot be reordered.
  void Update(BYTE b) {
    m_key0 = CrcStep(m_key0, b);
    m_key1 = (m_key1 + (m_key0 & 0xFF)) * 134775813u + 1;
    m_key2 = CrcStep(m_key2, (BYTE)(m_key1 >> 24));
  }

  const z_crc_t* m_table;
  DWORD m_key0, m_key1, m_key2;
};

}  // namespace

// The object behind a zipFile handle. It owns the open file, the temporary file on disk, the
// cipher and the zlib state; Release gives them all up.
struct CZipArchiveState {
  FILE* m_file = NULL;
  CString m_path;
  // While not empty, names a file that Release deletes.
  CString m_temporaryPath;
  ULONGLONG m_offset = 0;   // where the next byte goes
  bool m_failed = false;    // a write failed: the archive is lost
  std::string m_directory;  // central directory records so far
  unsigned m_entryCount = 0;
  std::string m_comment;  // the comment of the archive added to
  bool m_keepComment = false;

  // The entry being written.
  bool m_inEntry = false;
  std::string m_central;  // its central record, sizes filled in at the end
  // Where PatchLocalHeader returns to once the CRC and sizes are known.
  ULONGLONG m_localOffset = 0;
  int m_method = 0;
  // True while m_stream holds zlib memory that deflateEnd must free.
  bool m_deflating = false;
  z_stream m_stream;
  // Null for an entry that is not encrypted.
  CTraditionalCipher* m_cipher = NULL;
  DWORD m_crcForCrypting = 0;
  DWORD m_crc = 0;
  // Counts the bytes as stored, the 12-byte encryption header included: 100 stored bytes become
  // 112 when encrypted.
  ULONGLONG m_packed = 0;
  ULONGLONG m_unpacked = 0;
};

namespace {

// Writes bytes at the current end of the archive.
bool Emit(CZipArchiveState* zip, const void* data, size_t size) {
  if (zip->m_failed) return false;
  if (size > 0 && fwrite(data, 1, size, zip->m_file) != size)
    zip->m_failed = true;
  else
    zip->m_offset += size;
  return !zip->m_failed;
}

// Writes entry data, encrypted when the entry is.
bool EmitEntryData(CZipArchiveState* zip, const BYTE* data, size_t size) {
  // Encryption keeps the length, so the count is the same on both paths below.
  zip->m_packed += size;
  if (!zip->m_cipher) return Emit(zip, data, size);
  BYTE buffer[kOutputChunk];
  while (size > 0) {
    const size_t chunk = size < sizeof(buffer) ? size : sizeof(buffer);
    for (size_t i = 0; i < chunk; i++) buffer[i] = zip->m_cipher->Encrypt(data[i]);
    if (!Emit(zip, buffer, chunk)) return false;
    data += chunk;
    size -= chunk;
  }
  return true;
}

// Runs deflate over the pending input with flush, writing what it makes.
bool Deflate(CZipArchiveState* zip, int flush) {
  BYTE buffer[kOutputChunk];
  for (;;) {
    zip->m_stream.next_out = buffer;
    zip->m_stream.avail_out = sizeof(buffer);
    const int result = deflate(&zip->m_stream, flush);
    // Z_BUF_ERROR is not a failure here: it means deflate had nothing left to do, which can happen
    // on the extra turn after an exactly full buffer.
    if (result == Z_STREAM_ERROR) return false;
    const size_t made = sizeof(buffer) - zip->m_stream.avail_out;
    if (!EmitEntryData(zip, buffer, made)) return false;
    // Finishing goes on until the stream end is written. Otherwise a full output buffer may hide
    // more pending output, so exactly 16384 bytes made means another turn, even with no input
    // left.
    if (flush == Z_FINISH ? result == Z_STREAM_END
                          : zip->m_stream.avail_in == 0 && zip->m_stream.avail_out != 0)
      return true;
  }
}

// May be called with no entry open. The CRC and size counters are left alone, since the next open
// resets them.
void EndEntryState(CZipArchiveState* zip) {
  if (zip->m_deflating) deflateEnd(&zip->m_stream);
  zip->m_deflating = false;
  delete zip->m_cipher;
  zip->m_cipher = NULL;
  zip->m_inEntry = false;
  zip->m_central.clear();
}

// Ends the handle, which must not be used afterwards. The file is closed before it is removed,
// because Windows does not normally delete a file that is still open.
void Release(CZipArchiveState* zip) {
  EndEntryState(zip);
  if (zip->m_file) fclose(zip->m_file);
  zip->m_file = NULL;
  if (!zip->m_temporaryPath.IsEmpty()) remove(zip->m_temporaryPath);
  delete zip;
}

// Copies count bytes from the start of source to the archive.
bool CopyPrefix(CZipArchiveState* zip, FILE* source, ULONGLONG count) {
  if (!SeekTo(source, 0)) return false;
  BYTE buffer[65536];
  while (count > 0) {
    const size_t chunk = count < sizeof(buffer) ? (size_t)count : sizeof(buffer);
    if (fread(buffer, 1, chunk, source) != chunk || !Emit(zip, buffer, chunk)) return false;
    count -= chunk;
  }
  return true;
}

// Takes over the entries and comment of the archive at path: its bytes up
// to the central directory are copied, its directory records kept.
bool TakeOverArchive(CZipArchiveState* zip, const char* path) {
  FILE* source = fopen(path, "rb");
  if (!source) return false;
  bool ok = false;
  ULONGLONG size = 0;
  if (SeekToEnd(source, &size) && size >= (ULONGLONG)kZipEndRecordSize && size <= kMaxOffset) {
    // Covers the end record with the longest possible comment; a smaller file is read whole.
    const size_t tailSize =
        (size_t)(size < 0x10000 + kZipEndRecordSize ? size : 0x10000 + kZipEndRecordSize);
    std::string tail(tailSize, '\0');
    const ULONGLONG tailStart = size - tailSize;
    CZipEndRecord end;
    long at = -1;
    if (ReadAt(source, tailStart, &tail[0], tailSize))
      at = FindZipEndRecord((const BYTE*)tail.data(), tailSize);
    // The directory must end right where the end record begins and start at its stated offset:
    // with the record at 1000 and a size of 200, the offset must be 800. Data put in front of an
    // archive without adjusting its offsets is therefore refused. The size is compared before the
    // subtraction, which would otherwise wrap.
    if (at >= 0 && ParseZipEndRecord((const BYTE*)tail.data() + at, end) &&
        end.m_entryCount == end.m_totalEntries && tailStart + at >= end.m_directorySize &&
        tailStart + at - end.m_directorySize == end.m_directoryOffset &&
        (ULONGLONG)end.m_entryCount * kZipCentralHeaderSize <= end.m_directorySize) {
      std::string directory(end.m_directorySize, '\0');
      // One element more than needed, so an archive without entries still yields a real pointer.
      std::vector<DWORD> offsets(end.m_entryCount + 1);
      // The directory is checked before anything is copied, and the state below changes only when
      // all three steps succeed.
      ok = ReadAt(source, end.m_directoryOffset, &directory[0], directory.size()) &&
           IndexZipDirectory((const BYTE*)directory.data(), directory.size(), end.m_entryCount,
                             offsets.data()) &&
           CopyPrefix(zip, source, end.m_directoryOffset);
      if (ok) {
        zip->m_directory = directory;
        zip->m_entryCount = end.m_entryCount;
        zip->m_comment.assign(tail.data() + at + kZipEndRecordSize, end.m_commentLength);
        zip->m_keepComment = true;
      }
    }
  }
  fclose(source);
  return ok;
}

// Completes the local header of the entry just written.
bool PatchLocalHeader(CZipArchiveState* zip) {
  BYTE fields[12];
  WriteZipDword(fields, zip->m_crc);
  WriteZipDword(fields + 4, (DWORD)zip->m_packed);
  WriteZipDword(fields + 8, (DWORD)zip->m_unpacked);
  if (zip->m_failed) return false;
  // The last seek returns to the end of the archive, since Emit writes wherever the file stands.
  // If any step fails the position is unknown, so the archive is given up.
  const bool ok = SeekTo(zip->m_file, zip->m_localOffset + 14) &&
                  fwrite(fields, 1, sizeof(fields), zip->m_file) == sizeof(fields) &&
                  SeekTo(zip->m_file, zip->m_offset);
  if (!ok) zip->m_failed = true;
  return ok;
}

}  // namespace

zipFile zipOpen(const char* pathname, int append) {
  if (!pathname || !*pathname) return NULL;
  if (append != APPEND_STATUS_CREATE && append != APPEND_STATUS_ADDINZIP) return NULL;
  CZipArchiveState* zip = new CZipArchiveState;
  zip->m_path = pathname;
  zip->m_file = CreateTemporaryBeside(pathname, zip->m_temporaryPath);
  // The existing archive is only read here; on failure Release removes the temporary file and the
  // original remains.
  if (!zip->m_file || (append == APPEND_STATUS_ADDINZIP && !TakeOverArchive(zip, pathname))) {
    Release(zip);
    return NULL;
  }
  return zip;
}

int zipOpenNewFileInZip3(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                         const void* extrafield_local, uInt size_extrafield_local,
                         const void* extrafield_global, uInt size_extrafield_global,
                         const char* comment, int method, int level, int raw, int windowBits,
                         int memLevel, int strategy, const char* password, uLong crcForCrypting) {
  return zipOpenNewFileInZip4(file, filename, zipfi, extrafield_local, size_extrafield_local,
                              extrafield_global, size_extrafield_global, comment, method, level,
                              raw, windowBits, memLevel, strategy, password, crcForCrypting,
                              kVersion, 0);
}

int zipOpenNewFileInZip4(zipFile file, const char* filename, const zip_fileinfo* zipfi,
                         const void* extrafield_local, uInt size_extrafield_local,
                         const void* extrafield_global, uInt size_extrafield_global,
                         const char* comment, int method, int level, int raw, int windowBits,
                         int memLevel, int strategy, const char* password, uLong crcForCrypting,
                         uLong versionMadeBy, uLong flagBase) {
  CZipArchiveState* zip = file;
  if (!zip) return ZIP_PARAMERROR;
  // If closing the previous entry reports an error, including a CRC mismatch on an encrypted one,
  // the new entry is not started.
  if (zip->m_inEntry) {
    const int closed = zipCloseFileInZip(zip);
    if (closed != ZIP_OK) return closed;
  }
  const size_t nameLength = filename ? strlen(filename) : 0;
  const size_t commentLength = comment ? strlen(comment) : 0;
  // Name, comment and extra field lengths are 16-bit fields in the headers.
  if (nameLength == 0 || nameLength > 0xFFFF || commentLength > 0xFFFF ||
      size_extrafield_local > 0xFFFF || size_extrafield_global > 0xFFFF ||
      (size_extrafield_local && !extrafield_local) ||
      (size_extrafield_global && !extrafield_global))
    return ZIP_PARAMERROR;
  if ((method != 0 && method != Z_DEFLATED) || raw != 0) return ZIP_PARAMERROR;
  // The caller may set just the UTF-8 flag; the encryption and level bits are derived below from
  // the other arguments.
  if ((flagBase & ~(uLong)kZipFlagUtf8Name) != 0 || versionMadeBy > 0xFFFF) return ZIP_PARAMERROR;
  // Negative windowBits make zlib produce bare deflate data, without its own header and checksum,
  // which is what a zip entry holds.
  if (method == Z_DEFLATED && (windowBits > -8 || windowBits < -MAX_WBITS)) return ZIP_PARAMERROR;
  if (zip->m_entryCount >= kMaxEntries) return ZIP_PARAMERROR;
  if (zip->m_failed) return ZIP_ERRNO;

  const bool encrypted = password && *password;
  const WORD flags =
      (WORD)(flagBase | (encrypted ? kZipFlagEncrypted : 0) | LevelFlags(method, level));
  const DWORD dosDate = DosDateOf(zipfi);

  std::string local;
  AppendDword(local, kZipLocalSignature);
  AppendWord(local, kVersion);
  AppendWord(local, flags);
  AppendWord(local, (WORD)method);
  AppendDword(local, dosDate);
  AppendDword(local, 0);  // CRC and sizes, filled in when the entry is closed
  AppendDword(local, 0);
  AppendDword(local, 0);
  AppendWord(local, (WORD)nameLength);
  AppendWord(local, (WORD)size_extrafield_local);
  local.append(filename, nameLength);
  if (size_extrafield_local) local.append((const char*)extrafield_local, size_extrafield_local);
  // Checked before anything is written, so a refusal leaves the archive usable. It also ensures
  // that the offset cast into the central record fits.
  if (zip->m_offset + local.size() > kMaxOffset) return ZIP_PARAMERROR;

  std::string& central = zip->m_central;
  central.clear();
  AppendDword(central, kZipCentralSignature);
  AppendWord(central, (WORD)versionMadeBy);  // 20: MS-DOS, names in the OEM code page
  AppendWord(central, kVersion);
  AppendWord(central, flags);
  AppendWord(central, (WORD)method);
  AppendDword(central, dosDate);
  AppendDword(central, 0);
  AppendDword(central, 0);
  AppendDword(central, 0);
  AppendWord(central, (WORD)nameLength);
  AppendWord(central, (WORD)size_extrafield_global);
  AppendWord(central, (WORD)commentLength);
  AppendWord(central, 0);  // disk number
  AppendWord(central, zipfi ? (WORD)zipfi->internal_fa : 0);
  AppendDword(central, zipfi ? (DWORD)zipfi->external_fa : 0);
  // Taken before the local header is emitted, while m_offset is still the place where that header
  // will begin.
  AppendDword(central, (DWORD)zip->m_offset);
  central.append(filename, nameLength);
  if (size_extrafield_global)
    central.append((const char*)extrafield_global, size_extrafield_global);
  if (commentLength) central.append(comment, commentLength);

  zip->m_localOffset = zip->m_offset;
  zip->m_method = method;
  zip->m_crc = 0;
  zip->m_packed = 0;
  zip->m_unpacked = 0;
  zip->m_crcForCrypting = (DWORD)crcForCrypting;
  zip->m_inEntry = true;

  if (method == Z_DEFLATED) {
    // Zeroed allocator fields make zlib use its default memory functions.
    memset(&zip->m_stream, 0, sizeof(zip->m_stream));
    // Done before the local header goes out, so a level or strategy zlib rejects leaves no stray
    // bytes in the archive.
    if (deflateInit2(&zip->m_stream, level, Z_DEFLATED, windowBits, memLevel, strategy) != Z_OK) {
      EndEntryState(zip);
      return ZIP_PARAMERROR;
    }
    zip->m_deflating = true;
  }
  if (!Emit(zip, local.data(), local.size())) {
    EndEntryState(zip);
    return ZIP_ERRNO;
  }
  if (encrypted) {
    // Twelve bytes lead the encrypted data: random ones, then the two high
    // bytes of the CRC, by which a reader checks the password.
    zip->m_cipher = new CTraditionalCipher(password);
    std::random_device source;
    BYTE header[12];
    for (int i = 0; i < 10; i++) header[i] = (BYTE)source();
    header[10] = (BYTE)(crcForCrypting >> 16);
    header[11] = (BYTE)(crcForCrypting >> 24);
    if (!EmitEntryData(zip, header, sizeof(header))) return ZIP_ERRNO;
  }
  return ZIP_OK;
}

int zipWriteInFileInZip(zipFile file, const void* buf, unsigned len) {
  CZipArchiveState* zip = file;
  if (!zip || !zip->m_inEntry || (len && !buf)) return ZIP_PARAMERROR;
  if (zip->m_failed) return ZIP_ERRNO;
  if (len == 0) return ZIP_OK;
  // The CRC covers the plain data, before compression and encryption.
  zip->m_crc = UpdateZipCrc(zip->m_crc, buf, len);
  zip->m_unpacked += len;
  // The total stays above the limit, so closing the entry fails as well and marks the archive
  // failed.
  if (zip->m_unpacked > kMaxOffset) return ZIP_PARAMERROR;
  if (zip->m_method != Z_DEFLATED)
    return EmitEntryData(zip, (const BYTE*)buf, len) ? ZIP_OK : ZIP_ERRNO;
  zip->m_stream.next_in = (Bytef*)buf;
  zip->m_stream.avail_in = len;
  return Deflate(zip, Z_NO_FLUSH) ? ZIP_OK : ZIP_ERRNO;
}

int zipCloseFileInZip(zipFile file) {
  CZipArchiveState* zip = file;
  if (!zip || !zip->m_inEntry) return ZIP_PARAMERROR;
  int result = ZIP_OK;
  // An empty deflated entry also passes through here, since it still needs an end-of-stream
  // marker.
  if (zip->m_deflating) {
    zip->m_stream.next_in = NULL;
    zip->m_stream.avail_in = 0;
    if (!Deflate(zip, Z_FINISH)) result = ZIP_ERRNO;
  }
  // Tested after the final flush, when the packed size is complete, and before the sizes are cut
  // to 32 bits.
  if (zip->m_unpacked > kMaxOffset || zip->m_packed > kMaxOffset || zip->m_offset > kMaxOffset)
    result = ZIP_PARAMERROR;
  if (result == ZIP_OK && !PatchLocalHeader(zip)) result = ZIP_ERRNO;
  if (result == ZIP_OK) {
    // Offsets 16, 20 and 24 are the CRC and the two sizes, written as zeros when the entry was
    // opened.
    WriteZipDword((BYTE*)&zip->m_central[16], zip->m_crc);
    WriteZipDword((BYTE*)&zip->m_central[20], (DWORD)zip->m_packed);
    WriteZipDword((BYTE*)&zip->m_central[24], (DWORD)zip->m_unpacked);
    zip->m_directory += zip->m_central;
    zip->m_entryCount++;
    // An encrypted entry whose data changed after its CRC was taken cannot
    // be opened with the password: the entry stays, the caller is told.
    if (zip->m_cipher && zip->m_crc != zip->m_crcForCrypting) result = ZIP_PARAMERROR;
  } else {
    // Bytes of an unfinished entry are already in the file, so the whole archive is given up.
    zip->m_failed = true;
  }
  EndEntryState(zip);
  return result;
}

int zipClose(zipFile file, const char* global_comment) {
  CZipArchiveState* zip = file;
  if (!zip) return ZIP_PARAMERROR;
  int result = ZIP_OK;
  // Any error from this implicit close discards the archive, even the CRC mismatch that
  // zipCloseFileInZip by itself reports while keeping the entry.
  if (zip->m_inEntry && zipCloseFileInZip(zip) != ZIP_OK) result = ZIP_ERRNO;
  // An empty but non-null global_comment replaces the kept comment with none.
  std::string comment = global_comment       ? std::string(global_comment)
                        : zip->m_keepComment ? zip->m_comment
                                             : std::string();
  if (comment.size() > 0xFFFF) comment.resize(0xFFFF);

  std::string end;
  AppendDword(end, kZipEndSignature);
  AppendWord(end, 0);
  AppendWord(end, 0);
  // Written twice, for this disk and for the whole archive, which are the same here.
  AppendWord(end, (WORD)zip->m_entryCount);
  AppendWord(end, (WORD)zip->m_entryCount);
  AppendDword(end, (DWORD)zip->m_directory.size());
  // Nothing has been written since the last entry, so the current offset is where the directory
  // will start.
  AppendDword(end, (DWORD)zip->m_offset);
  AppendWord(end, (WORD)comment.size());
  end += comment;
  if (zip->m_offset + zip->m_directory.size() + end.size() > kMaxOffset) result = ZIP_PARAMERROR;

  // Skipped after an earlier error; if m_failed is set, Emit refuses and the result becomes
  // ZIP_ERRNO.
  if (result == ZIP_OK && (!Emit(zip, zip->m_directory.data(), zip->m_directory.size()) ||
                           !Emit(zip, end.data(), end.size())))
    result = ZIP_ERRNO;
  // Closing flushes buffered bytes, so a full disk may show up only here; the move must wait for
  // its result.
  const bool closed = fclose(zip->m_file) == 0;
  zip->m_file = NULL;
  if (result == ZIP_OK && !closed) result = ZIP_ERRNO;
  if (result == ZIP_OK) {
    // Clearing the path after a successful move tells Release that there is no temporary file left
    // to delete.
    if (MoveTemporaryInPlace(zip->m_temporaryPath, zip->m_path))
      zip->m_temporaryPath.Empty();
    else
      result = ZIP_ERRNO;
  }
  Release(zip);
  return result;
}
