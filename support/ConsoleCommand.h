// Handing a batch file or a console program to the command interpreter, so
// that its window stays open after it ends. The program and its arguments
// become one command of "cmd.exe /K"; the arguments are escaped so that the
// interpreter passes them on as typed and runs nothing else.
#include "classlib/Core.h"

#ifndef SUPPORT_CONSOLECOMMAND_H
#define SUPPORT_CONSOLECOMMAND_H

// The characters that mean something to the command interpreter outside
// double quotes: ( ) % ! ^ " < > & |
extern const char kCmdMetacharacters[];

// text with a caret before every command-interpreter metacharacter. A double
// quote is escaped too, so that no character after it falls into a quoted
// stretch where the carets would be taken literally.
CString EscapeCmdMetacharacters(const char* text);

// The arguments of cmd.exe that run program with arguments and keep the
// window: "/T:0A /K " + Q + Q + program + Q + (blank + escaped arguments
// when there are any) + Q, where Q is a double quote. The interpreter drops
// the outer pair of quotes and runs the quoted program with the arguments.
CString BuildConsoleCommandArguments(const char* program, const char* arguments);

#endif  // SUPPORT_CONSOLECOMMAND_H
