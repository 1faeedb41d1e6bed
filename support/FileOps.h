// Whole-file reading and writing, existence tests and folder creation, and
// the DOS time stamp of the zip writer.
#ifndef SUPPORT_FILEOPS_H
#define SUPPORT_FILEOPS_H

#include <vector>

#include "classlib/Core.h"

#include <time.h>

// FALSE for a null or empty path; TRUE for an archive member path (the
// archive itself is not looked at); otherwise TRUE when the file or folder
// exists. Trailing backslashes are dropped before the test.
BOOL CheckPathExists(const char* path);

// TRUE when the folder part of path exists (or path has none); otherwise
// the result of creating that folder, one level only.
BOOL EnsureFolderOfPath(const char* path);

// Writes text (up to its terminating zero) as the whole content of the file,
// creating the missing last folder of the path. The file is written whole or
// not at all: the bytes go to a temporary file in the same folder, which
// then replaces the target; an earlier file is left untouched by a failure.
// TRUE when every byte was written and the file put in place.
BOOL WriteStringToFile(const char* path, const char* text);
// The same for length bytes of data, zero bytes included.
BOOL WriteBytesToFile(const char* path, const char* data, size_t length);

// The size of the file in bytes; 0 when it cannot be opened.
long GetFileLength(const char* path);

// Reads the whole file into out as text (ending at the first zero byte).
// FALSE, out unchanged, for a null or empty path and for a file that is
// empty or cannot be opened; otherwise TRUE when every byte was read.
BOOL ReadFileToString(const char* path, CString& out);

// Reads the whole file into bytes. FALSE, bytes empty, for a null or empty
// path, a file that cannot be opened or read whole, an empty one and one of
// more than maxBytes.
BOOL ReadFileBytes(const char* path, std::vector<BYTE>& bytes, size_t maxBytes);

// The 32-bit DOS date (high word) and time (low word) of the local time t,
// as stored in zip entries.
DWORD GetDosDateTime(time_t t);

#endif  // SUPPORT_FILEOPS_H
