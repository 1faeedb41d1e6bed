/*
 * Runs the ZIP reader and writer on real files: archives of other tools, archives from
 * BuildArchive, some of them patched to be damaged, and archives that CZipWriter makes. Reading
 * follows one path: Open, FindFirst, ExtractEntry with the record's m_index, FindNext until it
 * fails, then FindClose. UnpackInto adds GetMemberTargetPath to that path and puts the members on
 * disk. What the writer makes is read back with the reader and, in most writer tests, also checked
 * with the host's unzip, so that an error shared by reader and writer would still show.
 */
#include "support/ZipReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/ArchiveMemberCache.h"
#include "support/ZipNames.h"
#include "support/ZipWriter.h"
#include "tests/support/HostCommand.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ZipTestArchive.h"

namespace {

// The length comes from m_size, so zero bytes inside a member do not cut the copy short.
std::string Bytes(const CZipEntryBuffer& buffer) {
  return std::string((const char*)buffer.m_data, buffer.m_size);
}

// Gives back the full path, so that a call can stand directly inside Open.
std::string Write(const CScratchFolder& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder.Path(name);
  CScratchFolder::WriteFile(path, bytes);
  return path;
}

// Every name the search "*.*" reports, in order.
std::vector<std::string> ListNames(CZipReader& reader) {
  std::vector<std::string> names;
  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("*.*", record);
  // With no match there is no search to close, so an archive without entries gives an empty list.
  if (search == INVALID_HANDLE_VALUE) return names;
  // FindFirst has already filled the record with the first match, so it is used before FindNext is
  // asked.
  do names.push_back(record.m_name);
  while (reader.FindNext(search, record));
  reader.FindClose(search);
  return names;
}

// Unpacks every member below target the way the settings restore does:
// names that would leave the folder are refused.
int UnpackInto(CZipReader& reader, const std::string& target) {
  // Counts the members that reached the disk, folder entries included.
  int written = 0;
  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("*.*", record);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    CString path;
    CZipEntryBuffer buffer;
    // The order matters: the name is judged before anything is unpacked, and only a fully
    // extracted buffer is written. A member that fails at one of the three steps is not counted,
    // and the walk goes on with the next.
    if (GetMemberTargetPath(target.c_str(), record.m_name, path) &&
        reader.ExtractEntry(record.m_index, buffer) && buffer.WriteToFile(path, FALSE))
      written++;
  } while (reader.FindNext(search, record));
  reader.FindClose(search);
  return written;
}

// Lists folders as well as files, as paths relative to root. The root must exist, since the
// iterator throws if it cannot open it.
std::set<std::string> TreeOf(const std::string& root) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    names.insert(std::filesystem::relative(entry.path(), root).string());
  return names;
}

TEST(ZipReader, ArchivesOfOtherToolsExtractByteForByte) {
  for (const std::string& name : ZipFixtureArchives()) {
    CZipReader reader;
    ASSERT_TRUE(reader.Open(ZipFixturePath(name).c_str())) << name;
    CZipSearchRecord record;
    HANDLE search = reader.FindFirst("*.*", record);
    ASSERT_NE(INVALID_HANDLE_VALUE, search) << name;
    int files = 0, folders = 0;
    do {
      const std::string member = record.m_name;
      CZipEntryBuffer buffer;
      // The index comes from the record and not from a counter, so the search and the extraction
      // must agree on how entries are numbered.
      ASSERT_TRUE(reader.ExtractEntry(record.m_index, buffer)) << name << ": " << member;
      EXPECT_EQ(record.m_unpackedSize, buffer.m_size) << name << ": " << member;
      // A trailing backslash marks a folder entry. It has no content to compare, so only the
      // folder's presence in the fixtures is checked.
      if (member.back() == '\\') {
        folders++;
        EXPECT_TRUE(CScratchFolder::Exists(ZipFixturePath(member))) << member;
      } else {
        files++;
        EXPECT_TRUE(SameBytes(CScratchFolder::ReadFile(ZipFixturePath(member)), Bytes(buffer)))
            << name << ": " << member;
      }
    } while (reader.FindNext(search, record));
    EXPECT_TRUE(reader.FindClose(search));
    EXPECT_EQ(4, files) << name;
    // The comparison of the first six characters is a test for the prefix "python": those archives
    // hold one folder entry, the others four.
    EXPECT_EQ(name.compare(0, 6, "python") == 0 ? 1 : 4, folders) << name;

    // Unpacked to disk the tree is the source tree. Python's archives have
    // no entries for the folders of src\pics\deep\photo.jpg, and only one
    // missing folder level is made for a file.
    const bool python = name.compare(0, 6, "python") == 0;
    CScratchFolder target;
    // For a python archive 4 files + 1 folder - 1 gives 4 members written, the photo being the one
    // that fails; for the others 4 + 4 gives 8.
    EXPECT_EQ(files + folders - (python ? 1 : 0), UnpackInto(reader, target.Root())) << name;
    const std::set<std::string> tree = TreeOf(target.Path("src"));
    for (std::string file : {"readme.txt", "data.bin", "empty.txt", "pics\\deep\\photo.jpg"}) {
      if (python && file.find("deep") != std::string::npos) continue;
      EXPECT_TRUE(SameBytes(CScratchFolder::ReadFile(ZipFixturePath("src\\" + file)),
                            CScratchFolder::ReadFile(target.Path("src\\" + file))))
          << name << ": " << file;
    }
    // Equal content alone would say little about an empty file, so its name is looked up in the
    // tree too.
    EXPECT_EQ(1u, tree.count("empty.txt")) << name;
  }
}

