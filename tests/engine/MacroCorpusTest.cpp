// The seed corpus of the macro fuzz target, run as a plain test in every
// build: every input finishes, within the budget, without a sanitizer
// report.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/MacroFuzzTarget.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(MacroCorpus, EverySeedFinishes) {
  const std::string folder = std::string(DK_TEST_SOURCE) + "/macro-corpus";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  ASSERT_GE(files.size(), 10u);
  for (const std::string& file : files) {
    const std::string bytes = CScratchFolder::ReadFile(file);
    RunMacroFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                      folder + CScratchFolder::kSeparator);
    SCOPED_TRACE(file);
  }
}

}  // namespace
