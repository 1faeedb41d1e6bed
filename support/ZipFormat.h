// The records of the zip file format shared by the archive reader and the
// archive writer, and the checks and decoding of member data. Everything
// here works on memory buffers: each field is read only after the record it
// belongs to was found to lie wholly inside its buffer, so a damaged or
// crafted archive gives a clean failure.
//
// All integers in a zip archive are little-endian. Only classic archives are
// handled: no ZIP64 records, no multi-disk archives.
#ifndef SUPPORT_ZIPFORMAT_H
#define SUPPORT_ZIPFORMAT_H

#include "classlib/Core.h"

const DWORD kZipLocalSignature = 0x04034b50;
const DWORD kZipCentralSignature = 0x02014b50;
const DWORD kZipEndSignature = 0x06054b50;

const int kZipLocalHeaderSize = 30;
const int kZipCentralHeaderSize = 46;
const int kZipEndRecordSize = 22;

// General-purpose flag bits.
const WORD kZipFlagEncrypted = 0x0001;
const WORD kZipFlagDataDescriptor = 0x0008;
// The name (and comment) is in UTF-8 rather than the OEM code page.
const WORD kZipFlagUtf8Name = 0x0800;

// Compression methods.
const WORD kZipMethodStored = 0;
const WORD kZipMethodDeflated = 8;

WORD ReadZipWord(const BYTE* bytes);
DWORD ReadZipDword(const BYTE* bytes);
void WriteZipWord(BYTE* bytes, WORD value);
void WriteZipDword(BYTE* bytes, DWORD value);

// The CRC-32 of the zip format (zlib's), continued from crc (0 to start).
DWORD UpdateZipCrc(DWORD crc, const void* data, size_t size);

// End of central directory record (22 bytes, without the comment).
struct CZipEndRecord {
  WORD m_entryCount;        // entries on this disk
  WORD m_totalEntries;      // entries in the archive
  DWORD m_directorySize;    // bytes of the central directory
  DWORD m_directoryOffset;  // where the central directory starts
  WORD m_commentLength;
};

// Reads the 22 bytes at record; FALSE unless they begin with the signature.
BOOL ParseZipEndRecord(const BYTE* record, CZipEndRecord& out);

// Looks for the end record in the last bytes of an archive (tail, the last
// size bytes of it), allowing an archive comment after it: the last record
// whose comment length reaches exactly to the end. Returns its position in
// tail, or -1.
long FindZipEndRecord(const BYTE* tail, size_t size);

// Central directory header (46 bytes, then name, extra field and comment).
struct CZipCentralHeader {
  WORD m_flags;
  WORD m_method;
  WORD m_time;  // DOS time
  WORD m_date;  // DOS date
  DWORD m_crc;
  DWORD m_packedSize;
  DWORD m_unpackedSize;
  WORD m_nameLength;
  WORD m_extraLength;
  WORD m_commentLength;
  DWORD m_localOffset;
  DWORD m_recordSize;  // 46 + name, extra field and comment lengths
};

// Reads the header at offset in the directory (size bytes). FALSE when the
// signature is wrong or the header, with its name, extra field and comment,
// does not lie wholly inside the directory.
BOOL ParseZipCentralHeader(const BYTE* directory, size_t size, size_t offset,
                           CZipCentralHeader& out);

// Walks count headers from the start of the directory, storing the offset
// of each in offsets (count elements). FALSE when a header is damaged or
// the walk leaves the directory.
BOOL IndexZipDirectory(const BYTE* directory, size_t size, unsigned count, DWORD* offsets);

// Local file header (30 bytes, then name and extra field, then the data).
struct CZipLocalHeader {
  WORD m_flags;
  WORD m_method;
  DWORD m_crc;
  DWORD m_packedSize;
  DWORD m_unpackedSize;
  WORD m_nameLength;
  WORD m_extraLength;
};

