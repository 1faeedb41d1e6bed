/*
 * Checks reading in its two stages: CZipDirectory::Load accepts or refuses an archive as a whole,
 * and extraction then succeeds or fails entry by entry. Most of the work goes through ReadArchive,
 * which reports both results for bytes held in memory. Archives come from BuildArchive, from
 * fixtures made by other tools, and from a table of damages that are applied to copies of one good
 * archive. Each damage states which stage must notice it, and entries it does not touch must still
 * read back unchanged.
 */
#include "support/ZipDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"
#include "tests/support/ZipTestArchive.h"

namespace {

// The damage table addresses these members by index and also depends on their names and sizes,
// such as the 3000 stored bytes of noise.bin. Change the two together.
std::vector<CTestMember> SampleMembers() {
  std::vector<CTestMember> members(5);
  members[0].m_name = "notes/readme.txt";
  members[0].m_data = SampleText(20000);
  members[1].m_name = "noise.bin";
  members[1].m_data = SampleNoise(3000, 7);
  // Stored, so packed and unpacked size must be equal, and a changed data byte can be noticed by
  // the CRC alone.
  members[1].m_method = 0;
  members[2].m_name = "empty.txt";
  members[3].m_name = "folder/";
  members[3].m_method = 0;
  members[4].m_name = "notes/deep/more.txt";
  members[4].m_data = SampleText(300);
  return members;
}

TEST(ZipDirectory, WrittenArchivesReadBack) {
  CScratchFolder folder;
  const std::vector<CTestMember> members = SampleMembers();
  // The second round moves the end record away from the last 22 bytes, so that the reader has to
  // search for it.
  for (const char* comment : {(const char*)NULL, "An archive comment"}) {
    const std::string bytes = BuildArchive(folder, members, comment);
    ASSERT_FALSE(bytes.empty());
    std::vector<CTestEntry> entries;
    ASSERT_TRUE(ReadArchive(bytes, entries)) << (comment ? comment : "no comment");
    ASSERT_EQ(members.size(), entries.size());
    for (size_t i = 0; i < members.size(); i++) {
      // The reader hands out names with backslashes where the archive has slashes, so the expected
      // name is converted the same way.
      std::string name = members[i].m_name;
      for (char& ch : name)
        if (ch == '/') ch = '\\';
      EXPECT_EQ(name, entries[i].m_name);
      EXPECT_TRUE(entries[i].m_extracted) << name;
      EXPECT_TRUE(SameBytes(members[i].m_data, entries[i].m_data)) << name;
    }
  }
}

TEST(ZipDirectory, EmptyArchiveLoadsWithoutEntries) {
  // An end record without a comment is 22 bytes long. Apart from the signature its fields are
  // zero: no entries, and a directory of size 0.
  std::string bytes(22, '\0');
  PatchDword(bytes, 0, kZipEndSignature);
  CZipDirectory directory;
  // Load gets the archive through a callback plus a context pointer; here the context is the
  // string that ReadFromMemory reads from.
  ASSERT_TRUE(directory.Load((DWORD)bytes.size(), ReadFromMemory, &bytes));
  EXPECT_EQ(0, directory.GetCount());
  BYTE* data = NULL;
  DWORD size = 0;
  // With a count of 0 even index 0 is out of range, and a negative index must be refused as well.
  EXPECT_FALSE(directory.Extract(0, ReadFromMemory, &bytes, &data, &size));
  EXPECT_FALSE(directory.Extract(-1, ReadFromMemory, &bytes, &data, &size));

  // One byte less than the smallest possible archive.
  std::string tooShort(bytes, 0, 21);
  EXPECT_FALSE(directory.Load((DWORD)tooShort.size(), ReadFromMemory, &tooShort));
  std::string none;
  EXPECT_FALSE(directory.Load(0, ReadFromMemory, &none));
}

// Damaged archives: each fails where the damage is, and nothing reads past
// the archive (the sanitizers of the native build watch for that).
TEST(ZipDirectory, DamagedArchivesFailCleanly) {
  CScratchFolder folder;
  const std::vector<CTestMember> members = SampleMembers();
  const std::string good = BuildArchive(folder, members);
  ASSERT_FALSE(good.empty());
  // Both offsets are taken from the undamaged archive and captured by the table's lambdas. They
  // hold for the copies because each case starts from the same bytes.
  const size_t end = EndRecordOffset(good);
  const size_t directory = CentralHeaderOffset(good, 0);

  // If loads is false, the archive must be refused as a whole and failingEntry has no meaning. If
  // it is true, exactly the entry failingEntry must fail.
  struct Case {
    const char* what;
    // Takes the string by reference because some damages change its length and others patch it in
    // place.
    std::function<void(std::string&)> damage;
    bool loads;
    int failingEntry;  // -1: none
  };
  // Offsets used below: in the end record 8 is the entry count and 12 the directory size; in a
  // central header 16 is the CRC, 20 and 24 the sizes, 28 the name length and 42 the local
  // header's offset; in a local header 6 is the flags, 8 the method, 14 the CRC, 18 and 22 the
  // sizes, 26 the name length and 30 the name. A sum such as 30 + 16 + 40 steps over the fixed
  // header and the 16 characters of notes/readme.txt to reach the packed data.
  const std::vector<Case> cases = {
      {"cut by one byte", [](std::string& b) { b.pop_back(); }, false, -1},
      {"cut in half", [](std::string& b) { b.resize(b.size() / 2); }, false, -1},
      {"end record only", [&](std::string& b) { b = b.substr(end); }, false, -1},
      {"last member's data cut out",
       [&](std::string& b) { b = b.substr(0, LocalHeaderOffset(b, 4)) + b.substr(directory); },
       true, 4},
      {"directory larger than the archive",
       [&](std::string& b) { PatchDword(b, end + 12, (DWORD)b.size()); }, false, -1},
      {"directory one byte short",
       [&](std::string& b) { PatchDword(b, end + 12, ReadZipDword((BYTE*)&b[end + 12]) - 1); },
       false, -1},
      {"more entries than headers",
       [&](std::string& b) { PatchWord(b, end + 8, (WORD)(members.size() + 1)); }, false, -1},
      {"entry count far beyond the directory",
       [&](std::string& b) { PatchWord(b, end + 8, 0xFFFF); }, false, -1},
      {"name running past the directory",
       [&](std::string& b) { PatchWord(b, CentralHeaderOffset(b, 4) + 28, 0xFFFF); }, false, -1},
      {"central signature broken", [&](std::string& b) { b[CentralHeaderOffset(b, 2)] = 'X'; },
       false, -1},
      {"local header beyond the directory",
       [&](std::string& b) { PatchDword(b, CentralHeaderOffset(b, 1) + 42, (DWORD)end); }, true, 1},
      {"local header offset far away",
       [&](std::string& b) { PatchDword(b, CentralHeaderOffset(b, 1) + 42, 0xFFFFFFF0u); }, true,
       1},
      {"local signature broken", [&](std::string& b) { b[LocalHeaderOffset(b, 0)] = 'X'; }, true,
       0},
      {"packed size past the directory",
       [&](std::string& b) { PatchDword(b, LocalHeaderOffset(b, 0) + 18, (DWORD)b.size()); }, true,
       0},
      {"deflated size one too large",
       [&](std::string& b) {
         // The local header now claims 20001 bytes, while the stream yields 20000 and the central
         // header still says 20000.
         PatchDword(b, LocalHeaderOffset(b, 0) + 22, (DWORD)members[0].m_data.size() + 1);
       },
       true, 0},
      {"deflated size one too small",
       [&](std::string& b) {
         // Now 19999, one byte less than the stream yields.
         PatchDword(b, LocalHeaderOffset(b, 0) + 22, (DWORD)members[0].m_data.size() - 1);
       },
       true, 0},
      {"stored size different from packed size",
       [&](std::string& b) { PatchDword(b, LocalHeaderOffset(b, 1) + 22, 2999); }, true, 1},
      {"wrong CRC of a deflated member",
       [&](std::string& b) { b[LocalHeaderOffset(b, 0) + 14] ^= 1; }, true, 0},
      {"wrong CRC of a stored member",
       [&](std::string& b) { b[LocalHeaderOffset(b, 1) + 17] ^= 0x40; }, true, 1},
      {"wrong CRC of an empty member",
       [&](std::string& b) { b[LocalHeaderOffset(b, 2) + 14] ^= 1; }, true, 2},
      {"deflate data damaged",
       [&](std::string& b) { b[LocalHeaderOffset(b, 0) + 30 + 16 + 40] ^= 0x55; }, true, 0},
      {"stored data damaged",
       [&](std::string& b) { b[LocalHeaderOffset(b, 1) + 30 + 9 + 10] ^= 0x55; }, true, 1},
      {"local name length past the data",
       [&](std::string& b) { PatchWord(b, LocalHeaderOffset(b, 4) + 26, 0xFFFF); }, true, 4},
      {"encrypted flag set", [&](std::string& b) { b[LocalHeaderOffset(b, 0) + 6] |= 1; }, true, 0},
      {"central unpacked size unlike the local one",
       [&](std::string& b) { PatchDword(b, CentralHeaderOffset(b, 0) + 24, 2147483647u); }, true,
       0},
      {"central packed size unlike the local one",
       [&](std::string& b) {
         // Kept in a variable because the same field is read and then written back.
         const size_t at = CentralHeaderOffset(b, 1) + 20;
         // Goes from 3000 to 2999. Claiming less overlaps nothing, so the directory loads and the
         // entry fails alone; the next case claims 10000, reaches into the following member and is
         // refused on loading.
         PatchDword(b, at, ReadZipDword((BYTE*)&b[at]) - 1);
       },
       true, 1},
      // Entries that share bytes: a small archive that would unpack to
      // many times its size.
      {"packed data reaching into the next member",
       [&](std::string& b) { PatchDword(b, CentralHeaderOffset(b, 1) + 20, 10000); }, false, -1},
      {"two entries at one local header",
       [&](std::string& b) {
         // The folder entry now points at the local header of member 0, so two entries claim the
         // same bytes.
         PatchDword(b, CentralHeaderOffset(b, 3) + 42, (DWORD)LocalHeaderOffset(b, 0));
       },
       false, -1},
      {"local name unlike the central one",
       [&](std::string& b) { b[LocalHeaderOffset(b, 3) + 30] ^= 0x20; }, true, 3},
      {"central CRC unlike the local one",
       [&](std::string& b) { b[CentralHeaderOffset(b, 4) + 16] ^= 1; }, true, 4},
      {"unknown method", [&](std::string& b) { PatchWord(b, LocalHeaderOffset(b, 4) + 8, 14); },
       true, 4},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps damages from adding up.
    std::string bytes = good;
    c.damage(bytes);
    std::vector<CTestEntry> entries;
    const bool loaded = ReadArchive(bytes, entries);
    EXPECT_EQ(c.loads, loaded) << c.what;
    // After a refused load there are no entries worth comparing.
    if (!loaded) continue;
    for (size_t i = 0; i < entries.size() && i < members.size(); i++) {
      // For a failingEntry of -1 no index matches, so every entry would have to read.
      const bool shouldFail = (int)i == c.failingEntry;
      EXPECT_EQ(!shouldFail, entries[i].m_extracted) << c.what << ", entry " << i;
      if (shouldFail) {
        // A failed entry must not hand out the part that was decoded before the error.
        EXPECT_TRUE(entries[i].m_data.empty()) << c.what;
      } else {
        // Damage to one member must not spread to the others.
        EXPECT_TRUE(SameBytes(members[i].m_data, entries[i].m_data)) << c.what << ", entry " << i;
      }
    }
  }
}

// Archives made by Info-ZIP's zip and by Python's zipfile.
TEST(ZipDirectory, ArchivesOfOtherToolsReadByteForByte) {
  for (const std::string& name : ZipFixtureArchives()) {
    const std::string bytes = CScratchFolder::ReadFile(ZipFixturePath(name));
    ASSERT_FALSE(bytes.empty()) << name;
    std::vector<CTestEntry> entries;
    ASSERT_TRUE(ReadArchive(bytes, entries)) << name;
    // Counted so that the test cannot pass by comparing nothing.
    int files = 0;
    for (const CTestEntry& entry : entries) {
      EXPECT_TRUE(entry.m_extracted) << name << ": " << entry.m_name;
      // A trailing backslash marks a folder, which has no file among the fixtures to compare with.
      if (entry.m_name.back() == '\\') continue;
      // The fixture files are looked up with slashes, so the reader's conversion is undone.
      std::string path = entry.m_name;
      for (char& ch : path)
        if (ch == '\\') ch = '/';
      EXPECT_TRUE(SameBytes(CScratchFolder::ReadFile(ZipFixturePath(path)), entry.m_data))
          << name << ": " << entry.m_name;
      files++;
    }
    // Each fixture archive has to hold four files; folder entries do not count.
    EXPECT_EQ(4, files) << name;
  }
}

}  // namespace
