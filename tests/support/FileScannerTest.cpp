/*
 * Checks folder scans and the file records they produce, on real files in a scratch folder made
 * afresh for each test. ScanFolder and AddFileInfo fill the same array, which stays sorted by path
 * in byte order and holds each path once; their results tell how many records were added or where
 * one went. Paths turns an array into names relative to the scratch folder, so whole listings can
 * be compared. The last tests look at single records: their path parts, attributes and checksum.
 */
#include "support/FileScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace {

typedef std::vector<std::string> List;
const char kSep = CScratchFolder::kSeparator;

// The paths of the array, relative to dir.
List Paths(const CFileInfoArray& files, const std::string& dir) {
  List out;
  for (int i = 0; i < files.GetSize(); ++i) {
    std::string path = (const char*)files[i].GetFilePath();
    // A path that does not start with dir is kept whole, so it shows up in the failed comparison.
    // An empty dir strips nothing.
    out.push_back(path.compare(0, dir.size(), dir) == 0 ? path.substr(dir.size()) : path);
  }
  return out;
}

std::string Sub(const std::string& a, const std::string& b) { return a + kSep + b; }

class Scanner : public ::testing::Test {
 protected:
  // Ends in a separator, because the tests append names to it directly.
  void SetUp() override { dir = folder.Root() + kSep; }
  void Touch(const std::string& name, const std::string& bytes = "x") {
    CScratchFolder::WriteFile(dir + name, bytes);
  }
  void MakeFolder(const std::string& name) { std::filesystem::create_directory(dir + name); }

  CScratchFolder folder;
  std::string dir;
};

TEST_F(Scanner, ListsMatchingFilesSortedByPath) {
  Touch("b.jpg");
  Touch("B.gif");
  Touch("a.jpg", "12345");
  Touch("notes.txt");
  MakeFolder("sub");
  Touch(Sub("sub", "c.jpg"));
  MakeFolder("sub.jpg");  // a folder is never listed as a file

  CFileInfoArray files;
  EXPECT_EQ(3, files.ScanFolder(dir.c_str(), "*.jpg;*.gif", 0));
  EXPECT_EQ(List({"B.gif", "a.jpg", "b.jpg"}), Paths(files, dir));  // byte order: B before a
  EXPECT_EQ(5u, files[1].m_size);
  EXPECT_EQ("a", std::string(files[1].GetTitle()));

  CFileInfoArray deep;
  EXPECT_EQ(4, deep.ScanFolder(dir.c_str(), "*.jpg;*.gif", 1));
  EXPECT_EQ(List({"B.gif", "a.jpg", "b.jpg", Sub("sub", "c.jpg")}), Paths(deep, dir));

  CFileInfoArray all;
  // The four files at the top and sub's c.jpg make five; the two folders are not counted.
  EXPECT_EQ(5, all.ScanFolder(dir.c_str(), "*.*", 1));
}

TEST_F(Scanner, NeverListsAFileTwice) {
  // Long names whose short 8.3 names match another mask of the list.
  Touch("page.html");
  Touch("index.htm");
  Touch("photo.tiff");
  Touch("scan.tif");
  Touch("picture.jpeg");
  CFileInfoArray files;
  // On Windows a mask is also matched against short names, so *.htm can find page.html as
  // PAGE~1.HTM. Each file must still be added once.
  EXPECT_EQ(5, files.ScanFolder(dir.c_str(), "*.htm;*.html;*.tif;*.tiff;*.jpg;*.jpeg;*.jpe", 0));
  EXPECT_EQ(List({"index.htm", "page.html", "photo.tiff", "picture.jpeg", "scan.tif"}),
            Paths(files, dir));

  // Overlapping masks, and a second scan into the same array, add nothing.
  EXPECT_EQ(0, files.ScanFolder(dir.c_str(), "*.*;p*", 0));
  EXPECT_EQ(5, files.GetSize());
  CFileInfo copy = files[0];
  EXPECT_EQ(-1, files.AddFileInfo(copy));
  EXPECT_EQ(5, files.GetSize());
}

TEST_F(Scanner, EmptyAndMissingFolders) {
  CFileInfoArray files;
  Touch("keep.jpg");
  // Puts one record in first, so the scans below also show that a scan finding nothing leaves
  // earlier records alone.
  files.ScanFolder(dir.c_str(), "*.jpg", 0);
  MakeFolder("empty");
  EXPECT_EQ(0, files.ScanFolder((dir + "empty" + kSep).c_str(), "*.*", 1));
  EXPECT_EQ(0, files.ScanFolder((dir + "missing" + kSep).c_str(), "*.*", 1));
  EXPECT_EQ(0, files.ScanFolder("", "*.*", 1));
  EXPECT_EQ(0, files.ScanFolder(dir.c_str(), "", 1));
  EXPECT_EQ(List({"keep.jpg"}), Paths(files, dir));
}

