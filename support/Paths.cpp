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

}  // namespace

void AppendPathPart(CString& path, const char* part) {
  const int length = path.GetLength();
  if (length > 0 && path[length - 1] != '\\') path += '\\';
  path += part ? part : "";
}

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
