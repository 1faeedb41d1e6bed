/*
 * Feeds made-up session facts to the formatting functions, so the names of an instance's mutex and
 * window message are checked without asking Windows anything. A table pairs scopes with complete
 * and partly filled facts to fix the scope part, and a second test joins that part with program
 * name and suffix.
 */
#include "support/InstanceName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

CInstanceScopeFacts HomeUser() {
  CInstanceScopeFacts facts;
  facts.hasDesktopName = TRUE;
  facts.desktopName = "Default";
  facts.hasLogonId = TRUE;
  // The two halves are printed as eight lowercase hex digits each, so 0x1 and 0xabcdef become
  // 0000000100abcdef.
  facts.logonIdHigh = 0x1;
  facts.logonIdLow = 0xabcdef;
  facts.userDomain = "HOME";
  facts.userName = "user1";
  facts.computerName = "BOX";
  return facts;
}

TEST(InstanceName, ScopeParts) {
  const CInstanceScopeFacts home = HomeUser();
  CInstanceScopeFacts win9x;
  win9x.userDomain = "%USERDOMAIN%";
  win9x.userName = "user1";
  // With a domain but no user or computer name, the user and computer scopes must give an empty
  // part, not a dangling "_HOME_".
  CInstanceScopeFacts unknown;
  unknown.userDomain = "HOME";

  struct Case {
    int scope;
    const CInstanceScopeFacts* facts;
    const char* part;
  } const cases[] = {
      {kInstanceScopeGlobal, &home, ""},
      {kInstanceScopeDesktop, &home, "-Default"},
      {kInstanceScopeDesktop, &win9x, "_Win9x"},
      {kInstanceScopeLogon, &home, "_0000000100abcdef"},
      {kInstanceScopeLogon, &win9x, ""},
      {kInstanceScopeUser, &home, "_HOME_user1"},
      {kInstanceScopeUser, &win9x, "_%USERDOMAIN%_user1"},
      {kInstanceScopeUser, &unknown, ""},
      {kInstanceScopeComputer, &home, "_HOME_BOX"},
      {kInstanceScopeComputer, &unknown, ""},
      {5, &home, ""},
      {-1, &home, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.part, Text(FormatInstanceScopePart(c.scope, *c.facts))) << "scope " << c.scope;
  }
}

TEST(InstanceName, MutexAndMessageNames) {
  const CInstanceScopeFacts home = HomeUser();
  // Program name and suffix are joined without a separator, and the scope part brings its own:
  // "Dekorama" + "Default" + "_HOME_user1".
  EXPECT_EQ("QUILLBEAM_DekoramaDefault_HOME_user1",
            Text(FormatInstanceMutexName("Dekorama", "Default", kInstanceScopeUser, home)));
  EXPECT_EQ("QUILLBEAM_Dekorama", Text(FormatInstanceMutexName("Dekorama", "", 0, home)));
  EXPECT_EQ("QUILLBEAM_DekoramaX-Default",
            Text(FormatInstanceMutexName("Dekorama", "X", kInstanceScopeDesktop, home)));
  EXPECT_EQ("WM_QUILLBEAM_Memoleaf", Text(FormatInstanceMessageName("Memoleaf")));
  EXPECT_EQ("WM_QUILLBEAM_", Text(FormatInstanceMessageName(NULL)));
}

}  // namespace
