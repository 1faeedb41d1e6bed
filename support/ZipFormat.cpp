/*
 * Turns raw zip records into structs and member data into checked bytes. A caller finds the end
 * record, indexes the central directory, parses a member's local header and lets
 * LocateZipMemberData merge both headers into a CZipMemberData, which CZipDecoder then decodes.
 * Stream works in pieces through callbacks, while Decode works on one memory block; both compare
 * length and CRC with the member. The record readers check signatures, but some of them leave the
 * buffer length to the caller. The inflate state inside a decoder is reset, not rebuilt, between
 * members.
 */
#include "support/ZipFormat.h"

#include <zlib.h>

namespace {

// A deflate stream yields at most 258 bytes for every 2 bits it holds (one
// length code and one distance code of a single bit each), so no stream of
// n bytes decodes to more than 1032 x n bytes; the constant covers the few
// bytes of an empty stream.
bool DeflateCanYield(DWORD packedSize, DWORD unpackedSize) {
  // The product needs 64 bits: 5,000,000 packed bytes allow 5,160,000,064 unpacked ones, which
  // would wrap in a DWORD and refuse a sound member.
  return (ULONGLONG)unpackedSize <= (ULONGLONG)packedSize * 1032 + 64;
}

}  // namespace

WORD ReadZipWord(const BYTE* bytes) { return (WORD)(bytes[0] | (bytes[1] << 8)); }

DWORD ReadZipDword(const BYTE* bytes) {
  // Each byte is widened to DWORD before its shift, because a promoted int shifted by 24 would run
  // into the sign bit for bytes from 0x80 up. The bytes 50 4B 05 06 give 0x06054B50.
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

// With size 0 the loop never runs and crc comes back unchanged, so data may then be null; Decode
// relies on this for empty members.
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
  // The caller must supply all 22 bytes, as no length is passed in. On a wrong signature out stays
  // untouched.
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
  // Scans backwards from the last position where a whole record fits. The test comes before the
  // decrement, so position 0 is still tried and the unsigned index never goes below it inside the
  // loop: for size 22 it starts at 1 and the body sees 0.
  for (size_t pos = size - kZipEndRecordSize + 1; pos-- > 0;) {
    if (ReadZipDword(tail + pos) != kZipEndSignature) continue;
    // A signature alone may be chance bytes in a comment, so the comment length must also fit. In
    // a tail of 100 bytes, a record at 68 is taken only if its comment length is 10, as 68 + 22 +
    // 10 = 100.
    if (pos + kZipEndRecordSize + ReadZipWord(tail + pos + 20) == size) return (long)pos;
    // The comment of a record further back cannot hold 64 KB or more.
    if (size - pos > 0xFFFFu + (size_t)kZipEndRecordSize) break;
  }
  return -1;
}

BOOL ParseZipCentralHeader(const BYTE* directory, size_t size, size_t offset,
                           CZipCentralHeader& out) {
  // The first test keeps size - offset from wrapping for an offset beyond the end.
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
  // The three lengths are WORDs, so the sum is at most 46 + 3 * 65535 = 196651 and cannot
  // overflow.
  out.m_recordSize =
      (DWORD)kZipCentralHeaderSize + out.m_nameLength + out.m_extraLength + out.m_commentLength;
  // By now out is filled in even if the answer is FALSE, so callers must not use it without
  // checking the result.
  return size - offset >= out.m_recordSize ? TRUE : FALSE;
}

BOOL IndexZipDirectory(const BYTE* directory, size_t size, unsigned count, DWORD* offsets) {
  size_t offset = 0;
  for (unsigned i = 0; i < count; i++) {
    CZipCentralHeader header;
    if (!ParseZipCentralHeader(directory, size, offset, header)) return FALSE;
    offsets[i] = (DWORD)offset;
    // A record is at least 46 bytes, so the walk always moves forward. The next header is found
    // only through these lengths, hence one damaged header fails the whole index, leaving offsets
    // partly filled.
    offset += header.m_recordSize;
  }
  return TRUE;
}

