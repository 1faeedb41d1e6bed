/*
 * Checks that CZipEntryBuffer owns the memory block attached to it and can write that block to
 * disk. Copy makes blocks to attach; WriteToFile then saves them in a CScratchFolder, creating at
 * most the last missing folder. Both values of its second argument run through the same steps and
 * must give the same visible results. A failed write must leave nothing new in the folder.
 */
#include "support/ZipEntryBuffer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScratchFolder.h"

namespace {

const char kSep = CScratchFolder::kSeparator;

// The block comes from malloc and passes to the buffer on Attach, so the tests do not free it.
// Empty text still allocates one byte, because malloc(0) may return NULL.
BYTE* Copy(const std::string& text) {
  BYTE* data = (BYTE*)malloc(text.size() ? text.size() : 1);
  memcpy(data, text.data(), text.size());
  return data;
}

TEST(ZipEntryBuffer, OwnsWhatItIsGiven) {
  CZipEntryBuffer buffer;
  EXPECT_EQ(NULL, buffer.m_data);
  EXPECT_EQ(0u, buffer.m_size);
  buffer.Attach(Copy("first"), 5);
  buffer.Attach(Copy("second"), 6);  // the first block is freed
  EXPECT_EQ(6u, buffer.m_size);
  EXPECT_EQ(0, memcmp(buffer.m_data, "second", 6));
  // The size follows the pointer: without a block it is 0, whatever the caller claims. The block
  // attached before is given up here too.
  buffer.Attach(NULL, 99);
  EXPECT_EQ(0u, buffer.m_size);
  // The buffer can be used again after a NULL block, and Free brings it back to its initial state.
  buffer.Attach(Copy("third"), 5);
  buffer.Free();
  EXPECT_EQ(NULL, buffer.m_data);
  EXPECT_EQ(0u, buffer.m_size);
}

TEST(ZipEntryBuffer, WritesFilesAndTheirLastFolder) {
  CScratchFolder folder;
  // The length is given because the literal contains a zero byte: 5 + 1 + 11 = 17. Without it the
  // string would end after "bytes".
  const std::string content("bytes\0with a zero", 17);
  for (BOOL safe : {TRUE, FALSE}) {
    CZipEntryBuffer buffer;
    buffer.Attach(Copy(content), (DWORD)content.size());
    // Folders named like archives are folders all the same.
    const std::string sub = folder.Path(safe ? "safe.zip" : "direct.zpk");
    const std::string path = sub + kSep + "file.bin";
    // The folder sub does not exist yet, so this call has to create it before the file.
    EXPECT_TRUE(buffer.WriteToFile(path.c_str(), safe));
    EXPECT_EQ(content, CScratchFolder::ReadFile(path));
    // Replacing it with a shorter content, then with nothing.
    buffer.Attach(Copy("ab"), 2);
    EXPECT_TRUE(buffer.WriteToFile(path.c_str(), safe));
    EXPECT_EQ("ab", CScratchFolder::ReadFile(path));
    buffer.Free();
    // An empty buffer is no error: it truncates the file to zero bytes, as an empty archive member
    // requires.
    EXPECT_TRUE(buffer.WriteToFile(path.c_str(), safe));
    EXPECT_TRUE(CScratchFolder::Exists(path));
    EXPECT_EQ("", CScratchFolder::ReadFile(path));

    // Only one missing folder level is created.
    const std::string deep = sub + kSep + "x" + kSep + "y" + kSep + "z.txt";
    // Both x and y are missing here. The call must fail without creating x on the way.
    EXPECT_FALSE(buffer.WriteToFile(deep.c_str(), safe));
    EXPECT_FALSE(CScratchFolder::Exists(sub + kSep + "x"));
    const std::string x = sub + kSep + "x" + kSep;
    // A path that ends in a separator creates the folder and no file. After that y is the one
    // missing level, so the same deep path succeeds.
    EXPECT_TRUE(buffer.WriteToFile(x.c_str(), safe));  // a folder member
    EXPECT_TRUE(CScratchFolder::Exists(sub + kSep + "x"));
    EXPECT_TRUE(buffer.WriteToFile(deep.c_str(), safe));
    EXPECT_TRUE(CScratchFolder::Exists(deep));
  }
  CZipEntryBuffer buffer;
  EXPECT_FALSE(buffer.WriteToFile("", TRUE));
  EXPECT_FALSE(buffer.WriteToFile(NULL, FALSE));
}

TEST(ZipEntryBuffer, FailedWriteLeavesNoPartialFile) {
  CScratchFolder folder;
  // A folder stands where the file should go.
  const std::string blocked = folder.Path("blocked");
  CZipEntryBuffer folderMaker;
  // Uses the trailing separator to put a folder where the file is meant to go.
  ASSERT_TRUE(folderMaker.WriteToFile((blocked + kSep).c_str(), TRUE));
  CZipEntryBuffer buffer;
  buffer.Attach(Copy("data"), 4);
  EXPECT_FALSE(buffer.WriteToFile(blocked.c_str(), TRUE));
  EXPECT_FALSE(buffer.WriteToFile(blocked.c_str(), FALSE));
  // The failed writes must not have removed the folder in their way.
  EXPECT_TRUE(CScratchFolder::Exists(blocked));
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
    (void)entry;
    entries++;
  }
  EXPECT_EQ(1, entries);  // no temporary file left behind
}

}  // namespace
