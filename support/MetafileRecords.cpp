/*
 * Checks an enhanced metafile in memory against its own size fields without playing it.
 */
#include "support/MetafileRecords.h"

namespace {

const DWORD kHeaderRecord = 1;
const DWORD kSignature = 0x464D4520;  // " EMF"
const size_t kSignatureOffset = 40;
const size_t kBytesOffset = 48;
const size_t kRecordHeaderBytes = 8;

DWORD GetDword(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }

}  // namespace

BOOL IsEnhMetafileStart(const BYTE* data, size_t size) {
  // The size test comes first, so that the fields at offsets 40 and 48 can be read.
  return data != NULL && size >= kBytesOffset + 4 && GetDword(data) == kHeaderRecord &&
         GetDword(data + kSignatureOffset) == kSignature;
}

BOOL AreEnhMetafileRecordsWhole(const BYTE* data, size_t size) {
  if (!IsEnhMetafileStart(data, size)) return FALSE;
  const DWORD bytes = GetDword(data + kBytesOffset);
  if (bytes > size) return FALSE;
  for (size_t at = 0; at < bytes;) {
    if (bytes - at < kRecordHeaderBytes) return FALSE;
    const DWORD recordBytes = GetDword(data + at + 4);
    // The minimum of 8 keeps the walk moving. Comparing with the remainder avoids overflow: at 88
    // of 100 bytes, a record of 16 is refused.
    if (recordBytes < kRecordHeaderBytes || recordBytes % 4 != 0 || recordBytes > bytes - at)
      return FALSE;
    at += recordBytes;
  }
  return TRUE;
}