// As with the end record, the caller must have the full 30 bytes in memory.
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
  // The flag in either header is enough to refuse the member.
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

  // Summed in 64 bits, since a localOffset near the top of the DWORD range would wrap to a small
  // offset and pass the limit test.
  const ULONGLONG dataOffset =
      (ULONGLONG)localOffset + kZipLocalHeaderSize + local.m_nameLength + local.m_extraLength;
  // For localOffset 100, a 9-byte name and no extra field, the data starts at 139; with dataLimit
  // 200 at most 61 packed bytes fit. Passing this also proves that the offset fits a DWORD and
  // that offset plus packed size does not overflow, on which the piecewise reads depend.
  if (dataOffset > dataLimit || dataLimit - dataOffset < out.m_packedSize) return FALSE;
  out.m_dataOffset = (DWORD)dataOffset;

  // Stored data is copied as it is, so its sizes must agree; a deflated size is only checked for
  // being possible, before anything is allocated for it.
  if (out.m_method == kZipMethodStored) return out.m_packedSize == out.m_unpackedSize;
  return DeflateCanYield(out.m_packedSize, out.m_unpackedSize) ? TRUE : FALSE;
}

namespace {

// The decoded bytes so far: their count and CRC, checked against the member
// before each piece goes on to the sink.
struct CDecodeState {
  ZipWriteFn write;
  void* sink;
  // The member's unpacked size; done never exceeds it.
  DWORD limit;
  DWORD done;
  DWORD crc;
};

bool Deliver(CDecodeState& state, const BYTE* data, DWORD size) {
  if (size == 0) return true;
  // Tested before the write, so the sink never receives a byte beyond the stated size. As done <=
  // limit holds, the subtraction cannot wrap.
  if (size > state.limit - state.done) return false;
  state.done += size;
  state.crc = UpdateZipCrc(state.crc, data, size);
  return state.write(state.sink, data, size) != FALSE;
}

bool CopyStored(const CZipMemberData& member, ZipReadAtFn read, void* source, BYTE* in,
                CDecodeState& state) {
  if (member.m_packedSize != member.m_unpackedSize) return false;
  // A member of 150000 bytes goes through in pieces of 65536, 65536 and 18928; an empty one skips
  // the loop and succeeds.
  for (DWORD at = 0; at < member.m_packedSize;) {
    const DWORD left = member.m_packedSize - at;
    const DWORD piece = left < kZipStreamPiece ? left : kZipStreamPiece;
    if (!read(source, member.m_dataOffset + at, in, piece) || !Deliver(state, in, piece))
      return false;
    at += piece;
  }
  return true;
}

// Raw inflate of the packed bytes, piece by piece; true only when the
// stream ends within them and every output piece was taken.
bool InflatePieces(z_stream& stream, const CZipMemberData& member, ZipReadAtFn read,
                   void* source, BYTE* in, BYTE* out, CDecodeState& state) {
  DWORD readSoFar = 0;
  // Whatever input an earlier member left unread is not this member's.
  stream.next_in = in;
  stream.avail_in = 0;
  int result = Z_OK;
  while (result != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      const DWORD left = member.m_packedSize - readSoFar;
      const DWORD piece = left < kZipStreamPiece ? left : kZipStreamPiece;
      // A stream that wants more than the packed bytes is damaged.
      if (piece == 0 || !read(source, member.m_dataOffset + readSoFar, in, piece)) return false;
      readSoFar += piece;
      stream.next_in = in;
      stream.avail_in = piece;
    }
    // Each call gets the whole output piece again, as Deliver has already passed on what the last
    // call left there.
    stream.next_out = out;
    stream.avail_out = kZipStreamPiece;
    result = inflate(&stream, Z_NO_FLUSH);
    // Z_BUF_ERROR, which means no progress was possible, also ends the decoding here, so the loop
    // cannot spin forever.
    if (result != Z_OK && result != Z_STREAM_END) return false;
    if (!Deliver(state, out, kZipStreamPiece - stream.avail_out)) return false;
  }
  return true;
}

}  // namespace

CZipDecoder::CZipDecoder() : m_stream(NULL), m_in(NULL), m_out(NULL) {}

CZipDecoder::~CZipDecoder() { Release(); }

void CZipDecoder::Release() {
  if (m_stream) {
    // inflateEnd releases what zlib allocated behind the stream, so it must run before the struct
    // itself is freed. Every pointer is then nulled, which makes a second Release harmless.
    inflateEnd(m_stream);
    free(m_stream);
  }
  m_stream = NULL;
  free(m_in);
  m_in = NULL;
  free(m_out);
  m_out = NULL;
}

