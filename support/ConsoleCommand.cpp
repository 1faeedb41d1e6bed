/*
 * Builds the text that cmd.exe receives, running the arguments through the caret escaping before
 * they are placed inside the outer quotes.
 */
#include "support/ConsoleCommand.h"

const char kCmdMetacharacters[] = "()%!^\"<>&|";

CString EscapeCmdMetacharacters(const char* text) {
  CString escaped;
  if (!text) return escaped;
  for (const char* p = text; *p; ++p) {
    // For example, a&b becomes a^&b; other characters are copied unchanged.
    if (strchr(kCmdMetacharacters, *p)) escaped += '^';
    escaped += *p;
  }
  return escaped;
}

CString BuildConsoleCommandArguments(const char* program, const char* arguments) {
  CString command("/T:0A /K \"\"");
  command += program ? program : "";
  command += '"';
  if (arguments && *arguments) {
    command += ' ';
    command += EscapeCmdMetacharacters(arguments);
  }
  command += '"';
  return command;
}
