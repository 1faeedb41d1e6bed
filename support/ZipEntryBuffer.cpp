/*
 * Keeps one malloc block of extracted bytes and writes it out as a whole file. Attach and Free
 * keep pointer and size in step, so a null block has size 0. WriteToFile first makes the folder,
 * then either fills a temporary file and moves it over the target, or writes the target directly.
 */
#include "support/ZipEntryBuffer.h"

#include <stdio.h>

#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/WholeFileWrite.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Deletes a file (never a folder) at path.
void DeleteFileAt(const char* path) {
#ifdef _WIN32
  DeleteFileA(path);
#else
  unlink(path);
#endif
}

// Writes size bytes to an open file and closes it; false when any byte or
// the close failed.
bool WriteAndClose(FILE* file, const BYTE* data, DWORD size) {
  // A full disk may show up only when fclose flushes, so both results count, and the file is
  // closed even after a failed write.
  const bool written = size == 0 || fwrite(data, 1, size, file) == size;
  const bool closed = fclose(file) == 0;
  return written && closed;
}

}  // namespace

CZipEntryBuffer::CZipEntryBuffer() : m_data(NULL), m_size(0) {}

CZipEntryBuffer::~CZipEntryBuffer() { Free(); }

void CZipEntryBuffer::Attach(BYTE* data, DWORD size) {
  // The old block goes first, so data must not be the block already held.
  Free();
  m_data = data;
  m_size = data ? size : 0;
}

void CZipEntryBuffer::Free() {
  free(m_data);
  m_data = NULL;
  m_size = 0;
}

BOOL CZipEntryBuffer::WriteToFile(const char* path, BOOL safe) const {
  if (!path || !*path) return FALSE;
  if (!EnsureFolderOfPath(path)) return FALSE;
  if (GetFileNameOfPath(path).IsEmpty()) return TRUE;

  if (safe) {
    CString temporary;
    FILE* file = CreateTemporaryBeside(path, temporary);
    if (!file) return FALSE;
    if (!WriteAndClose(file, m_data, m_size)) {
      remove(temporary);
      return FALSE;
    }
    return MoveTemporaryInPlace(temporary, path);
  }

  FILE* file = fopen(path, "w+b");
  if (!file) {
    DeleteFileAt(path);
    return FALSE;
  }
  if (!WriteAndClose(file, m_data, m_size)) {
    DeleteFileAt(path);
    return FALSE;
  }
  return TRUE;
}
