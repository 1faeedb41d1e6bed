/*
 * Works on path strings alone, by scanning for separators, dots and known markers. GetPathParts
 * does the cutting for the folder and file name helpers, and the marker tests search a lower-cased
 * copy. The device name tests fold letters themselves, and GetVerbatimPath builds a new string or
 * returns an empty one to refuse.
 */
#include "support/Paths.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

CString Lowered(const char* path) {
  CString lower(path ? path : "");
  lower.MakeLower();
  return lower;
}

bool ContainsAny(const CString& text, const char* const* needles, int count) {
  for (int i = 0; i < count; ++i) {
    if (text.Find(needles[i]) >= 0) return true;
  }
  return false;
}

// Folds ASCII letters only, so the result does not depend on the locale.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Only part is folded, so name must be given in lower case. The length check keeps the loop inside
// both strings.
bool EqualsNoCase(const char* part, size_t length, const char* name) {
  if (strlen(name) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    if (Fold(part[i]) != name[i]) return false;
  }
  return true;
}

}  // namespace

// An empty or null part still adds the separator: "C:\a" becomes "C:\a\".
void AppendPathPart(CString& path, const char* part) {
  const int length = path.GetLength();
  if (length > 0 && path[length - 1] != '\\') path += '\\';
  path += part ? part : "";
}

// Finds three cuts and joins the wanted pieces between them. For "C:\a.b\pic.tar.gz" they are 2, 7
// and 14, giving "C:", "\a.b\", "pic.tar" and ".gz". The pieces adjoin, so all four flags give the
// path back unchanged.
CString GetPathParts(const char* path, BOOL drive, BOOL folder, BOOL name,
                     BOOL extension) {
  if (!path) return CString();
  const int length = (int)strlen(path);
  // Drive: "X:" at the start.
  const int driveEnd = (length >= 2 && path[1] == ':') ? 2 : 0;
  // Folder: up to and including the last separator.
  int folderEnd = driveEnd;
  for (int i = driveEnd; i < length; ++i) {
    if (IsSeparator(path[i])) folderEnd = i + 1;
  }
  // Extension: from the last dot of the file name.
  int nameEnd = length;
  // Stopping at folderEnd keeps a dot in a folder name from counting. A name such as ".cfg" is all
  // extension, with an empty name part.
  for (int i = length - 1; i >= folderEnd; --i) {
    if (path[i] == '.') {
      nameEnd = i;
      break;
    }
  }
  CString result;
  if (drive) result += CString(path, driveEnd);
  if (folder) result += CString(path + driveEnd, folderEnd - driveEnd);
  if (name) result += CString(path + folderEnd, nameEnd - folderEnd);
  if (extension) result += CString(path + nameEnd, length - nameEnd);
  return result;
}

CString GetFolderOfPath(const char* path) {
  return GetPathParts(path, TRUE, TRUE, FALSE, FALSE);
}

CString GetFileNameOfPath(const char* path) {
  return GetPathParts(path, FALSE, FALSE, TRUE, TRUE);
}

BOOL IsArchiveMemberPath(const char* path) {
  // The closing backslash is what tells a member from the archive itself: "a.zip" alone does not
  // match.
  static const char* const kMarkers[] = {".zip\\", ".zpk\\"};
  return ContainsAny(Lowered(path), kMarkers, 2);
}

BOOL HasWebPageMarker(const char* path) {
  static const char* const kMarkers[] = {".htm", "http://", "https://",
                                         "file://", "ftp://"};
  return ContainsAny(Lowered(path), kMarkers, 5);
}

BOOL IsWebPagePath(const char* path) {
  static const char* const kImages[] = {".jpg", ".gif", ".bmp"};
  if (ContainsAny(Lowered(path), kImages, 3)) return FALSE;
  return HasWebPageMarker(path);
}

BOOL IsDeviceNamePart(const char* part, size_t length) {
  if (part == NULL) return FALSE;
  // The stem runs to the first dot or blank: "con .txt" is "con".
  size_t stem = 0;
  while (stem < length && part[stem] != '.' && part[stem] != ' ') ++stem;
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* device : kDevices) {
    if (EqualsNoCase(part, stem, device)) return TRUE;
  }
  // The numbered devices have exactly one digit from 1 to 9, so "com0" and "com10" are ordinary
  // names.
  if (stem != 4 || part[3] < '1' || part[3] > '9') return FALSE;
  return EqualsNoCase(part, 3, "com") || EqualsNoCase(part, 3, "lpt") ? TRUE : FALSE;
}

BOOL HasDeviceNamePart(const char* path) {
  if (path == NULL) return FALSE;
  const char* part = path;
  for (const char* p = path;; ++p) {
    // The terminator ends a part just as a separator does, so the last part is tested too. Empty
    // parts between doubled separators match no device.
    if (*p && !IsSeparator(*p)) continue;
    if (IsDeviceNamePart(part, (size_t)(p - part))) return TRUE;
    if (!*p) return FALSE;
    part = p + 1;
  }
}

CString GetVerbatimPath(const char* path) {
  if (path == NULL) return CString();
  // Each test runs only if the one before it held, so a short path is not read past its
  // terminator.
  const bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                     path[1] == ':' && IsSeparator(path[2]);
  // A third character "?" or "." marks a path already in verbatim or device form, which must not
  // get a second prefix.
  const bool share = IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] != '\\' &&
                     path[2] != '/' && path[2] != '?' && path[2] != '.' && path[2] != 0;
  if (!drive && !share) return CString();
  CString rest(share ? path + 2 : path);
  // Windows does not convert "/" in a verbatim path, so it has to happen here: "//srv/pub/a" ends
  // as "\\?\UNC\srv\pub\a".
  rest.Replace('/', '\\');
  // Every part past the drive or the "\\": none "." or "..".
  const char* text = rest;
  const char* part = drive ? text + 3 : text;
  for (const char* p = part;; ++p) {
    if (*p && *p != '\\') continue;
    const size_t length = (size_t)(p - part);
    if ((length == 1 && part[0] == '.') || (length == 2 && part[0] == '.' && part[1] == '.'))
      return CString();
    if (!*p) break;
    part = p + 1;
  }
  return (share ? "\\\\?\\UNC\\" : "\\\\?\\") + rest;
}
