// Entry names of a pack: flat, and renamed until no stored name equals
// them without regard to case.
#include <gtest/gtest.h>

#include <vector>

#include "themes/PackNames.h"

namespace {

// Names given to the sources in order, as the packer stores them.
std::vector<CString> PackNames(const std::vector<const char*>& sources) {
  std::vector<CString> stored;
  unsigned long sequence = 0;
  for (const char* source : sources) stored.push_back(MakePackEntryName(source, stored, sequence));
  return stored;
}

}  // namespace

TEST(PackNamesTest, NamesAreFlatAndUniqueWithoutCase) {
  const struct {
    std::vector<const char*> sources;
    std::vector<const char*> names;
  } cases[] = {
      {{"C:\\a\\a.jpg", "D:\\b\\a.jpg", "E:\\a.jpg"}, {"a.jpg", "a_01.jpg", "a_02.jpg"}},
      {{"C:\\x_01.jpg", "C:\\p\\x.jpg", "C:\\q\\x.jpg"}, {"x_01.jpg", "x.jpg", "x_02.jpg"}},
      {{"C:\\A.jpg", "C:\\p\\a.jpg"}, {"A.jpg", "a_01.jpg"}},
      // The number goes on across names and keeps the extension's dot.
      {{"C:\\a.jpg", "C:\\p\\b", "C:\\q\\a.jpg", "C:\\r\\b"}, {"a.jpg", "b", "a_01.jpg", "b_02"}},
      {{"C:\\p\\noext", "C:\\q\\x.tar.gz", "C:\\r\\x.tar.gz"}, {"noext", "x.tar.gz", "x.tar_01.gz"}},
  };
  for (const auto& c : cases) {
    const std::vector<CString> names = PackNames(c.sources);
    ASSERT_EQ(c.names.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(CString(c.names[i]), names[i]) << i;
  }
}
