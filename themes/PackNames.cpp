#include "themes/PackNames.h"

namespace {

BOOL IsStored(const CString& name, const std::vector<CString>& stored) {
  for (const CString& other : stored) {
    if (other.CompareNoCase(name) == 0) return TRUE;
  }
  return FALSE;
}

}  // namespace

CString MakePackEntryName(const char* sourcePath, const std::vector<CString>& stored,
                          unsigned long& sequence) {
  CString name = sourcePath != NULL ? sourcePath : "";
  const int slash = name.ReverseFind('\\') > name.ReverseFind('/') ? name.ReverseFind('\\')
                                                                   : name.ReverseFind('/');
  if (slash >= 0) name = name.Mid(slash + 1);
  const int dot = name.ReverseFind('.');
  const CString base = dot >= 0 ? name.Left(dot) : name;
  const CString extension = dot >= 0 ? name.Mid(dot) : CString();
  CString candidate = name;
  while (IsStored(candidate, stored)) {
    candidate.Format("%s_%02lu%s", (const char*)base, ++sequence, (const char*)extension);
  }
  return candidate;
}
