// The test programs' own temporary folder: a test that counts what lands in
// the temporary folder must not see the files of the tests beside it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

std::string TempPath() {
  char folder[MAX_PATH + 1] = {0};
  GetTempPathA(MAX_PATH, folder);
  return folder;
}

}  // namespace

TEST(TestTemporaryFolder, IsThisProcesssOwn) {
  const std::string folder = TempPath();
  const std::string mark = "\\dk_test_" + std::to_string(GetCurrentProcessId()) + "_";
  ASSERT_NE(std::string::npos, folder.find(mark)) << folder;
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()));
  // A child started from here shares it: its temporaries stay in sight.
  char inherited[MAX_PATH + 1] = {0};
  GetEnvironmentVariableA("TEMP", inherited, MAX_PATH);
  EXPECT_EQ(folder, std::string(inherited));
}
