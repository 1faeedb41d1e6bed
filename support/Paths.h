// Path-string helpers: splitting paths into their parts, joining a folder
// and a name, and the tests that tell archive members and web pages from
// plain files. They touch no file.
#ifndef SUPPORT_PATHS_H
#define SUPPORT_PATHS_H

#include "classlib/Core.h"

// Adds a backslash unless path is empty or already ends with one, then part.
void AppendPathPart(CString& path, const char* part);

// The parts of path whose flags are non-zero, joined in the order drive,
// folder, name, extension. The drive is "X:", the folder ends with its
// separator, the extension begins with its dot; both "\" and "/" separate
// folders.
CString GetPathParts(const char* path, BOOL drive, BOOL folder, BOOL name,
                     BOOL extension);

// Drive and folder of path, ending with a backslash; empty for a bare name.
CString GetFolderOfPath(const char* path);

// File name and extension of path.
CString GetFileNameOfPath(const char* path);

// TRUE when the path names a member of an archive: its lower-cased form
// contains ".zip\" or ".zpk\" (the archive's path, a backslash and the
// member's path inside it).
BOOL IsArchiveMemberPath(const char* path);

// TRUE when the lower-cased path contains ".htm", "http://", "https://",
// "file://" or "ftp://".
BOOL HasWebPageMarker(const char* path);

// HasWebPageMarker, except that a path naming an image (".jpg", ".gif" or
// ".bmp" anywhere in it) is never a web page, also on the web.
BOOL IsWebPagePath(const char* path);

// TRUE when the part (length characters, no separator) is a name that
// Windows reads as a device in any folder: "CON", "PRN", "AUX", "NUL",
// "COM1".."COM9", "LPT1".."LPT9", "CONIN$" or "CONOUT$", in any case,
// alone or followed by an extension or by dots and blanks ("nul.txt",
// "con .", "com1.a.b").
BOOL IsDeviceNamePart(const char* part, size_t length);

// TRUE when any part of path between separators ("\" or "/") is such a
// device name.
BOOL HasDeviceNamePart(const char* path);

// The form of a full path ("X:\..." or "\\server\share\...") that names
// the file itself even where a part is named like a device: the "\\?\"
// prefix ("\\?\UNC\" for a share), "/" turned into "\". Empty for any
// other path and for one with "." or ".." parts, which that form does not
// resolve.
CString GetVerbatimPath(const char* path);

#endif  // SUPPORT_PATHS_H
