/*
 * Answers file questions with plain results: TRUE or FALSE, or 0 where no length or time stamp
 * could be had. Existence tests and folder creation rest on small primitives with one variant per
 * platform. Text goes through the byte writer, which leaves the file handling to CWholeFileWriter.
 * Readers seek to the end for the length, then back to fetch everything in one read.
 */
#include "support/FileOps.h"

#include <stdio.h>

#include "support/Paths.h"
#include "support/WholeFileWrite.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

// The few file-system primitives that differ between Windows and the native
// test build.
namespace {

#ifdef _WIN32

bool PathEntryExists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool CreateOneFolder(const char* path) { return CreateDirectoryA(path, NULL) != 0; }

bool ToLocalTime(time_t t, struct tm* out) {
  // The C runtime keeps localtime's result per thread.
  struct tm* local = localtime(&t);
  if (!local) return false;
  *out = *local;
  return true;
}

#else

bool PathEntryExists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

bool CreateOneFolder(const char* path) { return mkdir(path, 0777) == 0; }

bool ToLocalTime(time_t t, struct tm* out) { return localtime_r(&t, out) != NULL; }

#endif

}  // namespace

BOOL CheckPathExists(const char* path) {
  if (!path || !*path) return FALSE;
  if (IsArchiveMemberPath(path)) return TRUE;
  CString trimmed(path);
  trimmed.TrimRight('\\');
  // A path of nothing but backslashes ends up here and counts as missing.
  if (trimmed.IsEmpty()) return FALSE;
  return PathEntryExists(trimmed) ? TRUE : FALSE;
}

BOOL EnsureFolderOfPath(const char* path) {
  CString folder = GetFolderOfPath(path);
  // The folder is looked at on disk: a folder whose name ends in ".zip" is
  // a folder, not an archive member that exists by its name.
  folder.TrimRight('\\');
  if (folder.IsEmpty() || PathEntryExists(folder)) return TRUE;
  return CreateOneFolder(folder) ? TRUE : FALSE;
}

BOOL WriteStringToFile(const char* path, const char* text) {
  if (!text) text = "";
  return WriteBytesToFile(path, text, strlen(text));
}

BOOL WriteBytesToFile(const char* path, const char* data, size_t length) {
  CWholeFileWriter file;
  if (!file.Open(path)) return FALSE;
  // Null data counts as zero bytes, whatever length says.
  file.Write(data, data ? length : 0);
  return file.Commit();
}

long GetFileLength(const char* path) {
  if (!path || !*path) return 0;
  FILE* file = fopen(path, "rb");
  if (!file) return 0;
  long length = 0;
  if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
  fclose(file);
  // ftell reports failure as -1, which becomes 0 here.
  return length > 0 ? length : 0;
}

BOOL ReadFileToString(const char* path, CString& out) {
  if (!path || !*path) return FALSE;
  FILE* file = fopen(path, "rb");
  if (!file) return FALSE;
  long length = 0;
  if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
  if (length <= 0 || length >= INT_MAX || fseek(file, 0, SEEK_SET) != 0) {
    fclose(file);
    return FALSE;
  }
  // The extra zeroed byte ends the text, even after a short read.
  char* buffer = (char*)calloc((size_t)length + 1, 1);
  if (!buffer) {
    fclose(file);
    return FALSE;
  }
  const size_t read = fread(buffer, 1, (size_t)length, file);
  fclose(file);
  // After a short read out still receives what arrived, though the result is FALSE.
  out = buffer;
  free(buffer);
  return read == (size_t)length ? TRUE : FALSE;
}

BOOL ReadFileBytes(const char* path, std::vector<BYTE>& bytes, size_t maxBytes) {
  bytes.clear();
  if (!path || !*path) return FALSE;
  FILE* file = fopen(path, "rb");
  if (!file) return FALSE;
  long length = 0;
  if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
  // Testing for a positive length first keeps a failed ftell out of the unsigned cast and an empty
  // vector away from &bytes[0].
  BOOL ok = length > 0 && (unsigned long)length <= maxBytes && fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes.resize((size_t)length);
    ok = fread(&bytes[0], 1, bytes.size(), file) == bytes.size();
  }
  fclose(file);
  if (!ok) bytes.clear();
  return ok;
}

DWORD GetDosDateTime(time_t t) {
  struct tm local;
  if (!ToLocalTime(t, &local)) return 0;
  // tm_year counts from 1900, the DOS year from 1980: 2024 arrives as 124 and becomes 44.
  int year = local.tm_year;
  if (year > 1980) year -= 1980;
  else if (year > 80) year -= 80;
  // Day, month and year sit at bits 0, 5 and 9: 15 March 2024 gives 15 + 96 + 22528 = 22639.
  const DWORD date = (DWORD)(local.tm_mday + 32 * (local.tm_mon + 1) + 512 * year);
  // Seconds are kept in steps of two: 13:45:30 gives 15 + 1440 + 26624 = 28079.
  const DWORD time = (DWORD)(local.tm_sec / 2 + 32 * local.tm_min + 2048 * local.tm_hour);
  return (date << 16) | time;
}
