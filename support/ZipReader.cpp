/*
 * Opens one archive for reading, searches its entries by wildcard or exact name, and extracts them
 * to memory or to a callback. Open loads m_directory through ReadAt, the same callback that later
 * feeds member data to the decoder, so headers and data share one file handle, one read-ahead
 * buffer and one remembered file position. Because reads change that state, two threads must not
 * use a reader at once. Entry names pass through ReadEntryName, which converts them to the ANSI
 * code page. A search handle is a heap block that FindClose must free.
 */
#include "support/ZipReader.h"

#include "support/ZipNames.h"

#include <vector>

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
    // Without the DLL or the function in it, the matcher from ZipNames takes over.
    return m_match ? m_match(name, spec) : MatchMemberMasks(name, spec);
  }

 private:
  HMODULE m_module;
  PathMatchSpecFn m_match;
};

BOOL MatchesSpec(const char* name, const char* spec) {
  // Being static, the DLL is bound on the first match and stays loaded until the program ends, not
  // reloaded for each entry.
  static CShlwapiMatch binding;
  return binding.Match(name, spec);
}

// Maps the header's general-purpose flags to the search record's attributes. Any bit of a mask is
// enough: 0x0003 gives 0x40 | 0x800 = 0x840, while 0x0008 matches no mask and gives 0x80.
DWORD AttributesOf(WORD flags) {
  DWORD attributes = 0;
  if (flags & 0x0001) attributes |= 0x40;
  if (flags & 0x0006) attributes |= 0x800;
  if (flags & 0x0070) attributes |= 0x1000;
  return attributes ? attributes : 0x80;
}

// A UTF-8 name in the ANSI code page, never with a character put in for
// one the code page lacks: kNameRefused for such a name and for one that
// is not UTF-8; kNameUnreadable for one that does not fit MAX_PATH.
CZipReader::NameResult Utf8NameToAnsi(const char* stored, int length, char name[MAX_PATH]) {
  // Leaves name untouched, so the caller must have zeroed it; ReadEntryName then rejects the empty
  // result.
  if (length <= 0) return CZipReader::kNameRead;
  // The explicit length means no terminator is counted or written, here or in the conversions
  // below.
  const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, stored, length, NULL, 0);
  if (wideLength <= 0) return CZipReader::kNameRefused;
  std::vector<WCHAR> wide((size_t)wideLength);
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, stored, length, &wide[0], wideLength);
  BOOL lost = FALSE;
  // This pass measures the length and also sets lost when a character has no exact ANSI
  // counterpart. Without WC_NO_BEST_FIT_CHARS, a lookalike would be substituted unnoticed and two
  // entries could end up with one name.
  const int ansiLength =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide[0], wideLength, NULL, 0, NULL, &lost);
  if (ansiLength <= 0 || lost) return CZipReader::kNameRefused;
  // At most MAX_PATH - 1 bytes fit, leaving the last zero of the caller's buffer as the
  // terminator.
  if (ansiLength >= MAX_PATH) return CZipReader::kNameUnreadable;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &wide[0], wideLength, name, MAX_PATH - 1, NULL,
                      NULL);
  return CZipReader::kNameRead;
}

// ".\pic.bmp" and ".\.\pic.bmp" name the member pic.bmp.
void DropLeadingDotParts(char* name) {
  size_t skip = 0;
  while (name[skip] == '.' && name[skip + 1] == '\\') skip += 2;
  // The ranges overlap, hence memmove; the + 1 takes the terminator along.
  if (skip > 0) memmove(name, name + skip, strlen(name + skip) + 1);
}

}  // namespace

const DWORD kZipReadAhead = 0x10000;
// Cannot clash with a real request: ReadAt demands an offset below the archive size, so the
// highest is 0xFFFFFFFE.
const DWORD kUnknownPosition = 0xFFFFFFFF;

CZipReader::CZipReader()
    : m_file(INVALID_HANDLE_VALUE),
      m_archiveSize(0),
      m_ahead(NULL),
      m_aheadStart(0),
      m_aheadSize(0),
      m_position(kUnknownPosition) {}

CZipReader::~CZipReader() { Close(); }

// Returns the reader to its constructed state and may be called at any time, even twice. Searches
// still open are not freed; their FindNext just returns FALSE until an archive is open again.
void CZipReader::Close() {
  if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  m_file = INVALID_HANDLE_VALUE;
  m_directory.Clear();
  m_archiveSize = 0;
  free(m_ahead);
  m_ahead = NULL;
  m_aheadStart = 0;
  m_aheadSize = 0;
  m_position = kUnknownPosition;
  m_decoder.Release();
}