// Many members of every size around the reader's read-ahead and the
// streaming pieces, stored and deflated, come out with their own bytes in
// archive order, backwards, streamed and held, and right after a member
// that fails to decode.
TEST(ZipReader, EveryMemberKeepsItsBytesInAnyOrder) {
  CScratchFolder folder;
  const size_t sizes[] = {0, 1, 100, 2000, 30000, 65535, 65536, 65537, 70000, 200000};
  std::vector<CTestMember> members;
  // Three rounds of ten sizes and two methods make 60 members, the even indexes stored and the odd
  // ones deflated.
  for (int round = 0; round < 3; round++) {
    for (size_t size : sizes) {
      for (int method : {0, Z_DEFLATED}) {
        CTestMember member;
        member.m_name = "m" + std::to_string(members.size()) + ".bin";
        // Noise goes to each third member. A round shifts the index by 20, which 3 does not
        // divide, so each pair of size and method gets noise in exactly one round and text in the
        // other two. For 65536 bytes that is member 12 stored and member 33 deflated. The text
        // length has the index added, so neighbouring members differ in length as well.
        member.m_data = (members.size() % 3 == 0) ? SampleNoise(size, (unsigned)members.size())
                                                  : SampleText(size + members.size());
        member.m_method = method;
        members.push_back(member);
      }
    }
  }
  std::string bytes = BuildArchive(folder, members);
  ASSERT_FALSE(bytes.empty());
  // One deflated member's data damaged: it fails, the others do not.
  const int damaged = 7;
  ASSERT_EQ(Z_DEFLATED, members[damaged].m_method);
  // The local header's fixed part is 30 bytes, followed by the name and then the data. For
  // "m7.bin" the damaged byte is thus 30 + 6 + 10 = 46 bytes after the start of the header, inside
  // the deflated data and not in a field that Open might check.
  const size_t at = LocalHeaderOffset(bytes, damaged) + 30 + members[damaged].m_name.size() + 10;
  // Inverting the byte changes it whatever its value was; writing a fixed value might leave it as
  // it is.
  bytes[at] = (char)~bytes[at];
  const std::string path = Write(folder, "many.zip", bytes);

  CZipReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  // From here on one index serves both the members and the directory, which holds only if no entry
  // was dropped or moved.
  ASSERT_EQ((int)members.size(), reader.m_directory.GetCount());
  // A failure gives the word "failed" and not an empty string, which would look like a member of
  // size 0.
  auto held = [&](int index) {
    CZipEntryBuffer buffer;
    return reader.ExtractEntry(index, buffer) ? Bytes(buffer) : std::string("failed");
  };
  // The callback is a plain function pointer, so the lambda can capture nothing and gets the
  // output string through the sink pointer. It is called piece by piece, so pieces may have
  // arrived before a failure; they are dropped in favour of "failed".
  auto streamed = [&](int index) {
    std::string out;
    const BOOL ok = reader.ExtractEntryTo(
        index,
        [](void* sink, const BYTE* data, DWORD size) {
          ((std::string*)sink)->append((const char*)data, size);
          return TRUE;
        },
        &out);
    return ok ? out : std::string("failed");
  };
  const int count = (int)members.size();
  for (int pass = 0; pass < 3; pass++) {
    for (int k = 0; k < count; k++) {
      // Pass 0 goes forwards and pass 1 backwards, both into a buffer; pass 2 goes forwards and
      // streams. The damaged member 7 is therefore followed once by member 6 and twice by member
      // 8, which must not suffer from what it left behind.
      const int index = pass == 1 ? count - 1 - k : k;
      const std::string expected = index == damaged ? "failed" : members[(size_t)index].m_data;
      EXPECT_TRUE(SameBytes(expected, pass == 2 ? streamed(index) : held(index)))
          << "pass " << pass << ", member " << index;
    }
  }
  // Streamed and held in turn, jumping through the archive.
  for (int index : {30, 2, 59, 0, 31, 58, 1}) {
    // The list leaves out the damaged member 7, so each of these reads must succeed. Reading the
    // same member twice in a row also makes the reader go back to data it has just passed.
    EXPECT_TRUE(SameBytes(members[(size_t)index].m_data, streamed(index))) << index;
    EXPECT_TRUE(SameBytes(members[(size_t)index].m_data, held(index))) << index;
  }
}

