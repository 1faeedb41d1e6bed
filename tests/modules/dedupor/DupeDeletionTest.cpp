// The finder's deletion: a file goes to the Recycle Bin and is gone; a path
// too long to pass whole fails and is never cut down to the name of another
// file. (A missing file makes the shell show its error box, so it is not
// tried here.)
#include "modules/dedupor/DupeDeletion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string TempFolder() {
  char folder[MAX_PATH] = "";
  ::GetTempPathA(MAX_PATH, folder);
  std::string path = std::string(folder) + "dk_dupe_deletion\\";
  ::CreateDirectoryA(path.c_str(), NULL);
  return path;
}

void MakeFile(const std::string& path) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
  DWORD written = 0;
  ::WriteFile(file, "x", 1, &written, NULL);
  ::CloseHandle(file);
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(DupeDeletion, RecycledFilesAreGoneAndFailuresCounted) {
  const std::string folder = TempFolder();
  const std::string kept = folder + "kept.jpg", recycled = folder + "recycled.jpg";
  MakeFile(kept);
  MakeFile(recycled);
  EXPECT_TRUE(RecycleMarkedFile(NULL, recycled.c_str()));
  EXPECT_FALSE(Exists(recycled));
  EXPECT_TRUE(Exists(kept));
  EXPECT_FALSE(RecycleMarkedFile(NULL, ""));

  // A path of MAX_PATH characters or more whose first 259 name a file.
  std::string shortPath = folder;
  while (shortPath.size() < MAX_PATH - 1) shortPath += 'n';
  MakeFile(shortPath);
  ASSERT_TRUE(Exists(shortPath));
  for (const char* tail : {"", ".jpg", "nnnnnnnnnn.jpg"}) {
    const std::string longPath = shortPath + "n" + tail;
    ASSERT_GE(longPath.size(), (size_t)MAX_PATH);
    EXPECT_FALSE(RecycleMarkedFile(NULL, longPath.c_str())) << tail;
    EXPECT_TRUE(Exists(shortPath)) << tail;
  }

  CStringArray marked;
  marked.Add(kept.c_str());
  marked.Add((shortPath + "n.jpg").c_str());
  EXPECT_EQ(1, RecycleMarkedFiles(NULL, marked));
  EXPECT_FALSE(Exists(kept));
  ::DeleteFileA(shortPath.c_str());
  ::RemoveDirectoryA(folder.c_str());
}

}  // namespace
