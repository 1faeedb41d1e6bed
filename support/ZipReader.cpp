#include "support/ZipReader.h"

#include "support/ZipFormat.h"
#include "support/ZipNames.h"

namespace {

// One running search.
struct CZipSearchState {
  char m_pattern[MAX_PATH];
  int m_next;  // index of the next entry to test
};

// shlwapi's PathMatchSpecA, bound at run time (absent on a bare Windows 95,
// where the same matching is done here).
typedef BOOL(WINAPI* PathMatchSpecFn)(LPCSTR name, LPCSTR spec);

class CShlwapiMatch {
 public:
  CShlwapiMatch() : m_module(LoadLibraryA("shlwapi.dll")), m_match(NULL) {
    if (m_module) m_match = (PathMatchSpecFn)(void*)GetProcAddress(m_module, "PathMatchSpecA");
  }
  ~CShlwapiMatch() {
    if (m_module) FreeLibrary(m_module);
  }
  BOOL Match(const char* name, const char* spec) const {
    return m_match ? m_match(name, spec) : MatchMemberMasks(name, spec);
  }

 private:
  HMODULE m_module;
  PathMatchSpecFn m_match;
};

BOOL MatchesSpec(const char* name, const char* spec) {
  static CShlwapiMatch binding;
  return binding.Match(name, spec);
}

DWORD AttributesOf(WORD flags) {
  DWORD attributes = 0;
  if (flags & 0x0001) attributes |= 0x40;
  if (flags & 0x0006) attributes |= 0x800;
  if (flags & 0x0070) attributes |= 0x1000;
  return attributes ? attributes : 0x80;
}

// The longest comment an end record can carry, plus the record.
const DWORD kLongestTail = 0xFFFF + kZipEndRecordSize;

}  // namespace

CZipReader::CZipReader()
    : m_file(INVALID_HANDLE_VALUE),
      m_entries(NULL),
      m_entryCount(0),
      m_directory(NULL),
      m_directorySize(0),
      m_directoryStart(0) {
  memset(m_endRecord, 0, sizeof(m_endRecord));
}

CZipReader::~CZipReader() { Close(); }

void CZipReader::Close() {
  if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  m_file = INVALID_HANDLE_VALUE;
  free(m_entries);
  m_entries = NULL;
  free(m_directory);
  m_directory = NULL;
  m_entryCount = 0;
  m_directorySize = 0;
  m_directoryStart = 0;
}

BOOL CZipReader::ReadAt(DWORD offset, void* buffer, DWORD size) {
  LONG high = 0;
  if (SetFilePointer(m_file, (LONG)offset, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
      GetLastError() != NO_ERROR)
    return FALSE;
  DWORD read = 0;
  return ReadFile(m_file, buffer, size, &read, NULL) && read == size;
}

BOOL CZipReader::Open(const char* path) {
  Close();
  if (!path || !*path) return FALSE;
  m_file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, NULL);
  if (m_file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  const DWORD size = GetFileSize(m_file, &high);
  if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 ||
      !ReadDirectory(size)) {
    Close();
    return FALSE;
  }
  return TRUE;
}

BOOL CZipReader::ReadDirectory(DWORD fileSize) {
  if (fileSize < (DWORD)kZipEndRecordSize) return FALSE;

  // The end record closes the archive, or is followed by the archive's
  // comment: the last 22 bytes are tried first, then the longest tail.
  DWORD endOffset = fileSize - kZipEndRecordSize;
  if (!ReadAt(endOffset, m_endRecord, kZipEndRecordSize)) return FALSE;
  CZipEndRecord end;
  if (!ParseZipEndRecord(m_endRecord, end) || end.m_commentLength != 0) {
    const DWORD tailSize = fileSize < kLongestTail ? fileSize : kLongestTail;
    BYTE* tail = (BYTE*)malloc(tailSize);
    if (!tail) return FALSE;
    const long at = ReadAt(fileSize - tailSize, tail, tailSize) ? FindZipEndRecord(tail, tailSize)
                                                                : -1;
    if (at >= 0) memcpy(m_endRecord, tail + at, kZipEndRecordSize);
    free(tail);
    if (at < 0) return FALSE;
    endOffset = fileSize - tailSize + (DWORD)at;
    ParseZipEndRecord(m_endRecord, end);
  }

  // The directory lies directly before the end record; each of its headers
  // takes at least 46 bytes.
  if (end.m_directorySize > endOffset) return FALSE;
  if ((ULONGLONG)end.m_entryCount * kZipCentralHeaderSize > end.m_directorySize) return FALSE;
  m_directoryStart = endOffset - end.m_directorySize;
  m_directorySize = end.m_directorySize;
  m_directory = (BYTE*)malloc(m_directorySize ? m_directorySize : 1);
  DWORD* offsets = (DWORD*)malloc((end.m_entryCount ? end.m_entryCount : 1) * sizeof(DWORD));
  m_entries = (BYTE**)malloc((end.m_entryCount ? end.m_entryCount : 1) * sizeof(BYTE*));
  BOOL ok = m_directory && offsets && m_entries &&
            ReadAt(m_directoryStart, m_directory, m_directorySize) &&
            IndexZipDirectory(m_directory, m_directorySize, end.m_entryCount, offsets);
  if (ok) {
    for (int i = 0; i < end.m_entryCount; i++) {
      BYTE* header = m_directory + offsets[i];
      m_entries[i] = header;
      char* name = (char*)header + kZipCentralHeaderSize;
      const WORD nameLength = ReadZipWord(header + 28);
      for (WORD c = 0; c < nameLength; c++)
        if (name[c] == '/') name[c] = '\\';
    }
    m_entryCount = end.m_entryCount;
  }
  free(offsets);
  return ok;
}

