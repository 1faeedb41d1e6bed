#include "support/ArchiveMemberCache.h"
#include "support/ZipReader.h"

BOOL ExtractArchiveMember(const char* archivePath, const char* memberPath, const char* filePath) {
  CZipReader reader;
  if (!reader.Open(archivePath)) return FALSE;
  CZipEntryBuffer buffer;
  BOOL done = reader.ExtractExactName(memberPath, buffer) && buffer.WriteToFile(filePath);
  reader.Close();
  return done;
}
