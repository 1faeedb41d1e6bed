/*
 * Checks archive writing from three sides: the raw header bytes, the host's unzip command, and the
 * archive reader the tests share. Members supplies the input, BuildArchive turns it into archive
 * bytes, and Write puts those into a CScratchFolder where zipOpen and unzip can reach them. Other
 * tests drive the calls by hand in the order they need: zipOpen, zipOpenNewFileInZip3,
 * zipWriteInFileInZip, zipClose. The target must keep its old content until zipClose, and folder
 * listings at the end of some tests catch leftover files.
 */
#include "support/ZipArchiveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/HostCommand.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ZipTestArchive.h"

namespace {

// The tests pick members by index, so the order matters: 0 is text, 1 noise, 2 text stored without
// packing, 3 an empty file and 4 a folder.
std::vector<CTestMember> Members(const std::string& password = std::string()) {
  std::vector<CTestMember> members(5);
  members[0].m_name = "notes/readme.txt";
  members[0].m_data = SampleText(30000);
  members[1].m_name = "noise.bin";
  members[1].m_data = SampleNoise(200000, 3);
  members[2].m_name = "stored.txt";
  members[2].m_data = SampleText(999);
  members[2].m_method = 0;
  members[3].m_name = "empty.txt";
  members[4].m_name = "folder/";
  members[4].m_method = 0;
  // Members without data stay unencrypted, so an archive with a password mixes both kinds. The
  // password test relies on this when it reads entry 3 without decrypting.
  for (CTestMember& member : members)
    if (!member.m_data.empty()) member.m_password = password;
  return members;
}

// Sorted because a directory iterator gives no fixed order, while callers compare the result with
// a literal list. A leftover temporary file shows up as an extra name.
std::vector<std::string> FolderNames(const CScratchFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Root()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Returns the full path, which zipOpen needs; the unzip command lines use the bare name instead.
std::string Write(const CScratchFolder& folder, const std::string& name, const std::string& bytes) {
  const std::string path = folder.Path(name);
  CScratchFolder::WriteFile(path, bytes);
  return path;
}

TEST(ZipArchiveWriter, LocalHeadersCarryTheRealSizesAndNoDescriptors) {
  CScratchFolder folder;
  const std::vector<CTestMember> members = Members();
  const std::string bytes = BuildArchive(folder, members);
  ASSERT_FALSE(bytes.empty());
  for (size_t i = 0; i < members.size(); i++) {
    // Both headers are read at fixed byte offsets, so a field written in the wrong place fails
    // here even if the archive reader would make the same mistake.
    const BYTE* local = (const BYTE*)bytes.data() + LocalHeaderOffset(bytes, (int)i);
    const BYTE* central = (const BYTE*)bytes.data() + CentralHeaderOffset(bytes, (int)i);
    EXPECT_EQ(kZipLocalSignature, ReadZipDword(local));
    // Offset 6 holds the flags. With the descriptor bit set, sizes and CRC would follow the data
    // and the local header could not be relied on for them.
    EXPECT_EQ(0, ReadZipWord(local + 6) & kZipFlagDataDescriptor);
    // The central header has one more version word before these fields, so each of them lies two
    // bytes further on than in the local header: method 10 against 8, CRC 16 against 14.
    EXPECT_EQ(ReadZipWord(central + 10), ReadZipWord(local + 8));     // method
    EXPECT_EQ(ReadZipDword(central + 16), ReadZipDword(local + 14));  // CRC
    EXPECT_EQ(ReadZipDword(central + 20), ReadZipDword(local + 18));  // packed
    EXPECT_EQ(members[i].m_data.size(), ReadZipDword(local + 22));
    // The CRC covers the unpacked bytes. For the empty file and the folder it stays at the start
    // value 0.
    EXPECT_EQ(UpdateZipCrc(0, members[i].m_data.data(), members[i].m_data.size()),
              ReadZipDword(local + 14));
    // One dword spans two neighbouring words: the time at offset 10 is the low half, the date at
    // 12 the high half.
    EXPECT_EQ(0x52A46B2Eu, ReadZipDword(local + 10));  // DOS time and date
  }
  // The text deflates, the stored member keeps its size.
  EXPECT_LT(ReadZipDword((const BYTE*)bytes.data() + LocalHeaderOffset(bytes, 0) + 18), 30000u);
  EXPECT_EQ(999u, ReadZipDword((const BYTE*)bytes.data() + LocalHeaderOffset(bytes, 2) + 18));
}

TEST(ZipArchiveWriter, ArchivesPassUnzip) {
  CScratchFolder folder;
  const std::vector<CTestMember> members = Members();
  Write(folder, "plain.zip", BuildArchive(folder, members, "The comment"));
  std::string output;
  // With -t, unzip unpacks the members and compares their CRCs, and exit code 0 means that it
  // found nothing wrong.
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -t plain.zip", &output)) << output;
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -z plain.zip", &output));
  EXPECT_NE(std::string::npos, output.find("The comment")) << output;
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -p plain.zip notes/readme.txt", &output));
  // With -p, unzip writes the bare member data to its output, so the captured text can be compared
  // byte for byte.
  EXPECT_TRUE(SameBytes(members[0].m_data, output));
}

TEST(ZipArchiveWriter, PasswordArchivesOpenWithUnzip) {
  CScratchFolder folder;
  const std::vector<CTestMember> members = Members("s3cret pass");
  Write(folder, "locked.zip", BuildArchive(folder, members));
  std::string output;
  // The password contains a space and therefore needs the quotes to reach unzip as one argument.
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -t -P 's3cret pass' locked.zip", &output)) << output;
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -p -P 's3cret pass' locked.zip noise.bin", &output));
  EXPECT_TRUE(SameBytes(members[1].m_data, output));
  EXPECT_NE(0, RunHostCommand(folder, "unzip -t -P wrong locked.zip", &output)) << output;

  // The archive reader does not decrypt: encrypted members fail, the rest
  // (here the empty member and the folder) read.
  std::vector<CTestEntry> entries;
  // A true result says that the directory was read; whether a member could be unpacked is told per
  // entry by m_extracted.
  ASSERT_TRUE(ReadArchive(CScratchFolder::ReadFile(folder.Path("locked.zip")), entries));
  EXPECT_FALSE(entries[0].m_extracted);
  EXPECT_FALSE(entries[2].m_extracted);
  EXPECT_TRUE(entries[3].m_extracted);
}

TEST(ZipArchiveWriter, AddingToAnArchiveKeepsItsEntriesAndComment) {
  CScratchFolder folder;
  const std::vector<CTestMember> members = Members();
  const std::string path = Write(folder, "grow.zip", BuildArchive(folder, members, "Kept"));

  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_ADDINZIP);
  ASSERT_TRUE(zip != NULL);
  const std::string added = SampleText(5000);
  // Negative window bits make zlib write a bare deflate stream without its own header, as zip
  // members need. The NULL password leaves the entry unencrypted, so the CRC argument can be 0.
  ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip3(zip, "added.txt", NULL, NULL, 0, NULL, 0, NULL, Z_DEFLATED,
                                         9, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, NULL, 0));
  ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zip, added.data(), (unsigned)added.size()));
  // Until the archive is closed the old one stands.
  std::vector<CTestEntry> entries;
  // Data has been handed over, yet the file on disk must still list the five old entries.
  ASSERT_TRUE(ReadArchive(CScratchFolder::ReadFile(path), entries));
  EXPECT_EQ(members.size(), entries.size());
  // NULL as the comment keeps the one found in the archive; the search for "Kept" below depends on
  // it.
  ASSERT_EQ(ZIP_OK, zipClose(zip, NULL));

  ASSERT_TRUE(ReadArchive(CScratchFolder::ReadFile(path), entries));
  ASSERT_EQ(members.size() + 1, entries.size());
  // Old entries keep their places and the new one goes last, so indexes into members are still
  // right for entries.
  for (size_t i = 0; i < members.size(); i++)
    EXPECT_TRUE(SameBytes(members[i].m_data, entries[i].m_data));
  EXPECT_EQ("added.txt", entries.back().m_name);
  EXPECT_TRUE(SameBytes(added, entries.back().m_data));
  std::string output;
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -t grow.zip", &output)) << output;
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -z grow.zip", &output));
  EXPECT_NE(std::string::npos, output.find("Kept")) << output;

  // A comment given at the close replaces the one found.
  zip = zipOpen(path.c_str(), APPEND_STATUS_ADDINZIP);
  ASSERT_TRUE(zip != NULL);
  // Closing without having added an entry is enough to change the comment.
  ASSERT_EQ(ZIP_OK, zipClose(zip, "Replaced"));
  EXPECT_EQ(0, RunHostCommand(folder, "unzip -z grow.zip", &output));
  EXPECT_NE(std::string::npos, output.find("Replaced")) << output;
  EXPECT_EQ(std::string::npos, output.find("Kept")) << output;
  // The two command files come from RunHostCommand. Any further name would be a temporary file
  // that zipClose left behind.
  EXPECT_EQ(std::vector<std::string>({"command.log", "command.rc", "grow.zip"}),
            FolderNames(folder));
}

