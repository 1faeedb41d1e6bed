/*
 * Exercises the splitting of a typed command line into program and arguments, the lookup of the
 * program on disk, the choice between a direct start and cmd.exe, and the options of the process's
 * own command line. The fixture lays out a fake GUI program and a batch file, and its tests
 * receive their results in the shared program and arguments members. Console detection is checked
 * on small PE images written to disk. Two tests start child processes that run system_probe.exe
 * from the test program folder, so it must exist there.
 */
#include "support/CommandLine.h"

#include <gtest/gtest.h>

#include "tests/support/ProbeProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

// A NULL module means the running executable, so this is the path of the test program itself,
// which serves below as a real console program.
std::string OwnPath() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  return path;
}

// A file with a PE header naming the given subsystem.
std::string FakeExecutable(int subsystem) {
  // A 64-byte DOS header is followed by 248 bytes, the size of the 32-bit NT headers. Byte 60
  // holds the offset of the PE signature, 64 here. The subsystem field lies 92 bytes after that: 4
  // for the signature, 20 for the file header and 68 into the optional header.
  std::string bytes(64 + 248, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[60] = 64;
  bytes.replace(64, 4, std::string("PE\0\0", 4));
  bytes[64 + 92] = (char)subsystem;
  return bytes;
}

class SplitCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blank in the folder name makes the quotes around the program path matter.
    CreateDirectoryA(scratch.Path("My App").c_str(), NULL);
    app = scratch.Path("My App\\app.exe");
    CScratchFolder::WriteFile(app, FakeExecutable(IMAGE_SUBSYSTEM_WINDOWS_GUI));
    batch = scratch.Path("run.bat");
    CScratchFolder::WriteFile(batch, "@echo off\r\n");
  }
  CScratchFolder scratch;
  std::string app;
  std::string batch;
  CString program;
  CString arguments;
};

TEST_F(SplitCommandLineTest, QuotedProgramAndItsArguments) {
  // The blanks before the quote, between program and arguments and at the end are dropped; the one
  // inside "-a -b" stays.
  EXPECT_TRUE(SplitCommandLine(("  \"" + app + "\"   -a -b  ").c_str(), program, arguments, FALSE));
  EXPECT_EQ(app, Text(program));
  EXPECT_EQ("-a -b", Text(arguments));
}

TEST_F(SplitCommandLineTest, UnresolvedProgramKeepsTheWholeLineUnlessAsked) {
  const char* line = "C:\\nowhere\\x.exe -a";
  // With FALSE an unresolved line stays whole in program and arguments is emptied. With TRUE it is
  // split at the blank all the same, but the result is still FALSE.
  EXPECT_FALSE(SplitCommandLine(line, program, arguments, FALSE));
  EXPECT_EQ(line, Text(program));
  EXPECT_EQ("", Text(arguments));
  EXPECT_FALSE(SplitCommandLine(line, program, arguments, TRUE));
  EXPECT_EQ("C:\\nowhere\\x.exe", Text(program));
  EXPECT_EQ("-a", Text(arguments));
  EXPECT_FALSE(SplitCommandLine("notepad", program, arguments, FALSE));
  EXPECT_EQ("notepad", Text(program));
}

TEST_F(SplitCommandLineTest, ConsoleProgramsAndBatchFilesGoToTheInterpreter) {
  const std::string self = OwnPath();
  EXPECT_TRUE(SplitCommandLine(("\"" + self + "\" -x").c_str(), program, arguments, FALSE));
  EXPECT_EQ("cmd.exe", Text(program));
  // cmd.exe strips the first and the last quote of what follows /K. The outer pair is there to be
  // stripped, so that the quotes around the path survive.
  EXPECT_EQ("/T:0A /K \"\"" + self + "\" -x\"", Text(arguments));

  EXPECT_TRUE(SplitCommandLine((batch + " a b").c_str(), program, arguments, FALSE));
  EXPECT_EQ("cmd.exe", Text(program));
  EXPECT_EQ("/T:0A /K \"\"" + batch + "\" a b\"", Text(arguments));

  // Only the program part decides: the console step sees the resolved path.
  CString part;
  EXPECT_TRUE(SplitCommandProgram(("\"" + self + "\" -x").c_str(), part, arguments, FALSE));
  EXPECT_EQ(self, Text(part));
}

TEST_F(SplitCommandLineTest, ResolveCommandExpandsVariablesAndTriesExtensions) {
  // The variable belongs to the whole test process, so it is removed again at the end. The checks
  // in between are EXPECTs, which let the test run on to that removal.
  SetEnvironmentVariableA("DK_TEST_APPS", scratch.Path("My App").c_str());
  CString command = "%DK_TEST_APPS%\\app";
  EXPECT_TRUE(ResolveCommand(command));
  EXPECT_EQ(app, Text(command));

  CString missing = "%DK_TEST_APPS%\\nothing";
  EXPECT_FALSE(ResolveCommand(missing));
  SetEnvironmentVariableA("DK_TEST_APPS", NULL);
}

