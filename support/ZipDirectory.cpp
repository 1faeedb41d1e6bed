#include "support/ZipDirectory.h"

namespace {

// The longest comment an end record can carry, plus the record.
const DWORD kLongestTail = 0xFFFF + kZipEndRecordSize;

}  // namespace

CZipDirectory::CZipDirectory()
    : m_entries(NULL), m_entryCount(0), m_directory(NULL), m_directorySize(0), m_directoryStart(0) {
  memset(m_endRecord, 0, sizeof(m_endRecord));
}

CZipDirectory::~CZipDirectory() { Clear(); }

void CZipDirectory::Clear() {
  free(m_entries);
  m_entries = NULL;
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
  if (!ok) Clear();
  return ok;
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

BOOL CZipDirectory::Extract(int index, ZipReadAtFn read, void* source, BYTE** data,
                            DWORD* size) const {
  *data = NULL;
  *size = 0;
  CZipCentralHeader central;
  if (!GetHeader(index, central)) return FALSE;

  // The local header and the data must lie before the central directory.
  BYTE localBytes[kZipLocalHeaderSize];
  CZipLocalHeader local;
  CZipMemberData member;
  if (central.m_localOffset > m_directoryStart ||
      m_directoryStart - central.m_localOffset < (DWORD)kZipLocalHeaderSize ||
      !read(source, central.m_localOffset, localBytes, kZipLocalHeaderSize) ||
      !ParseZipLocalHeader(localBytes, local) ||
      !LocateZipMemberData(central, local, central.m_localOffset, m_directoryStart, member))
    return FALSE;

  // One read of the packed data, one decoding call.
  BYTE* packed = (BYTE*)malloc(member.m_packedSize ? member.m_packedSize : 1);
  if (!packed) return FALSE;
  const BOOL ok = read(source, member.m_dataOffset, packed, member.m_packedSize) &&
                  DecodeZipMemberData(member, packed, data);
  free(packed);
  if (ok) *size = member.m_unpackedSize;
  return ok;
}
