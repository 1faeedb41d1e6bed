#include "support/ZipFormat.h"

#include <zlib.h>

namespace {

// A deflate stream yields at most 258 bytes for every 2 bits it holds (one
// length code and one distance code of a single bit each), so no stream of
// n bytes decodes to more than 1032 x n bytes; the constant covers the few
// bytes of an empty stream.
bool DeflateCanYield(DWORD packedSize, DWORD unpackedSize) {
  return (ULONGLONG)unpackedSize <= (ULONGLONG)packedSize * 1032 + 64;
}

}  // namespace

WORD ReadZipWord(const BYTE* bytes) { return (WORD)(bytes[0] | (bytes[1] << 8)); }

DWORD ReadZipDword(const BYTE* bytes) {
  return (DWORD)bytes[0] | ((DWORD)bytes[1] << 8) | ((DWORD)bytes[2] << 16) |
         ((DWORD)bytes[3] << 24);
}

void WriteZipWord(BYTE* bytes, WORD value) {
  bytes[0] = (BYTE)value;
  bytes[1] = (BYTE)(value >> 8);
}

void WriteZipDword(BYTE* bytes, DWORD value) {
  for (int i = 0; i < 4; i++) bytes[i] = (BYTE)(value >> (8 * i));
}

DWORD UpdateZipCrc(DWORD crc, const void* data, size_t size) {
  const Bytef* bytes = (const Bytef*)data;
  // zlib takes at most a uInt per call.
  while (size > 0) {
    const uInt chunk = size > 0x40000000u ? 0x40000000u : (uInt)size;
    crc = (DWORD)crc32(crc, bytes, chunk);
    bytes += chunk;
    size -= chunk;
  }
  return crc;
}

BOOL ParseZipEndRecord(const BYTE* record, CZipEndRecord& out) {
  if (ReadZipDword(record) != kZipEndSignature) return FALSE;
  out.m_entryCount = ReadZipWord(record + 8);
  out.m_totalEntries = ReadZipWord(record + 10);
  out.m_directorySize = ReadZipDword(record + 12);
  out.m_directoryOffset = ReadZipDword(record + 16);
  out.m_commentLength = ReadZipWord(record + 20);
  return TRUE;
}

long FindZipEndRecord(const BYTE* tail, size_t size) {
  if (size < (size_t)kZipEndRecordSize) return -1;
  for (size_t pos = size - kZipEndRecordSize + 1; pos-- > 0;) {
    if (ReadZipDword(tail + pos) != kZipEndSignature) continue;
    if (pos + kZipEndRecordSize + ReadZipWord(tail + pos + 20) == size) return (long)pos;
    // The comment of a record further back cannot hold 64 KB or more.
    if (size - pos > 0xFFFFu + (size_t)kZipEndRecordSize) break;
  }
  return -1;
}

BOOL ParseZipCentralHeader(const BYTE* directory, size_t size, size_t offset,
                           CZipCentralHeader& out) {
  if (offset > size || size - offset < (size_t)kZipCentralHeaderSize) return FALSE;
  const BYTE* header = directory + offset;
  if (ReadZipDword(header) != kZipCentralSignature) return FALSE;
  out.m_flags = ReadZipWord(header + 8);
  out.m_method = ReadZipWord(header + 10);
  out.m_time = ReadZipWord(header + 12);
  out.m_date = ReadZipWord(header + 14);
  out.m_crc = ReadZipDword(header + 16);
  out.m_packedSize = ReadZipDword(header + 20);
  out.m_unpackedSize = ReadZipDword(header + 24);
  out.m_nameLength = ReadZipWord(header + 28);
  out.m_extraLength = ReadZipWord(header + 30);
  out.m_commentLength = ReadZipWord(header + 32);
  out.m_localOffset = ReadZipDword(header + 42);
  out.m_recordSize =
      (DWORD)kZipCentralHeaderSize + out.m_nameLength + out.m_extraLength + out.m_commentLength;
  return size - offset >= out.m_recordSize ? TRUE : FALSE;
}

