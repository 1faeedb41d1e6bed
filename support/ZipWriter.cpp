#include "support/ZipWriter.h"

#include <stdio.h>
#include <sys/stat.h>

#include <vector>

#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/ZipFormat.h"
#include "support/ZipNames.h"

namespace {

const size_t kCopyChunk = 2048;
const int kDeflateMemLevel = 8;
// Version 2.0, made by MS-DOS: names without the UTF-8 flag are OEM.
const uLong kZipVersionMadeBy = 20;

// The CRC-32 of the rest of the file; false on a read error.
bool ComputeFileCrc(FILE* file, DWORD* crc) {
  BYTE buffer[16384];
  DWORD value = 0;
  size_t count;
  while ((count = fread(buffer, 1, sizeof(buffer), file)) > 0)
    value = UpdateZipCrc(value, buffer, count);
  if (ferror(file)) return false;
  *crc = value;
  return true;
}

// Opens the source for reading. A file named like a device ("nul",
// "aux.txt") is opened through the form of its path that names the file:
// its plain path would open the device, which reads as empty or never
// answers. Without such a form it is not opened at all.
FILE* OpenSource(const char* path) {
  const CString name = GetFileNameOfPath(path);
  if (!IsDeviceNamePart(name, (size_t)name.GetLength())) return fopen(path, "rb");
  const CString verbatim = GetVerbatimPath(path);
  return verbatim.IsEmpty() ? NULL : fopen(verbatim, "rb");
}

// Whether the OEM form of the name gives the name back.
bool OemNameReadsBack(const CString& oem, const CString& name) {
  CString back;
  char* buffer = back.GetBuffer(oem.GetLength());
  OemToCharBuffA(oem, buffer, (DWORD)oem.GetLength());
  back.ReleaseBuffer(oem.GetLength());
  return back == name;
}

// The name in UTF-8; false when it is not text of the ANSI code page.
bool AnsiToUtf8(const CString& name, CString& utf8) {
  const int wideLength = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, NULL, 0);
  if (wideLength <= 1) return false;
  std::vector<WCHAR> wide((size_t)wideLength);
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, -1, &wide[0], wideLength);
  const int length = WideCharToMultiByte(CP_UTF8, 0, &wide[0], -1, NULL, 0, NULL, NULL);
  if (length <= 1) return false;
  char* buffer = utf8.GetBuffer(length);
  WideCharToMultiByte(CP_UTF8, 0, &wide[0], -1, buffer, length, NULL, NULL);
  utf8.ReleaseBuffer(length - 1);
  return true;
}

}  // namespace

CZipWriter::CZipWriter() : m_state(0), m_zip(NULL) {}

CZipWriter::~CZipWriter() { Close(NULL); }

void CZipWriter::ForgetPassword() {
  if (!m_password.IsEmpty()) {
    char* chars = m_password.GetBuffer(m_password.GetLength());
    if (chars) {
      volatile char* wipe = chars;
      for (int i = 0; wipe[i]; i++) wipe[i] = 0;
      m_password.ReleaseBuffer(0);
    }
  }
  m_password.Empty();
}

BOOL CZipWriter::Open(const char* path, const char* password, BOOL append) {
  if (m_zip) Close(NULL);
  if (!path || !*path) return FALSE;
  const int mode = append && CheckPathExists(path) ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE;
  m_zip = zipOpen(path, mode);
  if (!m_zip) return FALSE;
  m_path = path;
  m_password = password ? password : "";
  m_state = 1;
  return TRUE;
}

int CZipWriter::AddFile(const char* sourcePath, const char* entryName) {
  if (m_state != 1 || !m_zip) return 0;
  if (!sourcePath || !*sourcePath) return -1;
  const CString name = MakeZipEntryName(entryName);
  // A name the reader would refuse to unpack is not stored.
  if (!name.IsEmpty() && !IsSafeMemberName(name)) return kZipNameRefused;
  FILE* source = OpenSource(sourcePath);
  if (!source) return -1;

  zip_fileinfo info;
  memset(&info, 0, sizeof(info));
  struct stat status;
  if (fstat(_fileno(source), &status) == 0) info.dosDate = GetDosDateTime(status.st_mtime);

  CString oemName;
  char* oem = name.IsEmpty() ? NULL : oemName.GetBuffer(name.GetLength());
  if (oem) {
    CharToOemBuffA(name, oem, (DWORD)name.GetLength());
    oemName.ReleaseBuffer(name.GetLength());
  }
  // A name the OEM code page cannot hold would be stored as another name
  // (a "?" or a look-alike in place of its character): it is stored in
  // UTF-8 and flagged so, as the reader takes it.
  uLong nameFlags = 0;
  if (oem && !OemNameReadsBack(oemName, name)) {
    if (!AnsiToUtf8(name, oemName)) {
      fclose(source);
      return kZipNameRefused;
    }
    nameFlags = kZipFlagUtf8Name;
  }

  const bool encrypted = !m_password.IsEmpty();
  DWORD crc = 0;
  bool ok = oem != NULL;
  if (ok && encrypted) ok = ComputeFileCrc(source, &crc) && fseek(source, 0, SEEK_SET) == 0;
  if (ok)
    ok = zipOpenNewFileInZip4(m_zip, oemName, &info, NULL, 0, NULL, 0, NULL, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, kDeflateMemLevel,
                              Z_DEFAULT_STRATEGY, encrypted ? (const char*)m_password : NULL,
                              crc, kZipVersionMadeBy, nameFlags) == ZIP_OK;
  if (!ok) {
    fclose(source);
    return 0;
  }

  BYTE buffer[kCopyChunk];
  size_t count;
  while ((count = fread(buffer, 1, sizeof(buffer), source)) > 0) {
    if (zipWriteInFileInZip(m_zip, buffer, (unsigned)count) != ZIP_OK) {
      ok = false;
      break;
    }
  }
  if (ferror(source)) ok = false;
  if (zipCloseFileInZip(m_zip) != ZIP_OK) ok = false;
  fclose(source);
  return ok ? 1 : 0;
}

BOOL CZipWriter::Close(const char* comment) {
  ForgetPassword();
  if (!m_zip) return FALSE;
  const int result = zipClose(m_zip, comment);
  m_zip = NULL;
  m_state = 0;
  return result == ZIP_OK ? TRUE : FALSE;
}