// Returns the number of bytes read, which may be fewer than size at the end of the file, or -1 on
// failure. Consecutive reads skip the seek, since m_position tracks where the handle stands.
long CZipReader::ReadFromFile(DWORD offset, void* buffer, DWORD size) {
  if (m_position != offset) {
    // Passing a high part makes Windows take the offset as 64 bits; otherwise offsets from
    // 0x80000000 up would count as negative.
    LONG high = 0;
    // Forgotten before the seek, so that after a failure the next read seeks again.
    m_position = kUnknownPosition;
    if (SetFilePointer(m_file, (LONG)offset, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
      return -1;
  }
  DWORD read = 0;
  if (!ReadFile(m_file, buffer, size, &read, NULL) || read > size) {
    m_position = kUnknownPosition;
    return -1;
  }
  m_position = offset + read;
  return (long)read;
}

bool CZipReader::HoldsAhead(DWORD offset, DWORD size) const {
  // With 500 bytes held from offset 1000, a request at 1400 is met for 100 bytes but not for 101.
  // The order of the tests keeps both subtractions from wrapping.
  return offset >= m_aheadStart && offset - m_aheadStart <= m_aheadSize &&
         m_aheadSize - (offset - m_aheadStart) >= size;
}

// Refills the buffer from offset, which must lie inside the archive. Failure is not reported: the
// buffer simply counts as empty, and ReadAt then reads directly.
void CZipReader::ReadAhead(DWORD offset) {
  m_aheadStart = offset;
  m_aheadSize = 0;
  if (!m_ahead) m_ahead = (BYTE*)malloc(kZipReadAhead);
  if (!m_ahead) return;
  const DWORD left = m_archiveSize - offset;
  const long got = ReadFromFile(offset, m_ahead, left < kZipReadAhead ? left : kZipReadAhead);
  m_aheadSize = got > 0 ? (DWORD)got : 0;
}

BOOL CZipReader::ReadAt(void* source, DWORD offset, void* buffer, DWORD size) {
  CZipReader& reader = *(CZipReader*)source;
  if (size == 0) return TRUE;
  if (offset >= reader.m_archiveSize || reader.m_archiveSize - offset < size) return FALSE;
  // Small reads, such as headers lying close together, are served from one larger read. Requests
  // of 64 KB or more would gain nothing and go straight to the caller's buffer unless already
  // held.
  if (size < kZipReadAhead && !reader.HoldsAhead(offset, size)) reader.ReadAhead(offset);
  if (reader.HoldsAhead(offset, size)) {
    memcpy(buffer, reader.m_ahead + (offset - reader.m_aheadStart), size);
    return TRUE;
  }
  return reader.ReadFromFile(offset, buffer, size) == (long)size;
}

BOOL CZipReader::Open(const char* path) {
  Close();
  if (!path || !*path) return FALSE;
  m_file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, NULL);
  if (m_file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD high = 0;
  const DWORD size = GetFileSize(m_file, &high);
  // 0xFFFFFFFF can be a real low half of a size, so only GetLastError tells failure apart. Files
  // of 4 GB or more are refused, as offsets here are DWORDs.
  const bool sized = !(size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) && high == 0;
  // Must be set before Load, because ReadAt refuses every range while the size is 0.
  m_archiveSize = sized ? size : 0;
  if (!sized || !m_directory.Load(size, ReadAt, this)) {
    Close();
    return FALSE;
  }
  return TRUE;
}

HANDLE CZipReader::FindFirst(const char* pattern, CZipSearchRecord& record) {
  memset(&record, 0, sizeof(record));
  // The length limit is what makes the strcpy into m_pattern fit.
  if (!pattern || strlen(pattern) >= MAX_PATH) return INVALID_HANDLE_VALUE;
  CZipSearchState* state = (CZipSearchState*)calloc(1, sizeof(CZipSearchState));
  if (!state) return INVALID_HANDLE_VALUE;
  strcpy(state->m_pattern, pattern);
  state->m_next = 0;
  // The first match is already in record on return, so callers process it before calling FindNext.
  if (!FindNext((HANDLE)state, record)) {
    free(state);
    return INVALID_HANDLE_VALUE;
  }
  return (HANDLE)state;
}

BOOL CZipReader::FindNext(HANDLE search, CZipSearchRecord& record) {
  if (!search || search == INVALID_HANDLE_VALUE || m_file == INVALID_HANDLE_VALUE) return FALSE;
  CZipSearchState* state = (CZipSearchState*)search;
  while (state->m_next >= 0 && state->m_next < m_directory.GetCount()) {
    // Advanced before the tests, so a skipped entry is not tried again and the next call resumes
    // after the match.
    const int index = state->m_next++;
    CZipCentralHeader header;
    char name[MAX_PATH];
    if (!GetEntryName(index, name, header)) continue;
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

BOOL CZipReader::GetEntryName(int index, char name[MAX_PATH], CZipCentralHeader& header) const {
  return ReadEntryName(index, name, header) == kNameRead;
}

CZipReader::NameResult CZipReader::ReadEntryName(int index, char name[MAX_PATH],
                                                 CZipCentralHeader& header) const {
  if (!m_directory.GetHeader(index, header)) return kNameUnreadable;
  // Neither conversion below writes a terminator; these zeros provide it.
  memset(name, 0, MAX_PATH);
  const char* stored = m_directory.GetName(index);
  if (header.m_flags & kZipFlagUtf8Name) {
    // The stored length is not held against MAX_PATH here, since UTF-8 can shrink: 300 bytes of
    // two-byte letters may become 150 ANSI ones.
    const NameResult result = Utf8NameToAnsi(stored, header.m_nameLength, name);
    if (result != kNameRead) return result;
  } else {
    // Names that do not fit the record are passed over rather than cut
    // into the name of another file.
    if (header.m_nameLength >= MAX_PATH) return kNameUnreadable;
    if (header.m_nameLength > 0) OemToCharBuffA(stored, name, header.m_nameLength);
  }
  name[MAX_PATH - 1] = 0;
  DropLeadingDotParts(name);
  // The folder entry "./" that bsdtar stores names the archive's own top:
  // no member.
  if (name[0] == 0) return kNameUnreadable;
  return kNameRead;
}

// Counts only names the ANSI code page cannot express or that are not valid UTF-8; overlong and
// empty ones are left out. Each call converts every name again.
int CZipReader::CountRefusedNames() const {
  int refused = 0;
  for (int index = 0; index < m_directory.GetCount(); index++) {
    CZipCentralHeader header;
    char name[MAX_PATH];
    if (ReadEntryName(index, name, header) == kNameRefused) refused++;
  }
  return refused;
}

int CZipReader::FindExactName(const char* name) const {
  if (!name || !*name || strlen(name) >= MAX_PATH || m_file == INVALID_HANDLE_VALUE) return -1;
  char wanted[MAX_PATH];
  strcpy(wanted, name);
  for (char* p = wanted; *p; p++)
    if (*p == '/') *p = '\\';
  DropLeadingDotParts(wanted);
  for (int index = 0; index < m_directory.GetCount(); index++) {
    CZipCentralHeader header;
    char entry[MAX_PATH];
    // Case is ignored, and among equal names the first in directory order wins.
    if (GetEntryName(index, entry, header) && lstrcmpiA(entry, wanted) == 0) return index;
  }
  return -1;
}

BOOL CZipReader::FindClose(HANDLE search) {
  if (!search || search == INVALID_HANDLE_VALUE) return FALSE;
  free(search);
  return TRUE;
}

BOOL CZipReader::ExtractEntry(int index, CZipEntryBuffer& buffer) {
  if (m_file == INVALID_HANDLE_VALUE) return FALSE;
  BYTE* data = NULL;
  DWORD size = 0;
  // The buffer is touched only after success, so a failed extraction leaves its earlier contents
  // in place. Attach then takes ownership of data.
  if (!m_directory.Extract(index, ReadAt, this, &data, &size, &m_decoder)) return FALSE;
  buffer.Attach(data, size);
  return TRUE;
}

BOOL CZipReader::ExtractEntryTo(int index, ZipWriteFn write, void* sink) {
  if (m_file == INVALID_HANDLE_VALUE) return FALSE;
  return m_directory.ExtractTo(index, ReadAt, this, write, sink, &m_decoder);
}

BOOL CZipReader::ExtractExactName(const char* name, CZipEntryBuffer& buffer) {
  const int index = FindExactName(name);
  return index >= 0 && ExtractEntry(index, buffer);
}

BOOL CZipReader::ExtractByName(const char* name, CZipEntryBuffer& buffer) {
  const int index = FindExactName(name);
  // An exact match settles it: if its extraction fails, no wildcard search follows. Otherwise the
  // name serves as a pattern, so "*.bmp" extracts the first matching entry.
  if (index >= 0) return ExtractEntry(index, buffer);
  CZipSearchRecord record;
  HANDLE search = FindFirst(name, record);
  if (search == INVALID_HANDLE_VALUE) return FALSE;
  // The result is held back so that the search is freed on failure too.
  const BOOL ok = ExtractEntry(record.m_index, buffer);
  FindClose(search);
  return ok;
}
