#include "support/TextList.h"

#include <algorithm>

#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/TextHelpers.h"
#include "support/XmlEscape.h"

namespace {

const char kDeclarationStart[] = ";#Delimiters:(";
const int kMaxPathLength = 259;

// With "new line" declared, entries are paragraphs; otherwise lines.
bool DeclaresParagraphs(const CString& text) {
  const int start = text.Find(kDeclarationStart);
  if (start < 0) return false;
  const int open = start + (int)strlen(kDeclarationStart);
  const int close = text.Find(')', open);
  CString declaration = close < 0 ? CString() : text.Mid(open, close - open);
  declaration.MakeLower();
  return declaration.Find("new line") >= 0;
}

// Adds one cut-out entry: a comment (first character ";") and an entry
// that is empty once trimmed are skipped.
void AddEntry(const char* begin, int length, CStringArray& out) {
  CString entry(begin, length);
  UnescapeXmlText(entry, 0);
  if (entry.GetLength() > 0 && entry[0] == ';') return;
  entry.Trim();
  if (!entry.IsEmpty()) out.Add(entry);
}

// The end of the line starting at begin (its LF or the terminating zero),
// and whether the line is empty apart from its line end.
const char* LineEnd(const char* begin) {
  const char* end = strchr(begin, '\n');
  return end ? end : begin + strlen(begin);
}

bool IsBlankLine(const char* begin, const char* end) {
  return end == begin || (end == begin + 1 && *begin == '\r');
}

void SplitLines(const char* text, CStringArray& out) {
  for (const char* line = text;;) {
    const char* end = LineEnd(line);
    AddEntry(line, (int)(end - line), out);
    if (!*end) return;
    line = end + 1;
  }
}

// Paragraphs are runs of lines that are not empty; an empty line is one
// that holds nothing but its line end, CR LF or LF alike.
void SplitParagraphs(const char* text, CStringArray& out) {
  const char* paragraph = NULL;
  const char* paragraphEnd = NULL;
  for (const char* line = text;;) {
    const char* end = LineEnd(line);
    if (IsBlankLine(line, end)) {
      if (paragraph) AddEntry(paragraph, (int)(paragraphEnd - paragraph), out);
      paragraph = NULL;
    } else {
      if (!paragraph) paragraph = line;
      // The paragraph ends before the line end of its last line.
      paragraphEnd = (end > line && end[-1] == '\r' && *end) ? end - 1 : end;
    }
    if (!*end) break;
    line = end + 1;
  }
  if (paragraph) AddEntry(paragraph, (int)(paragraphEnd - paragraph), out);
}

// The text of every file that the mask matches, in path order, each
// followed by CR LF.
CString ReadMaskedFiles(const CString& mask) {
  const int cut = std::max(mask.ReverseFind('\\'), mask.ReverseFind('/'));
  CFileInfoArray files;
  files.ScanFolder(mask.Left(cut + 1), mask.Mid(cut + 1), 1);
  CString text;
  for (int i = 0; i < files.GetSize(); ++i) {
    CString content;
    if (ReadFileToString(files[i].GetFilePath(), content)) text += content;
    text += "\r\n";
  }
  return text;
}

bool BeginsWithNoCase(const CString& text, const char* prefix, int prefixLength) {
  return text.GetLength() >= prefixLength && _strnicmp(text, prefix, prefixLength) == 0;
}

CCriticalSection* g_textCacheLock = NULL;

#ifdef _WIN32
extern "C" IMAGE_DOS_HEADER __ImageBase;

// The program never destroys the lock: translations may still be asked
// for while the process's other static objects are being torn down. A
// module linked with this code (the renderer, the pickers) deletes it
// when it is unloaded, else each of its loads would keep one. Made when
// the module is loaded, this object goes after the caches that take the
// lock, which are made on first use.
struct CTextCacheLockRelease {
  ~CTextCacheLockRelease() {
    if ((HMODULE)&__ImageBase == GetModuleHandleA(NULL)) return;
    delete g_textCacheLock;
    g_textCacheLock = NULL;
  }
} g_textCacheLockRelease;
#endif

}  // namespace

CCriticalSection& GetTextCacheLock() {
  static CCriticalSection* lock = g_textCacheLock = new CCriticalSection;
  return *lock;
}

void SplitTextListEntries(const char* text, CStringArray& out) {
  const CString whole(text ? text : "");
  if (DeclaresParagraphs(whole)) SplitParagraphs(whole, out);
  else SplitLines(whole, out);
}

CTextListCache::CTextListCache() : m_lists(10) {}

CTextListCache::~CTextListCache() { RemoveAll(); }

const CStringArray* CTextListCache::Load(const char* pathOrMask) {
  if (!pathOrMask || !*pathOrMask || strlen(pathOrMask) > (size_t)kMaxPathLength) return NULL;
  CSingleLock hold(&GetTextCacheLock(), TRUE);
  void* cached = NULL;
  if (!m_lists.Lookup(pathOrMask, cached)) {
    const CString path(pathOrMask);
    CString text;
    if (path.Find('*') >= 0) text = ReadMaskedFiles(path);
    else if (!ReadFileToString(path, text)) return NULL;
    CStringArray* entries = new CStringArray;
    SplitTextListEntries(text, *entries);
    m_lists.SetAt(pathOrMask, entries);
    cached = entries;
  }
  const CStringArray* entries = static_cast<const CStringArray*>(cached);
  return entries->IsEmpty() ? NULL : entries;
}

BOOL CTextListCache::GetEntries(const char* pathOrMask, const char* prefix, CStringArray& out,
                                BOOL cutPrefix) {
  CSingleLock hold(&GetTextCacheLock(), TRUE);
  const CStringArray* entries = Load(pathOrMask);
  if (!entries) return FALSE;
  out.RemoveAll();
  const int prefixLength = prefix ? (int)strlen(prefix) : 0;
  const bool wildcard = prefixLength > 0 && strchr(prefix, '*') != NULL;
  const CString pattern = wildcard ? CString(prefix) + "*" : CString();
  for (int i = 0; i < entries->GetSize(); ++i) {
    const CString& entry = (*entries)[i];
    if (prefixLength > 0) {
      const bool matches = wildcard ? MatchesWildcard(entry, pattern) != FALSE
                                    : BeginsWithNoCase(entry, prefix, prefixLength);
      if (!matches) continue;
    }
    out.Add(cutPrefix && prefixLength > 0 ? entry.Mid(prefixLength) : entry);
  }
  return TRUE;
}

CString CTextListCache::GetRandomEntry(const char* pathOrMask, const char* prefix, BOOL cutPrefix) {
  if (!pathOrMask || !prefix) return CString();
  CSingleLock hold(&GetTextCacheLock(), TRUE);
  CStringArray found;
  if (!GetEntries(pathOrMask, prefix, found, cutPrefix) || found.IsEmpty()) return CString();
  if (found.GetSize() == 1) return found[0];
  return found[RandomInRange(0, found.GetSize() - 1)];
}

void CTextListCache::RemoveAll() {
  CSingleLock hold(&GetTextCacheLock(), TRUE);
  POSITION pos = m_lists.GetStartPosition();
  while (pos) {
    CString key;
    void* list = NULL;
    m_lists.GetNextAssoc(pos, key, list);
    delete static_cast<CStringArray*>(list);
  }
  m_lists.RemoveAll();
}

CTextListCache& GetTextListCache() {
  static CTextListCache cache;
  return cache;
}
