// The process's command line and its options, and the splitting of a
// command line into a resolved program and its arguments.
#ifndef SUPPORT_COMMANDLINE_H
#define SUPPORT_COMMANDLINE_H

#include "classlib/Core.h"

#include "support/CommandLineOption.h"

// The process's command line, read once and kept.
CString GetCommandLineText();

// Option name of the process's command line (see ParseCommandLineOption),
// value emptied first. With allowFile, a value "@file" is replaced by the
// whole text of that file (looked for in the program folder when the name
// holds no backslash; empty when it cannot be read). FALSE when absent.
BOOL GetCommandLineOption(const char* name, CString& value, BOOL allowFile);

// The first steps of SplitCommandLine: program = the first word of the line
// (or the quoted text it begins with), without quotes and surrounding
// blanks, arguments = the rest; TRUE when ResolveCommand finds the program.
// Otherwise, unless keepWhole, program is the whole line and arguments are
// empty. A line without a blank or closing quote is not resolved (FALSE).
BOOL SplitCommandProgram(const char* commandLine, CString& program, CString& arguments,
                         BOOL keepWhole);

// SplitCommandProgram, then a batch file or console program is handed to
// the command interpreter: program "cmd.exe", arguments the command of
// BuildConsoleCommandArguments, which quotes the program and escapes the
// arguments so that they run that program and nothing else (the result is
// then TRUE).
BOOL SplitCommandLine(const char* commandLine, CString& program, CString& arguments,
                      BOOL keepWhole);

// Expands environment variables in program, then replaces it by the first of
// program, program + ".exe", ".com", ".bat", ".cmd" that FindFileOnPath
// finds; FALSE when none is found.
BOOL ResolveCommand(CString& program);

// TRUE when the file exists as given; otherwise searches it in the current
// folder and the folders of PATH and replaces it by the full path found.
BOOL FindFileOnPath(CString& file);

// TRUE when the lower-cased path contains ".bat" or ".cmd".
BOOL IsBatchFile(const char* path);

// TRUE for a batch file and for an executable whose PE header names the
// console subsystem.
BOOL IsConsoleProgram(const char* path);

#endif  // SUPPORT_COMMANDLINE_H
