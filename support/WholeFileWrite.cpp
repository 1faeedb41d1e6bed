/*
 * Streams bytes into a uniquely named temporary file and renames it over the target only after
 * every write and the close have succeeded. Open gets the file from CreateTemporaryBeside, Write
 * records the first failure, and Commit closes the file and hands its name to
 * MoveWholeTemporaryInPlace, which ends in MoveTemporaryInPlace. The temporary shares the target's
 * folder, so the last step is a rename and not a copy between volumes. ParseWholeFileTemporaryName
 * reads the same name pattern back.
 */
#include "support/WholeFileWrite.h"

#include <ctype.h>

#include <atomic>

#include "support/FileOps.h"
#include "support/Paths.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

unsigned long ProcessNumber() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return (unsigned long)getpid();
#endif
}

// Opens path for binary writing only when no file of that name exists,
// through the one handle that creates it.
FILE* CreateNewFile(const char* path) {
#ifdef _WIN32
  HANDLE handle =
      CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
  if (handle == INVALID_HANDLE_VALUE) return NULL;
  // Once this succeeds the descriptor owns the handle, so a later failure closes the descriptor
  // only; closing both would close the handle twice.
  const int descriptor = _open_osfhandle((intptr_t)handle, 0);
  if (descriptor < 0) CloseHandle(handle);
  FILE* file = descriptor >= 0 ? _fdopen(descriptor, "wb") : NULL;
  if (!file && descriptor >= 0) _close(descriptor);
#else
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (descriptor < 0) return NULL;
  FILE* file = fdopen(descriptor, "wb");
  if (!file) close(descriptor);
#endif
  if (!file) remove(path);  // leave no empty temporary behind
  return file;
}

bool ReplaceFile(const char* from, const char* to) {
#ifdef _WIN32
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  // Windows 9x has no MoveFileEx: there the old file is moved aside first
  // and put back when the new one cannot take its name.
  if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
  CString aside(to);
  aside += ".old~";
  DeleteFileA(aside);
  // False when there is no old file to move; then nothing is put back or deleted below.
  const bool hadOld = MoveFileA(to, aside) != 0;
  if (!MoveFileA(from, to)) {
    if (hadOld) MoveFileA(aside, to);
    return false;
  }
  if (hadOld) DeleteFileA(aside);
  return true;
#else
  return rename(from, to) == 0;
#endif
}

// Renames from to to unless a file of that name exists.
bool RenameUnlessTaken(const char* from, const char* to) {
#ifdef _WIN32
  return MoveFileA(from, to) != 0;
#else
  // link fails when the new name exists, whereas rename would silently replace that file. For a
  // moment both names refer to the same file.
  if (link(from, to) != 0) return false;
  unlink(from);
  return true;
#endif
}

const char kTemporaryPrefix[] = "~dk";
const char kTemporaryExtension[] = ".tmp";

// Reads the hexadecimal digits at text; the position after them, or null
// when there are none.
const char* ReadHex(const char* text, unsigned long* value) {
  *value = 0;
  const char* p = text;
  for (; isxdigit((unsigned char)*p); p++) {
    const int ch = tolower((unsigned char)*p);
    const int digit = isdigit(ch) ? ch - '0' : ch - 'a' + 10;
    *value = *value * 16 + (unsigned long)digit;
  }
  // More than eight digits are refused, which keeps accepted values within 32 bits: "1f" gives 31,
  // "123456789" gives null.
  return p > text && p - text <= 8 ? p : NULL;
}

}  // namespace

