#include "support/FileScanner.h"

#include <stdio.h>

#include <algorithm>
#include <vector>

#include "support/Paths.h"
#include "support/TextHelpers.h"

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace {

#ifdef _WIN32
const char kSeparator = '\\';
#else
const char kSeparator = '/';
const DWORD FILE_ATTRIBUTE_READONLY = 0x01;
const DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
const DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
#endif

const DWORD kUnknownAttributes = (DWORD)-1;
const int kChecksumBlock = 16384;

// One entry of a folder listing, as the system's find functions report it;
// the name lives as long as the visit of the entry.
struct FoundEntry {
  const char* name = "";
  DWORD attributes = 0;
  ULONGLONG size = 0;
  CTime created, accessed, written;

  bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool IsDotEntry() const { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }
};

// folder + name, made with one allocation.
CString JoinPath(const CString& folder, const char* name) {
  const int folderLength = folder.GetLength();
  const int nameLength = (int)strlen(name);
  CString path;
  char* chars = path.GetBuffer(folderLength + nameLength);
  if (!chars) return folder + name;
  memcpy(chars, (const char*)folder, (size_t)folderLength);
  memcpy(chars + folderLength, name, (size_t)nameLength);
  path.ReleaseBuffer(folderLength + nameLength);
  return path;
}

void FillRecord(CFileInfo& record, const CString& folder, const FoundEntry& entry) {
  record.m_path = JoinPath(folder, entry.name);
  record.m_attributes = entry.attributes;
  record.m_size = entry.size;
  record.m_creationTime = entry.created;
  record.m_lastAccessTime = entry.accessed;
  record.m_lastWriteTime = entry.written;
}

// Calls visit(entry) for every entry that the system lists for folder +
// pattern; visit returns false to stop. Returns false when nothing could be
// listed.
#ifdef _WIN32

bool IsZeroTime(const FILETIME& time) { return time.dwLowDateTime == 0 && time.dwHighDateTime == 0; }

// A file time as the moment it stands for. The arithmetic is the same
// conversion as through the local system time, without a calendar
// computation for each of the three times of every file listed.
CTime TimeOfFileTime(const FILETIME& time) {
  const ULONGLONG kUnixEpoch = 116444736000000000ULL;  // 1 Jan 1970 in 100 ns units
  const ULONGLONG ticks = ((ULONGLONG)time.dwHighDateTime << 32) | time.dwLowDateTime;
  if (ticks < kUnixEpoch) return CTime(time);
  return CTime((time_t)((ticks - kUnixEpoch) / 10000000ULL));
}

template <class Visit>
bool ListFolder(const CString& folder, const char* pattern, Visit visit) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(folder + pattern, &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    FoundEntry entry;
    entry.name = data.cFileName;
    entry.attributes = data.dwFileAttributes;
    entry.size = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    entry.created = TimeOfFileTime(data.ftCreationTime);
    entry.accessed = TimeOfFileTime(data.ftLastAccessTime);
    entry.written =
        IsZeroTime(data.ftLastWriteTime) ? entry.created : TimeOfFileTime(data.ftLastWriteTime);
    if (!visit(entry)) break;
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return true;
}

#else

// File-name patterns as the system matches them: without regard to case,
// and a pattern ending in ".*" also takes names without an extension.
bool NameMatches(const char* name, const char* pattern) {
  if (MatchesWildcardNoCase(name, pattern)) return true;
  const size_t length = strlen(pattern);
  if (length < 2 || strcmp(pattern + length - 2, ".*") != 0 || strchr(name, '.')) return false;
  return MatchesWildcardNoCase(name, CString(pattern, (int)length - 2)) != FALSE;
}

template <class Visit>
bool ListFolder(const CString& folder, const char* pattern, Visit visit) {
  DIR* dir = opendir(folder);
  if (!dir) return false;
  while (struct dirent* item = readdir(dir)) {
    if (!NameMatches(item->d_name, pattern)) continue;
    struct stat info;
    const CString path = folder + item->d_name;
    if (lstat(path, &info) != 0) continue;
    FoundEntry entry;
    entry.name = item->d_name;
    if (S_ISDIR(info.st_mode)) entry.attributes = FILE_ATTRIBUTE_DIRECTORY;
    else if (S_ISLNK(info.st_mode) && stat(path, &info) != 0) continue;
    if (!entry.IsFolder()) {
      entry.attributes = (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
      entry.size = (ULONGLONG)info.st_size;
    }
    entry.created = CTime(info.st_ctime);
    entry.accessed = CTime(info.st_atime);
    entry.written = CTime(info.st_mtime);
    if (!visit(entry)) break;
  }
  closedir(dir);
  return true;
}

#endif

bool Aborted(volatile LONG* abort) { return abort && *abort; }

// What one scan collects before the records go into the array.
struct ScanRequest {
  CStringArray masks;
  int recurse;
  int addFolders;
  volatile LONG* abort;
};

void CollectFolder(const CString& folder, const ScanRequest& request, std::vector<CFileInfo>& found);

// Subfolders first: listed as records when asked, descended into with
// recurse. A scan that does neither skips this pass.
void CollectSubfolders(const CString& folder, const ScanRequest& request,
                       std::vector<CFileInfo>& found) {
  if (!request.recurse && !request.addFolders) return;
  ListFolder(folder, "*", [&](const FoundEntry& entry) {
    if (Aborted(request.abort)) return false;
    if (!entry.IsFolder() || entry.IsDotEntry()) return true;
    if (request.addFolders) {
      found.emplace_back();
      FillRecord(found.back(), folder, entry);
    }
    if (request.recurse) CollectFolder(JoinPath(folder, entry.name) + kSeparator, request, found);
    return true;
  });
}

void CollectFolder(const CString& folder, const ScanRequest& request, std::vector<CFileInfo>& found) {
  CollectSubfolders(folder, request, found);
  for (int i = 0; i < request.masks.GetSize() && !Aborted(request.abort); ++i) {
    ListFolder(folder, request.masks[i], [&](const FoundEntry& entry) {
      if (Aborted(request.abort)) return false;
      if (entry.IsFolder()) return true;
      found.emplace_back();
      FillRecord(found.back(), folder, entry);
      return true;
    });
  }
}

bool PathLess(const CFileInfo* a, const CFileInfo* b) { return a->m_path.Compare(b->m_path) < 0; }

// Adds the 32-bit little-endian words of bytes to sum; a final short word
// counts as padded with zero bytes.
DWORD SumWords(DWORD sum, const unsigned char* bytes, size_t count) {
  size_t i = 0;
  for (; i + 4 <= count; i += 4)
    sum += (DWORD)bytes[i] | ((DWORD)bytes[i + 1] << 8) | ((DWORD)bytes[i + 2] << 16) |
           ((DWORD)bytes[i + 3] << 24);
  DWORD last = 0;
  for (size_t k = 0; i + k < count; ++k) last |= (DWORD)bytes[i + k] << (8 * k);
  return sum + last;
}

// TRUE when every record of order (sorted) belongs after the last of files.
bool BelongAfterLast(const CFileInfoArray& files, const std::vector<CFileInfo*>& order) {
  return files.GetSize() == 0 || order.empty() ||
         files.GetAt(files.GetSize() - 1).m_path.Compare(order.front()->m_path) < 0;
}

// Moves the records of order (sorted, all after the last of files) to the
// end of files; the number taken.
int TakeInOrder(CFileInfoArray& files, std::vector<CFileInfo*>& order, LONG* progress) {
  // A path listed twice (two masks matching one file) is kept once.
  size_t unique = 0;
  for (size_t i = 0; i < order.size(); ++i)
    if (i == 0 || order[i - 1]->m_path != order[i]->m_path) order[unique++] = order[i];
  order.resize(unique);
  const int first = files.GetSize();
  files.SetSize(first + (int)unique);
  if (files.GetSize() != first + (int)unique) return 0;
  for (size_t i = 0; i < unique; ++i) {
    files.ElementAt(first + (int)i) = std::move(*order[i]);
    if (progress) ++*progress;
  }
  return (int)unique;
}

// Inserts each record of order in path order among those of files; the
// number inserted.
int InsertEach(CFileInfoArray& files, const std::vector<CFileInfo*>& order, int sortMode,
               LONG* progress) {
  // Room for all of them at once instead of a step of 50 at a time.
  files.SetSize(files.GetSize(), (int)order.size() > 50 ? (int)order.size() : 50);
  int added = 0;
  for (const CFileInfo* record : order) {
    if (files.AddFileInfo(*record, sortMode) < 0) continue;
    ++added;
    if (progress) ++*progress;
  }
  return added;
}

}  // namespace

CFileInfo::CFileInfo()
    : m_attributes(kUnknownAttributes), m_size(0), m_checksum(0), m_bytesSummed(0) {}

CFileInfo::~CFileInfo() {}

BOOL CFileInfo::CreateFromPath(const char* path, int flags) {
  (void)flags;
  if (!path || !*path) return FALSE;
  const CString full(path);
  const int cut = std::max(full.ReverseFind('\\'), full.ReverseFind('/'));
  const CString folder = full.Left(cut + 1);
  const CString pattern = full.Mid(cut + 1);
  bool found = false;
  ListFolder(folder, pattern, [&](const FoundEntry& entry) {
    FillRecord(*this, folder, entry);
    found = true;
    return false;
  });
  return found ? TRUE : FALSE;
}

CString CFileInfo::GetDirectory() const { return GetPathParts(m_path, FALSE, TRUE, FALSE, FALSE); }

CString CFileInfo::GetTitle() const { return GetPathParts(m_path, FALSE, FALSE, TRUE, FALSE); }

DWORD CFileInfo::GetChecksum(DWORD, DWORD, BOOL, volatile LONG*, LONG*) {
  const ULONGLONG end = m_size;
  ULONGLONG position = m_bytesSummed;
  if (position >= end) return m_checksum;
  FILE* file = fopen(m_path, "rb");
  if (!file) return m_checksum;
  if (fseek(file, (long)position, SEEK_SET) != 0) {
    fclose(file);
    return m_checksum;
  }
  std::vector<unsigned char> block(kChecksumBlock);
  DWORD sum = m_checksum;
  while (position < end) {
    const ULONGLONG left = end - position;
    const size_t want = left < (ULONGLONG)kChecksumBlock ? (size_t)left : (size_t)kChecksumBlock;
    const size_t got = fread(block.data(), 1, want, file);
    if (got == 0) break;
    sum = SumWords(sum, block.data(), got);
    position += got;
    m_bytesSummed += (DWORD)got;
  }
  fclose(file);
  m_checksum = sum;
  return m_checksum;
}

CFileInfoArray::CFileInfoArray() { SetSize(0, 50); }

CFileInfoArray::~CFileInfoArray() {}

int CFileInfoArray::ScanFolder(const char* folder, const char* masks, int recurse, int sortMode,
                               int addFolders, volatile LONG* abort, LONG* progress) {
  if (!folder || !*folder) return 0;
  ScanRequest request;
  CString maskList(masks ? masks : "");
  maskList.Replace(';', '\t');
  SplitString(maskList, request.masks, '\t');
  request.recurse = recurse;
  request.addFolders = addFolders;
  request.abort = abort;

  std::vector<CFileInfo> found;
  CollectFolder(folder, request, found);

  // Sorted once; records arriving in path order belong at the end.
  std::vector<CFileInfo*> order;
  order.reserve(found.size());
  for (CFileInfo& record : found) order.push_back(&record);
  std::sort(order.begin(), order.end(), PathLess);
  const int added = BelongAfterLast(*this, order) ? TakeInOrder(*this, order, progress)
                                                 : InsertEach(*this, order, sortMode, progress);
  SetSize(GetSize(), 50);
  return added;
}

int CFileInfoArray::AddFileInfo(const CFileInfo& record, int sortMode) {
  (void)sortMode;
  int low = 0;
  int high = GetSize();
  // Fast path: records arriving in order belong at the end.
  if (high > 0 && GetAt(high - 1).m_path.Compare(record.m_path) < 0) {
    low = high;
  }
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (GetAt(middle).m_path.Compare(record.m_path) < 0) low = middle + 1;
    else high = middle;
  }
  if (low < GetSize() && GetAt(low).m_path == record.m_path) return -1;
  InsertAt(low, record);
  return low;
}
