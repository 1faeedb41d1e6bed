// Tests on the files behind theme images: whether a picture can be shown
// at all, and the time stamps of files and folders that decide when a
// theme's folder is looked at again.
#ifndef ENGINE_PICTUREFILES_H
#define ENGINE_PICTUREFILES_H

#include "classlib/Core.h"

// 1 when the path can be shown at all: a web page, a URL while the
// machine is online (the address is not fetched), an archive member, or an
// existing file; else 0.
int IsPictureAvailable(const char* path);

// 1 when the image's file is gone, so that its entry may be dropped: a
// path that cannot be shown and is no web address (a web picture is out of
// reach only while the machine is offline); else 0.
int IsPictureBroken(const char* path);

// TRUE when the path is an address with one of the schemes "http://",
// "https://", "ftp://" or "file://", compared without regard to case.
BOOL IsUrlPath(const char* path);

#ifdef _WIN32
// The creation time of the file (isFolder 0) or folder (isFolder 1) at
// path, or, with preferWriteTime, its last write time when that is not
// zero. 0 for a null out or a path that cannot be opened or read.
int GetFileTimeStamp(const char* path, FILETIME* out, int preferWriteTime, int isFolder);
#endif

// The time a folder was last written (its creation time when the system
// keeps no write time), as whole seconds from 1 January 2000 00:00:00 to
// that local time. Trailing separators of folder are ignored. FALSE when
// the time cannot be read, is zero, or is no valid local date.
BOOL GetFolderCheckTime(const char* folder, long long& seconds);

// Whole seconds from 1 January 2000 00:00:00 to the given local date and
// time (negative before it); FALSE for a date that does not exist or a
// year outside 100..9999.
BOOL SecondsSince2000(int year, int month, int day, int hour, int minute, int second,
                      long long& seconds);

#endif  // ENGINE_PICTUREFILES_H