TEST(ZipArchiveWriter, ArchiveTakesItsPlaceOnlyWhenComplete) {
  CScratchFolder folder;
  // The target need not be an archive when creating: its content is replaced, not read.
  const std::string path = Write(folder, "target.zip", "earlier file");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip != NULL);
  ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip3(zip, "a.txt", NULL, NULL, 0, NULL, 0, NULL, Z_DEFLATED, -1,
                                         0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, NULL, 0));
  ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zip, "abc", 3));
  // The entry's data must not have touched the target yet, so giving up before the close would
  // cost the user nothing of the earlier file.
  EXPECT_EQ("earlier file", CScratchFolder::ReadFile(path));
  // An entry left open is closed with the archive.
  ASSERT_EQ(ZIP_OK, zipClose(zip, NULL));
  std::vector<CTestEntry> entries;
  ASSERT_TRUE(ReadArchive(CScratchFolder::ReadFile(path), entries));
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("abc", entries[0].m_data);
  // The new archive has taken over the target's name, and no second file remains beside it.
  EXPECT_EQ(std::vector<std::string>({"target.zip"}), FolderNames(folder));
}

TEST(ZipArchiveWriter, ArchivesThatCannotBeWrittenOrReadAreRefused) {
  CScratchFolder folder;
  // The parent folder does not exist, and zipOpen does not create it.
  EXPECT_TRUE(zipOpen(folder.Path("missing/a.zip").c_str(), APPEND_STATUS_CREATE) == NULL);
  EXPECT_TRUE(zipOpen(NULL, APPEND_STATUS_CREATE) == NULL);
  // This path could be written, so the refusal is due to the mode alone.
  EXPECT_TRUE(zipOpen(folder.Path("a.zip").c_str(), APPEND_STATUS_CREATEAFTER) == NULL);
  EXPECT_TRUE(zipOpen(folder.Path("none.zip").c_str(), APPEND_STATUS_ADDINZIP) == NULL);
  // The text has 38 bytes, more than the 22 of an end record, so it is refused for its content and
  // not for its length.
  const std::string text = Write(folder, "text.zip", "not an archive at all, but long enough");
  EXPECT_TRUE(zipOpen(text.c_str(), APPEND_STATUS_ADDINZIP) == NULL);
  std::string broken = BuildArchive(folder, Members());
  // Offset 8 of the end record is the entry count. It now claims 99 while the directory holds five
  // headers, so the record is found but does not fit its directory.
  PatchWord(broken, EndRecordOffset(broken) + 8, 99);
  const std::string brokenPath = Write(folder, "broken.zip", broken);
  EXPECT_TRUE(zipOpen(brokenPath.c_str(), APPEND_STATUS_ADDINZIP) == NULL);
  // A refused zipOpen must leave the file it looked at as it was.
  EXPECT_EQ("not an archive at all, but long enough", CScratchFolder::ReadFile(text));
  EXPECT_EQ(broken, CScratchFolder::ReadFile(brokenPath));
  // Neither a.zip nor none.zip may appear, nor a temporary file from the failed opens.
  EXPECT_EQ(std::vector<std::string>({"broken.zip", "text.zip"}), FolderNames(folder));
}

