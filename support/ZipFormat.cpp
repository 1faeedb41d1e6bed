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

// The decoded bytes so far: their count and CRC, checked against the member
// before each piece goes on to the sink.
struct CDecodeState {
  ZipWriteFn write;
  void* sink;
  DWORD limit;
  DWORD done;
  DWORD crc;
};

bool Deliver(CDecodeState& state, const BYTE* data, DWORD size) {
  if (size == 0) return true;
  if (size > state.limit - state.done) return false;
  state.done += size;
  state.crc = UpdateZipCrc(state.crc, data, size);
  return state.write(state.sink, data, size) != FALSE;
}

bool CopyStored(const CZipMemberData& member, ZipReadAtFn read, void* source, BYTE* in,
                CDecodeState& state) {
  if (member.m_packedSize != member.m_unpackedSize) return false;
  for (DWORD at = 0; at < member.m_packedSize;) {
    const DWORD left = member.m_packedSize - at;
    const DWORD piece = left < kZipStreamPiece ? left : kZipStreamPiece;
    if (!read(source, member.m_dataOffset + at, in, piece) || !Deliver(state, in, piece))
      return false;
    at += piece;
  }
  return true;
}

// Raw inflate (no zlib wrapper) of the packed bytes, piece by piece; true
// only when the stream ends within them and every output piece was taken.
bool InflatePieces(const CZipMemberData& member, ZipReadAtFn read, void* source, BYTE* in,
                   BYTE* out, CDecodeState& state) {
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  DWORD readSoFar = 0;
  int result = Z_OK;
  bool ok = true;
  while (ok && result != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      const DWORD left = member.m_packedSize - readSoFar;
      const DWORD piece = left < kZipStreamPiece ? left : kZipStreamPiece;
      // A stream that wants more than the packed bytes is damaged.
      if (piece == 0 || !read(source, member.m_dataOffset + readSoFar, in, piece)) {
        ok = false;
        break;
      }
      readSoFar += piece;
      stream.next_in = in;
      stream.avail_in = piece;
    }
    stream.next_out = out;
    stream.avail_out = kZipStreamPiece;
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) ok = false;
    else ok = Deliver(state, out, kZipStreamPiece - stream.avail_out);
  }
  inflateEnd(&stream);
  return ok;
}

}  // namespace

BOOL StreamZipMemberData(const CZipMemberData& member, ZipReadAtFn read, void* source,
                         ZipWriteFn write, void* sink) {
  if (member.m_method != kZipMethodStored && member.m_method != kZipMethodDeflated) return FALSE;
  BYTE* in = (BYTE*)malloc(kZipStreamPiece);
  BYTE* out = member.m_method == kZipMethodDeflated ? (BYTE*)malloc(kZipStreamPiece) : NULL;
  CDecodeState state = {write, sink, member.m_unpackedSize, 0, 0};
  bool ok = in != NULL && (out != NULL || member.m_method == kZipMethodStored);
  if (ok && member.m_method == kZipMethodStored) ok = CopyStored(member, read, source, in, state);
  else if (ok) ok = InflatePieces(member, read, source, in, out, state);
  free(in);
  free(out);
  return ok && state.done == member.m_unpackedSize && state.crc == member.m_crc ? TRUE : FALSE;
}

namespace {

// The packed bytes of one member held in memory, read as the archive.
struct CPackedInMemory {
  const BYTE* bytes;
  DWORD offset;  // archive offset of bytes[0]
  DWORD size;
};

BOOL ReadPacked(void* source, DWORD offset, void* buffer, DWORD size) {
  const CPackedInMemory& packed = *(const CPackedInMemory*)source;
  if (offset < packed.offset || offset - packed.offset > packed.size ||
      packed.size - (offset - packed.offset) < size)
    return FALSE;
  memcpy(buffer, packed.bytes + (offset - packed.offset), size);
  return TRUE;
}

// Fills a block of the member's size from its start.
struct CMemorySink {
  BYTE* data;
  DWORD filled;
};

BOOL AppendToBlock(void* sink, const BYTE* data, DWORD size) {
  CMemorySink& block = *(CMemorySink*)sink;
  memcpy(block.data + block.filled, data, size);
  block.filled += size;
  return TRUE;
}

}  // namespace

BOOL DecodeZipMemberData(const CZipMemberData& member, const BYTE* packed, BYTE** out) {
  *out = NULL;
  BYTE* data = NULL;
  if (member.m_unpackedSize > 0) {
    data = (BYTE*)malloc(member.m_unpackedSize);
    if (!data) return FALSE;
  }
  const CPackedInMemory source = {packed, member.m_dataOffset, member.m_packedSize};
  CMemorySink sink = {data, 0};
  if (!StreamZipMemberData(member, ReadPacked, (void*)&source, AppendToBlock, &sink)) {
    free(data);
    return FALSE;
  }
  *out = data;
  return TRUE;
}
