#include "support/ArchiveMemberCache.h"
#include "support/ZipReader.h"

BOOL ExtractArchiveMember(const char* archivePath, const char* memberPath, const char* filePath) {
  CZipReader reader;
  if (!reader.Open(archivePath)) return FALSE;
  // The size is that of the central directory, which the extraction holds
  // the data to: a larger member is refused before anything is allocated.
  const int index = reader.FindExactName(memberPath);
  CZipCentralHeader header;
  CZipEntryBuffer buffer;
  BOOL done = index >= 0 && reader.m_directory.GetHeader(index, header) &&
              header.m_unpackedSize <= kMaxArchiveMemberBytes &&
              reader.ExtractEntry(index, buffer) && buffer.WriteToFile(filePath);
  reader.Close();
  return done;
}