// A member's exact name extracts that member, whatever wildcard or mask
// characters it holds; only a name that is no member's is a pattern.
TEST(ZipReader, ExactNamesExtractExactlyThatMember) {
  CScratchFolder folder;
  std::vector<CTestMember> members(4);
  members[0].m_name = "b.txt";
  // This member comes first, so a name wrongly taken as a mask list shows: "a;b.txt" would then
  // match "b.txt" and give "plain b". In the same way "c;b.txt" has to find nothing, although its
  // second mask would match.
  members[0].m_data = "plain b";
  members[1].m_name = "a;b.txt";
  members[1].m_data = "a semicolon";
  members[2].m_name = " lead.txt";
  members[2].m_data = "a leading blank";
  members[3].m_name = "sub/x?.txt";
  members[3].m_data = "a question mark";
  const std::string path = Write(folder, "exact.zip", BuildArchive(folder, members));
  struct Case {
    const char* name;
    const char* data;  // null: nothing extracted
  } cases[] = {
      {"a;b.txt", "a semicolon"}, {" lead.txt", "a leading blank"}, {"B.TXT", "plain b"},
      {"sub\\x?.txt", "a question mark"}, {"sub/x?.txt", "a question mark"}, {"c;b.txt", NULL},
      {"*.txt", NULL},
  };
  CZipReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  for (const Case& c : cases) {
    CZipEntryBuffer buffer;
    // The rows also show that an exact name ignores case and takes either slash.
    EXPECT_EQ(c.data != NULL, reader.ExtractExactName(c.name, buffer) != FALSE) << c.name;
    if (c.data) EXPECT_EQ(c.data, Bytes(buffer)) << c.name;
    const std::string file = folder.Path("out.bin");
    // The output of the case before is removed, so that it cannot pass for the result of this one.
    std::remove(file.c_str());
    EXPECT_EQ(c.data != NULL, ExtractArchiveMember(path.c_str(), c.name, file.c_str()) != FALSE)
        << c.name;
    if (c.data) EXPECT_EQ(c.data, CScratchFolder::ReadFile(file)) << c.name;
  }
  // ExtractByName still takes a pattern when no member has the name.
  CZipEntryBuffer buffer;
  // The exact name has to be tried before the pattern, since as a pattern this would give "plain
  // b".
  ASSERT_TRUE(reader.ExtractByName("a;b.txt", buffer));
  EXPECT_EQ("a semicolon", Bytes(buffer));
  ASSERT_TRUE(reader.ExtractByName("*.txt", buffer));
  // Of several matches, the first in archive order is the one extracted.
  EXPECT_EQ("plain b", Bytes(buffer));
}