TEST_F(Scanner, FoldersAbortAndProgress) {
  MakeFolder("one");
  Touch(Sub("one", "x.jpg"));
  Touch("y.jpg");
  CFileInfoArray files;
  LONG progress = 0;
  // With folders requested, "one" is listed although it does not match *.jpg, and it counts in
  // both the result and the progress.
  EXPECT_EQ(3, files.ScanFolder(dir.c_str(), "*.jpg", 1, CFileInfoArray::kByPath, 1, NULL, &progress));
  EXPECT_EQ(List({"one", Sub("one", "x.jpg"), "y.jpg"}), Paths(files, dir));
  EXPECT_EQ(3, progress);

  // Set before the scan begins, so the scan stops without adding a record.
  volatile LONG abort = 1;
  CFileInfoArray none;
  EXPECT_EQ(0, none.ScanFolder(dir.c_str(), "*.jpg", 1, CFileInfoArray::kByPath, 0, &abort, NULL));
}

TEST_F(Scanner, InsertionKeepsPathOrder) {
  CFileInfoArray files;
  const char* paths[] = {"m", "c", "x", "a", "c2", "b", "z", "A"};
  for (const char* path : paths) {
    CFileInfo record;
    record.m_path = path;
    EXPECT_GE(files.AddFileInfo(record), 0);
  }
  EXPECT_EQ(List({"A", "a", "b", "c", "c2", "m", "x", "z"}), Paths(files, ""));
  CFileInfo again;
  again.m_path = "c2";
  EXPECT_EQ(-1, files.AddFileInfo(again));
  again.m_path = "d";
  // The result is the index of the new record: A, a, b, c and c2 come before d, which makes it 5.
  EXPECT_EQ(5, files.AddFileInfo(again));
}

TEST_F(Scanner, SingleFilesAndTheirParts) {
  Touch("photo.jpg", "abc");
  CFileInfo info;
  // Attributes of -1 mark a record that has not been filled from a file.
  EXPECT_EQ((DWORD)-1, info.m_attributes);
  EXPECT_FALSE(info.CreateFromPath((dir + "none.jpg").c_str()));
  EXPECT_EQ("", std::string(info.GetFilePath()));
  EXPECT_TRUE(info.CreateFromPath((dir + "photo.jpg").c_str()));
  EXPECT_EQ(dir + "photo.jpg", std::string(info.GetFilePath()));
  EXPECT_EQ(3u, info.m_size);
  EXPECT_NE((DWORD)-1, info.m_attributes);
  EXPECT_GT(info.m_lastWriteTime.GetTime(), 0);
  EXPECT_EQ("photo", std::string(info.GetTitle()));

  CFileInfo named;
  named.m_path = "C:\\pics\\2005\\beach.day.jpg";
  // The drive is dropped and the closing backslash kept. The title ends at the last dot, so
  // "beach.day" keeps its first one.
  EXPECT_EQ("\\pics\\2005\\", std::string(named.GetDirectory()));
  EXPECT_EQ("beach.day", std::string(named.GetTitle()));
}

TEST_F(Scanner, Checksums) {
  Touch("five.bin", std::string("\x01\x02\x03\x04\x05", 5));
  Touch("empty.bin", "");
  std::string big(40000, '\0');
  DWORD expected = 0;
  for (size_t i = 0; i < big.size(); ++i) big[i] = (char)(i * 7 + 3);
  // Adds the bytes as little-endian 32-bit words, wrapping on overflow. The unsigned char casts
  // stop bytes from 0x80 up from being sign-extended. 40000 divides by 4, so no bytes are left
  // over.
  for (size_t i = 0; i < big.size(); i += 4)
    expected += (DWORD)(unsigned char)big[i] | ((DWORD)(unsigned char)big[i + 1] << 8) |
                ((DWORD)(unsigned char)big[i + 2] << 16) | ((DWORD)(unsigned char)big[i + 3] << 24);
  Touch("big.bin", big);

  CFileInfo five, empty, large, missing;
  ASSERT_TRUE(five.CreateFromPath((dir + "five.bin").c_str()));
  ASSERT_TRUE(empty.CreateFromPath((dir + "empty.bin").c_str()));
  ASSERT_TRUE(large.CreateFromPath((dir + "big.bin").c_str()));
  // The first four bytes form 0x04030201, and the leftover 0x05 is added as a word of its own.
  EXPECT_EQ(0x04030206u, five.GetChecksum());
  EXPECT_EQ(0u, empty.GetChecksum());
  EXPECT_EQ(expected, large.GetChecksum());
  EXPECT_EQ(40000u, large.m_bytesSummed);

  // The sum is kept: the file is not read again.
  Touch("five.bin", std::string("\x09\x09\x09\x09\x09", 5));
  // Reading the new contents would give 0x09090912.
  EXPECT_EQ(0x04030206u, five.GetChecksum(0, 0, 0, NULL, NULL));
  missing.m_path = (dir + "gone.bin").c_str();
  // The size is filled in by hand for a file that does not exist. The checksum is then 0, the same
  // as for an empty file.
  missing.m_size = 10;
  EXPECT_EQ(0u, missing.GetChecksum());
}

}  // namespace
