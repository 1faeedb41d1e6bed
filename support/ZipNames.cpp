#include "support/ZipNames.h"

#include <ctype.h>

namespace {

bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }

// A part made only of dots and spaces with at least two dots: "..", "...",
// ".. ", ". ." all name the parent folder on Windows.
bool IsParentPart(const char* part, size_t length) {
  int dots = 0;
  for (size_t i = 0; i < length; i++) {
    if (part[i] == '.')
      dots++;
    else if (part[i] != ' ')
      return false;
  }
  return dots >= 2;
}

char Fold(char ch) { return (char)tolower((unsigned char)ch); }

// The console's own devices, which Windows finds under these names in any
// folder: "CONIN$" and "CONOUT$", in any case.
bool IsConsolePart(const char* part, size_t stem) {
  static const char* const kConsole[] = {"conin$", "conout$"};
  for (const char* device : kConsole) {
    if (stem != strlen(device)) continue;
    size_t i = 0;
    while (i < stem && Fold(part[i]) == device[i]) i++;
    if (i == stem) return true;
  }
  return false;
}

// The length of a part's stem: up to its first dot or blank.
size_t StemLength(const char* part, size_t length) {
  size_t stem = 0;
  while (stem < length && part[stem] != '.' && part[stem] != ' ') stem++;
  return stem;
}

// A part that Windows reads as a device: "CON", "PRN", "AUX", "NUL",
// "COM1".."COM9" or "LPT1".."LPT9", in any case, alone or followed by an
// extension or by dots and blanks ("nul.txt", "con .", "com1.a.b"), and
// the console devices above in the same forms.
bool IsDevicePart(const char* part, size_t length) {
  const size_t stem = StemLength(part, length);
  if (IsConsolePart(part, stem)) return true;
  // Blanks before the extension are dropped too: "con .txt" is "con".
  char name[5] = {0, 0, 0, 0, 0};
  if (stem < 3 || stem > 4) return false;
  for (size_t i = 0; i < stem; i++) name[i] = Fold(part[i]);
  static const char* const kThree[] = {"con", "prn", "aux", "nul"};
  if (stem == 3) {
    for (const char* device : kThree)
      if (memcmp(name, device, 3) == 0) return true;
    return false;
  }
  return (memcmp(name, "com", 3) == 0 || memcmp(name, "lpt", 3) == 0) && name[3] >= '1' &&
         name[3] <= '9';
}

// Whole-name match of one mask of length maskLength.
bool MatchMask(const char* name, const char* mask, size_t maskLength) {
  if (maskLength == 3 && strncmp(mask, "*.*", 3) == 0) return true;
  const char* maskEnd = mask + maskLength;
  // Backtracking over the last "*" seen is enough for "*" and "?" masks.
  const char* starMask = NULL;
  const char* starName = NULL;
  while (*name) {
    if (mask < maskEnd && *mask == '*') {
      starMask = ++mask;
      starName = name;
    } else if (mask < maskEnd && (*mask == '?' || Fold(*mask) == Fold(*name))) {
      mask++;
      name++;
    } else if (starMask) {
      mask = starMask;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (mask < maskEnd && *mask == '*') mask++;
  return mask == maskEnd;
}

}  // namespace

BOOL IsSafeMemberName(const char* name) {
  if (!name || !*name || IsSeparator(name[0]) || strchr(name, ':')) return FALSE;
  const char* part = name;
  for (const char* p = name;; p++) {
    if (*p && !IsSeparator(*p)) continue;
    if (IsParentPart(part, (size_t)(p - part)) || IsDevicePart(part, (size_t)(p - part)))
      return FALSE;
    if (!*p) break;
    part = p + 1;
  }
  return TRUE;
}

BOOL GetMemberTargetPath(const char* folder, const char* name, CString& path) {
  path.Empty();
  if (!IsSafeMemberName(name)) return FALSE;
  path = folder ? folder : "";
  if (!path.IsEmpty() && !IsSeparator(path[path.GetLength() - 1])) path += '\\';
  CString member(name);
  member.Replace('/', '\\');
  path += member;
  return TRUE;
}

CString MakeZipEntryName(const char* name) {
  CString result;
  if (!name) return result;
  const char* colon = strrchr(name, ':');
  const char* rest = colon ? colon + 1 : name;
  const char* part = rest;
  for (const char* p = rest;; p++) {
    if (*p && !IsSeparator(*p)) continue;
    const size_t length = (size_t)(p - part);
    const bool dropped =
        length == 0 || (length == 1 && part[0] == '.') || IsParentPart(part, length);
    if (!dropped) {
      if (!result.IsEmpty()) result += '/';
      CString kept(part, (int)length);
      // A device name would never come back out of the archive: a "_"
      // after its stem makes it a plain name ("nul_", "con_.txt").
      if (IsDevicePart(part, length)) kept.Insert((int)StemLength(part, length), '_');
      result += kept;
    }
    if (!*p) break;
    part = p + 1;
  }
  return result;
}

BOOL MatchMemberMasks(const char* name, const char* masks) {
  if (!name || !masks) return FALSE;
  const char* mask = masks;
  for (;;) {
    while (*mask == ' ') mask++;
    const char* end = strchr(mask, ';');
    const size_t length = end ? (size_t)(end - mask) : strlen(mask);
    if (length > 0 && MatchMask(name, mask, length)) return TRUE;
    if (!end) return FALSE;
    mask = end + 1;
  }
}