TEST(ZipReader, SearchesWalkTheMatchingEntries) {
  CScratchFolder folder;
  std::vector<CTestMember> members(4);
  members[0].m_name = "one.txt";
  members[0].m_data = "1";
  members[1].m_name = "a/b.png";
  members[1].m_data = SampleNoise(500, 1);
  members[2].m_name = "three.jpg";
  members[2].m_data = "333";
  members[3].m_name = "c/d.PNG";
  members[3].m_data = "dd";
  const std::string path = Write(folder, "search.zip", BuildArchive(folder, members));
  CZipReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  EXPECT_EQ(std::vector<std::string>({"one.txt", "a\\b.png", "three.jpg", "c\\d.PNG"}),
            ListNames(reader));

  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("*.png", record);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  EXPECT_STREQ("a\\b.png", record.m_name);
  // The index is the entry's place in the archive and not among the matches, so the first match
  // has index 1.
  EXPECT_EQ(1, record.m_index);
  EXPECT_EQ(500u, record.m_unpackedSize);
  EXPECT_EQ(0x80u, record.m_attributes);
  // A second search runs beside the first.
  CZipSearchRecord other;
  // The order of the masks does not matter: "one.txt" comes first because it is first in the
  // archive, though its mask is the second.
  HANDLE second = reader.FindFirst("*.jpg;one.*", other);
  ASSERT_NE(INVALID_HANDLE_VALUE, second);
  EXPECT_STREQ("one.txt", other.m_name);
  // Each search keeps its own place, so the steps of the two can be mixed. The match is "c\d.PNG",
  // as case is ignored.
  EXPECT_TRUE(reader.FindNext(search, record));
  EXPECT_STREQ("c\\d.PNG", record.m_name);
  EXPECT_FALSE(reader.FindNext(search, record));
  EXPECT_TRUE(reader.FindNext(second, other));
  EXPECT_STREQ("three.jpg", other.m_name);
  EXPECT_FALSE(reader.FindNext(second, other));
  // A search that has run out still has to be closed, and closing it succeeds.
  EXPECT_TRUE(reader.FindClose(search));
  EXPECT_TRUE(reader.FindClose(second));

  // The stored time: 4 May 2021, 13:25:28 local time.
  search = reader.FindFirst("a\\b.png", record);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  // The record is the caller's own and stays filled after the search is closed.
  reader.FindClose(search);
  SYSTEMTIME time;
  // FileTimeToSystemTime applies no time zone, so the fields come out as the archive stores them,
  // whatever the zone of the machine. Were m_time in UTC, the hour would be off in most zones.
  ASSERT_TRUE(FileTimeToSystemTime(&record.m_time, &time));
  EXPECT_EQ(2021, time.wYear);
  EXPECT_EQ(5, time.wMonth);
  EXPECT_EQ(4, time.wDay);
  EXPECT_EQ(13, time.wHour);
  EXPECT_EQ(25, time.wMinute);
  EXPECT_EQ(28, time.wSecond);

  CZipEntryBuffer buffer;
  EXPECT_TRUE(reader.ExtractByName("A\\B.PNG", buffer));
  EXPECT_TRUE(SameBytes(members[1].m_data, Bytes(buffer)));
  EXPECT_FALSE(reader.ExtractByName("*.gif", buffer));
  EXPECT_EQ(INVALID_HANDLE_VALUE, reader.FindFirst("*.gif", record));
  // A row of stars would match any name, so it is the mask's length of 300 that makes this search
  // fail.
  EXPECT_EQ(INVALID_HANDLE_VALUE, reader.FindFirst(std::string(300, '*').c_str(), record));
  EXPECT_EQ(INVALID_HANDLE_VALUE, reader.FindFirst(NULL, record));
  EXPECT_FALSE(reader.FindNext(INVALID_HANDLE_VALUE, record));
  EXPECT_FALSE(reader.FindNext(NULL, record));
  EXPECT_FALSE(reader.FindClose(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(reader.FindClose(NULL));
  // The four members have the indexes 0 to 3, so 4 is the first one past the end.
  EXPECT_FALSE(reader.ExtractEntry(4, buffer));
  EXPECT_FALSE(reader.ExtractEntry(-1, buffer));

  // Once closed, nothing is found or extracted.
  search = reader.FindFirst("*.*", record);
  reader.Close();
  EXPECT_FALSE(reader.FindNext(search, record));
  EXPECT_FALSE(reader.ExtractEntry(0, buffer));
  reader.FindClose(search);
  reader.Close();
}

TEST(ZipReader, MatchingAgreesWithTheSystemsMatching) {
  // The type has to repeat the function's signature and its WINAPI calling convention, because
  // GetProcAddress returns an untyped pointer that the compiler cannot check.
  typedef BOOL(WINAPI * MatchFn)(LPCSTR, LPCSTR);
  HMODULE shlwapi = LoadLibraryA("shlwapi.dll");
  ASSERT_TRUE(shlwapi != NULL);
  MatchFn match = (MatchFn)(void*)GetProcAddress(shlwapi, "PathMatchSpecA");
  ASSERT_TRUE(match != NULL);
  // Five names against twelve masks give 60 pairs. No expected values are written down, as the
  // system's own answer is the measure.
  const char* names[] = {"a\\b.png", "readme", "x.tar.gz", "ABC.Jpg", "a b.txt"};
  const char* masks[] = {"*.png",  "*.*",  "*",       "a\\b.png", "*.jpg;*.png", "*.jpg; *.png",
                         "read?e", "*.gz", "abc.jpg", "*b*",      "a?b.txt",     "?"};
  for (const char* name : names)
    for (const char* mask : masks)
      EXPECT_EQ(match(name, mask) != FALSE, MatchMemberMasks(name, mask) != FALSE)
          << name << " ~ " << mask;
  FreeLibrary(shlwapi);
}

TEST(ZipReader, EntryDetails) {
  CScratchFolder folder;
  // An entry name in the OEM code page; names of 260 bytes and more are not
  // reported; an encrypted entry is reported and not extracted.
  std::vector<CTestMember> members(6);
  // The literal is split because a hex escape takes in all hex digits that follow: in "\x81ber"
  // the "b" and "e" would become part of the number.
  members[0].m_name =
      "\x81"
      "ber.txt";
  members[0].m_data = "oem";
  members[1].m_name = std::string(260, 'n');
  members[1].m_data = "long";
  members[2].m_name = "locked.txt";
  members[2].m_data = "secret";
  members[2].m_password = "pw";
  members[3].m_name = "text.txt";
  members[3].m_data = SampleText(4000);
  members[4].m_name = "text-stored.txt";
  members[4].m_data = SampleText(4000);
  members[4].m_method = 0;
  members[5].m_name = "empty.txt";
  const std::string path = Write(folder, "details.zip", BuildArchive(folder, members));
  CZipReader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));

  char expected[16] = {0};
  // The length of 8 is one byte for the first letter and seven for "ber.txt". The call adds no
  // terminator, so the array has to be zeroed beforehand.
  OemToCharBuffA(
      "\x81"
      "ber.txt",
      expected, 8);
  // In these code pages ü is 0x81 and 0xFC, so the literal holds for them alone. Elsewhere the
  // system's conversion is still the expected name.
  if (GetOEMCP() == 437 && GetACP() == 1252) {
    EXPECT_STREQ(
        "\xFC"
        "ber.txt",
        expected);
  }
  const std::vector<std::string> names = ListNames(reader);
  // Six members less the one with the name of 260 bytes.
  ASSERT_EQ(5u, names.size());
  EXPECT_EQ(expected, names[0]);

  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("locked.txt", record);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  reader.FindClose(search);
  // The value tells an encrypted entry from an ordinary one, which reports 0x80.
  EXPECT_EQ(0x40u, record.m_attributes);
  CZipEntryBuffer buffer;
  EXPECT_FALSE(reader.ExtractEntry(record.m_index, buffer));

  // Stored and deflated, the same content.
  CZipEntryBuffer stored;
  ASSERT_TRUE(reader.ExtractByName("text.txt", buffer));
  ASSERT_TRUE(reader.ExtractByName("text-stored.txt", stored));
  EXPECT_TRUE(SameBytes(Bytes(buffer), Bytes(stored)));
  EXPECT_TRUE(SameBytes(members[3].m_data, Bytes(stored)));

  // An empty member leaves the buffer empty, not holding what it held.
  ASSERT_TRUE(reader.ExtractByName("empty.txt", buffer));
  EXPECT_EQ(0u, buffer.m_size);
  EXPECT_EQ(NULL, buffer.m_data);

  // Opening another file closes the archive; a failed open leaves it closed.
  EXPECT_FALSE(reader.Open(folder.Path("missing.zip").c_str()));
  EXPECT_EQ(INVALID_HANDLE_VALUE, reader.m_file);
  EXPECT_EQ(INVALID_HANDLE_VALUE, reader.FindFirst("*.*", record));
  EXPECT_FALSE(reader.Open(NULL));

  // An archive without entries is just the end record: its 22 bytes, all zero but for the
  // signature. It opens, but a search in it finds nothing.
  std::string empty(22, '\0');
  PatchDword(empty, 0, kZipEndSignature);
  ASSERT_TRUE(reader.Open(Write(folder, "empty.zip", empty).c_str()));
  EXPECT_EQ(INVALID_HANDLE_VALUE, reader.FindFirst("*.*", record));
}

