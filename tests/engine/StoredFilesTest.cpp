// The files the program writes are the same bytes whichever Windows build
// writes them: the configuration file, the themes file, a bitmap and a zip
// archive, each made from fixed contents and compared with the expected
// bytes under tests/data/stored-files. Nothing in them may depend on the
// size of a pointer or of a long.
//
// When a format changes on purpose, DK_WRITE_EXPECTED=<folder> writes the
// new expected files into that folder instead of comparing.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdlib.h>

#include <string>

#include "engine/AppSettings.h"
#include "engine/ThemesFile.h"
#include "support/BitmapFile.h"
#include "support/ZipArchiveWriter.h"
#include "tests/engine/SettingsTestSupport.h"
#include "tests/engine/ThemeStoreFixture.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string ExpectedPath(const char* name) {
  return std::string(DK_TEST_DATA) + "/stored-files/" + name;
}

// Compares the written file with its expected bytes, or writes the expected
// file when DK_WRITE_EXPECTED names a folder.
void ExpectStoredBytes(const std::string& written, const char* name) {
  const std::string bytes = CScratchFolder::ReadFile(written);
  ASSERT_FALSE(bytes.empty()) << name << " was not written";
  const char* update = getenv("DK_WRITE_EXPECTED");
  if (update != NULL && *update != 0) {
    CScratchFolder::WriteFile(std::string(update) + "\\" + name, bytes);
    return;
  }
  const std::string expected = CScratchFolder::ReadFile(ExpectedPath(name));
  ASSERT_FALSE(expected.empty()) << "no expected bytes for " << name;
  EXPECT_EQ(expected.size(), bytes.size()) << name;
  size_t first = 0;
  while (first < bytes.size() && first < expected.size() && bytes[first] == expected[first]) ++first;
  EXPECT_TRUE(bytes == expected) << name << " differs from its expected bytes at offset " << first
                                 << " (a format changed on purpose: rewrite them with DK_WRITE_EXPECTED)";
}

TEST_F(SettingsTest, TheConfigurationFileIsTheSameBytesInEveryBuild) {
  std::unique_ptr<CAppSettings> settings = Loaded();  // a first start: every default
  settings->m_appStarts = 7;
  settings->m_changeWPInScrSaverMode = 1;
  settings->m_openDir = "C:\\Pictures\\";  // the default is the user's own folder
  ASSERT_TRUE(settings->SaveSettings());
  Discard(settings);
  ExpectStoredBytes(m_path, "settings.conf");
}

TEST(StoredFiles, TheThemesFileIsTheSameBytesInEveryBuild) {
  CScratchFolder folder;
  TestThemeOptions options;
  CThemeList store;
  options.Apply(store, ScriptedRandom::Draw);
  const int main = AddTheme(store, "Main", 1, 60, 3);
  store.GetEntry(main)->m_sAttributes = "C:\\Sync\\<LAST-CHECK:1234567890123>";
  const int off = AddTheme(store, "Switched off", 0, 0, 1);
  AddImage(store, main, "C:\\Pics\\one.jpg");
  AddImage(store, off, "http://example.com/pic.jpg", 1);
  AddImage(store, main, "C:\\Pics\\arc.zip\\inner\\two.gif", 1);
  AddImage(store, main, "C:\\Pics\\three.bmp");
  store.RebuildRotation("", FALSE);
  const std::string path = folder.Path("dkorama.xml");
  store.SaveThemes(path.c_str());
  ExpectStoredBytes(path, "dkorama.xml");
}

TEST(StoredFiles, ABitmapIsTheSameBytesInEveryBuild) {
  const int width = 7, height = 5;  // rows padded to four bytes at 24 bits
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = NULL;
  HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  ASSERT_TRUE(bitmap != NULL && bits != NULL);
  DWORD* pixels = (DWORD*)bits;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[y * width + x] = (DWORD)((x * 37) << 16 | (y * 51) << 8 | (x + y) * 13);
  CScratchFolder folder;
  const std::string path = folder.Path("picture.bmp");
  EXPECT_EQ(1, SaveBitmapFile(bitmap, path.c_str(), NULL));
  DeleteObject(bitmap);
  ExpectStoredBytes(path, "picture.bmp");
}

TEST(StoredFiles, AZipArchiveIsTheSameBytesInEveryBuild) {
  CScratchFolder folder;
  const std::string path = folder.Path("backup.zip");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip != NULL);
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of the settings\r\n";
  const struct {
    const char* name;
    int method;
  } entries[] = {{"Dekorama.conf", Z_DEFLATED}, {"notes\\note1.txt", 0}};
  for (const auto& entry : entries) {
    zip_fileinfo info = {};
    info.dosDate = 0x5A8C6B21;  // a fixed time: the bytes must not depend on the clock
    ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip3(zip, entry.name, &info, NULL, 0, NULL, 0, NULL,
                                           entry.method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                           8, Z_DEFAULT_STRATEGY, NULL, 0));
    ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zip, text.data(), (unsigned)text.size()));
    ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zip));
  }
  ASSERT_EQ(ZIP_OK, zipClose(zip, "Dekorama backup"));
  ExpectStoredBytes(path, "backup.zip");
}

}  // namespace
