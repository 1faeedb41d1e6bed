/*
 * Reads options of the process's own command line and prepares other command lines for launching.
 * SplitCommandLine lets SplitCommandProgram cut off the first word, which ResolveCommand expands
 * and looks up through FindFileOnPath. The program found is then tested by name and by its PE
 * header, and batch files and console programs are rewritten as a cmd.exe command.
 */
#include "support/CommandLine.h"

#include <shellapi.h>
#include <stdio.h>

#include "support/ConsoleCommand.h"
#include "support/FileOps.h"
#include "support/SystemInfo.h"
#include "support/UserData.h"

namespace {

const char kBlank = ' ';

// Reads count bytes at offset; false when the file is shorter.
bool ReadBytesAt(FILE* file, long offset, void* buffer, size_t count) {
  return fseek(file, offset, SEEK_SET) == 0 && fread(buffer, 1, count, file) == count;
}

DWORD ReadDword(const unsigned char* bytes) {
  // Assembled byte by byte because the file stores the number lowest byte first.
  return (DWORD)bytes[0] | ((DWORD)bytes[1] << 8) | ((DWORD)bytes[2] << 16) |
         ((DWORD)bytes[3] << 24);
}

}  // namespace

CString GetCommandLineText() {
  static const CString line(GetCommandLineA());
  return line;
}

BOOL GetCommandLineOption(const char* name, CString& value, BOOL allowFile) {
  if (!ParseCommandLineOption(GetCommandLineText(), name, value)) return FALSE;
  if (!allowFile || value.GetLength() == 0 || value[0] != '@') return TRUE;
  CString file = value.Mid(1);
  if (file.Find('\\') < 0) file = GetProgramFolder() + file;
  value.Empty();
  ReadFileToString(file, value);
  return TRUE;
}

BOOL SplitCommandProgram(const char* commandLine, CString& program, CString& arguments,
                         BOOL keepWhole) {
  CString line(commandLine ? commandLine : "");
  line.Trim(kBlank);
  program = line;
  arguments.Empty();
  // The search starts at index 1 to step over an opening quote. For "C:\My App\a.exe" /x with its
  // quotes, end is the closing quote, so the blank inside the path does not split it and the
  // arguments become /x.
  const int end = (line.GetLength() > 0 && line[0] == '"') ? line.Find('"', 1)
                                                            : line.Find(kBlank, 1);
  if (end < 0) return FALSE;
  program = line.Left(end + 1);
  program.Trim(" \"");
  arguments = line.Mid(end + 1);
  arguments.Trim(kBlank);
  if (ResolveCommand(program)) return TRUE;
  if (!keepWhole) {
    program = line;
    arguments.Empty();
  }
  return FALSE;
}

BOOL SplitCommandLine(const char* commandLine, CString& program, CString& arguments,
                      BOOL keepWhole) {
  BOOL resolved = SplitCommandProgram(commandLine, program, arguments, keepWhole);
  if (IsBatchFile(program) || IsConsoleProgram(program)) {
    // The arguments are built before program is overwritten, since they contain its path.
    arguments = BuildConsoleCommandArguments(program, arguments);
    program = "cmd.exe";
    resolved = TRUE;
  }
  return resolved;
}

BOOL ResolveCommand(CString& program) {
  char expanded[1024];
  if (program.GetLength() < (int)sizeof(expanded)) {
    strcpy(expanded, program);
    // The high word is nonzero only when the expansion succeeded and fitted the buffer; otherwise
    // program keeps its text as given.
    if (HIWORD(DoEnvironmentSubstA(expanded, sizeof(expanded)))) program = expanded;
  }
  // The empty extension comes first, so a name that already has one is tried unchanged before
  // anything is appended.
  static const char* const kExtensions[] = {"", ".exe", ".com", ".bat", ".cmd"};
  for (const char* extension : kExtensions) {
    CString candidate = program + extension;
    if (FindFileOnPath(candidate)) {
      program = candidate;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL FindFileOnPath(CString& file) {
  if (CheckPathExists(file)) return TRUE;
  PathFindOnPathFn find = GetShlwapiFunctions().pathFindOnPath;
  // The search writes the full path back into the same buffer, which has to be MAX_PATH characters
  // long; longer names are therefore refused before the copy.
  if (!find || file.IsEmpty() || file.GetLength() >= MAX_PATH) return FALSE;
  char found[MAX_PATH];
  strcpy(found, file);
  if (!find(found, NULL)) return FALSE;
  file = found;
  return TRUE;
}

BOOL IsBatchFile(const char* path) {
  CString lower(path ? path : "");
  lower.MakeLower();
  return lower.Find(".bat") >= 0 || lower.Find(".cmd") >= 0;
}

BOOL IsConsoleProgram(const char* path) {
  if (IsBatchFile(path)) return TRUE;
  if (!path || !*path) return FALSE;
  FILE* file = fopen(path, "rb");
  if (!file) return FALSE;
  // DOS header: "MZ", offset of the PE header in bytes 60-63. PE header:
  // "PE\0\0", then the file header and the optional header, whose 16-bit
  // subsystem field sits at offset 92; 3 is the console subsystem.
  unsigned char dos[64];
  // Signature (4), file header (20) and 32-bit optional header (224) make 248 bytes; a file that
  // ends sooner counts as not console.
  unsigned char pe[248];
  bool console = false;
  if (ReadBytesAt(file, 0, dos, sizeof(dos)) && dos[0] == 'M' && dos[1] == 'Z') {
    const DWORD offset = ReadDword(dos + 60);
    // The limit keeps the offset positive once it is cast to long for fseek.
    if (offset < 0x10000000 && ReadBytesAt(file, (long)offset, pe, sizeof(pe)) &&
        memcmp(pe, "PE\0\0", 4) == 0) {
      console = (pe[92] | (pe[93] << 8)) == IMAGE_SUBSYSTEM_WINDOWS_CUI;
    }
  }
  fclose(file);
  return console ? TRUE : FALSE;
}
