/*
 * Checks the text handed to cmd.exe: a caret goes before each metacharacter of the arguments, and
 * the program path is quoted inside an outer pair of quotes.
 */
#include "support/ConsoleCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

// Quotes are escaped too, so they open no quoted section in which a caret would lose its effect.
TEST(ConsoleCommand, EscapesEveryMetacharacter) {
  struct Case {
    const char* text;
    const char* escaped;
  } const cases[] = {
      {"", ""},
      {"-a -b c:\\x.txt", "-a -b c:\\x.txt"},
      {"a & del *.*", "a ^& del *.*"},
      {"x | y > z < w", "x ^| y ^> z ^< w"},
      {"%PATH% !v! ^", "^%PATH^% ^!v^! ^^"},
      {"(echo x)", "^(echo x^)"},
      {"\"a b\" \"c&d\"", "^\"a b^\" ^\"c^&d^\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.escaped, Text(EscapeCmdMetacharacters(c.text))) << c.text;
  }
  EXPECT_EQ("", Text(EscapeCmdMetacharacters(NULL)));
}

TEST(ConsoleCommand, QuotesTheProgramInsideTheKeptCommand) {
  EXPECT_EQ("/T:0A /K \"\"C:\\My Tools\\run.bat\" a ^& b\"",
            Text(BuildConsoleCommandArguments("C:\\My Tools\\run.bat", "a & b")));
  EXPECT_EQ("/T:0A /K \"\"C:\\R&D\\tool.exe\"\"",
            Text(BuildConsoleCommandArguments("C:\\R&D\\tool.exe", "")));
  // NULL arguments count as empty: no blank follows the quoted path. The path itself gets no
  // carets, as its quotes already protect an '&'.
  EXPECT_EQ("/T:0A /K \"\"C:\\x.cmd\"\"", Text(BuildConsoleCommandArguments("C:\\x.cmd", NULL)));
}

}  // namespace
