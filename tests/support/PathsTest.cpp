/*
 * Checks the path helpers on plain strings: taking a path apart, joining parts, recognising
 * archive members, web pages and device names, and building the verbatim form. Most cases sit in
 * tables, and a loop compares each row with the helper's answer and prints the path when they
 * differ. The tests share no state and create no files, so their order does not matter.
 */
#include "support/Paths.h"

#include <gtest/gtest.h>

namespace {

// Copies the characters up to the first null, so EXPECT_EQ compares contents and prints both
// strings on failure.
std::string Text(const CString& s) { return std::string((const char*)s); }

// The four ints switch on drive, folder, name and extension. A kept folder ends with its
// separator, a kept extension starts with its dot, and the last dot divides them: x.tar.gz with
// only name set gives x.tar.
TEST(Paths, GetPathPartsJoinsTheChosenParts) {
  struct Case {
    const char* path;
    int drive, folder, name, extension;
    const char* result;
  } cases[] = {
      {"C:\\a\\b.txt", 0, 0, 1, 1, "b.txt"},
      {"C:\\a\\b.txt", 1, 1, 0, 0, "C:\\a\\"},
      {"C:\\a\\b.txt", 0, 0, 1, 0, "b"},
      {"C:\\a\\b.txt", 0, 0, 0, 1, ".txt"},
      {"C:\\a.d\\b", 0, 0, 1, 1, "b"},  // the folder's dot is no extension
      {"x.tar.gz", 0, 0, 1, 0, "x.tar"},
      {"b.txt", 1, 1, 0, 0, ""},
      {"\\\\srv\\share\\f.jpg", 1, 1, 0, 0, "\\\\srv\\share\\"},
      {"/tmp/a/b.conf", 1, 1, 0, 0, "/tmp/a/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, Text(GetPathParts(c.path, c.drive, c.folder, c.name, c.extension)))
        << c.path;
  }
  EXPECT_EQ("C:\\a\\", Text(GetFolderOfPath("C:\\a\\b.txt")));
  EXPECT_EQ("b.txt", Text(GetFileNameOfPath("C:\\a\\b.txt")));
  EXPECT_EQ("", Text(GetFolderOfPath(NULL)));
}

TEST(Paths, AppendPathPartAddsOneBackslash) {
  CString path = "C:\\a";
  AppendPathPart(path, "b");
  EXPECT_EQ("C:\\a\\b", Text(path));
  CString folder = "C:\\a\\";
  AppendPathPart(folder, "b");
  EXPECT_EQ("C:\\a\\b", Text(folder));
  CString empty;
  AppendPathPart(empty, "b");
  EXPECT_EQ("b", Text(empty));
}

TEST(Paths, ArchiveMembersAndWebPages) {
  EXPECT_TRUE(IsArchiveMemberPath("C:\\Pics\\A.ZIP\\b\\c.jpg"));
  EXPECT_TRUE(IsArchiveMemberPath("C:\\p\\x.zpk\\y.bmp"));
  // The archive alone is no member: something must follow it in the path.
  EXPECT_FALSE(IsArchiveMemberPath("C:\\p\\x.zip"));
  EXPECT_FALSE(IsArchiveMemberPath(NULL));

  // A marker alone does not make a page: pic.jpg over http has one, but its picture extension
  // rules the page out.
  struct Case {
    const char* path;
    BOOL marker;
    BOOL page;
  } cases[] = {
      {"http://example.test/pic.jpg", TRUE, FALSE},
      {"http://example.test/gallery", TRUE, TRUE},
      {"C:\\pages\\clock.html", TRUE, TRUE},
      {"FTP://host/a.GIF", TRUE, FALSE},
      {"file://c:/x.htm", TRUE, TRUE},
      {"C:\\pics\\a.png", FALSE, FALSE},
      {"https://h/a.bmp", TRUE, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.marker, HasWebPageMarker(c.path)) << c.path;
    EXPECT_EQ(c.page, IsWebPagePath(c.path)) << c.path;
  }
}

TEST(Paths, DeviceNamesAndTheFormThatNamesTheFile) {
  // The device names themselves are checked through the member-name tests;
  // here the walk over the parts of a path.
  EXPECT_TRUE(HasDeviceNamePart("C:\\data\\aux.txt"));
  EXPECT_TRUE(HasDeviceNamePart("Notes/COM1"));
  EXPECT_TRUE(HasDeviceNamePart("C:\\nul\\a.txt"));
  EXPECT_FALSE(HasDeviceNamePart("C:\\data\\nullable.txt"));
  EXPECT_FALSE(HasDeviceNamePart("C:\\"));
  EXPECT_FALSE(HasDeviceNamePart(NULL));

  struct Case {
    const char* path;
    const char* verbatim;
  } cases[] = {
      {"C:\\data\\nul", "\\\\?\\C:\\data\\nul"},
      {"c:/data/aux.txt", "\\\\?\\c:\\data\\aux.txt"},
      {"\\\\server\\share\\con", "\\\\?\\UNC\\server\\share\\con"},
      {"C:\\data\\..\\nul", ""},
      {"C:\\.\\nul", ""},
      {"C:\\data\\..x\\nul", "\\\\?\\C:\\data\\..x\\nul"},
      {"data\\nul", ""},
      {"C:nul", ""},
      {"\\\\?\\C:\\nul", ""},
      {"\\\\.\\nul", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.verbatim, Text(GetVerbatimPath(c.path))) << c.path;
}

}  // namespace