BOOL CZipReader::GetEntryHeader(int index, CZipCentralHeader& header) const {
  return ParseZipCentralHeader(m_directory, m_directorySize,
                               (size_t)(m_entries[index] - m_directory), header);
}

HANDLE CZipReader::FindFirst(const char* pattern, CZipSearchRecord& record) {
  memset(&record, 0, sizeof(record));
  if (!pattern || strlen(pattern) >= MAX_PATH) return INVALID_HANDLE_VALUE;
  CZipSearchState* state = (CZipSearchState*)calloc(1, sizeof(CZipSearchState));
  if (!state) return INVALID_HANDLE_VALUE;
  strcpy(state->m_pattern, pattern);
  state->m_next = 0;
  if (!FindNext((HANDLE)state, record)) {
    free(state);
    return INVALID_HANDLE_VALUE;
  }
  return (HANDLE)state;
}

BOOL CZipReader::FindNext(HANDLE search, CZipSearchRecord& record) {
  if (!search || search == INVALID_HANDLE_VALUE || !m_entries) return FALSE;
  CZipSearchState* state = (CZipSearchState*)search;
  while (state->m_next >= 0 && state->m_next < m_entryCount) {
    const int index = state->m_next++;
    CZipCentralHeader header;
    if (!GetEntryHeader(index, header)) continue;
    // Names that do not fit the record are passed over rather than cut
    // into the name of another file.
    if (header.m_nameLength >= MAX_PATH) continue;
    char name[MAX_PATH];
    memset(name, 0, sizeof(name));
    if (header.m_nameLength > 0)
      OemToCharBuffA((const char*)m_entries[index] + kZipCentralHeaderSize, name,
                     header.m_nameLength);
    name[MAX_PATH - 1] = 0;
    if (!MatchesSpec(name, state->m_pattern)) continue;

    memset(&record, 0, sizeof(record));
    memcpy(record.m_name, name, sizeof(record.m_name));
    record.m_packedSize = header.m_packedSize;
    record.m_unpackedSize = header.m_unpackedSize;
    DosDateTimeToFileTime(header.m_date, header.m_time, &record.m_time);
    record.m_attributes = AttributesOf(header.m_flags);
    record.m_index = index;
    return TRUE;
  }
  return FALSE;
}

BOOL CZipReader::FindClose(HANDLE search) {
  if (!search || search == INVALID_HANDLE_VALUE) return FALSE;
  free(search);
  return TRUE;
}

BOOL CZipReader::ExtractEntry(int index, CZipEntryBuffer& buffer) {
  if (m_file == INVALID_HANDLE_VALUE || index < 0 || index >= m_entryCount) return FALSE;
  CZipCentralHeader central;
  if (!GetEntryHeader(index, central)) return FALSE;

  // The local header and the data must lie before the central directory.
  BYTE localBytes[kZipLocalHeaderSize];
  CZipLocalHeader local;
  CZipMemberData member;
  if (central.m_localOffset > m_directoryStart ||
      m_directoryStart - central.m_localOffset < (DWORD)kZipLocalHeaderSize ||
      !ReadAt(central.m_localOffset, localBytes, kZipLocalHeaderSize) ||
      !ParseZipLocalHeader(localBytes, local) ||
      !LocateZipMemberData(central, local, central.m_localOffset, m_directoryStart, member))
    return FALSE;

  BYTE* packed = (BYTE*)malloc(member.m_packedSize ? member.m_packedSize : 1);
  if (!packed) return FALSE;
  BYTE* data = NULL;
  const BOOL ok = ReadAt(member.m_dataOffset, packed, member.m_packedSize) &&
                  DecodeZipMemberData(member, packed, &data);
  free(packed);
  if (!ok) return FALSE;
  buffer.Attach(data, member.m_unpackedSize);
  return TRUE;
}

BOOL CZipReader::ExtractByName(const char* name, CZipEntryBuffer& buffer) {
  CZipSearchRecord record;
  HANDLE search = FindFirst(name, record);
  if (search == INVALID_HANDLE_VALUE) return FALSE;
  const BOOL ok = ExtractEntry(record.m_index, buffer);
  FindClose(search);
  return ok;
}
