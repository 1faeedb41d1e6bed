#include "support/CommandLineOption.h"

const char kOptionPrefixes[] = "-\\/#$@";
const char kOptionTerminators[] = "= ";

int FindCommandLineOption(const char* lowerLine, const char* lowerName,
                          const char* prefixes, const char* terminators) {
  if (!lowerLine || !lowerName || !prefixes || !terminators) return -1;
  for (const char* prefix = prefixes; *prefix; ++prefix) {
    for (const char* terminator = terminators; *terminator; ++terminator) {
      CString pattern(*prefix);
      pattern += lowerName;
      pattern += *terminator;
      const char* found = strstr(lowerLine, pattern);
      if (found) return (int)(found - lowerLine);
    }
  }
  return -1;
}

BOOL ParseCommandLineOption(const char* line, const char* name, CString& value) {
  value.Empty();
  if (!line || !name || !*name) return FALSE;
  // The appended blank ends a value or a bare option at the end of the line.
  CString typed(line);
  typed += ' ';
  CString lowerLine(typed);
  lowerLine.MakeLower();
  CString lowerName(name);
  lowerName.MakeLower();
  const int position =
      FindCommandLineOption(lowerLine, lowerName, kOptionPrefixes, kOptionTerminators);
  if (position < 0) return FALSE;
  CString rest = typed.Mid(position + 1 + lowerName.GetLength());
  if (rest.GetLength() > 0 && rest[0] == '=') rest = rest.Mid(1);
  if (rest.IsEmpty()) return TRUE;
  if (rest[0] == '"') {
    rest = rest.Mid(1);
    const int quote = rest.Find('"');
    // Without a closing quote the value runs to the end of the line as typed.
    value = quote >= 0 ? rest.Left(quote) : rest.Left(rest.GetLength() - 1);
    return TRUE;
  }
  const int blank = rest.Find(' ');
  value = blank >= 0 ? rest.Left(blank) : rest;
  return TRUE;
}
