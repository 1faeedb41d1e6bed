/*
 * Checks the clean-up of temporary files that interrupted saves leave behind. The first test fixes
 * which names count as such temporaries, the second runs the clean-up over a prepared folder, and
 * the third, outside Windows, kills real saves and then cleans up. All work in a scratch folder
 * and compare what is left on disk. The process number inside a name decides much of the outcome,
 * so the helpers supply the test's own number and that of another running process.
 */
#include "support/StaleTemporaries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/WholeFileWrite.h"
#include "tests/support/ScratchFolder.h"

#ifdef _WIN32
#include <tlhelp32.h>
#else
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The files of a folder and its subfolders, by path below it.
std::vector<std::string> FilesBelow(const std::string& root) {
  std::vector<std::string> names;
  // Cuts off the root and one separator, so root must be given without a separator at its end.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file()) names.push_back(entry.path().string().substr(root.size() + 1));
  // The order of a directory walk is unspecified; sorted lists can be compared.
  std::sort(names.begin(), names.end());
  return names;
}

bool AnyTemporaryBelow(const std::string& root) {
  for (const std::string& name : FilesBelow(root))
    if (name.find("~dk") != std::string::npos) return true;
  return false;
}

// Another process that runs while the test does.
unsigned long RunningProcessNumber() {
#ifdef _WIN32
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry;
  // Process32First fails unless the size is filled in beforehand.
  entry.dwSize = sizeof(entry);
  unsigned long found = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && !found;
       more = Process32Next(snapshot, &entry)) {
    // Number 0 is the system's idle entry, and the test's own number is a separate case of the
    // clean-up. The loop ends at the first number that is neither.
    if (entry.th32ProcessID != 0 && entry.th32ProcessID != GetCurrentProcessId())
      found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
#else
  // If the parent has ended, this is the number of the process that adopted the test, which runs
  // as well.
  return (unsigned long)getppid();
#endif
}

unsigned long ThisProcessNumber() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return (unsigned long)getpid();
#endif
}

std::string Hex(unsigned long value) {
  char text[16];
  snprintf(text, sizeof(text), "%lx", value);
  return text;
}

// A name is "~dk", the process number in hex, "_", a second hex number, optionally "=" with a
// target name, and ".tmp". Letter case does not matter. The target starts after the first "=", so
// "~dk1f_3=a=b.tmp" gives process 0x1f and target "a=b". An "=" with nothing after it is refused,
// and so is a process number of nine digits.
TEST(StaleTemporaries, NamesOfTheWholeFileWriter) {
  struct Case {
    const char* name;
    bool matches;
    unsigned long process;
    const char* target;
  } cases[] = {
      {"~dk1f_3.tmp", true, 0x1f, ""},
      {"~dkABC_ff.TMP", true, 0xabc, ""},
      {"~dk1f_3=shell_Dekorama.conf.tmp", true, 0x1f, "shell_Dekorama.conf"},
      {"~dk1f_3=a=b.tmp", true, 0x1f, "a=b"},
      {"~dk1f_3=.tmp", false, 0, ""},
      {"~dk1f.tmp", false, 0, ""},
      {"~dk_3.tmp", false, 0, ""},
      {"~dk1f_3x.tmp", false, 0, ""},
      {"~dk1f_3.txt", false, 0, ""},
      {"~dk123456789_1.tmp", false, 0, ""},
      {"dk1f_3.tmp", false, 0, ""},
      {"~dkzz_3.tmp", false, 0, ""},
  };
  for (const Case& c : cases) {
    // Neither 7 nor "x" is expected in any case, so a match that leaves a result unset is noticed;
    // a name without a target must empty the string.
    unsigned long process = 7;
    CString target("x");
    EXPECT_EQ(c.matches, ParseWholeFileTemporaryName(c.name, &process, &target) != FALSE) << c.name;
    if (!c.matches) continue;
    EXPECT_EQ(c.process, process) << c.name;
    EXPECT_EQ(std::string(c.target), std::string((const char*)target)) << c.name;
  }

  // The writer's own temporaries are named so, and none is left after a
  // save.
  CScratchFolder folder;
  CString temporary;
  FILE* file = CreateTemporaryBeside(folder.Path("a.txt").c_str(), temporary);
  ASSERT_NE(nullptr, file);
  fclose(file);
  unsigned long process = 0;
  CString target;
  // The parser takes a bare file name, so the folder is cut off first.
  EXPECT_TRUE(ParseWholeFileTemporaryName(GetFileNameOfPath(temporary), &process, &target));
  EXPECT_EQ(ThisProcessNumber(), process);
  // Removed by hand, so that the listing below shows only what the save itself leaves.
  remove(temporary);
  EXPECT_TRUE(WriteStringToFile(folder.Path("a.txt").c_str(), "saved"));
  EXPECT_EQ(std::vector<std::string>{"a.txt"}, FilesBelow(folder.Root()));
}

