/*
 * Checks how an option is picked out of a command line given as text: which prefix characters
 * introduce it, how its value ends, and which match wins. ParseCommandLineOption delivers the
 * value, FindCommandLineOption the position.
 */
#include "support/CommandLineOption.h"

#include <gtest/gtest.h>

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

TEST(CommandLineOption, ReadsOptionsAndTheirValues) {
  struct Case {
    const char* line;
    const char* name;
    BOOL found;
    const char* value;
  } cases[] = {
      {"prog.exe -wait=yes", "wait", TRUE, "yes"},
      {"prog.exe -wait=yes", "WAIT", TRUE, "yes"},
      {"prog.exe #restore=C:\\b.dkb", "restore", TRUE, "C:\\b.dkb"},
      {"prog.exe -ul", "ul", TRUE, ""},
      {"prog.exe -ul=", "ul", TRUE, ""},
      {"prog.exe -ul folder", "ul", TRUE, ""},
      {"prog.exe -ultra=1", "ul", FALSE, ""},
      {"prog.exe /UL=\"D:\\My Data\" -x", "ul", TRUE, "D:\\My Data"},
      {"prog.exe $ul=\"D:\\open quote", "ul", TRUE, "D:\\open quote"},
      {"prog.exe @ul=D:\\x -wait=no", "ul", TRUE, "D:\\x"},
      {"prog.exe -Ul=MixedCase", "ul", TRUE, "MixedCase"},
      {"prog.exe", "ul", FALSE, ""},
  };
  for (const Case& c : cases) {
    // The old content shows that the value is overwritten even when the option is absent, since
    // those rows expect an empty string.
    CString value = "stale";
    EXPECT_EQ(c.found, ParseCommandLineOption(c.line, c.name, value)) << c.line;
    EXPECT_EQ(c.value, Text(value)) << c.line;
  }
}

TEST(CommandLineOption, PatternOrderDecidesNotThePositionInTheLine) {
  // "-ul=" is tried before "/ul=", although "/ul=" comes first in the line.
  CString value;
  EXPECT_TRUE(ParseCommandLineOption("p /ul=first -ul=second", "ul", value));
  EXPECT_EQ("second", Text(value));
  // The prefixes are tried in the order given: '-' first finds index 8, '/' first finds index 2.
  EXPECT_EQ(8, FindCommandLineOption("p /ul=a -ul=b ", "ul", "-/", "="));
  EXPECT_EQ(2, FindCommandLineOption("p /ul=a -ul=b ", "ul", "/-", "="));
  EXPECT_EQ(-1, FindCommandLineOption("p -u ", "ul", "-", "= "));
}

}  // namespace