// Sets the language-encoding flag (UTF-8 name) of the archive's entry.
void MarkUtf8Name(std::string& archive, int index) {
  const size_t flags = CentralHeaderOffset(archive, index) + 8;
  // The flag is or-ed in, so the entry's other flags stay. Only the central directory is patched
  // and not the local header, so the tests need a reader that takes the flag from the directory.
  PatchWord(archive, flags, (WORD)(ReadZipWord((const BYTE*)archive.data() + flags) | 0x0800));
}

TEST(ZipReader, NamesInUtf8AndInTheOemCodePage) {
  std::vector<CTestMember> members = {
      {"caf\xC3\xA9.txt", "utf-8"},          // café, flagged UTF-8
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "cjk"},  // no form in the ANSI code page
      {"bad\xC3(.txt", "not utf-8"},          // flagged, but not UTF-8
      {"r\x82sum\x82.txt", "oem"},            // résumé in code page 437, not flagged
      {"./pic.bmp", "bsdtar"},
      {"./", ""},  // bsdtar's entry of the top folder: no member
  };
  CScratchFolder folder;
  std::string bytes = BuildArchive(folder, members);
  ASSERT_FALSE(bytes.empty());
  // Member 3 is left unflagged, so its bytes are to be read in the OEM code page.
  for (int index : {0, 1, 2}) MarkUtf8Name(bytes, index);
  CZipReader reader;
  ASSERT_TRUE(reader.Open(Write(folder, "names.zip", bytes).c_str()));
  // Building and opening the archive is checked on any system; the names below are bytes of these
  // two code pages, where é is 0xE9 and 0x82.
  if (GetACP() != 1252 || GetOEMCP() != 437) GTEST_SKIP() << "written for code pages 1252 and 437";

  // Refused names are passed over, never given under another name.
  EXPECT_EQ((std::vector<std::string>{"caf\xE9.txt", "r\xE9sum\xE9.txt", "pic.bmp"}), ListNames(reader));
  // The two are the name with no ANSI form and the one that is not UTF-8. The entry "./" is left
  // out of the list without being counted as refused.
  EXPECT_EQ(2, reader.CountRefusedNames());
  CZipEntryBuffer buffer;
  ASSERT_TRUE(reader.ExtractByName("caf\xE9.txt", buffer));
  EXPECT_EQ("utf-8", Bytes(buffer));
  // Names are looked up in their converted form, so the bytes stored in the archive do not find
  // the member.
  EXPECT_EQ(-1, reader.FindExactName("caf\xC3\xA9.txt"));
  EXPECT_EQ(-1, reader.FindExactName("?.txt"));
  // A leading "./" is dropped from the stored name and from the name asked for, so the three
  // spellings meet.
  for (const char* name : {"pic.bmp", "./pic.bmp", ".\\pic.bmp"}) {
    ASSERT_TRUE(reader.ExtractExactName(name, buffer)) << name;
    EXPECT_EQ("bsdtar", Bytes(buffer)) << name;
  }
}

