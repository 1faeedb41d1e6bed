// The text rules of the imports: the paths of an image-list text and the
// themes made of folders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "themes/ImportText.h"

namespace {

std::string Joined(const char* text) {
  std::vector<CString> paths;
  FindListedImagePaths(text, paths);
  std::string out;
  for (const CString& p : paths) out += std::string(p) + "|";
  return out;
}

TEST(ImportText, ListedPathsKeepTheirCaseAndStartBeforeTheColon) {
  const struct {
    const char* text;
    const char* paths;
  } cases[] = {
      {"see C:\\fx\\a.JPG and\r\nC:\\fx\\b.tiff.", "C:\\fx\\a.JPG|C:\\fx\\b.tiff|"},
      // ".tiff" beats ".tif" at the same place, ".jpeg" is found whole.
      {"D:\\p\\x.TIFF D:\\p\\y.jpeg", "D:\\p\\x.TIFF|D:\\p\\y.jpeg|"},
      // Without ":\" the candidate starts one letter before "://", else
      // before ":/": a web address names no file.
      {"http://h/y.gif", "p://h/y.gif|"},
      {"<img src=\"file:/x/z.bmp\">", "e:/x/z.bmp|"},
      // The last ":\" before the end wins, also an earlier path's.
      {"C:\\a.txt http://h/y.gif", "C:\\a.txt http://h/y.gif|"},
      // No colon before the extension: no candidate.
      {"just a.bmp here", ""},
      {"", ""},
      {"C:\\no picture at all", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.paths, Joined(c.text)) << c.text;
}

TEST(ImportText, ManyExtensionsWithoutColonsStayLinear) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "a.gif ";
  text += "E:\\last.bmp";
  std::vector<CString> paths;
  FindListedImagePaths(text.c_str(), paths);
  ASSERT_EQ(1u, paths.size());
  EXPECT_EQ(0, strncmp("E:\\last.bmp", paths[0], 11));
}

TEST(ImportText, FoldersOfFilesAndTheirThemeTitles) {
  EXPECT_STREQ("\\pics\\a", (const char*)FolderOfImportedFile("C:\\pics\\a\\x.jpg"));
  EXPECT_STREQ("\\pics\\a", (const char*)FolderOfImportedFile("C:\\pics\\a\\\\x.jpg"));
  EXPECT_STREQ("", (const char*)FolderOfImportedFile("x.jpg"));
  EXPECT_STREQ("a", (const char*)ThemeTitleOfFolder("\\pics\\a"));
  EXPECT_STREQ("pics", (const char*)ThemeTitleOfFolder("pics"));
}

}  // namespace
