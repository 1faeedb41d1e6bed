// CZipEntryBuffer: the bytes of one archive member, extracted into memory,
// and their writing to a file.
#ifndef SUPPORT_ZIPENTRYBUFFER_H
#define SUPPORT_ZIPENTRYBUFFER_H

#include "classlib/Core.h"

class CZipEntryBuffer {
 public:
  CZipEntryBuffer();
  ~CZipEntryBuffer();

  // Frees the data held, then takes over data (a malloc block, or null) and
  // its size.
  void Attach(BYTE* data, DWORD size);
  // Frees the data; the size becomes 0.
  void Free();

  // Writes the data as the whole content of the file at path, creating the
  // missing last folder of the path (one level). A path ending in a
  // separator (a folder member) only creates that folder. With safe set the
  // bytes go to a temporary file that replaces the target once complete, so
  // an earlier file survives a failure; otherwise the target is written
  // directly and removed again when the write fails. 1 on success, else 0.
  BOOL WriteToFile(const char* path, BOOL safe = TRUE) const;

  BYTE* m_data;  // owned; null when empty
  DWORD m_size;  // bytes of m_data

 private:
  CZipEntryBuffer(const CZipEntryBuffer&) = delete;
  CZipEntryBuffer& operator=(const CZipEntryBuffer&) = delete;
};

#endif  // SUPPORT_ZIPENTRYBUFFER_H
