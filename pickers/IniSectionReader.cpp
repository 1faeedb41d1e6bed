#include "pickers/IniSectionReader.h"

#include <new>

namespace {

// Key names or a value are read again with a bigger buffer while they fill
// the buffer up to its last two bytes (the functions cut them off silently).
// A limit keeps a damaged file from growing the buffer without end.
const DWORD kFirstSize = 1023;
const DWORD kMostSize = 16 * 1024 * 1024;

}  // namespace

CIniSectionReader::CIniSectionReader(const char* file) : m_file(file ? file : ""), m_pNext(NULL) {}

CIniSectionReader::~CIniSectionReader() {
  POSITION position = m_buffers.GetStartPosition();
  while (position) {
    CString name;
    void* buffer = NULL;
    m_buffers.GetNextAssoc(position, name, buffer);
    delete[] static_cast<char*>(buffer);
  }
}

const char* CIniSectionReader::GetFirstKey(const char* section) {
  m_pNext = NULL;
  if (!section) return NULL;
  CString name(section);
  name.MakeUpper();
  void* old = NULL;
  if (m_buffers.Lookup(name, old)) delete[] static_cast<char*>(old);
  m_buffers.RemoveKey(name);
  char* names = NULL;
  for (DWORD size = kFirstSize;; size = size * 2 + 1) {
    delete[] names;
    names = new (std::nothrow) char[size + 2];
    if (!names) return NULL;
    const DWORD got = GetPrivateProfileStringA(section, NULL, "", names, size, m_file);
    // The list ends with two zero bytes; make sure of them when cut off.
    names[got] = 0;
    names[got + 1] = 0;
    if (got + 2 < size || size >= kMostSize) break;
  }
  m_buffers[name] = names;
  if (!*names) return NULL;
  m_pNext = names;
  return GetNextKey();
}

const char* CIniSectionReader::GetNextKey() {
  if (!m_pNext || !*m_pNext) return NULL;
  const char* current = m_pNext;
  m_pNext += strlen(m_pNext) + 1;
  return current;
}

CString CIniSectionReader::GetValue(const char* section, const char* key, const char* defaultValue) {
  CString value;
  for (DWORD size = kFirstSize;; size = size * 2 + 1) {
    char* buffer = value.GetBuffer((int)size);
    if (!buffer) return CString(defaultValue);
    const DWORD got = GetPrivateProfileStringA(section, key, defaultValue, buffer, size, m_file);
    if (got + 1 < size || size >= kMostSize) {
      value.ReleaseBuffer((int)got);
      return value;
    }
  }
}
