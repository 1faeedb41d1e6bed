/*
 * Checks the zip format functions one by one on data made in memory, without building whole
 * archives. RawDeflate and Member produce packed bytes and a matching description; tests then
 * spoil one property and expect Decode or Stream to fail. The later tests work on raw records:
 * finding the end record, walking central headers, and working out where a member's data lies.
 * Many cases come in pairs on both sides of a limit, so an off-by-one change shows up.
 */
#include "support/ZipFormat.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "tests/support/ZipTestArchive.h"

namespace {

// Produces the bare deflate stream that a zip member holds, in a single deflate call.
std::string RawDeflate(const std::string& data) {
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  // The negative window bits leave out zlib's header and checksum.
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the largest size the result can take, so one call with Z_FINISH is enough
  // and no output loop is needed.
  std::string out(deflateBound(&stream, data.size()) + 16, '\0');
  stream.next_in = (Bytef*)data.data();
  stream.avail_in = (uInt)data.size();
  stream.next_out = (Bytef*)&out[0];
  stream.avail_out = (uInt)out.size();
  deflate(&stream, Z_FINISH);
  // Cuts the unused space off; the tests need the exact packed size.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Describes a sound member: sizes and CRC agree with the given strings. Tests change single fields
// afterwards, so that a failure has one cause.
CZipMemberData Member(WORD method, const std::string& packed, const std::string& content) {
  CZipMemberData member;
  // The packed string stands for the whole archive, so its data starts at 0.
  member.m_dataOffset = 0;
  member.m_method = method;
  member.m_packedSize = (DWORD)packed.size();
  member.m_unpackedSize = (DWORD)content.size();
  member.m_crc = UpdateZipCrc(0, content.data(), content.size());
  return member;
}

// Also checks the contract on failure: no block is handed out. On success the caller owns the
// block and frees it.
bool Decode(const CZipMemberData& member, const std::string& packed, std::string* out = NULL) {
  BYTE* data = NULL;
  const BOOL ok = DecodeZipMemberData(member, (const BYTE*)packed.data(), &data);
  if (ok && out) out->assign((const char*)data, member.m_unpackedSize);
  if (!ok) {
    EXPECT_EQ(NULL, data);
  }
  free(data);
  return ok != FALSE;
}

TEST(ZipFormat, CrcOfKnownText) {
  // The published check value of CRC-32 for these nine digits.
  EXPECT_EQ(0xCBF43926u, UpdateZipCrc(0, "123456789", 9));
  EXPECT_EQ(0u, UpdateZipCrc(0, NULL, 0));
  // Feeding the first result back in continues the sum, so data may arrive in pieces.
  EXPECT_EQ(0xCBF43926u, UpdateZipCrc(UpdateZipCrc(0, "1234", 4), "56789", 5));
}

TEST(ZipFormat, StoredAndDeflatedDataDecodeToTheSameBytes) {
  // Longer than deflate's 32 KB window, so the decoder has to get past one window of output.
  const std::string content = SampleText(70000);
  std::string stored, inflated;
  EXPECT_TRUE(Decode(Member(kZipMethodStored, content, content), content, &stored));
  const std::string packed = RawDeflate(content);
  // Makes sure that the deflated case really works on packed data.
  ASSERT_LT(packed.size(), content.size());
  EXPECT_TRUE(Decode(Member(kZipMethodDeflated, packed, content), packed, &inflated));
  EXPECT_EQ(content, stored);
  EXPECT_EQ(content, inflated);

  // Empty members, stored and as the two-byte empty deflate stream.
  EXPECT_TRUE(Decode(Member(kZipMethodStored, "", ""), ""));
  EXPECT_TRUE(Decode(Member(kZipMethodDeflated, RawDeflate(""), ""), RawDeflate("")));
}

TEST(ZipFormat, DamagedDataFailsToDecode) {
  const std::string content = SampleText(5000);
  const std::string packed = RawDeflate(content);

  CZipMemberData badCrc = Member(kZipMethodDeflated, packed, content);
  badCrc.m_crc ^= 1;
  EXPECT_FALSE(Decode(badCrc, packed));
  CZipMemberData badStoredCrc = Member(kZipMethodStored, content, content);
  // The highest bit here, the lowest one above: a comparison of part of the CRC would miss one of
  // them.
  badStoredCrc.m_crc ^= 0x80000000u;
  EXPECT_FALSE(Decode(badStoredCrc, content));

  // The stream ends before, or goes on after, the announced size.
  CZipMemberData longer = Member(kZipMethodDeflated, packed, content + "x");
  // Restores the CRC of the real content, so the claimed size of 5001 against 5000 is the one
  // thing wrong.
  longer.m_crc = UpdateZipCrc(0, content.data(), content.size());
  EXPECT_FALSE(Decode(longer, packed));
  // The CRC belongs to the first 4999 bytes, so a decoder that simply stopped there would see a
  // match. It has to notice that the stream goes on.
  CZipMemberData shorter = Member(kZipMethodDeflated, packed, content.substr(0, 4999));
  EXPECT_FALSE(Decode(shorter, packed));

  // A stream cut short never reaches its end.
  const std::string cut = packed.substr(0, packed.size() / 2);
  // Size and CRC are those of the full content; what is missing is the second half of the stream.
  CZipMemberData truncated = Member(kZipMethodDeflated, cut, content);
  EXPECT_FALSE(Decode(truncated, cut));

  // Garbage is no deflate stream.
  const std::string garbage(64, '\xFF');
  // The first byte FF selects block type 3, which deflate reserves, so decoding fails at once.
  EXPECT_FALSE(Decode(Member(kZipMethodDeflated, garbage, content.substr(0, 100)), garbage));

  // Unknown methods are not decoded.
  EXPECT_FALSE(Decode(Member(12, content, content), content));
}

// Collects the pieces a member is streamed in.
struct CPieces {
  std::string bytes;
  // Size of the biggest piece, to check the bound on memory use.
  DWORD largest = 0;
  // Includes the refused piece.
  int count = 0;
  int refuseAfter = -1;  // the piece number that is refused; -1: none
};

// The sink pointer must be a CPieces. Returning FALSE asks the decoder to stop.
BOOL TakePiece(void* sink, const BYTE* data, DWORD size) {
  CPieces& pieces = *(CPieces*)sink;
  // Compares before counting up: with refuseAfter = 2, pieces 0 and 1 are taken, the third is
  // refused and count ends at 3. The value -1 matches nothing, as count starts at 0.
  if (pieces.count++ == pieces.refuseAfter) return FALSE;
  pieces.bytes.append((const char*)data, size);
  if (size > pieces.largest) pieces.largest = size;
  return TRUE;
}

bool Stream(const CZipMemberData& member, std::string& archive, CPieces& pieces) {
  return StreamZipMemberData(member, ReadFromMemory, &archive, TakePiece, &pieces) != FALSE;
}

TEST(ZipFormat, MembersStreamInBoundedPiecesUpToTheirSize) {
  // Five full pieces and a rest need at least six calls, which is why count must exceed 5 below.
  const std::string content = SampleText(5 * kZipStreamPiece + 123);
  std::string packed = RawDeflate(content);
  for (WORD method : {kZipMethodDeflated, kZipMethodStored}) {
    std::string archive = method == kZipMethodStored ? content : packed;
    CPieces pieces;
    EXPECT_TRUE(Stream(Member(method, archive, content), archive, pieces)) << method;
    EXPECT_TRUE(SameBytes(content, pieces.bytes)) << method;
    EXPECT_LE(pieces.largest, kZipStreamPiece);
    EXPECT_GT(pieces.count, 5);
    // A sink that gives up ends the decoding.
    CPieces refusing;
    refusing.refuseAfter = 2;
    EXPECT_FALSE(Stream(Member(method, archive, content), archive, refusing));
    // Still 3, so the sink was not called again after its refusal.
    EXPECT_EQ(3, refusing.count);
  }
  // A stream that yields more than its header claims stops at the claim,
  // not at the end of its data; one that yields less or has another CRC
  // fails once it is read.
  CZipMemberData lying = Member(kZipMethodDeflated, packed, content);
  // Claims one piece where the stream yields more than five.
  lying.m_unpackedSize = kZipStreamPiece;
  CPieces pieces;
  EXPECT_FALSE(Stream(lying, packed, pieces));
  // The sink must not receive more than was claimed, even though the call fails in the end.
  EXPECT_LE(pieces.bytes.size(), (size_t)kZipStreamPiece);
  CZipMemberData longer = Member(kZipMethodDeflated, packed, content);
  longer.m_unpackedSize += 1;
  CPieces more;
  EXPECT_FALSE(Stream(longer, packed, more));
  // The whole content reached the sink before the missing byte was noticed. Streamed bytes
  // therefore count as good only once the call has returned success.
  EXPECT_EQ(content.size(), more.bytes.size());
  CZipMemberData badCrc = Member(kZipMethodDeflated, packed, content);
  badCrc.m_crc ^= 1;
  CPieces crcPieces;
  EXPECT_FALSE(Stream(badCrc, packed, crcPieces));
}

TEST(ZipFormat, EndRecordIsFoundBeforeAComment) {
  // A bare end record: 22 bytes, with the comment length in the word at offset 20.
  std::string record(22, '\0');
  PatchDword(record, 0, kZipEndSignature);
  std::string tail = "leading bytes" + record;
  // The result is an offset into the buffer, here the 13 characters of "leading bytes".
  EXPECT_EQ(13, FindZipEndRecord((const BYTE*)tail.data(), tail.size()));

  std::string commented = record;
  PatchWord(commented, 20, 7);
  tail = "lead" + commented + "comment";
  // The record fits because 4 + 22 + 7 is the length of the buffer, 33.
  EXPECT_EQ(4, FindZipEndRecord((const BYTE*)tail.data(), tail.size()));
  // A comment length that does not reach the end exactly is no end record.
  tail = "lead" + commented + "comment!";
  // Now the buffer has 34 bytes, but the record still ends at 33.
  EXPECT_EQ(-1, FindZipEndRecord((const BYTE*)tail.data(), tail.size()));
  // A signature inside the comment whose length does not fit is passed over.
  std::string inner = record;
  // The inner record starts at 22 and would end at 22 + 22 + 99 = 143, far past the 44 bytes there
  // are. The outer one ends at 0 + 22 + 22 = 44 and is taken.
  PatchWord(inner, 20, 99);
  commented = record;
  PatchWord(commented, 20, 22);
  tail = commented + inner;
  EXPECT_EQ(0, FindZipEndRecord((const BYTE*)tail.data(), tail.size()));
  // 21 bytes cannot hold an end record.
  EXPECT_EQ(-1, FindZipEndRecord((const BYTE*)tail.data(), 21));
}

TEST(ZipFormat, CentralHeadersMustLieInsideTheDirectory) {
  std::string header(46, '\0');
  PatchDword(header, 0, kZipCentralSignature);
  PatchWord(header, 28, 5);  // name length
  header += "a.txt";
  CZipCentralHeader parsed;
  EXPECT_TRUE(ParseZipCentralHeader((const BYTE*)header.data(), header.size(), 0, parsed));
  // 46 fixed bytes and 5 of the name; extra field and comment are empty.
  EXPECT_EQ(51u, parsed.m_recordSize);
  EXPECT_FALSE(ParseZipCentralHeader((const BYTE*)header.data(), header.size() - 1, 0, parsed));
  EXPECT_FALSE(ParseZipCentralHeader((const BYTE*)header.data(), header.size(), 1, parsed));
  // An offset past the end has to be refused before the remaining size is worked out, or the
  // subtraction would wrap.
  EXPECT_FALSE(ParseZipCentralHeader((const BYTE*)header.data(), header.size(), 999, parsed));

  std::string two = header + header;
  // Room for three, because one call below asks for three headers.
  DWORD offsets[3];
  EXPECT_TRUE(IndexZipDirectory((const BYTE*)two.data(), two.size(), 2, offsets));
  // The second header starts where the first record ends.
  EXPECT_EQ(51u, offsets[1]);
  EXPECT_FALSE(IndexZipDirectory((const BYTE*)two.data(), two.size(), 3, offsets));
  // Offset 32 of the second header is its comment length. The record now needs 52 bytes and has
  // 51.
  PatchWord(two, 51 + 32, 1);  // a comment byte that is not there
  EXPECT_FALSE(IndexZipDirectory((const BYTE*)two.data(), two.size(), 2, offsets));
}

TEST(ZipFormat, MemberDataIsLocatedWithinTheArchive) {
  CZipLocalHeader local;
  memset(&local, 0, sizeof(local));
  local.m_method = kZipMethodDeflated;
  local.m_nameLength = 5;
  local.m_extraLength = 4;
  local.m_packedSize = 10;
  local.m_unpackedSize = 20;
  local.m_crc = 0x5678;
  // The central header of a sound archive states what the local one does.
  auto agreeing = [](const CZipLocalHeader& header) {
    CZipCentralHeader central;
    memset(&central, 0, sizeof(central));
    central.m_packedSize = header.m_packedSize;
    central.m_unpackedSize = header.m_unpackedSize;
    central.m_crc = header.m_crc;
    return central;
  };
  const CZipCentralHeader central = agreeing(local);
  CZipMemberData member;

  // 1000 is where the local header starts, 2000 where the directory begins and member data must
  // have ended.
  ASSERT_TRUE(LocateZipMemberData(central, local, 1000, 2000, member));
  EXPECT_EQ(1000u + 30 + 5 + 4, member.m_dataOffset);
  EXPECT_EQ(10u, member.m_packedSize);
  EXPECT_EQ(20u, member.m_unpackedSize);
  EXPECT_EQ(0x5678u, member.m_crc);

  // Headers that disagree mark a damaged archive.
  for (int field = 0; field < 3; ++field) {
    // A fresh copy each time, so one field differs per round.
    CZipCentralHeader other = central;
    if (field == 0) other.m_packedSize = 2147483647u;
    if (field == 1) other.m_unpackedSize = 10000;
    if (field == 2) other.m_crc ^= 1;
    EXPECT_FALSE(LocateZipMemberData(other, local, 1000, 2000, member)) << field;
  }

  // With a data descriptor the central directory tells sizes and CRC.
  CZipCentralHeader described = central;
  described.m_packedSize = 100;
  described.m_unpackedSize = 300;
  described.m_crc = 0x1234;
  CZipLocalHeader streamed = local;
  streamed.m_flags = kZipFlagDataDescriptor;
  // A writer that streams does not know these values yet and leaves them 0. The descriptor flag
  // makes that acceptable, and the central values are used.
  streamed.m_packedSize = streamed.m_unpackedSize = streamed.m_crc = 0;
  ASSERT_TRUE(LocateZipMemberData(described, streamed, 1000, 2000, member));
  EXPECT_EQ(100u, member.m_packedSize);
  EXPECT_EQ(300u, member.m_unpackedSize);
  EXPECT_EQ(0x1234u, member.m_crc);

  // Data up to the directory fits; one byte more does not.
  EXPECT_TRUE(LocateZipMemberData(central, local, 1000, 1049, member));
  // The data starts at 1039 and has 10 bytes, so it ends at 1049.
  EXPECT_FALSE(LocateZipMemberData(central, local, 1000, 1048, member));
  // Adding the 39 header bytes to this offset passes 32 bits and would wrap to 23, which looks
  // like a place inside the archive.
  EXPECT_FALSE(LocateZipMemberData(central, local, 0xFFFFFFF0u, 0xFFFFFFFFu, member));

  CZipLocalHeader encrypted = local;
  encrypted.m_flags = kZipFlagEncrypted;
  EXPECT_FALSE(LocateZipMemberData(central, encrypted, 1000, 2000, member));
  CZipLocalHeader imploded = local;
  imploded.m_method = 6;
  EXPECT_FALSE(LocateZipMemberData(central, imploded, 1000, 2000, member));
  CZipLocalHeader stored = local;
  stored.m_method = kZipMethodStored;
  // A stored member is not packed, so sizes of 10 and 20 contradict each other.
  EXPECT_FALSE(LocateZipMemberData(central, stored, 1000, 2000, member));
  stored.m_unpackedSize = stored.m_packedSize;
  EXPECT_TRUE(LocateZipMemberData(agreeing(stored), stored, 1000, 2000, member));
  // No deflate stream of 10 bytes yields 4 GB.
  CZipLocalHeader bomb = local;
  // Deflate expands by a factor of about 1032 at most, so 10 bytes can give some 10 KB.
  bomb.m_unpackedSize = 0xFFFFFFF0u;
  // Both headers make the same claim here, so the refusal must come from the ratio of the sizes.
  EXPECT_FALSE(LocateZipMemberData(agreeing(bomb), bomb, 1000, 2000, member));
}

}  // namespace
