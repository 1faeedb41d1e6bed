#include "shell/TrayIconRule.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayIconRule, Table) {
  struct Case {
    unsigned option;
    long long ms;
    int ignoreThemes, themesVisible, hidden;
  } cases[] = {
      {1, 60000, 0, 0, 0},  // the icon is shown
      {0, 60000, 0, 0, 0},
      {2, 2999, 0, 0, 0},   // not in the first 3 seconds
      {2, 3000, 0, 0, 1},
      {2, 60000, 0, 1, 0},  // kept while the themes window shows
      {2, 60000, 1, 1, 1},  // unless the caller ignores that window
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.hidden, IsTrayIconToHide(c.option, c.ms, c.ignoreThemes, c.themesVisible))
        << c.option << " " << c.ms << " " << c.ignoreThemes << c.themesVisible;
  }
}

}  // namespace