BOOL ParseWholeFileTemporaryName(const char* name, unsigned long* process, CString* target) {
  target->Empty();
  *process = 0;
  const size_t length = name ? strlen(name) : 0;
  const size_t prefix = sizeof(kTemporaryPrefix) - 1;
  const size_t extension = sizeof(kTemporaryExtension) - 1;
  // The length test must come first: it keeps the extension's start, counted back from the end,
  // inside the name.
  if (length < prefix + extension || strncmp(name, kTemporaryPrefix, prefix) != 0 ||
      _stricmp(name + length - extension, kTemporaryExtension) != 0)
    return FALSE;
  unsigned long counter = 0;
  const char* p = ReadHex(name + prefix, process);
  // The counter must be present and well formed, but its value is not reported.
  if (!p || *p != '_' || !(p = ReadHex(p + 1, &counter))) return FALSE;
  const char* end = name + length - extension;
  // "~dk1f_3.tmp" ends here with process 31 and an empty target; "~dk1f_3=a.tmp" goes on and gives
  // the target "a".
  if (p == end) return TRUE;
  if (*p != '=' || p + 1 == end) return FALSE;
  *target = CString(p + 1, (int)(end - p - 1));
  return TRUE;
}

FILE* CreateTemporaryBeside(const char* path, CString& temporaryPath) {
  // Shared by all threads of the process, hence atomic. Each attempt takes a new number, so a name
  // that is already taken is not tried again.
  static std::atomic<unsigned long> counter(0);
  temporaryPath.Empty();
  if (!path || !*path) return NULL;
  const CString folder = GetFolderOfPath(path);
  for (int attempt = 0; attempt < 16; attempt++) {
    CString name;
    name.Format("%s%s%lx_%lx%s", (const char*)folder, kTemporaryPrefix, ProcessNumber(), ++counter,
                kTemporaryExtension);
    FILE* file = CreateNewFile(name);
    if (file) {
      temporaryPath = name;
      return file;
    }
  }
  return NULL;
}

BOOL MoveTemporaryInPlace(const char* temporaryPath, const char* target) {
  if (ReplaceFile(temporaryPath, target)) return TRUE;
  remove(temporaryPath);
  return FALSE;
}

BOOL MoveWholeTemporaryInPlace(const char* temporaryPath, const char* target) {
  // "~dk1f_3.tmp" becomes "~dk1f_3=name.tmp" once complete; a name too long
  // for that goes in place without the step.
  CString whole(temporaryPath);
  const int extension = (int)sizeof(kTemporaryExtension) - 1;
  whole = whole.Left(whole.GetLength() - extension) + "=" + GetFileNameOfPath(target) +
          kTemporaryExtension;
  // When this rename fails the file still has its first name, so the direct move below can use it.
  if (whole.GetLength() < MAX_PATH && RenameUnlessTaken(temporaryPath, whole))
    return MoveTemporaryInPlace(whole, target);
  return MoveTemporaryInPlace(temporaryPath, target);
}

CWholeFileWriter::CWholeFileWriter() : m_file(NULL), m_failed(false) {}

CWholeFileWriter::~CWholeFileWriter() { Abandon(); }

BOOL CWholeFileWriter::Open(const char* path) {
  // Reopening a writer drops an unfinished file first, so its handle and temporary are not left
  // behind.
  Abandon();
  if (!path || !*path) return FALSE;
  EnsureFolderOfPath(path);
  m_file = CreateTemporaryBeside(path, m_temporaryPath);
  if (!m_file) return FALSE;
  m_path = path;
  m_failed = false;
  return TRUE;
}

BOOL CWholeFileWriter::Write(const char* data, size_t length) {
  if (!m_file || m_failed) return FALSE;
  // A failure sticks until the next Open, so Commit cannot put a file with a gap in place. Zero
  // bytes succeed even with null data.
  if (length > 0 && (!data || fwrite(data, 1, length, m_file) != length)) m_failed = true;
  return m_failed ? FALSE : TRUE;
}

BOOL CWholeFileWriter::Commit() {
  if (!m_file) return FALSE;
  // Closing flushes buffered bytes, so a full disk may show only here. It must also precede the
  // rename, since on Windows the file was created without sharing.
  const bool closed = fclose(m_file) == 0;
  m_file = NULL;
  if (!closed || m_failed) {
    remove(m_temporaryPath);
    return FALSE;
  }
  return MoveWholeTemporaryInPlace(m_temporaryPath, m_path);
}

void CWholeFileWriter::Abandon() {
  // After Commit the file is null, so the destructor's call does nothing and cannot remove a file
  // that was put in place.
  if (!m_file) return;
  fclose(m_file);
  m_file = NULL;
  remove(m_temporaryPath);
}
