// Writing a file whole or not at all: the bytes go to a temporary file in
// the target's folder, which replaces the target once it is complete.
#ifndef SUPPORT_WHOLEFILEWRITE_H
#define SUPPORT_WHOLEFILEWRITE_H

#include "classlib/Core.h"

#include <stdio.h>

// Creates a new, empty temporary file beside path (same folder) for binary
// writing and stores its name in temporaryPath; null when it cannot be made.
// Its name is "~dk", the process number and a counter in hexadecimal joined
// by "_", and ".tmp" ("~dk1f_3.tmp").
FILE* CreateTemporaryBeside(const char* path, CString& temporaryPath);

// Moves the finished temporary file over target, replacing an existing file.
// FALSE when that fails; the temporary file is then removed.
BOOL MoveTemporaryInPlace(const char* temporaryPath, const char* target);

// The same, after a step that marks the temporary file complete: it is
// renamed to carry the target's file name ("~dk1f_3=Dekorama.conf.tmp"),
// so that a process ended before the last step leaves a copy that the
// start-up clean-up can put in place of a missing target.
BOOL MoveWholeTemporaryInPlace(const char* temporaryPath, const char* target);

// TRUE when name (a file name without folder) is one of these temporary
// names: process gets its process number, target the target's file name of
// a complete one (empty for one being written).
BOOL ParseWholeFileTemporaryName(const char* name, unsigned long* process, CString* target);

// A file written whole or not at all, piece by piece: Open creates the
// temporary file beside the target (and the target's missing last folder),
// Write appends bytes to it, Commit puts it in place of the target. A
// writer destroyed without a successful Commit removes its temporary file
// and leaves the target as it was. Commit marks the temporary complete on
// its way (MoveWholeTemporaryInPlace).
class CWholeFileWriter {
 public:
  CWholeFileWriter();
  ~CWholeFileWriter();

  BOOL Open(const char* path);
  BOOL IsOpen() const { return m_file != NULL; }
  // FALSE once any write has failed (or the file is not open).
  BOOL Write(const char* data, size_t length);
  // TRUE when every byte was written and the file put in place.
  BOOL Commit();

 private:
  CWholeFileWriter(const CWholeFileWriter&) = delete;
  CWholeFileWriter& operator=(const CWholeFileWriter&) = delete;
  void Abandon();

  FILE* m_file;
  CString m_path;
  CString m_temporaryPath;
  bool m_failed;
};

#endif  // SUPPORT_WHOLEFILEWRITE_H
