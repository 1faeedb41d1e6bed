/*
 * Checks whole-file reading and writing, folder creation, path tests and DOS time stamps. Each
 * test that touches the disk works in its own CScratchFolder, and written contents are read back
 * through that class instead of the functions under test. The rule behind most write tests is that
 * a file holds either its old or its new contents, and that no temporary file stays behind.
 */
#include "support/FileOps.h"

#include <gtest/gtest.h>

#include "support/WholeFileWrite.h"

#include "tests/support/ScratchFolder.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

TEST(FileOps, WriteAndReadWholeFiles) {
  CScratchFolder folder;
  const std::string path = folder.Path("a.txt");
  EXPECT_TRUE(WriteStringToFile(path.c_str(), "line\r\nbytes\xE9"));
  EXPECT_EQ("line\r\nbytes\xE9", CScratchFolder::ReadFile(path));
  // Four letters, CR and LF, five letters and the byte 0xE9 make 12, so line ends are stored as
  // given.
  EXPECT_EQ(12, GetFileLength(path.c_str()));
  CString text;
  EXPECT_TRUE(ReadFileToString(path.c_str(), text));
  EXPECT_EQ("line\r\nbytes\xE9", Text(text));

  // Replacing an existing file, also with a shorter text.
  EXPECT_TRUE(WriteStringToFile(path.c_str(), "new"));
  EXPECT_EQ("new", CScratchFolder::ReadFile(path));
}

// Pieces reach the file only when the writer commits; a writer dropped
// before that leaves the old file and no temporary file.
TEST(FileOps, AWholeFileWriterPutsItsPiecesInPlaceOnlyOnCommit) {
  CScratchFolder folder;
  const std::string path = folder.Path("pieces.txt");
  CScratchFolder::WriteFile(path, "old");
  {
    CWholeFileWriter file;
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_TRUE(file.Write("abandoned", 9));
  }
  EXPECT_EQ("old", CScratchFolder::ReadFile(path));
  // One entry in the folder means just pieces.txt. The count has to come after the inner block,
  // where the writer's destructor has run.
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.Root()),
                             std::filesystem::directory_iterator()));
  CWholeFileWriter file;
  ASSERT_TRUE(file.Open(path.c_str()));
  EXPECT_TRUE(file.Write("one ", 4));
  // An empty piece is accepted even with a null pointer and adds nothing.
  EXPECT_TRUE(file.Write(NULL, 0));
  EXPECT_TRUE(file.Write(std::string(70000, 'x').c_str(), 70000));
  // More than 70000 bytes have been handed over by now, yet the target still shows the old text
  // until Commit.
  EXPECT_EQ("old", CScratchFolder::ReadFile(path));
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ("one " + std::string(70000, 'x'), CScratchFolder::ReadFile(path));
  // A commit ends the writer: a second commit and a later write both fail, just as on a writer
  // whose Open failed.
  EXPECT_FALSE(file.Commit());
  EXPECT_FALSE(file.Write("late", 4));
  CWholeFileWriter none;
  EXPECT_FALSE(none.Open(""));
  EXPECT_FALSE(none.Write("x", 1));
  EXPECT_FALSE(none.Commit());
}

TEST(FileOps, ReadFileToStringFailsWithoutTouchingTheOutput) {
  CScratchFolder folder;
  CString text = "kept";
  EXPECT_FALSE(ReadFileToString(folder.Path("missing").c_str(), text));
  EXPECT_FALSE(ReadFileToString("", text));
  EXPECT_FALSE(ReadFileToString(NULL, text));
  const std::string empty = folder.Path("empty");
  CScratchFolder::WriteFile(empty, "");
  // An empty file counts as a failed read, so the text keeps its earlier value here as well.
  EXPECT_FALSE(ReadFileToString(empty.c_str(), text));
  EXPECT_EQ("kept", Text(text));
  // A missing file gives length 0 and not an error value.
  EXPECT_EQ(0, GetFileLength(folder.Path("missing").c_str()));
}

TEST(FileOps, ReadFileToStringEndsAtAZeroByte) {
  CScratchFolder folder;
  const std::string path = folder.Path("z.bin");
  // The explicit length keeps the bytes after the zero, which a plain literal would lose.
  CScratchFolder::WriteFile(path, std::string("ab\0cd", 5));
  CString text;
  EXPECT_TRUE(ReadFileToString(path.c_str(), text));
  EXPECT_EQ("ab", Text(text));
}

