/*
 * Wraps the ANSI registry API around one owned handle. Open, Create and Attach put a key into
 * m_hKey, and the value methods then work on that key, so one of them has to succeed first. Typed
 * reads compare the stored type with the one asked for and give ERROR_INVALID_DATA on a mismatch;
 * typed writes pass through SetValue. Errors come back as registry codes.
 */
#include "classlib/Registry.h"

LONG CRegistryKey::Open(HKEY parent, LPCSTR subkey, REGSAM access) {
  HKEY key = NULL;
  LONG error = ::RegOpenKeyExA(parent, subkey, 0, access, &key);
  if (error != ERROR_SUCCESS) return error;
  // Closing only after the new key is open keeps the old key on failure and lets parent be this
  // object's own handle.
  Close();
  m_hKey = key;
  return ERROR_SUCCESS;
}

LONG CRegistryKey::Create(HKEY parent, LPCSTR subkey, LPSTR keyClass, DWORD options, REGSAM access,
                          LPSECURITY_ATTRIBUTES security, LPDWORD disposition) {
  HKEY key = NULL;
  DWORD made = 0;
  LONG error = ::RegCreateKeyExA(parent, subkey, 0, keyClass, options, access, security, &key, &made);
  // Written on failure too, where it is normally still 0.
  if (disposition != NULL) *disposition = made;
  if (error != ERROR_SUCCESS) return error;
  Close();
  m_hKey = key;
  return ERROR_SUCCESS;
}

LONG CRegistryKey::Close() {
  if (m_hKey == NULL) return ERROR_SUCCESS;
  LONG error = ::RegCloseKey(m_hKey);
  m_hKey = NULL;
  return error;
}

void CRegistryKey::Attach(HKEY key) {
  Close();
  m_hKey = key;
}

// Ownership passes to the caller, who must close the key; the destructor then finds a null handle.
HKEY CRegistryKey::Detach() {
  HKEY key = m_hKey;
  m_hKey = NULL;
  return key;
}

LONG CRegistryKey::QueryValue(LPCSTR name, DWORD* type, void* data, ULONG* size) {
  DWORD bytes = size == NULL ? 0 : *size;
  LONG error = ::RegQueryValueExA(m_hKey, name, NULL, type, (LPBYTE)data, size == NULL ? NULL : &bytes);
  // Copied back on failure as well, so a caller that gets ERROR_MORE_DATA learns the size needed.
  if (size != NULL) *size = bytes;
  return error;
}

LONG CRegistryKey::QueryStringValue(LPCSTR name, LPSTR buffer, ULONG* chars) {
  if (buffer == NULL || chars == NULL || *chars == 0) return ERROR_INVALID_PARAMETER;
  DWORD type = 0;
  DWORD bytes = *chars;
  LONG error = ::RegQueryValueExA(m_hKey, name, NULL, &type, (LPBYTE)buffer, &bytes);
  if (error == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ) error = ERROR_INVALID_DATA;
  // Four bytes "abcd" stored without a terminator fill a buffer of 4: the read succeeds, but this
  // turns it into ERROR_MORE_DATA and *chars becomes 5.
  if (error == ERROR_SUCCESS && (bytes == 0 || buffer[bytes - 1] != '\0') && bytes >= *chars) {
    // Stored without a terminator and no room left to add one.
    error = ERROR_MORE_DATA;
  }
  if (error != ERROR_SUCCESS) {
    if (error == ERROR_MORE_DATA) *chars = bytes + 1;
    buffer[0] = '\0';
    return error;
  }
  // With "abc" stored as 3 bytes and a buffer of 4, the zero goes to index 3 and *chars becomes 4.
  buffer[bytes < *chars ? bytes : *chars - 1] = '\0';
  *chars = (ULONG)strlen(buffer) + 1;
  return ERROR_SUCCESS;
}

