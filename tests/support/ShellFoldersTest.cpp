/*
 * Runs the shell helpers against the real shell of the current user: special folders, the recycle
 * bin, shortcuts and autostart. Files go into a scratch folder where the test can choose the
 * place, while the autostart test changes the user's own setting. The shortcut tests need COM,
 * which their fixture starts and ends around each one.
 */
#include "support/ShellFolders.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shlobj.h>

#include "support/Autostart.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string OwnPath() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  return path;
}

TEST(ShellFolders, SpecialFoldersHavePaths) {
  char path[MAX_PATH];
  ASSERT_TRUE(GetSpecialFolderPath(path, CSIDL_APPDATA));
  EXPECT_NE('\0', path[0]);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path));
  EXPECT_FALSE(GetMyDocumentsFolder().IsEmpty());
  EXPECT_FALSE(GetPicturesFolder().IsEmpty());
}

TEST(ShellFolders, RecycleFileRemovesTheFile) {
  CScratchFolder scratch;
  const std::string file = scratch.Path("old.bmp");
  CScratchFolder::WriteFile(file, "x");
  EXPECT_TRUE(RecycleFile(file.c_str()));
  EXPECT_FALSE(CScratchFolder::Exists(file));
  // An empty path must be refused, not reported as recycled.
  EXPECT_FALSE(RecycleFile(""));
}

// COM is set up per thread, so each test must release its interfaces in its body, before TearDown
// runs.
class ShellLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(NULL); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(ShellLinkTest, CreateShortcutWritesALinkWithArguments) {
  CScratchFolder scratch;
  const std::string link = scratch.Path("start.lnk");
  ASSERT_EQ(S_OK, CreateShortcut(OwnPath().c_str(), link.c_str(), "Dekorama", "-wait=yes"));

  IShellLinkA* shellLink = NULL;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   (void**)&shellLink));
  // Reads the link back through the shell itself, so the arguments are checked as stored on disk.
  // Load takes a wide path, hence the conversion.
  IPersistFile* file = NULL;
  ASSERT_EQ(S_OK, shellLink->QueryInterface(IID_IPersistFile, (void**)&file));
  wchar_t wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
  EXPECT_EQ(S_OK, file->Load(wide, STGM_READ));
  char arguments[MAX_PATH] = "";
  shellLink->GetArguments(arguments, MAX_PATH);
  EXPECT_STREQ("-wait=yes", arguments);
  file->Release();
  shellLink->Release();
}

TEST_F(ShellLinkTest, AutostartShortcutComesAndGoes) {
  // Gives a known start whether or not autostart was on, so its result is not checked.
  SetAutostart(FALSE);
  EXPECT_FALSE(IsAutostartEnabled());
  EXPECT_TRUE(SetAutostart(TRUE));
  EXPECT_TRUE(IsAutostartEnabled());
  EXPECT_TRUE(SetAutostart(FALSE));
  EXPECT_FALSE(IsAutostartEnabled());
}

}  // namespace
