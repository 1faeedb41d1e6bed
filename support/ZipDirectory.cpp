#include "support/ZipDirectory.h"

#include <algorithm>
#include <vector>

namespace {

// The longest comment an end record can carry, plus the record.
const DWORD kLongestTail = 0xFFFF + kZipEndRecordSize;

}  // namespace

CZipDirectory::CZipDirectory()
    : m_entries(NULL),
      m_dataLimits(NULL),
      m_entryCount(0),
      m_directory(NULL),
      m_directorySize(0),
      m_directoryStart(0) {
  memset(m_endRecord, 0, sizeof(m_endRecord));
}

CZipDirectory::~CZipDirectory() { Clear(); }

void CZipDirectory::Clear() {
  free(m_entries);
  m_entries = NULL;
  free(m_dataLimits);
  m_dataLimits = NULL;
  free(m_directory);
  m_directory = NULL;
  m_entryCount = 0;
  m_directorySize = 0;
  m_directoryStart = 0;
  memset(m_endRecord, 0, sizeof(m_endRecord));
}

// The last 22 bytes are tried first; when they are no end record without a
// comment, the longest tail is searched for one followed by its comment.
BOOL CZipDirectory::FindEndRecord(DWORD archiveSize, ZipReadAtFn read, void* source,
                                  DWORD* endOffset) {
  if (archiveSize < (DWORD)kZipEndRecordSize) return FALSE;
  *endOffset = archiveSize - kZipEndRecordSize;
  if (!read(source, *endOffset, m_endRecord, kZipEndRecordSize)) return FALSE;
  CZipEndRecord end;
  if (ParseZipEndRecord(m_endRecord, end) && end.m_commentLength == 0) return TRUE;

  const DWORD tailSize = archiveSize < kLongestTail ? archiveSize : kLongestTail;
  BYTE* tail = (BYTE*)malloc(tailSize);
  if (!tail) return FALSE;
  const long at =
      read(source, archiveSize - tailSize, tail, tailSize) ? FindZipEndRecord(tail, tailSize) : -1;
  if (at >= 0) memcpy(m_endRecord, tail + at, kZipEndRecordSize);
  free(tail);
  if (at < 0) return FALSE;
  *endOffset = archiveSize - tailSize + (DWORD)at;
  return TRUE;
}

BOOL CZipDirectory::Load(DWORD archiveSize, ZipReadAtFn read, void* source) {
  Clear();
  DWORD endOffset = 0;
  CZipEndRecord end;
  if (!FindEndRecord(archiveSize, read, source, &endOffset) ||
      !ParseZipEndRecord(m_endRecord, end)) {
    Clear();
    return FALSE;
  }
  // Each header of the directory takes at least 46 bytes.
  if (end.m_directorySize > endOffset ||
      (ULONGLONG)end.m_entryCount * kZipCentralHeaderSize > end.m_directorySize) {
    Clear();
    return FALSE;
  }
  m_directoryStart = endOffset - end.m_directorySize;
  m_directorySize = end.m_directorySize;
  const size_t count = end.m_entryCount ? end.m_entryCount : 1;
  m_directory = (BYTE*)malloc(m_directorySize ? m_directorySize : 1);
  m_entries = (BYTE**)malloc(count * sizeof(BYTE*));
  DWORD* offsets = (DWORD*)malloc(count * sizeof(DWORD));
  const BOOL ok = m_directory && m_entries && offsets &&
                  read(source, m_directoryStart, m_directory, m_directorySize) &&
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
  if (!ok || !FindDataLimits()) {
    Clear();
    return FALSE;
  }
  return TRUE;
}

