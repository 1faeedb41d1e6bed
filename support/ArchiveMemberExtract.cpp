#include "support/ArchiveMemberCache.h"

#if __has_include("support/ZipReader.h")
#include "support/ZipReader.h"

BOOL ExtractArchiveMember(const char* archivePath, const char* memberPath, const char* filePath) {
  CZipReader reader;
  if (!reader.Open(archivePath)) return FALSE;
  CZipEntryBuffer buffer;
  BOOL done = reader.ExtractByName(memberPath, buffer) && buffer.WriteToFile(filePath);
  reader.Close();
  return done;
}

#else

// Built without the zip reader: no member can be extracted.
BOOL ExtractArchiveMember(const char* archivePath, const char* memberPath, const char* filePath) {
  (void)archivePath;
  (void)memberPath;
  (void)filePath;
  return FALSE;
}

#endif
