// Archive member names: the check that keeps a member inside the folder it
// is unpacked to, the entry names that the archive writer stores, and the
// wildcard matching of member names.
#ifndef SUPPORT_ZIPNAMES_H
#define SUPPORT_ZIPNAMES_H

#include "classlib/Core.h"

// TRUE when the member name may become a path below a target folder: it is
// not empty, does not begin with a separator ("\" or "/", which also covers
// "\\server"), holds no ":" (a drive, or a stream of a file), and none of
// its parts is ".." (nor any part made of two or more dots and spaces only,
// which Windows reads as ".." once trailing dots and spaces are dropped),
// nor a device name ("CON", "PRN", "AUX", "NUL", "COM1".."COM9",
// "LPT1".."LPT9", with or without an extension or trailing dots and blanks;
// "CONIN$" and "CONOUT$", all with or without an extension or trailing dots
// and blanks).
BOOL IsSafeMemberName(const char* name);

// The path at which the member belongs below folder: folder (a backslash
// added unless it ends in one or is empty) + name with "/" turned into
// "\". FALSE, path emptied, when IsSafeMemberName refuses the name.
BOOL GetMemberTargetPath(const char* folder, const char* name, CString& path);

// The entry name stored for a given name, before any code-page conversion:
// everything up to the last ":" is dropped, then every leading separator,
// every "." part, every parent part (".." and the like, as above) and every
// empty part; a device name (as above) gets a "_" after its stem; the parts
// left are joined with "/". C:\Pics\a\b.jpg gives Pics/a/b.jpg,
// ..\a\.\b.jpg gives a/b.jpg, Notes\con.txt gives Notes/con_.txt. A name
// made here is empty or one that IsSafeMemberName takes.
CString MakeZipEntryName(const char* name);

// Wildcard test of a name against a list of masks separated by ";" (spaces
// before a mask are ignored): "*" matches any run of characters, "?" any
// one character, letters match without regard to (ASCII) case, and "*.*"
// matches every name. TRUE when any mask matches the whole name.
BOOL MatchMemberMasks(const char* name, const char* masks);

#endif  // SUPPORT_ZIPNAMES_H