TEST(ZipReader, DamagedArchivesWriteNothingOutsideTheTarget) {
  CScratchFolder folder;
  std::vector<CTestMember> members(8);
  const char* names[] = {
      "ok.txt",          "sub/",          "sub/fine.txt",          "../escape1.txt",
      "..\\escape2.txt", "C:escape3.txt", "sub/../../escape4.txt", "\\escape5.txt"};
  for (int i = 0; i < 8; i++) {
    members[i].m_name = names[i];
    if (i != 1) members[i].m_data = SampleText(100 + i);
    // A folder entry has no content, so there is nothing to deflate.
    if (i == 1) members[i].m_method = 0;
  }
  const std::string good = BuildArchive(folder, members);
  ASSERT_FALSE(good.empty());

  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing and work on the
    // bytes they are handed.
    void (*damage)(std::string&);
    bool opens;
    int written;
  };
  // Of the eight members only "ok.txt", "sub/" and "sub/fine.txt" stay inside the target, which
  // makes 3. The wrong size hits the first of them, whose real size is 100 and not 99, and the
  // wrong CRC hits the third, so each leaves 2. The two cases that damage the end of the archive
  // keep it from opening, so nothing is written.
  const Case cases[] = {
      {"names escaping the folder", [](std::string&) {}, true, 3},
      {"truncated", [](std::string& b) { b.resize(b.size() - 10); }, false, 0},
      {"wrong size", [](std::string& b) { PatchDword(b, LocalHeaderOffset(b, 0) + 22, 99); }, true,
       2},
      {"wrong CRC", [](std::string& b) { b[LocalHeaderOffset(b, 2) + 15] ^= 8; }, true, 2},
      {"wrong directory size", [](std::string& b) { b[EndRecordOffset(b) + 12] ^= 4; }, false, 0},
  };
  for (const Case& c : cases) {
    CScratchFolder scratch;
    // A fresh copy for each case, so that the damage does not add up.
    std::string bytes = good;
    c.damage(bytes);
    const std::string path = Write(scratch, "damaged.zip", bytes);
    // The target lies inside the scratch folder and not at its top, so a name that climbs one
    // level would land where the listing below sees it.
    const std::string target = scratch.Path("target");
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), NULL));
    CZipReader reader;
    EXPECT_EQ(c.opens, reader.Open(path.c_str()) != FALSE) << c.what;
    // This runs even when Open has failed: the search then finds nothing and the count is 0.
    EXPECT_EQ(c.written, UnpackInto(reader, target)) << c.what;
    reader.Close();
    // Nothing landed beside the target folder, nor on the drive's root.
    std::set<std::string> top;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Root()))
      top.insert(entry.path().filename().string());
    EXPECT_EQ(std::set<std::string>({"damaged.zip", "target"}), top) << c.what;
    // A drive letter without a backslash means the current folder of that drive, hence the bare
    // "escape3.txt" besides the paths at the root.
    const char* escapes[] = {"C:\\escape3.txt", "C:\\escape5.txt", "\\escape5.txt", "escape3.txt"};
    for (const char* escaped : escapes)
      EXPECT_FALSE(CScratchFolder::Exists(escaped)) << c.what << ": " << escaped;
    const std::set<std::string> tree = TreeOf(target);
    // Refused members must not turn up inside the target under a trimmed name either; the five
    // refused names all contain "escape".
    for (const std::string& name : tree) EXPECT_EQ(std::string::npos, name.find("escape")) << name;
  }
}