// Four are removed: _1 and _2 of a dead process, _4 because its target exists, and _5 because its
// number is now the test's own. _3 becomes lost.conf, and _6 stays because its process is running.
// Names that don't fit the pattern are left alone and not counted.
TEST(StaleTemporaries, StaleOnesGoCompleteOnesComeBackBusyOnesStay) {
  CScratchFolder folder;
  const std::string sub = folder.Path("Notes");
  std::filesystem::create_directories(sub);
  // 268435440 in decimal, far above usual process numbers; the test relies on no process having
  // it.
  const std::string dead = "ffffff0";
  const std::string running = Hex(RunningProcessNumber());
  const std::string self = Hex(ThisProcessNumber());
  const char sep = CScratchFolder::kSeparator;
  struct File {
    std::string name, bytes;
  } files[] = {
      {"~dk" + dead + "_1.tmp", "half writ"},
      {"Notes" + std::string(1, sep) + "~dk" + dead + "_2.tmp", "half"},
      {"~dk" + dead + "_3=lost.conf.tmp", "complete, target missing"},
      {"~dk" + dead + "_4=kept.conf.tmp", "complete, target there"},
      {"kept.conf", "the target"},
      {"~dk" + self + "_5.tmp", "an earlier process with this number"},
      {"~dk" + running + "_6.tmp", "another instance is saving"},
      {"~dkfoo.tmp", "not the writer's"},
      {"~dk1_2.txt", "not the writer's"},
      {"notes.tmp", "not the writer's"},
  };
  for (const File& file : files) CScratchFolder::WriteFile(folder.Path(file.name), file.bytes);

  // The clean-up is given the root with a separator at its end, unlike FilesBelow.
  std::string root = folder.Root() + sep;
  const CTemporaryCleanup done = CleanStaleTemporaries(root.c_str());
  EXPECT_EQ(4, done.removed);
  EXPECT_EQ(1, done.recovered);
  EXPECT_EQ(1, done.kept);
  std::vector<std::string> expected = {"kept.conf", "lost.conf", "~dk" + running + "_6.tmp",
                                       "~dkfoo.tmp", "~dk1_2.txt", "notes.tmp"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, FilesBelow(folder.Root()));
  EXPECT_EQ("complete, target missing", CScratchFolder::ReadFile(folder.Path("lost.conf")));
  EXPECT_EQ("the target", CScratchFolder::ReadFile(folder.Path("kept.conf")));
  // An empty root removes nothing.
  EXPECT_EQ(0, CleanStaleTemporaries("").removed);
}

#ifndef _WIN32
// A save loop killed at random moments: after every kill the file is one
// of the versions written, whole, and a start after it leaves no
// temporary behind.
std::string Version(int number) {
  // Every theme line carries the number, so a mixture of two versions equals neither. The size of
  // at least 300000 bytes makes a save long enough for a kill to land inside it.
  std::string text = "<d-korama>\n";
  while (text.size() < 300000) text += "<theme" + std::to_string(number) + "/>\n";
  return text + "</d-korama>\n";
}

// Takes the number after the first "<theme", builds that version anew and compares all of it. An
// empty file has no number and fails; one cut short fails the comparison.
bool IsWholeVersion(const std::string& bytes) {
  const size_t at = bytes.find("<theme");
  if (at == std::string::npos) return false;
  return bytes == Version(atoi(bytes.c_str() + at + 6));
}

TEST(StaleTemporaries, KilledSavesLeaveWholeFilesAndTheCleanUpTheRest) {
  CScratchFolder folder;
  const std::string path = folder.Path("shell_dkorama.xml");
  ASSERT_TRUE(WriteStringToFile(path.c_str(), Version(0).c_str()));
  // Made before the loop, so that the saves take the child's time.
  std::vector<std::string> versions;
  for (int number = 1; number <= 4; ++number) versions.push_back(Version(number));
  // The fixed seed repeats the same delays on each run, though where a kill lands still depends on
  // the machine.
  std::mt19937 random(51);
  int leftBehind = 0;
  for (int kill = 0; kill < 50; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot run on into the rest of the test; only the
      // kill ends it.
      for (size_t number = 0;; ++number)
        WriteStringToFile(path.c_str(), versions[number % versions.size()].c_str());
    }
    // Between 2 and just under 22 ms.
    usleep((useconds_t)(2000 + random() % 20000));
    ::kill(child, SIGKILL);
    // Until it is waited for, a killed child still holds its process number and would look alive
    // to a check by number.
    waitpid(child, NULL, 0);
    ASSERT_TRUE(IsWholeVersion(CScratchFolder::ReadFile(path))) << "after kill " << kill;
    // The clean-up isn't called inside the loop, so one leftover can be counted after several
    // kills.
    if (AnyTemporaryBelow(folder.Root())) ++leftBehind;
  }
  const std::string root = folder.Root() + "/";
  CleanStaleTemporaries(root.c_str());
  EXPECT_FALSE(AnyTemporaryBelow(folder.Root()));
  EXPECT_TRUE(IsWholeVersion(CScratchFolder::ReadFile(path)));
  // Most kills land inside a save: the clean-up had work to do.
  EXPECT_GT(leftBehind, 0);
}
#endif

}  // namespace