BOOL IndexZipDirectory(const BYTE* directory, size_t size, unsigned count, DWORD* offsets) {
  size_t offset = 0;
  for (unsigned i = 0; i < count; i++) {
    CZipCentralHeader header;
    if (!ParseZipCentralHeader(directory, size, offset, header)) return FALSE;
    offsets[i] = (DWORD)offset;
    offset += header.m_recordSize;
  }
  return TRUE;
}

BOOL ParseZipLocalHeader(const BYTE* header, CZipLocalHeader& out) {
  if (ReadZipDword(header) != kZipLocalSignature) return FALSE;
  out.m_flags = ReadZipWord(header + 6);
  out.m_method = ReadZipWord(header + 8);
  out.m_crc = ReadZipDword(header + 14);
  out.m_packedSize = ReadZipDword(header + 18);
  out.m_unpackedSize = ReadZipDword(header + 22);
  out.m_nameLength = ReadZipWord(header + 26);
  out.m_extraLength = ReadZipWord(header + 28);
  return TRUE;
}

BOOL LocateZipMemberData(const CZipCentralHeader& central, const CZipLocalHeader& local,
                         DWORD localOffset, DWORD dataLimit, CZipMemberData& out) {
  if ((local.m_flags | central.m_flags) & kZipFlagEncrypted) return FALSE;
  if (local.m_method != kZipMethodStored && local.m_method != kZipMethodDeflated) return FALSE;
  const bool descriptor = (local.m_flags & kZipFlagDataDescriptor) != 0;
  // Without a data descriptor both headers state the sizes and the CRC; an
  // archive where they disagree is damaged, and either set may be the wrong
  // one.
  if (!descriptor && (local.m_crc != central.m_crc || local.m_packedSize != central.m_packedSize ||
                      local.m_unpackedSize != central.m_unpackedSize))
    return FALSE;
  out.m_method = local.m_method;
  out.m_packedSize = descriptor ? central.m_packedSize : local.m_packedSize;
  out.m_unpackedSize = descriptor ? central.m_unpackedSize : local.m_unpackedSize;
  out.m_crc = descriptor ? central.m_crc : local.m_crc;

  const ULONGLONG dataOffset =
      (ULONGLONG)localOffset + kZipLocalHeaderSize + local.m_nameLength + local.m_extraLength;
  if (dataOffset > dataLimit || dataLimit - dataOffset < out.m_packedSize) return FALSE;
  out.m_dataOffset = (DWORD)dataOffset;

  if (out.m_method == kZipMethodStored) return out.m_packedSize == out.m_unpackedSize;
  return DeflateCanYield(out.m_packedSize, out.m_unpackedSize) ? TRUE : FALSE;
}

namespace {

// Raw inflate (no zlib wrapper) of the whole input into exactly outSize
// bytes; true only when the stream ends there.
bool InflateExactly(const BYTE* packed, DWORD packedSize, BYTE* out, DWORD outSize) {
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = (Bytef*)packed;
  stream.avail_in = packedSize;
  stream.next_out = out;
  stream.avail_out = outSize;
  const int result = inflate(&stream, Z_FINISH);
  const bool whole = result == Z_STREAM_END && stream.total_out == outSize;
  inflateEnd(&stream);
  return whole;
}

}  // namespace

BOOL DecodeZipMemberData(const CZipMemberData& member, const BYTE* packed, BYTE** out) {
  *out = NULL;
  BYTE* data = NULL;
  if (member.m_unpackedSize > 0) {
    data = (BYTE*)malloc(member.m_unpackedSize);
    if (!data) return FALSE;
  }
  bool decoded = false;
  if (member.m_method == kZipMethodStored) {
    decoded = member.m_packedSize == member.m_unpackedSize;
    if (decoded && data) memcpy(data, packed, member.m_unpackedSize);
  } else if (member.m_method == kZipMethodDeflated) {
    // Even an empty member has a (tiny) stream that must be well formed.
    BYTE spare;
    decoded =
        InflateExactly(packed, member.m_packedSize, data ? data : &spare, member.m_unpackedSize);
  }
  if (!decoded || UpdateZipCrc(0, data, member.m_unpackedSize) != member.m_crc) {
    free(data);
    return FALSE;
  }
  *out = data;
  return TRUE;
}
