// CRegistryKey (also named CRegKey): the holder of one open registry key.
//
// Open and Create return the registry's error code (ERROR_SUCCESS, 0,
// when the key is open). The handle is null while no key is open; the key
// is closed when another one is opened and on destruction.
#include "classlib/Core.h"

#ifndef CLASSLIB_REGISTRY_H
#define CLASSLIB_REGISTRY_H

class CRegistryKey {
 public:
  CRegistryKey() : m_hKey(NULL) {}
  ~CRegistryKey() { Close(); }
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  HKEY m_hKey;
  operator HKEY() const { return m_hKey; }

  LONG Open(HKEY parent, LPCSTR subkey, REGSAM access = KEY_READ | KEY_WRITE);
  // Opens the key, making it (and missing parents) when absent.
  LONG Create(HKEY parent, LPCSTR subkey, LPSTR keyClass = NULL,
              DWORD options = REG_OPTION_NON_VOLATILE, REGSAM access = KEY_READ | KEY_WRITE,
              LPSECURITY_ATTRIBUTES security = NULL, LPDWORD disposition = NULL);
  LONG Close();
  void Attach(HKEY key);
  HKEY Detach();

  // Text values (REG_SZ or REG_EXPAND_SZ, returned as stored). The first
  // form takes the buffer size in characters and sets it to the number of
  // characters written, terminator included; the text is always ended by
  // a zero byte, also when the stored value lacks one.
  LONG QueryStringValue(LPCSTR name, LPSTR buffer, ULONG* chars);
  LONG QueryStringValue(LPCSTR name, CString& value);
  LONG QueryDWORDValue(LPCSTR name, DWORD& value);
  // size: in bytes in and out.
  LONG QueryBinaryValue(LPCSTR name, void* data, ULONG* size);
  LONG QueryValue(LPCSTR name, DWORD* type, void* data, ULONG* size);

  LONG SetStringValue(LPCSTR name, LPCSTR value, DWORD type = REG_SZ);
  LONG SetDWORDValue(LPCSTR name, DWORD value);
  LONG SetBinaryValue(LPCSTR name, const void* data, ULONG size);
  LONG SetValue(LPCSTR name, DWORD type, const void* data, ULONG size);

  LONG DeleteValue(LPCSTR name) { return ::RegDeleteValueA(m_hKey, name); }
  // Deletes a subkey that has no subkeys of its own.
  LONG DeleteSubKey(LPCSTR subkey) { return ::RegDeleteKeyA(m_hKey, subkey); }
  // Deletes a subkey with everything below it.
  LONG RecurseDeleteKey(LPCSTR subkey);
};

typedef CRegistryKey CRegKey;

#endif  // CLASSLIB_REGISTRY_H