TEST(ZipWriter, WritesFilesAsDeflatedEntries) {
  CScratchFolder folder;
  const std::string text = Write(folder, "text.txt", SampleText(10000));
  const std::string noise = Write(folder, "noise.bin", SampleNoise(70000, 9));
  const std::string empty = Write(folder, "empty.txt", "");
  const std::string accented = Write(folder, "caf\xE9.txt", "accent");
  const std::string archive = folder.Path("out.zip");

  CZipWriter writer;
  // AddFile gives 1 for a file added, 0 when there is nothing to add to or no name to add it
  // under, and -1 when the file cannot be opened.
  EXPECT_EQ(0, writer.AddFile(text.c_str(), "text.txt"));  // not open yet
  EXPECT_FALSE(writer.Close());
  ASSERT_TRUE(writer.Open(archive.c_str()));
  EXPECT_EQ(1, writer.m_state);
  EXPECT_EQ(1, writer.AddFile(text.c_str(), "C:\\Pics\\a\\text.txt"));
  EXPECT_EQ(1, writer.AddFile(noise.c_str(), "..\\noise.bin"));
  EXPECT_EQ(1, writer.AddFile(empty.c_str(), "empty.txt"));
  EXPECT_EQ(1, writer.AddFile(accented.c_str(), "caf\xE9.txt"));
  // A failed file must not spoil the archive: the files after it are still added, and Close
  // succeeds.
  EXPECT_EQ(-1, writer.AddFile(folder.Path("missing.txt").c_str(), "missing.txt"));
  // The path is only a drive and its root, so no entry name is left.
  EXPECT_EQ(0, writer.AddFile(text.c_str(), "C:\\"));
  // Device names are stored as plain names a restore gives back.
  for (const char* device : {"nul", "Notes\\CON.txt", "conin$", "a\\lpt1\\b"})
    EXPECT_EQ(1, writer.AddFile(text.c_str(), device)) << device;
  // The euro sign has no place in code page 437: that name goes in UTF-8.
  const bool westernPages = GetACP() == 1252 && GetOEMCP() == 437;
  if (westernPages) EXPECT_EQ(1, writer.AddFile(text.c_str(), "\x80uro.txt"));
  EXPECT_TRUE(writer.Close());
  EXPECT_FALSE(writer.Close());
  EXPECT_EQ(0, writer.m_state);

  CZipReader reader;
  ASSERT_TRUE(reader.Open(archive.c_str()));
  // The two calls that added nothing leave no trace, and the other names come in the order of the
  // calls.
  std::vector<std::string> names = {"Pics\\a\\text.txt", "noise.bin", "empty.txt", "caf\xE9.txt",
                                    "nul_", "Notes\\CON_.txt", "conin$_", "a\\lpt1_\\b"};
  if (westernPages) names.push_back("\x80uro.txt");
  EXPECT_EQ(names, ListNames(reader));
  CZipEntryBuffer buffer;
  ASSERT_TRUE(reader.ExtractByName("Pics\\a\\text.txt", buffer));
  EXPECT_TRUE(SameBytes(CScratchFolder::ReadFile(text), Bytes(buffer)));
  ASSERT_TRUE(reader.ExtractByName("noise.bin", buffer));
  EXPECT_TRUE(SameBytes(CScratchFolder::ReadFile(noise), Bytes(buffer)));
  ASSERT_TRUE(reader.ExtractByName("empty.txt", buffer));
  EXPECT_EQ(0u, buffer.m_size);
  ASSERT_TRUE(reader.ExtractByName("caf\xE9.txt", buffer));
  EXPECT_EQ("accent", Bytes(buffer));

  // Stored in the OEM code page (with 437, é is 0x82), the entry's time
  // that of the file, to DOS's two seconds.
  CZipSearchRecord record;
  HANDLE search = reader.FindFirst("noise.bin", record);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  reader.FindClose(search);
  reader.Close();
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(noise.c_str(), GetFileExInfoStandard, &data));
  FILETIME local;
  // The file's time is in UTC and the entry's in local time, so it has to be converted before the
  // two are compared.
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  // The two halves are joined into one 64-bit number, as subtracting them one by one would lose
  // the carry.
  const LONGLONG stamp =
      ((LONGLONG)record.m_time.dwHighDateTime << 32) | record.m_time.dwLowDateTime;
  const LONGLONG actual = ((LONGLONG)local.dwHighDateTime << 32) | local.dwLowDateTime;
  // A FILETIME counts steps of 100 nanoseconds, so 20000000 of them are the two seconds allowed.
  EXPECT_LE(llabs(stamp - actual), 20000000LL);
  if (GetOEMCP() == 437) {
    // The reader converts names back, so only the raw bytes of the archive show which encoding was
    // stored.
    const std::string bytes = CScratchFolder::ReadFile(archive);
    EXPECT_NE(std::string::npos, bytes.find("caf\x82.txt"));
    if (westernPages) EXPECT_NE(std::string::npos, bytes.find("\xE2\x82\xACuro.txt"));
  }

  std::string output;
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -t out.zip", &output)) << output;
}

