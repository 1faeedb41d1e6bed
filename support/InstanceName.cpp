/*
 * Builds the mutex and message names from the arguments alone, without asking the system, so
 * copies that pass equal facts get equal names.
 */
#include "support/InstanceName.h"

CInstanceScopeFacts::CInstanceScopeFacts()
    : hasDesktopName(FALSE), hasLogonId(FALSE), logonIdHigh(0), logonIdLow(0) {}

namespace {

CString JoinWithDomain(const CString& domain, const CString& name) {
  // Without a name the domain is dropped as well, so an unknown user gives no scope part instead
  // of a domain with nothing after it.
  if (name.IsEmpty()) return CString();
  return "_" + domain + "_" + name;
}

}  // namespace

CString FormatInstanceScopePart(int scope, const CInstanceScopeFacts& facts) {
  CString part;
  switch (scope) {
    case kInstanceScopeDesktop:
      part = facts.hasDesktopName ? "-" + facts.desktopName : CString("_Win9x");
      break;
    case kInstanceScopeLogon:
      // Eight digits for each half keep the halves from running together: high 0 and low 0x3e7
      // give "_00000000000003e7".
      if (facts.hasLogonId) part.Format("_%08x%08x", facts.logonIdHigh, facts.logonIdLow);
      break;
    case kInstanceScopeUser:
      part = JoinWithDomain(facts.userDomain, facts.userName);
      break;
    case kInstanceScopeComputer:
      part = JoinWithDomain(facts.userDomain, facts.computerName);
      break;
    default:
      break;
  }
  return part;
}

CString FormatInstanceMutexName(const char* base, const char* suffix, int scope,
                                const CInstanceScopeFacts& facts) {
  CString name("QUILLBEAM_");
  name += base ? base : "";
  name += suffix ? suffix : "";
  return name + FormatInstanceScopePart(scope, facts);
}

CString FormatInstanceMessageName(const char* base) {
  return CString("WM_QUILLBEAM_") + (base ? base : "");
}
