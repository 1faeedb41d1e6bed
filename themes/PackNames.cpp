/*
 * Turns a source path into a file name that no stored name equals, ignoring case, by numbering it
 * only on a clash.
 */
#include "themes/PackNames.h"

#include "support/Paths.h"

namespace {

BOOL IsStored(const CString& name, const std::vector<CString>& stored) {
  for (const CString& other : stored) {
    if (other.CompareNoCase(name) == 0) return TRUE;
  }
  return FALSE;
}

}  // namespace

// The result is not added to stored; unless the caller does so, a repeated file name comes back
// unchanged.
CString MakePackEntryName(const char* sourcePath, const std::vector<CString>& stored,
                          unsigned long& sequence) {
  const CString name = GetFileNameOfPath(sourcePath);
  const CString base = GetPathParts(name, FALSE, FALSE, TRUE, FALSE);
  const CString extension = GetPathParts(name, FALSE, FALSE, FALSE, TRUE);
  CString candidate = name;
  while (IsStored(candidate, stored)) {
    // Built from the original base each time, so suffixes never stack: from sequence 0, tries give
    // _01, then _02. The caller's counter keeps its value for later calls.
    candidate.Format("%s_%02lu%s", (const char*)base, ++sequence, (const char*)extension);
  }
  return candidate;
}