// Files named like devices exist under Wine (made from the Unix side) and
// on Windows through "\\?\" paths; their plain paths open the device.
TEST(ZipWriter, FilesNamedLikeDevicesAreReadAsFiles) {
  CScratchFolder folder;
  // A path after this prefix is passed on without the usual parsing, so the device name counts as
  // a plain file name. It has to be absolute and use backslashes only.
  const std::string verbatim = "\\\\?\\" + folder.Root() + "\\";
  const char* const names[] = {"nul", "aux.txt", "com1", "con"};
  const char kBytes[] = "15 bytes of it.";
  for (const char* name : names) {
    HANDLE file = CreateFileA((verbatim + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << name;
    DWORD written = 0;
    // The text has 15 characters; the terminating zero is not written.
    WriteFile(file, kBytes, 15, &written, NULL);
    CloseHandle(file);
  }
  const std::string archive = folder.Path("out.zip");
  CZipWriter writer;
  // The writer is given the plain paths, without the prefix, so it is up to AddFile to reach the
  // file and not the device.
  ASSERT_TRUE(writer.Open(archive.c_str()));
  for (const char* name : names)
    EXPECT_EQ(1, writer.AddFile(folder.Path(name).c_str(), name)) << name;
  // A relative path has no form that names the file: not opened.
  EXPECT_EQ(-1, writer.AddFile("nul", "nul"));
  EXPECT_TRUE(writer.Close());

  CZipReader reader;
  ASSERT_TRUE(reader.Open(archive.c_str()));
  EXPECT_EQ(std::vector<std::string>({"nul_", "aux_.txt", "com1_", "con_"}), ListNames(reader));
  CZipEntryBuffer buffer;
  ASSERT_TRUE(reader.ExtractByName("nul_", buffer));
  EXPECT_EQ(kBytes, Bytes(buffer));
  reader.Close();
  // The scratch folder's clean-up would name the devices too.
  for (const char* name : names) EXPECT_TRUE(DeleteFileA((verbatim + name).c_str())) << name;
}

TEST(ZipWriter, PasswordsAndAppending) {
  CScratchFolder folder;
  const std::string text = Write(folder, "text.txt", SampleText(10000));
  const std::string noise = Write(folder, "noise.bin", SampleNoise(5000, 2));
  const std::string archive = folder.Path("locked.zip");
  {
    CZipWriter writer;
    ASSERT_TRUE(writer.Open(archive.c_str(), "pass word"));
    EXPECT_EQ(1, writer.AddFile(text.c_str(), "text.txt"));
    EXPECT_TRUE(writer.Close("Backup of the settings"));
  }
  {
    // Appending to it, without a password; the destructor closes.
    CZipWriter writer;
    // The third argument asks for appending; without the first entry kept, the unzip of text.txt
    // below would fail.
    ASSERT_TRUE(writer.Open(archive.c_str(), NULL, TRUE));
    EXPECT_EQ(1, writer.AddFile(noise.c_str(), "noise.bin"));
  }
  std::string output;
  // One test run covers both entries: the password opens text.txt, and noise.bin, added without
  // one, does not need it.
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -t -P 'pass word' locked.zip", &output)) << output;
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -p -P 'pass word' locked.zip text.txt", &output));
  EXPECT_TRUE(SameBytes(CScratchFolder::ReadFile(text), output));
  EXPECT_NE(0, RunHostCommand(folder, "unzip -p -P wrong locked.zip text.txt", &output));
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -z locked.zip", &output));
  // The comment was set by the first writer, so finding it shows that appending keeps it.
  EXPECT_NE(std::string::npos, output.find("Backup of the settings")) << output;

  CZipReader reader;
  ASSERT_TRUE(reader.Open(archive.c_str()));
  CZipEntryBuffer buffer;
  EXPECT_FALSE(reader.ExtractByName("text.txt", buffer));
  // Encryption belongs to the single entry: the reader refuses the locked one and still extracts
  // its neighbour from the same archive.
  ASSERT_TRUE(reader.ExtractByName("noise.bin", buffer));
  EXPECT_TRUE(SameBytes(CScratchFolder::ReadFile(noise), Bytes(buffer)));

  // Appending to a path where no archive is yet makes a new one.
  CZipWriter writer;
  // An empty password counts as none, as the unzip below succeeds without being given one.
  ASSERT_TRUE(writer.Open(folder.Path("new.zip").c_str(), "", TRUE));
  EXPECT_EQ(1, writer.AddFile(noise.c_str(), "n.bin"));
  EXPECT_TRUE(writer.Close());
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -t new.zip", &output)) << output;
  // Only the last part of the path is created, so a missing parent folder makes Open fail.
  EXPECT_FALSE(writer.Open(folder.Path("no\\such\\folder.zip").c_str()));
  EXPECT_FALSE(writer.Open(NULL));
}

}  // namespace