// Reads the 30 bytes at header; FALSE unless they begin with the signature.
BOOL ParseZipLocalHeader(const BYTE* header, CZipLocalHeader& out);

// Where a member's data lies and what it must decode to.
struct CZipMemberData {
  DWORD m_dataOffset;  // from the start of the archive
  DWORD m_packedSize;
  DWORD m_unpackedSize;
  DWORD m_crc;
  WORD m_method;
};

// Combines the local header found at localOffset with the entry's central
// header. Sizes and CRC are the local header's, except for an entry written
// with a data descriptor (whose local fields may be 0), which takes them
// from the central directory. FALSE when the two headers of an entry without
// a data descriptor state different sizes or CRCs, for an encrypted entry, a
// method other
// than stored or deflated, data that would reach past dataLimit (the start
// of the central directory), a stored entry whose two sizes differ, and an
// unpacked size that no deflate stream of the packed size can produce.
BOOL LocateZipMemberData(const CZipCentralHeader& central, const CZipLocalHeader& local,
                         DWORD localOffset, DWORD dataLimit, CZipMemberData& out);

// Reads exactly size bytes at offset of the archive into buffer; FALSE when
// they cannot all be read.
typedef BOOL (*ZipReadAtFn)(void* source, DWORD offset, void* buffer, DWORD size);
// Takes the next size bytes of a member's decoded data; FALSE stops the
// decoding as a failure.
typedef BOOL (*ZipWriteFn)(void* sink, const BYTE* data, DWORD size);

// The most bytes the decoding holds at once, in each direction.
const DWORD kZipStreamPiece = 0x10000;

struct z_stream_s;

// Decodes members one after another. The inflate state and the two pieces
// of the streaming are made on first use and kept for the next member, so
// that a run over many members allocates nothing per member for them. One
// decoder serves one thread at a time.
class CZipDecoder {
 public:
  CZipDecoder();
  ~CZipDecoder();

  // Decodes the member's packed bytes, read from the archive at
  // member.m_dataOffset in pieces of at most kZipStreamPiece bytes, and
  // hands the decoded bytes to write in pieces of at most that size, so
  // that memory stays bounded whatever the member's size. The data must
  // come to exactly member.m_unpackedSize bytes (a deflated member must end
  // its stream there; decoding stops as soon as it would yield more) with
  // the CRC-32 member.m_crc. FALSE on any failure, also when write refuses
  // a piece; the pieces handed over before are then not to be trusted.
  BOOL Stream(const CZipMemberData& member, ZipReadAtFn read, void* source, ZipWriteFn write,
              void* sink);

  // Decodes the member's packed bytes (member.m_packedSize of them, all in
  // memory) straight into a new malloc block of exactly
  // member.m_unpackedSize bytes; *out is null for an empty member. The same
  // checks as Stream. FALSE (and *out null) on any failure.
  BOOL Decode(const CZipMemberData& member, const BYTE* packed, BYTE** out);

  // Frees what the decoder keeps; the next member makes it again.
  void Release();

 private:
  CZipDecoder(const CZipDecoder&) = delete;
  CZipDecoder& operator=(const CZipDecoder&) = delete;

  // The inflate state, ready for a new raw deflate stream; null when it
  // cannot be had.
  z_stream_s* FreshInflater();
  // The two streaming pieces; false when they cannot be had.
  bool HavePieces();

  z_stream_s* m_stream;  // null until the first deflated member
  BYTE* m_in;            // kZipStreamPiece bytes each, null until streaming
  BYTE* m_out;
};

// CZipDecoder::Stream with a decoder of its own.
BOOL StreamZipMemberData(const CZipMemberData& member, ZipReadAtFn read, void* source,
                         ZipWriteFn write, void* sink);

// CZipDecoder::Decode with a decoder of its own.
BOOL DecodeZipMemberData(const CZipMemberData& member, const BYTE* packed, BYTE** out);

#endif  // SUPPORT_ZIPFORMAT_H
