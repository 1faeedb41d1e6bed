/*
 * Checks where user data is kept: the folder chosen by the -ul option, the folder used without it,
 * and how file names are resolved against it. The option tests start userdata_probe.exe once per
 * case, pass it a command line and compare the lines it wrote to a scratch file. The UserData
 * tests call the functions in the test program itself, so they depend on its own name and on its
 * being started without -ul.
 */
#include "support/UserData.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include "support/CommandLine.h"
#include "support/Paths.h"
#include "support/ShellFolders.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

// The result ends with a backslash, so callers append file names directly. The probe program has
// to lie in this folder.
std::string ModuleFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  return Text(GetFolderOfPath(path));
}

struct ProbeResult {
  // Stays false unless the probe started, ended with code 0 and wrote its lines, so tests assert
  // it before they look at the other fields.
  bool ran = false;
  std::string folder;
  std::string name;
  std::string isFolder;
};

// Runs the probe program with the given options and reads what it wrote.
ProbeResult RunProbe(const CScratchFolder& scratch, const std::string& options) {
  ProbeResult result;
  const std::string probe = ModuleFolder() + "userdata_probe.exe";
  const std::string out = scratch.Path("probe-out.txt");
  // The output path must come last, because the probe takes its last argument as the file to
  // write. The quotes keep paths with blanks in one piece.
  std::string line = "\"" + probe + "\" " + options + " \"" + out + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(probe.c_str(), &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                      &process)) {
    return result;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = 1;
  // If the wait timed out, the code is STILL_ACTIVE (259), which is not 0, and the run counts as
  // failed.
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const std::string text = CScratchFolder::ReadFile(out);
  // Removed so that a later run in the same scratch folder cannot read the output of this one.
  DeleteFileA(out.c_str());
  const size_t first = text.find('\n');
  // One check of second covers both searches: if there is no line end at all, first + 1 wraps
  // round to 0 and this search fails as well.
  const size_t second = text.find('\n', first + 1);
  if (code != 0 || second == std::string::npos) return result;
  result.ran = true;
  result.folder = text.substr(0, first);
  result.name = text.substr(first + 1, second - first - 1);
  result.isFolder = text.substr(second + 1, 1);
  return result;
}

TEST(UserDataFolder, OptionUlNamesTheFolder) {
  CScratchFolder scratch;
  const ProbeResult plain = RunProbe(scratch, "-ul=" + scratch.Path("data"));
  ASSERT_TRUE(plain.ran);
  EXPECT_EQ(scratch.Path("data") + "\\", plain.folder);
  EXPECT_EQ("1", plain.isFolder);  // created

  // Covers the other spelling: a slash, capitals and a quoted value with a blank. The -x after it
  // must not become part of the folder name.
  const ProbeResult quoted = RunProbe(scratch, "/UL=\"" + scratch.Path("My Data") + "\" -x");
  ASSERT_TRUE(quoted.ran);
  EXPECT_EQ(scratch.Path("My Data") + "\\", quoted.folder);
  EXPECT_EQ("1", quoted.isFolder);

  // Every missing level is made, not the last one alone.
  const ProbeResult deep = RunProbe(scratch, "-ul=" + scratch.Path("a\\b\\data"));
  ASSERT_TRUE(deep.ran);
  EXPECT_EQ(scratch.Path("a\\b\\data") + "\\", deep.folder);
  EXPECT_EQ("1", deep.isFolder);
}

TEST(UserDataFolder, EmptyUlMeansUserDataInTheProgramFolder) {
  CScratchFolder scratch;
  const std::string expected = ModuleFolder() + "UserData\\";
  // All three count as an option without a value. In the last one the text follows after a blank
  // instead of an equals sign, so it is not taken as the folder.
  for (const char* options : {"-ul=", "-ul", "#ul \"ignored\""}) {
    const ProbeResult result = RunProbe(scratch, options);
    ASSERT_TRUE(result.ran) << options;
    EXPECT_EQ(expected, result.folder) << options;
    EXPECT_EQ("1", result.isFolder) << options;
  }
  // RemoveDirectoryA removes only an empty folder, so a UserData folder with files in it stays.
  RemoveDirectoryA(expected.c_str());
}