#ifndef _WIN32
// A write that fails half-way (here: the process may not grow a file beyond
// 100 bytes, as on a full disk) leaves the earlier file as it was and no
// temporary file behind.
TEST(FileOps, WriteThatFailsHalfWayKeepsTheOldFile) {
  CScratchFolder folder;
  const std::string path = folder.Path("settings.conf");
  CScratchFolder::WriteFile(path, "old settings");
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit returns an
  // error instead.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 100;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  const BOOL written = WriteStringToFile(path.c_str(), std::string(5000, 'x').c_str());
  // Limit and handler are restored before the checks, so that nothing after the write runs under
  // them.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ("old settings", CScratchFolder::ReadFile(path));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(1, entries);
}
#endif

TEST(FileOps, WriteCreatesOnlyTheLastFolder) {
  CScratchFolder folder;
  const char sep = CScratchFolder::kSeparator;
  const std::string one = folder.Path("new") + sep + "f.txt";
  EXPECT_TRUE(WriteStringToFile(one.c_str(), "x"));
  EXPECT_EQ("x", CScratchFolder::ReadFile(one));
  // Both p and q are missing here, and only the last folder of a path is created, so the call
  // fails.
  const std::string two = folder.Path("p") + sep + "q" + sep + "f.txt";
  EXPECT_FALSE(EnsureFolderOfPath(two.c_str()));
  EXPECT_FALSE(WriteStringToFile(two.c_str(), "x"));
  // A name without a folder part needs no folder and succeeds.
  EXPECT_TRUE(EnsureFolderOfPath("bare-name.txt"));
}

// A real folder named like an archive is a folder: files and folders are
// made below it, and a folder that cannot be made is reported.
TEST(FileOps, FoldersNamedLikeArchivesAreFolders) {
  CScratchFolder folder;
  const std::string sep(1, CScratchFolder::kSeparator);
  for (const char* name : {"pics.zip", "old.ZPK"}) {
    const std::string archive = folder.Path(name);
    const std::string first = archive + sep + "f.txt";
    EXPECT_TRUE(WriteStringToFile(first.c_str(), "x")) << name;
    EXPECT_EQ("x", CScratchFolder::ReadFile(first)) << name;
    const std::string deeper = archive + sep + "sub" + sep + "g.txt";
    // The write above has already created the archive-named folder, so only sub is missing. Below,
    // a and b are both missing, which is one level too many.
    EXPECT_TRUE(EnsureFolderOfPath(deeper.c_str())) << name;
    EXPECT_TRUE(WriteStringToFile(deeper.c_str(), "y")) << name;
    EXPECT_EQ("y", CScratchFolder::ReadFile(deeper)) << name;
    const std::string tooDeep = archive + sep + "a" + sep + "b" + sep + "h.txt";
    EXPECT_FALSE(EnsureFolderOfPath(tooDeep.c_str())) << name;
    EXPECT_FALSE(WriteStringToFile(tooDeep.c_str(), "z")) << name;
  }
}

TEST(FileOps, CheckPathExists) {
  CScratchFolder folder;
  const std::string file = folder.Path("f.txt");
  CScratchFolder::WriteFile(file, "x");
  EXPECT_TRUE(CheckPathExists(file.c_str()));
  EXPECT_TRUE(CheckPathExists(folder.Root().c_str()));
  EXPECT_TRUE(CheckPathExists((folder.Root() + "\\\\").c_str()));  // trailing backslashes
  EXPECT_FALSE(CheckPathExists(folder.Path("none").c_str()));
  EXPECT_FALSE(CheckPathExists(""));
  EXPECT_FALSE(CheckPathExists(NULL));
  // Nothing creates this file: a path that leads through a .zip name is reported as existing.
  EXPECT_TRUE(CheckPathExists("C:\\Pics\\a.zip\\b\\c.jpg"));
}

TEST(FileOps, GetDosDateTimeOfALocalTime) {
  struct tm local = {};
  local.tm_year = 105;
  local.tm_mon = 2;
  local.tm_mday = 7;
  local.tm_hour = 14;
  local.tm_min = 5;
  local.tm_sec = 10;
  // Lets mktime work out whether daylight saving time applies; a fixed value could shift the hour.
  local.tm_isdst = -1;
  const DWORD stamp = GetDosDateTime(mktime(&local));
  // The high word is the date: (2005 - 1980) * 512 + 3 * 32 + 7 = 12903. The low word is the time,
  // with seconds halved: 14 * 2048 + 5 * 32 + 10 / 2 = 28837.
  EXPECT_EQ(12903u, stamp >> 16);
  EXPECT_EQ(28837u, stamp & 0xFFFF);
}

}  // namespace
