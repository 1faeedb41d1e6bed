#include "support/ZipNames.h"

#include <ctype.h>

#include "support/Paths.h"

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

// The length of a part's stem: up to its first dot or blank.
size_t StemLength(const char* part, size_t length) {
  size_t stem = 0;
  while (stem < length && part[stem] != '.' && part[stem] != ' ') stem++;
  return stem;
}

bool IsDevicePart(const char* part, size_t length) { return IsDeviceNamePart(part, length) != FALSE; }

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
