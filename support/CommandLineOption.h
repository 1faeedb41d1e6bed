// Reading one option out of a command-line text. Options are introduced by
// any one of the characters "-\/#$@" and may carry a value after "=",
// optionally in double quotes: "prog.exe -wait=yes /ul=\"D:\My Data\"".
#ifndef SUPPORT_COMMANDLINEOPTION_H
#define SUPPORT_COMMANDLINEOPTION_H

#include "classlib/Core.h"

// The characters that may introduce an option, and those that may end its
// name, in the order in which the patterns are tried.
extern const char kOptionPrefixes[];
extern const char kOptionTerminators[];

// Tries the patterns prefix + name + terminator, for each prefix character
// in order and, for each, each terminator character in order; the position
// of the first pattern found (in that order, not the leftmost in the line),
// or -1. Both texts are expected lower-cased.
int FindCommandLineOption(const char* lowerLine, const char* lowerName,
                          const char* prefixes, const char* terminators);

// Looks for option name in line (without regard to case) and takes its value
// as typed: after a "=", either the text inside double quotes or the text up
// to the next blank; an option followed by a blank has an empty value.
// FALSE when the option is absent. A value file ("@name") is not read here.
BOOL ParseCommandLineOption(const char* line, const char* name, CString& value);

#endif  // SUPPORT_COMMANDLINEOPTION_H