TEST(ZipArchiveWriter, CallsOutOfPlaceAreRefused) {
  CScratchFolder folder;
  EXPECT_EQ(ZIP_PARAMERROR, zipWriteInFileInZip(NULL, "a", 1));
  EXPECT_EQ(ZIP_PARAMERROR, zipCloseFileInZip(NULL));
  EXPECT_EQ(ZIP_PARAMERROR, zipClose(NULL, NULL));
  const std::string path = folder.Path("calls.zip");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip != NULL);
  // The archive is open but no entry is, so there is nothing to write to or to close.
  EXPECT_EQ(ZIP_PARAMERROR, zipWriteInFileInZip(zip, "a", 1));
  EXPECT_EQ(ZIP_PARAMERROR, zipCloseFileInZip(zip));
  // Passes working values for the other arguments, so that each refusal below comes from the one
  // argument that is off.
  auto open = [&](const char* name, int method, int raw, int bits) {
    return zipOpenNewFileInZip3(zip, name, NULL, NULL, 0, NULL, 0, NULL, method, -1, raw, bits, 8,
                                Z_DEFAULT_STRATEGY, NULL, 0);
  };
  EXPECT_EQ(ZIP_PARAMERROR, open("", Z_DEFLATED, 0, -MAX_WBITS));
  EXPECT_EQ(ZIP_PARAMERROR, open(NULL, Z_DEFLATED, 0, -MAX_WBITS));
  EXPECT_EQ(ZIP_PARAMERROR, open("a", 12, 0, -MAX_WBITS));
  // Raw mode, in which the caller supplies data that is already packed, is not supported.
  EXPECT_EQ(ZIP_PARAMERROR, open("a", Z_DEFLATED, 1, -MAX_WBITS));
  // Positive window bits would wrap the stream in a zlib header, which does not belong in a zip
  // member.
  EXPECT_EQ(ZIP_PARAMERROR, open("a", Z_DEFLATED, 0, MAX_WBITS));

  // An encrypted entry whose data does not match the CRC given beforehand
  // is reported.
  ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip3(zip, "b", NULL, NULL, 0, NULL, 0, NULL, Z_DEFLATED, -1, 0,
                                         -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, "pw", 12345));
  // The CRC was announced before there was data to check it against, so writing succeeds and the
  // mismatch with 12345 comes out when the entry is closed.
  EXPECT_EQ(ZIP_OK, zipWriteInFileInZip(zip, "data", 4));
  EXPECT_EQ(ZIP_PARAMERROR, zipCloseFileInZip(zip));
  // The failed entry does not spoil the handle: the archive can still be closed, and has to be to
  // release it.
  EXPECT_EQ(ZIP_OK, zipClose(zip, NULL));
}

}  // namespace