TEST(UserDataFolder, UlValueMayComeFromAFileInTheProgramFolder) {
  CScratchFolder scratch;
  // The option names the file without a path, so it has to lie in the program folder and not in
  // the scratch folder.
  const std::string file = ModuleFolder() + "dk_probe_ul.txt";
  CScratchFolder::WriteFile(file, scratch.Path("from file"));
  const ProbeResult result = RunProbe(scratch, "-ul=@dk_probe_ul.txt");
  // Deleted before the assertion, which would leave the test at once and the file behind.
  DeleteFileA(file.c_str());
  ASSERT_TRUE(result.ran);
  EXPECT_EQ(scratch.Path("from file") + "\\", result.folder);
}

TEST(UserDataFolder, WithoutUlTheFolderIsNamedLikeTheProgramInAppData) {
  CScratchFolder scratch;
  const ProbeResult result = RunProbe(scratch, "-x");
  ASSERT_TRUE(result.ran);
  char appData[MAX_PATH];
  ASSERT_TRUE(GetSpecialFolderPath(appData, CSIDL_APPDATA));
  EXPECT_EQ("userdata_probe", result.name);
  EXPECT_EQ(std::string(appData) + "\\userdata_probe\\", result.folder);
  EXPECT_EQ("1", result.isFolder);
  RemoveDirectoryA(result.folder.c_str());
}

TEST(UserData, ProgramFolderAndName) {
  EXPECT_EQ(ModuleFolder(), std::string(GetProgramFolder()));
  // Holds only while the test program is built as support_tests.exe.
  EXPECT_EQ("support_tests", std::string(GetProgramName()));
  char appData[MAX_PATH];
  GetSpecialFolderPath(appData, CSIDL_APPDATA);
  EXPECT_EQ(std::string(appData) + "\\support_tests\\", Text(GetAppDataFolder()));
  EXPECT_EQ(Text(GetAppDataFolder()), Text(GetUserDataFolder()));
}

TEST(UserData, ResolveUserDataPath) {
  const std::string data = Text(GetUserDataFolder());
  const std::string program = GetProgramFolder();
  // Full paths with a drive or a server stay as they are, and so does the short "ab". Other
  // relative names go under the user-data folder. A name with a single leading backslash goes
  // under UserData in the program folder and keeps that backslash, hence the doubled one in the
  // result.
  struct Case {
    const char* name;
    std::string resolved;
  } cases[] = {
      {"ab", "ab"},
      {"C:\\x\\y.conf", "C:\\x\\y.conf"},
      {"dkorama.xml", data + "dkorama.xml"},
      {"Notes\\n1.xml", data + "Notes\\n1.xml"},
      {"\\\\server\\share\\a.conf", "\\\\server\\share\\a.conf"},
      {"\\sub\\a.conf", program + "UserData\\\\sub\\a.conf"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.resolved, Text(ResolveUserDataPath(c.name))) << c.name;
}

TEST(UserData, OpenUserDataFileResolvesAndOpens) {
  CScratchFolder scratch;
  const std::string path = scratch.Path("lang_l0.lng");
  CString resolved;
  // Mode "ab" creates the missing file and writes the line feed unchanged, so the text can be
  // compared exactly.
  FILE* file = OpenUserDataFile(path.c_str(), "ab", &resolved);
  ASSERT_NE(nullptr, file);
  fputs("\nKey=Text", file);
  fclose(file);
  EXPECT_EQ(path, Text(resolved));
  EXPECT_EQ("\nKey=Text", CScratchFolder::ReadFile(path));
  // The folders are missing, so opening fails. NULL shows that the resolved path is optional.
  EXPECT_EQ(nullptr, OpenUserDataFile(scratch.Path("no\\such\\file").c_str(), "rb", NULL));
}

}  // namespace
