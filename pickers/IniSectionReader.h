// Reads the key names and values of an INI file's sections through the
// system's private-profile functions (a bare file name means the file in
// the Windows folder). The key names of a section are read whole into a
// buffer kept per section, so that they can be walked one by one.
#ifndef PICKERS_INISECTIONREADER_H
#define PICKERS_INISECTIONREADER_H

#include "classlib/Collections.h"
#include "classlib/Core.h"

class CIniSectionReader {
 public:
  explicit CIniSectionReader(const char* file);
  ~CIniSectionReader();
  CIniSectionReader(const CIniSectionReader&) = delete;
  CIniSectionReader& operator=(const CIniSectionReader&) = delete;

  // Reads every key name of the section (again) and returns the first,
  // null for a missing or empty section.
  const char* GetFirstKey(const char* section);
  // The current key name of the last section read, moving on; null after
  // the last one.
  const char* GetNextKey();
  // The value of a key, default when it has none.
  CString GetValue(const char* section, const char* key, const char* defaultValue = "");

 private:
  CString m_file;
  CMapStringToPtr m_buffers;  // upper-cased section name -> char[] of its key names
  const char* m_pNext;
};

#endif  // PICKERS_INISECTIONREADER_H
