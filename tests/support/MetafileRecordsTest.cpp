/*
 * Builds a minimal enhanced metafile of three records in memory and checks that the record walk
 * accepts it. Damaged copies, with a wrong size, a missing signature or a cut end, must be
 * refused.
 */
#include "support/MetafileRecords.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

// Stores the lowest byte first: 0x464D4520 becomes 20 45 4D 46, which reads " EMF".
void PutDword(std::vector<BYTE>& out, size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) out[at + i] = (BYTE)(value >> (8 * i));
}

// A header record of 88 bytes, a record of 16 and the end-of-file record
// of 20.
std::vector<BYTE> MakeMetafile() {
  std::vector<BYTE> file(88 + 16 + 20, 0);
  PutDword(file, 0, 1);
  PutDword(file, 4, 88);
  PutDword(file, 40, 0x464D4520);
  PutDword(file, 48, (DWORD)file.size());
  PutDword(file, 88, 27);  // move to
  PutDword(file, 92, 16);
  // The end-of-file record starts at 88 + 16 = 104 and ends at 124, the size declared at offset
  // 48.
  PutDword(file, 104, 14);
  PutDword(file, 108, 20);
  return file;
}

TEST(MetafileRecords, RecordsMustFitTheFile) {
  const std::vector<BYTE> file = MakeMetafile();
  ASSERT_TRUE(IsEnhMetafileStart(&file[0], file.size()));
  EXPECT_TRUE(AreEnhMetafileRecordsWhole(&file[0], file.size()));
  EXPECT_TRUE(AreEnhMetafileRecordsWhole(&file[0], file.size() + 8)) << "bytes after the end";
  struct Case {
    const char* what;
    size_t at;
    DWORD value;
  } refused[] = {
      {"a record of size 0", 92, 0},
      {"a record shorter than its header", 92, 4},
      {"a size not a multiple of 4", 92, 18},
      {"a record past the end", 92, 0x7FFFFFF0},
      {"a header record past the end", 4, 200},
      {"a file size beyond the file", 48, 400},
      {"no signature", 40, 0},
  };
  for (const Case& c : refused) {
    std::vector<BYTE> bad = file;
    // One field changes per copy, so a refusal can be traced to that field. Offset 92 is the size
    // of the middle record.
    PutDword(bad, c.at, c.value);
    EXPECT_FALSE(AreEnhMetafileRecordsWhole(&bad[0], bad.size())) << c.what;
  }
  EXPECT_FALSE(AreEnhMetafileRecordsWhole(&file[0], file.size() - 4)) << "cut";
  // A record of size 0 after the end-of-file record, inside the size the
  // header declares.
  std::vector<BYTE> trailing = file;
  trailing.resize(file.size() + 16, 0);
  PutDword(trailing, file.size(), 70);
  // The declared size grows from 124 to 140, which brings the added record inside the file.
  PutDword(trailing, 48, (DWORD)trailing.size());
  EXPECT_FALSE(AreEnhMetafileRecordsWhole(&trailing[0], trailing.size())) << "after the end";
  // 20 bytes end before the signature at offset 40.
  EXPECT_FALSE(IsEnhMetafileStart(&file[0], 20));
}

}  // namespace