z_stream_s* CZipDecoder::FreshInflater() {
  if (m_stream) {
    // A reset keeps zlib's allocations and the raw format chosen at creation. If it fails, the
    // state is thrown away and built anew below.
    if (inflateReset(m_stream) == Z_OK) return m_stream;
    inflateEnd(m_stream);
    free(m_stream);
    m_stream = NULL;
  }
  // Zeroed memory leaves the allocator fields null, which tells zlib to use its own allocation
  // functions.
  z_stream* stream = (z_stream*)calloc(1, sizeof(z_stream));
  if (!stream) return NULL;
  // Negative window bits select raw deflate, without the zlib header and checksum that zip members
  // do not carry.
  if (inflateInit2(stream, -MAX_WBITS) != Z_OK) {
    free(stream);
    return NULL;
  }
  // Stored only after a successful init, so Release never calls inflateEnd on a half-made stream.
  m_stream = stream;
  return m_stream;
}

bool CZipDecoder::HavePieces() {
  // If only one allocation succeeds, that piece is kept and the next call retries just the other.
  if (!m_in) m_in = (BYTE*)malloc(kZipStreamPiece);
  if (!m_out) m_out = (BYTE*)malloc(kZipStreamPiece);
  return m_in != NULL && m_out != NULL;
}

BOOL CZipDecoder::Stream(const CZipMemberData& member, ZipReadAtFn read, void* source,
                         ZipWriteFn write, void* sink) {
  if (member.m_method != kZipMethodStored && member.m_method != kZipMethodDeflated) return FALSE;
  if (!HavePieces()) return FALSE;
  CDecodeState state = {write, sink, member.m_unpackedSize, 0, 0};
  bool ok;
  if (member.m_method == kZipMethodStored) {
    ok = CopyStored(member, read, source, m_in, state);
  } else {
    z_stream* stream = FreshInflater();
    ok = stream != NULL && InflatePieces(*stream, member, read, source, m_in, m_out, state);
  }
  // Deliver stops output that is too long; this catches output that is too short, and wrong bytes
  // of the right length.
  return ok && state.done == member.m_unpackedSize && state.crc == member.m_crc ? TRUE : FALSE;
}

BOOL CZipDecoder::Decode(const CZipMemberData& member, const BYTE* packed, BYTE** out) {
  *out = NULL;
  if (member.m_method != kZipMethodStored && member.m_method != kZipMethodDeflated) return FALSE;
  // The copy below reads m_unpackedSize bytes from packed, which holds only m_packedSize.
  if (member.m_method == kZipMethodStored && member.m_packedSize != member.m_unpackedSize)
    return FALSE;
  BYTE* data = NULL;
  if (member.m_unpackedSize > 0) {
    data = (BYTE*)malloc(member.m_unpackedSize);
    if (!data) return FALSE;
  }
  bool ok = true;
  if (member.m_method == kZipMethodStored) {
    if (member.m_unpackedSize > 0) memcpy(data, packed, member.m_unpackedSize);
  } else {
    // One call with all the input and exactly the room of the unpacked
    // size: the stream must end there, neither short of it nor past it.
    BYTE none = 0;
    z_stream* stream = FreshInflater();
    ok = stream != NULL;
    if (ok) {
      stream->next_in = (Bytef*)packed;
      stream->avail_in = member.m_packedSize;
      // zlib refuses a null output pointer, so an empty member points at a dummy byte; with
      // avail_out 0 it is never written.
      stream->next_out = data ? data : &none;
      stream->avail_out = member.m_unpackedSize;
      // For an unpacked size of 10, a stream of 9 bytes ends with avail_out 1, and one of 11 fills
      // the room without reaching Z_STREAM_END; both fail.
      ok = inflate(stream, Z_FINISH) == Z_STREAM_END && stream->avail_out == 0;
    }
  }
  // For an empty member data is null and the computed CRC is 0, so its stated CRC must be 0 as
  // well.
  if (!ok || UpdateZipCrc(0, data, member.m_unpackedSize) != member.m_crc) {
    free(data);
    return FALSE;
  }
  *out = data;
  return TRUE;
}

BOOL StreamZipMemberData(const CZipMemberData& member, ZipReadAtFn read, void* source,
                         ZipWriteFn write, void* sink) {
  // The inflate state and buffers live for this call only; for many members, one kept CZipDecoder
  // saves making them each time.
  CZipDecoder decoder;
  return decoder.Stream(member, read, source, write, sink);
}

BOOL DecodeZipMemberData(const CZipMemberData& member, const BYTE* packed, BYTE** out) {
  CZipDecoder decoder;
  return decoder.Decode(member, packed, out);
}