// Each entry's bytes end where the next local header in the archive
// begins, or at the directory. The least an entry takes is its local
// header with the central name and its packed data: an entry that cannot
// fit before the next one shares bytes with it, which no writer does and
// which lets a small archive unpack to many times its size.
BOOL CZipDirectory::FindDataLimits() {
  const int count = m_entryCount;
  m_dataLimits = (DWORD*)malloc((count ? count : 1) * sizeof(DWORD));
  if (!m_dataLimits) return FALSE;
  std::vector<std::pair<DWORD, int> > starts;
  starts.reserve((size_t)count);
  for (int i = 0; i < count; i++)
    starts.push_back(std::make_pair(ReadZipDword(m_entries[i] + 42), i));
  std::sort(starts.begin(), starts.end());
  for (int k = 0; k < count; k++) {
    const int index = starts[(size_t)k].second;
    const DWORD next = k + 1 < count ? starts[(size_t)k + 1].first : m_directoryStart;
    CZipCentralHeader header;
    if (!GetHeader(index, header)) return FALSE;
    const ULONGLONG least = (ULONGLONG)header.m_localOffset + kZipLocalHeaderSize +
                            header.m_nameLength + header.m_packedSize;
    // Reaching into the directory only damages this entry; reaching into
    // another entry is refused.
    if (least > next && next < m_directoryStart) return FALSE;
    m_dataLimits[index] = next < m_directoryStart ? next : m_directoryStart;
  }
  return TRUE;
}

BOOL CZipDirectory::GetHeader(int index, CZipCentralHeader& header) const {
  if (index < 0 || index >= m_entryCount) return FALSE;
  return ParseZipCentralHeader(m_directory, m_directorySize,
                               (size_t)(m_entries[index] - m_directory), header);
}

const char* CZipDirectory::GetName(int index) const {
  if (index < 0 || index >= m_entryCount) return NULL;
  return (const char*)m_entries[index] + kZipCentralHeaderSize;
}

// The local header of an entry must agree with its central header, name
// included ("/" and "\\" alike), and its data must end before the next
// entry.
BOOL CZipDirectory::LocateMember(int index, ZipReadAtFn read, void* source,
                                 CZipMemberData& member) const {
  CZipCentralHeader central;
  if (!GetHeader(index, central)) return FALSE;
  const DWORD limit = m_dataLimits[index];
  BYTE localBytes[kZipLocalHeaderSize];
  CZipLocalHeader local;
  if (central.m_localOffset > limit || limit - central.m_localOffset < (DWORD)kZipLocalHeaderSize ||
      !read(source, central.m_localOffset, localBytes, kZipLocalHeaderSize) ||
      !ParseZipLocalHeader(localBytes, local) || local.m_nameLength != central.m_nameLength ||
      !LocateZipMemberData(central, local, central.m_localOffset, limit, member))
    return FALSE;
  const char* stored = GetName(index);
  char piece[256];
  for (WORD at = 0; at < local.m_nameLength;) {
    const WORD left = (WORD)(local.m_nameLength - at);
    const WORD size = left < sizeof(piece) ? left : (WORD)sizeof(piece);
    if (!read(source, central.m_localOffset + kZipLocalHeaderSize + at, piece, size)) return FALSE;
    for (WORD c = 0; c < size; c++, at++) {
      if ((piece[c] == '/' ? '\\' : piece[c]) != stored[at]) return FALSE;
    }
  }
  return TRUE;
}

BOOL CZipDirectory::Extract(int index, ZipReadAtFn read, void* source, BYTE** data, DWORD* size,
                            CZipDecoder* decoder) const {
  *data = NULL;
  *size = 0;
  CZipMemberData member;
  if (!LocateMember(index, read, source, member)) return FALSE;
  BYTE* packed = (BYTE*)malloc(member.m_packedSize ? member.m_packedSize : 1);
  if (!packed) return FALSE;
  CZipDecoder own;
  CZipDecoder& use = decoder ? *decoder : own;
  const BOOL ok = read(source, member.m_dataOffset, packed, member.m_packedSize) &&
                  use.Decode(member, packed, data);
  free(packed);
  if (ok) *size = member.m_unpackedSize;
  return ok;
}

BOOL CZipDirectory::ExtractTo(int index, ZipReadAtFn read, void* source, ZipWriteFn write,
                              void* sink, CZipDecoder* decoder) const {
  CZipMemberData member;
  if (!LocateMember(index, read, source, member)) return FALSE;
  CZipDecoder own;
  return (decoder ? *decoder : own).Stream(member, read, source, write, sink);
}