TEST(FindFileOnPath, SearchesThePathFolders) {
  CString file = "notepad.exe";
  ASSERT_TRUE(FindFileOnPath(file));
  CString lower = file;
  lower.MakeLower();
  EXPECT_NE(-1, lower.Find("\\notepad.exe"));
  EXPECT_EQ(file.Find("\\"), 2);  // a full path, "X:\..."

  CString none = "dk-no-such-program.exe";
  EXPECT_FALSE(FindFileOnPath(none));
  // A failed search leaves the name as it was passed in.
  EXPECT_EQ("dk-no-such-program.exe", Text(none));
}

TEST(IsConsoleProgram, ReadsTheSubsystemOfThePeHeader) {
  CScratchFolder scratch;
  const std::string gui = scratch.Path("gui.exe");
  const std::string console = scratch.Path("console.exe");
  const std::string shortFile = scratch.Path("short.exe");
  CScratchFolder::WriteFile(gui, FakeExecutable(IMAGE_SUBSYSTEM_WINDOWS_GUI));
  CScratchFolder::WriteFile(console, FakeExecutable(IMAGE_SUBSYSTEM_WINDOWS_CUI));
  // The file ends after the two signature bytes, before the header offset at byte 60 could be
  // read.
  CScratchFolder::WriteFile(shortFile, "MZ");
  EXPECT_FALSE(IsConsoleProgram(gui.c_str()));
  EXPECT_TRUE(IsConsoleProgram(console.c_str()));
  EXPECT_FALSE(IsConsoleProgram(shortFile.c_str()));
  EXPECT_FALSE(IsConsoleProgram(scratch.Path("missing.exe").c_str()));
  EXPECT_TRUE(IsConsoleProgram(OwnPath().c_str()));
  // This file does not exist, so the answer comes from the extension, whose case does not matter.
  EXPECT_TRUE(IsConsoleProgram("C:\\missing\\job.CMD"));
  EXPECT_TRUE(IsBatchFile("C:\\x\\A.BAT"));
  EXPECT_FALSE(IsBatchFile("C:\\x\\a.exe"));
}

TEST(CommandLineText, IsTheProcessCommandLine) {
  EXPECT_EQ(std::string(GetCommandLineA()), Text(GetCommandLineText()));
  CString value = "stale";
  EXPECT_FALSE(GetCommandLineOption("dk-absent-option", value, TRUE));
  EXPECT_EQ("", Text(value));
}

TEST(IsConsoleProgram, TrustsTheHeaderOffsetOnlyAfterBothSignatures) {
  CScratchFolder scratch;
  // Each image starts as a valid console program, which would give TRUE; the FALSE expected below
  // is therefore due to the one byte changed in it.
  std::string noDos = FakeExecutable(IMAGE_SUBSYSTEM_WINDOWS_CUI);
  noDos[0] = 'X';
  std::string noPe = FakeExecutable(IMAGE_SUBSYSTEM_WINDOWS_CUI);
  noPe[64 + 1] = 'X';
  std::string farOffset = FakeExecutable(IMAGE_SUBSYSTEM_WINDOWS_CUI);
  // Byte 62 is the third byte of the little-endian offset, so 0x10 adds 0x100000: the offset
  // becomes 1048640 in a file of 312 bytes.
  farOffset[60 + 2] = 0x10;  // the header would lie beyond the end of the file
  std::string negative = FakeExecutable(IMAGE_SUBSYSTEM_WINDOWS_CUI);
  // Setting the top byte turns the offset into 0xFF000040, which is -16777152 as a signed 32-bit
  // number.
  negative[60 + 3] = (char)0xff;
  const struct {
    const char* name;
    const std::string* bytes;
  } cases[] = {{"nodos.exe", &noDos}, {"nope.exe", &noPe}, {"far.exe", &farOffset},
               {"negative.exe", &negative}};
  for (const auto& c : cases) {
    const std::string path = scratch.Path(c.name);
    CScratchFolder::WriteFile(path, *c.bytes);
    EXPECT_FALSE(IsConsoleProgram(path.c_str())) << c.name;
  }
}