LONG CRegistryKey::QueryStringValue(LPCSTR name, CString& value) {
  value.Empty();
  DWORD type = 0;
  DWORD bytes = 0;
  LONG error = ::RegQueryValueExA(m_hKey, name, NULL, &type, NULL, &bytes);
  if (error != ERROR_SUCCESS) return error;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;
  // The value may grow between the two reads: try again a few times.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // One extra character leaves room for a terminator the stored value may lack.
    ULONG chars = bytes + 1;
    char* buffer = value.GetBuffer((int)chars);
    if (buffer == NULL) return ERROR_NOT_ENOUGH_MEMORY;
    error = QueryStringValue(name, buffer, &chars);
    value.ReleaseBuffer();
    if (error != ERROR_MORE_DATA) return error;
    // The failed read left the size it needs in chars, so the next attempt starts from that.
    bytes = chars;
  }
  value.Empty();
  return error;
}

LONG CRegistryKey::QueryDWORDValue(LPCSTR name, DWORD& value) {
  DWORD type = 0;
  DWORD bytes = 0;
  LONG error = ::RegQueryValueExA(m_hKey, name, NULL, &type, NULL, &bytes);
  if (error != ERROR_SUCCESS) return error;
  if (type != REG_DWORD || bytes != sizeof(DWORD)) return ERROR_INVALID_DATA;
  DWORD data = 0;
  error = ::RegQueryValueExA(m_hKey, name, NULL, &type, (LPBYTE)&data, &bytes);
  if (error != ERROR_SUCCESS) return error;
  // Checked again because the value may have changed since the first read; the caller's variable
  // is set only after this passes.
  if (type != REG_DWORD || bytes != sizeof(DWORD)) return ERROR_INVALID_DATA;
  value = data;
  return ERROR_SUCCESS;
}

LONG CRegistryKey::QueryBinaryValue(LPCSTR name, void* data, ULONG* size) {
  DWORD type = 0;
  LONG error = QueryValue(name, &type, data, size);
  if (error != ERROR_SUCCESS) return error;
  // The type is judged after the read, so on ERROR_INVALID_DATA the buffer and size may already be
  // changed.
  return type == REG_BINARY ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LONG CRegistryKey::SetValue(LPCSTR name, DWORD type, const void* data, ULONG size) {
  return ::RegSetValueExA(m_hKey, name, 0, type, (const BYTE*)data, size);
}

LONG CRegistryKey::SetStringValue(LPCSTR name, LPCSTR value, DWORD type) {
  if (value == NULL) return ERROR_INVALID_PARAMETER;
  // The terminator is stored too: "abc" is written as 4 bytes.
  return SetValue(name, type, value, (ULONG)strlen(value) + 1);
}

LONG CRegistryKey::SetDWORDValue(LPCSTR name, DWORD value) {
  return SetValue(name, REG_DWORD, &value, sizeof(value));
}

LONG CRegistryKey::SetBinaryValue(LPCSTR name, const void* data, ULONG size) {
  return SetValue(name, REG_BINARY, data, size);
}

LONG CRegistryKey::RecurseDeleteKey(LPCSTR subkey) {
  CRegistryKey key;
  LONG error = key.Open(m_hKey, subkey, KEY_READ | KEY_WRITE);
  if (error != ERROR_SUCCESS) return error;
  char name[256];
  for (;;) {
    // Reset on each pass, since the call replaces it with the length of the name found.
    DWORD length = sizeof(name);
    // Always the first subkey: each one found is deleted before the next.
    if (::RegEnumKeyExA(key.m_hKey, 0, name, &length, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
    error = key.RecurseDeleteKey(name);
    // Stopping here matters: a subkey that cannot be deleted would stay at index 0 and be found
    // forever. Subkeys deleted before the failure stay deleted.
    if (error != ERROR_SUCCESS) return error;
  }
  // Closed first, because a deleted key lingers until its last handle is closed.
  key.Close();
  return DeleteSubKey(subkey);
}