// The wrapped command runs the console program with its arguments exactly
// as typed, and metacharacters in them chain no other command. The check
// runs the interpreter with /C instead of /K, so that it ends by itself.
TEST(SplitCommandLine, InterpreterRunsTheProgramAndNothingElse) {
  CScratchFolder scratch;
  const std::string probe = TestProgramFolder() + "system_probe.exe";
  const std::string echoed = scratch.Path("echoed.txt");
  const std::string chained = scratch.Path("chained.txt");
  // If the interpreter acted on the '&' and '>' in this text, the last part would create the file
  // named by chained.
  const std::string typed = "echo-args a&b \"q r\" 50% ^x (y) | sort & echo chained> \"" +
                            chained + "\"";
  CString program;
  CString arguments;
  ASSERT_TRUE(SplitCommandLine(("\"" + probe + "\" " + typed).c_str(), program, arguments, FALSE));
  ASSERT_EQ("cmd.exe", Text(program));
  std::string interpreter = Text(arguments);
  ASSERT_EQ(0u, interpreter.find("/T:0A /K "));
  // "/T:0A " takes six characters, so the two at index 6 are "/K".
  interpreter.replace(6, 2, "/C");

  // The child process inherits this variable, which names the file read back below. It is removed
  // before the checks, so a failing one cannot leave it set.
  SetEnvironmentVariableA("DK_PROBE_OUT", echoed.c_str());
  const int code = RunProcess(NULL, "cmd.exe " + interpreter);
  SetEnvironmentVariableA("DK_PROBE_OUT", NULL);
  EXPECT_EQ(0, code);
  const std::string line = CScratchFolder::ReadFile(echoed);
  const size_t start = line.find("echo-args");
  // This must stop the test on failure, because substr throws when start is npos.
  ASSERT_NE(std::string::npos, start) << line;
  EXPECT_EQ(typed, line.substr(start));
  EXPECT_FALSE(CScratchFolder::Exists(chained));
}

// The options of a process's own command line, read in a process started
// with them; a value "@file" is read from that file (in the program folder
// when the name holds no backslash).
TEST(GetCommandLineOption, ReadsTheProcessCommandLine) {
  CScratchFolder scratch;
  const std::string folder = TestProgramFolder();
  // This file sits beside the program to test a name without a backslash; the other one is reached
  // by its full path.
  const std::string local = folder + "dk_option_value.txt";
  const std::string elsewhere = scratch.Path("value.txt");
  CScratchFolder::WriteFile(local, "D:\\x");
  CScratchFolder::WriteFile(elsewhere, "from \"elsewhere\"");
  // The result is what the probe writes: 1 or 0 for found, a line feed, then the value. An option
  // whose value file is missing still counts as found, with an empty value.
  const struct {
    const char* name;
    std::string options;
    std::string result;
  } cases[] = {
      {"wait", "-wait=yes -x", "1\nyes"},
      {"WAIT", "/wait=yes", "1\nyes"},
      {"ul", "-ul=@dk_option_value.txt", "1\nD:\\x"},
      {"ul", "-ul=\"@" + elsewhere + "\"", "1\nfrom \"elsewhere\""},
      {"ul", "-ul=@dk_no_such_value.txt", "1\n"},
      {"ul", "-ul", "1\n"},
      {"restore", "-ul=x", "0\n"},
  };
  const std::string probe = folder + "system_probe.exe";
  const std::string out = scratch.Path("option.txt");
  for (const auto& c : cases) {
    // Without this, a probe that wrote nothing could pass on the output of the case before.
    DeleteFileA(out.c_str());
    const std::string line =
        "\"" + probe + "\" option " + c.name + " " + c.options + " \"" + out + "\"";
    EXPECT_EQ(0, RunProcess(probe.c_str(), line)) << c.options;
    EXPECT_EQ(c.result, CScratchFolder::ReadFile(out)) << c.options;
  }
  // The file lies outside the scratch folder, so it is deleted by name.
  DeleteFileA(local.c_str());
}

TEST_F(SplitCommandLineTest, ProgramPartCases) {
  // Drops the four characters of ".exe", so the lookup has to add the extension itself.
  const std::string appNoExtension = app.substr(0, app.size() - 4);
  const struct {
    std::string line;
    BOOL resolved;
    std::string program;
    std::string arguments;
  } cases[] = {
      {"\"" + app + "\"", TRUE, app, ""},
      {"  \"" + appNoExtension + "\"  -a  ", TRUE, app, "-a"},
      {"\"" + app, FALSE, "\"" + app, ""},
      {"", FALSE, "", ""},
      {"   ", FALSE, "", ""},
      {"\"\" x", FALSE, "\"\" x", ""},
  };
  for (const auto& c : cases) {
    // program and arguments carry over from case to case, so an empty expectation also shows that
    // the earlier result was cleared: "-a" from the second case must be gone in the third.
    EXPECT_EQ(c.resolved, SplitCommandProgram(c.line.c_str(), program, arguments, FALSE)) << c.line;
    EXPECT_EQ(c.program, Text(program)) << c.line;
    EXPECT_EQ(c.arguments, Text(arguments)) << c.line;
  }
  // A bare name is looked for along PATH.
  EXPECT_TRUE(SplitCommandProgram("notepad  -x ", program, arguments, FALSE));
  CString lower = program;
  lower.MakeLower();
  EXPECT_NE(-1, lower.Find("\\notepad.exe"));
  EXPECT_EQ("-x", Text(arguments));
}

}  // namespace
