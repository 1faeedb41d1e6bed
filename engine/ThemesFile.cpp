#include "engine/ThemesFile.h"

#include "engine/PictureFiles.h"
#include "engine/ThemeList.h"
#include "engine/ThemeShellHooks.h"
#include "engine/ThemeSync.h"
#include "support/Paths.h"
#include "support/FileOps.h"
#include "support/TextBetween.h"
#include "support/WholeFileWrite.h"
#include "support/XmlStore.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#ifdef _WIN32
#include "support/UserData.h"
#endif

const char kThemesFileRoot[] = "d-korama";
const char kDefaultThemesFileName[] = "dkorama.xml";
const char kStoredLineSeparator[] = ":???:";
const char kExcludedImageFlag[] = "[B]";

class CTagIndex;

// A piece [begin, end) of a text, with the index of the text's tags when
// it has one.
struct TextSpan {
  const char* begin;
  const char* end;
  const CTagIndex* tags;
};

// The places of the "<" bytes of a text, found in the one walk that also
// finds where the text ends (at its first zero byte): the element searches
// of a load look among them rather than walk the text again, and the
// escaped image lists that make up most of the file hold none.
class CTagIndex {
 public:
  // Walks text[0, length); returns the length up to the first zero byte.
  int Build(const char* text, int length) {
    m_tags.clear();
    const char* at = text;
    const char* end = text + length;
    const size_t kOnes = (size_t)-1 / 0xFF;
    while (at < end) {
      if ((size_t)(end - at) >= sizeof(size_t)) {
        size_t word;
        memcpy(&word, at, sizeof(word));
        const size_t marks = ZeroByteMarks(word) | ZeroByteMarks(word ^ kOnes * '<');
        if (marks == 0) {
          at += sizeof(word);
          continue;
        }
        at += FirstMarkedByte(marks);
      }
      if (*at == 0) break;
      if (*at == '<') m_tags.push_back(at);
      ++at;
    }
    return (int)(at - text);
  }

  // The first marker (a text starting with "<") of markerLength bytes
  // that starts in [from, end - markerLength]; null when there is none.
  const char* Find(const char* from, const char* end, const char* marker,
                   size_t markerLength) const {
    std::vector<const char*>::const_iterator tag =
        std::lower_bound(m_tags.begin(), m_tags.end(), from);
    for (; tag != m_tags.end() && (size_t)(end - *tag) >= markerLength; ++tag) {
      if (memcmp(*tag, marker, markerLength) == 0) return *tag;
    }
    return NULL;
  }

 private:
  std::vector<const char*> m_tags;
};

namespace {

// The size of the pieces in which a save writes the file: large enough
// that the cost of each write call (a round trip to the server under
// Wine) stays small beside the bytes, small beside a large store's text.
const size_t kThemesFilePiece = 1024 * 1024;

// Loading and saving the themes file take turns, in the whole process: a
// save that meets another waits for it and then writes the store as it is
// by then, and no save writes a store half loaded.
CCriticalSection& ThemesFileLock() {
  static CCriticalSection lock;
  return lock;
}


bool IsBlank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// [begin, end) without white space at either end.
void TrimRange(const char*& begin, const char*& end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
}

// The first separator in [begin, end); null when there is none. Its
// "???:" part is looked for first: names hold question marks far more
// rarely than colons.
const char* FindSeparator(const char* begin, const char* end) {
  const char* tail = kStoredLineSeparator + 1;
  const size_t tailLength = sizeof(kStoredLineSeparator) - 2;
  for (const char* at = begin + 1; at < end;) {
    const char* found = FindMarkerIn(at, end, tail, tailLength);
    if (found == NULL) return NULL;
    if (found[-1] == kStoredLineSeparator[0]) return found - 1;
    at = found + 1;
  }
  return NULL;
}

// The bytes of a stored image line [begin, end): the name is the text
// after the first separator (the whole line when there is none), trimmed,
// and the line marks its image excluded when the text before that
// separator holds the excluded flag.
struct StoredLine {
  const char* name;
  const char* nameEnd;
  BOOL excluded;
  bool mayHoldEntities;
};

// A line of a stored image list, without its line feed, and what the walk
// that found it saw: whether it holds a question mark (and so may hold the
// separator) and an ampersand (and so may hold an entity).
struct ListLine {
  const char* begin;
  const char* end;
  bool question;
  bool ampersand;
};

StoredLine CutStoredLine(const ListLine& text) {
  const char* begin = text.begin;
  const char* end = text.end;
  TrimRange(begin, end);
  StoredLine line = {begin, end, FALSE, text.ampersand};
  const size_t separatorLength = sizeof(kStoredLineSeparator) - 1;
  const char* separator = text.question ? FindSeparator(begin, end) : NULL;
  if (separator == NULL) return line;
  line.excluded = FindMarkerIn(begin, separator, kExcludedImageFlag,
                               sizeof(kExcludedImageFlag) - 1) != NULL;
  line.name = separator + separatorLength;
  TrimRange(line.name, line.nameEnd);
  return line;
}

// The line's name put into name (reusing its memory), decoded from the
// file's escaping when escaped is set; or as a string of its own.
void PutStoredLineName(const StoredLine& line, BOOL escaped, CString& name) {
  const int length = (int)(line.nameEnd - line.name);
  char* buffer = name.GetBuffer(length);
  if (buffer == NULL) return;
  if (escaped && line.mayHoldEntities) {
    name.ReleaseBuffer((int)DecodeXmlEntities(line.name, (size_t)length, buffer));
  } else {
    memcpy(buffer, line.name, (size_t)length);
    name.ReleaseBuffer(length);
  }
}

CString StoredLineName(const StoredLine& line, BOOL escaped) {
  CString name;
  PutStoredLineName(line, escaped, name);
  return name;
}

// Marks (see ZeroByteMarks) for the line feeds, question marks and
// ampersands of a machine word.
inline size_t ListByteMarks(size_t word) {
  const size_t kOnes = (size_t)-1 / 0xFF;
  return ZeroByteMarks(word ^ kOnes * '\n') | ZeroByteMarks(word ^ kOnes * '?') |
         ZeroByteMarks(word ^ kOnes * '&');
}

// The end of the line that starts at at: its line feed, or end. Walks a
// word at a time and notes the question marks and ampersands on the way.
const char* FindLineEnd(const char* at, const char* end, ListLine& line) {
  while (at < end) {
    if ((size_t)(end - at) >= sizeof(size_t)) {
      size_t word;
      memcpy(&word, at, sizeof(word));
      const size_t marks = ListByteMarks(word);
      if (marks == 0) {
        at += sizeof(word);
        continue;
      }
      at += FirstMarkedByte(marks);
    }
    if (*at == '\n') return at;
    if (*at == '?') line.question = true;
    if (*at == '&') line.ampersand = true;
    ++at;
  }
  return end;
}

// Walks the lines of a stored image list [at, end): each call gives the
// next non-empty line and moves at past it. FALSE at the end.
BOOL NextStoredLine(const char*& at, const char* end, ListLine& line) {
  while (at < end) {
    line.begin = at;
    line.question = line.ampersand = false;
    line.end = FindLineEnd(at, end, line);
    at = line.end < end ? line.end + 1 : end;
    if (line.end > line.begin) return TRUE;
  }
  return FALSE;
}

}  // namespace

// The entries of a store about to be loaded anew, kept for the load to
// fill again: a reload then reuses their memory, their names' included,
// rather than giving every one back to the heap and asking for it again.
// Those left over are deleted with it.
class CSpareEntries {
 public:
  explicit CSpareEntries(CWallpaperEntryArray& entries) : m_next(0) {
    m_entries.reserve((size_t)entries.GetSize());
    for (int i = 0; i < entries.GetSize(); ++i) {
      if (entries[i] != NULL) m_entries.push_back(entries[i]);
    }
    entries.RemoveAll();
  }
  CSpareEntries() : m_next(0) {}
  ~CSpareEntries() {
    for (size_t i = m_next; i < m_entries.size(); ++i) delete m_entries[i];
  }

  // An entry as a new one is.
  CWallpaperEntry* New() {
    if (m_next == m_entries.size()) return new CWallpaperEntry;
    CWallpaperEntry* entry = m_entries[m_next++];
    entry->Renew();
    return entry;
  }

 private:
  CSpareEntries(const CSpareEntries&) = delete;
  CSpareEntries& operator=(const CSpareEntries&) = delete;

  std::vector<CWallpaperEntry*> m_entries;
  size_t m_next;
};

namespace {

// Appends the image of a stored line to theme; null when the line names
// none.
const CWallpaperEntry* AddStoredImage(CThemeList& store, CSpareEntries& spare,
                                      const StoredLine& line, int theme, BOOL escaped) {
  // Flags and a separator with no name after them are no image.
  if (line.name == line.nameEnd) return NULL;
  CWallpaperEntry* image = spare.New();
  image->m_nKind = kEntryImage;
  if (line.excluded) image->SetActive(1);
  PutStoredLineName(line, escaped, image->m_sName);
  image->m_nWeightOrTheme = theme;
  image->m_nDisplayMode = -1;
  return store.AddEntry(image) >= 0 ? image : NULL;
}

// The first stored name of a picture rather than a web page.
CString FirstStoredPicture(const TextSpan& files) {
  ListLine line;
  for (const char* at = files.begin; NextStoredLine(at, files.end, line);) {
    const CString path = StoredLineName(CutStoredLine(line), TRUE);
    if (!path.IsEmpty() && !IsWebPagePath(path)) return path;
  }
  return CString();
}

// Maps the lower-cased names of a theme's images, for the folder scan's
// "does the theme lack this file" test.
class CImageNameSet {
 public:
  void Add(const CString& name) {
    CString key(name);
    key.MakeLower();
    m_names[key] = NULL;
  }
  BOOL Has(const CString& name) const {
    CString key(name);
    key.MakeLower();
    void* value = NULL;
    return m_names.Lookup(key, value);
  }

 private:
  CMapStringToPtr m_names;
};

// The bytes of the themes file up to its first zero byte, read as
// CXmlStore reads a file (a file that is empty, cannot be opened or is not
// read whole gives nothing) but straight into the string's own buffer: it
// is the largest data file the program keeps. Its tags go into tags.
BOOL ReadThemesFileText(const char* path, CString& text, CTagIndex& tags) {
  text.Empty();
  FILE* file = fopen(path, "rb");
  if (!file) return FALSE;
  long length = 0;
  if (fseek(file, 0, SEEK_END) == 0) length = ftell(file);
  char* buffer = NULL;
  if (length > 0 && length < INT_MAX && fseek(file, 0, SEEK_SET) == 0)
    buffer = text.GetBuffer((int)length);
  const bool read = buffer != NULL && fread(buffer, 1, (size_t)length, file) == (size_t)length;
  fclose(file);
  if (buffer == NULL) return FALSE;
  if (!read) {
    text.ReleaseBuffer(0);
    return FALSE;
  }
  text.ReleaseBuffer(tags.Build(buffer, (int)length));
  return TRUE;
}

// The first marker in [from, body.end), through the body's tag index when
// it has one and the marker is a tag.
const char* FindIn(const TextSpan& body, const char* from, const char* marker, size_t length) {
  if (body.tags != NULL && length > 0 && marker[0] == '<')
    return body.tags->Find(from, body.end, marker, length);
  return FindMarkerIn(from, body.end, marker, length);
}

// The text between the first open marker at or after from and the first
// close marker after it, as GetTextBetween finds it in a document's body:
// FALSE when from lies outside the text or the open marker is not there;
// an empty span, with next at the end, when the close marker is missing;
// else next just after it.
BOOL FindBetweenIn(const TextSpan& body, const char* open, const char* close, int from,
                   TextSpan& value, int& next) {
  const int length = (int)(body.end - body.begin);
  if (from < 0 || from >= length) return FALSE;
  const size_t openLength = strlen(open);
  const size_t closeLength = strlen(close);
  const char* found = FindIn(body, body.begin + from, open, openLength);
  if (found == NULL) return FALSE;
  const char* after = found + openLength;
  const char* end = FindIn(body, after, close, closeLength);
  value.tags = body.tags;
  if (end == NULL) {
    value.begin = value.end = body.end;
    next = length;
    return TRUE;
  }
  value.begin = after;
  value.end = end;
  next = (int)(end - body.begin) + (int)closeLength;
  return TRUE;
}

// The element called name: the text between "<name>" and "</name>".
BOOL FindElementIn(const TextSpan& body, const char* name, int from, TextSpan& value, int& next) {
  char open[48], close[48];
  const int openLength = snprintf(open, sizeof(open), "<%s>", name);
  const int closeLength = snprintf(close, sizeof(close), "</%s>", name);
  if (openLength <= 0 || openLength >= (int)sizeof(open) || closeLength <= 0 ||
      closeLength >= (int)sizeof(close))
    return FALSE;
  return FindBetweenIn(body, open, close, from, value, next);
}

CString DecodedText(const TextSpan& value) {
  CString text(value.begin, (int)(value.end - value.begin));
  UnescapeXmlText(text, 0);
  return text;
}

// The values of a theme's document read in place, as CXmlStore reads them
// from a document of its own: a text (empty when absent) ...
CString StoredText(const TextSpan& document, const char* name) {
  TextSpan value;
  int next = 0;
  return FindElementIn(document, name, 0, value, next) ? DecodedText(value) : CString();
}

// ... and a number: the value form first, the element form when that
// gives nothing; the leading decimal number as 32 bits; 0 when absent or
// empty.
long StoredNumber(const TextSpan& document, const char* name) {
  char open[48];
  const int openLength = snprintf(open, sizeof(open), "<%s value=\"", name);
  if (openLength <= 0 || openLength >= (int)sizeof(open)) return 0;
  TextSpan value;
  int next = 0;
  CString text;
  if (FindBetweenIn(document, open, "\"/>", 0, value, next)) text = DecodedText(value);
  if (text.IsEmpty()) {
    if (!FindElementIn(document, name, 0, value, next)) return 0;
    text = DecodedText(value);
  }
  if (text.IsEmpty()) return 0;
  return (long)(int)(unsigned)(unsigned long long)strtoll(text, NULL, 10);
}

}  // namespace

CString ResolveThemesFilePath(const char* path, const char* prefix, const char* fileName) {
  if (path != NULL && *path != 0) return CString(path);
  CString name(prefix ? prefix : "");
  name += (fileName != NULL && *fileName != 0) ? fileName : kDefaultThemesFileName;
#ifdef _WIN32
  return ResolveUserDataPath(name);
#else
  return name;
#endif
}

CString GetStoredLinePath(const char* line) {
  CString path(line ? line : "");
  const int separator = path.Find(kStoredLineSeparator);
  if (separator >= 0) path = path.Mid(separator + (int)strlen(kStoredLineSeparator));
  path.Trim();
  return path;
}

BOOL CThemeList::AddImageFromStoredLine(CString& line, int theme) {
  // A line given as it is: it may hold the separator anywhere.
  const char* text = line;
  const ListLine whole = {text, text + line.GetLength(), true, false};
  CSpareEntries none;
  const CWallpaperEntry* image = AddStoredImage(*this, none, CutStoredLine(whole), theme, FALSE);
  if (image == NULL) {
    line.Empty();
    return FALSE;
  }
  line = image->m_sName;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Loading

void CThemeList::LoadThemes(const char* path) {
  CSingleLock fileLock(&ThemesFileLock(), TRUE);
  ShowThemeBusyTray("Loading and synchronizing themes");
  // As Clear does, but the entries are kept for the load to reuse.
  InterlockedExchange(&m_nBusy, 1);
  CSingleLock lock(&m_lock, TRUE);
  CSpareEntries spare(m_aEntries);
  lock.Unlock();
  const CString prefix = m_options.configFilePrefix ? m_options.configFilePrefix() : CString();
  const CString fileName = m_options.themesFileName ? m_options.themesFileName() : CString();
  // The body: the text between the first root tag and the first closing
  // one after it, as the store's documents read it.
  CString file;
  CTagIndex tags;
  TextSpan body = {NULL, NULL, NULL};
  int next = 0;
  if (ReadThemesFileText(ResolveThemesFilePath(path, prefix, fileName), file, tags)) {
    const TextSpan whole = {file, (const char*)file + file.GetLength(), &tags};
    if (!FindElementIn(whole, kThemesFileRoot, 0, body, next)) body = TextSpan{NULL, NULL, NULL};
  }
  // Themes stand in the file in their order: each is looked for after the
  // one before it, and from the start only when it is not found there, so
  // that the file is read once however many themes it holds.
  int cursor = 0;
  for (int number = 0;; ++number) {
    char name[32];
    snprintf(name, sizeof(name), "theme%i", number);
    TextSpan theme;
    if (FindElementIn(body, name, cursor, theme, next)) {
      cursor = next;
    } else if (!FindElementIn(body, name, 0, theme, next)) {
      break;
    }
    LoadTheme(theme, spare);
  }
  RebuildRotation(CString(), TRUE);
  ShowThemeIdleTray();
}

void CThemeList::LoadTheme(const TextSpan& document, CSpareEntries& spare) {
  CWallpaperEntry* theme = spare.New();
  theme->m_sName = StoredText(document, "title");
  theme->m_nFlag = (int)StoredNumber(document, "use");
  theme->m_nSyncAtStart = (int)StoredNumber(document, "f-sync");
  theme->m_sAttributes = StoredText(document, "f-sync-folder");
  theme->m_nDisplayMode = (int)StoredNumber(document, "resampling-style");
  theme->m_nWeightOrTheme = (int)StoredNumber(document, "weight");
  theme->m_nKind = kEntryTheme;

  const BOOL sync =
      DecideThemeSync(*theme, *m_options.themeSyncCount, *m_options.appStarts);
  const CString attributesFolder = theme->GetFolderAttribute("");
  const int index = AddEntry(theme);
  if (index < 0) return;

  // The image list is walked where it stands in the file's text.
  TextSpan files = {document.begin, document.begin, NULL};
  int next = 0;
  FindElementIn(document, "files", 0, files, next);

  // Broken images are dropped only while their folder can be reached: an
  // unplugged drive leaves the theme as it was stored.
  BOOL dropBroken = sync && *m_options.themeSyncRemoveBroken;
  if (dropBroken) {
    dropBroken = IsSyncFolderReachable(GetThemeSyncFolder(attributesFolder, FirstStoredPicture(files)));
  }
  CImageNameSet names;
  CString firstPicture;
  ListLine stored;
  for (const char* at = files.begin; NextStoredLine(at, files.end, stored);) {
    const StoredLine line = CutStoredLine(stored);
    if (dropBroken && IsPictureBroken(StoredLineName(line, TRUE))) continue;
    const CWallpaperEntry* image = AddStoredImage(*this, spare, line, index, TRUE);
    if (image == NULL) continue;
    if (sync) names.Add(image->m_sName);
    if (firstPicture.IsEmpty() && !IsWebPagePath(image->m_sName)) firstPicture = image->m_sName;
  }
  if (!sync) return;

  const CString folder = GetThemeSyncFolder(attributesFolder, firstPicture);
  if (!IsSyncFolderReachable(folder)) return;
  CStringArray found;
  ListFolderPictures(folder, *m_options.loadDirsRecursively ? TRUE : FALSE, found);
  for (int i = 0; i < found.GetSize(); ++i) {
    CString line = found[i];
    if (names.Has(line)) continue;
    if (AddImageFromStoredLine(line, index)) names.Add(line);
  }
}

// ---------------------------------------------------------------------------
// Saving

void CThemeList::SaveThemes(const char* path) {
  CSingleLock fileLock(&ThemesFileLock(), TRUE);
  ShowThemeBusyTray("Saving themes");
  const CString prefix = m_options.configFilePrefix ? m_options.configFilePrefix() : CString();
  const CString fileName = m_options.themesFileName ? m_options.themesFileName() : CString();
  // The file is written whole or not at all, as the store's documents
  // write themselves: its text goes to a temporary file in pieces of a
  // bounded size (a buffer the size of a large file costs more to have
  // than to fill) and the finished file replaces the old one.
  CWholeFileWriter file;
  file.Open(ResolveThemesFilePath(path, prefix, fileName));
  std::string text;
  text.reserve(kThemesFilePiece + 4096);
  BeginXmlDocumentText(text, kThemesFileRoot);
  {
    CSingleLock lock(&m_lock, TRUE);
    BringRotationUpToDate();
    // The file keeps the order the themes window shows: the themes, and
    // each theme's images, in entry order. The rotation's own order (the
    // active themes first, excluded images last, random draws exchanging
    // positions) is rebuilt from it at the next load.
    CArray<int, int> start, order;
    GroupImagesByTheme(start, order);
    int number = 0;
    for (int e = 0; e < m_aEntries.GetSize() && file.IsOpen(); ++e) {
      if (ThemeAt(e) == NULL) continue;
      char tag[32];
      snprintf(tag, sizeof(tag), "theme%i", number++);
      text += '<';
      text += tag;
      text += '>';
      AppendThemeText(text, e, order, start[e], start[e + 1], file);
      text += "</";
      text += tag;
      text += ">\n";
    }
  }
  // The last piece holds the end of the last theme at least: dropping
  // trailing white space stays inside it.
  EndXmlDocumentText(text, kThemesFileRoot);
  file.Write(text.data(), text.size());
  file.Commit();
  ShowThemeIdleTray();
}

namespace {

// "<name>escaped text</name>", as a nested document stores a value.
void AppendElement(std::string& out, const char* name, const CString& value) {
  out += '<';
  out += name;
  out += '>';
  AppendEscapedXmlText(out, value, (size_t)value.GetLength());
  out += "</";
  out += name;
  out += '>';
}

// "<name value="n"/>", as a nested document stores a number.
void AppendNumber(std::string& out, const char* name, int value) {
  char text[64];
  snprintf(text, sizeof(text), "<%s value=\"%i\"/>", name, value);
  out += text;
}

// Marks for the bytes of a machine word of a name (see ZeroByteMarks)
// that are escaped or question marks: '"' (0x22) and '&' (0x26) both give
// 0x26 with bit 2 set, and '<', '=', '>' and '?' (0x3C .. 0x3F) all give
// 0x3F with bits 0 and 1 set, so that each group is one test.
inline size_t EscapedOrQuestionMarks(size_t word) {
  const size_t kOnes = (size_t)-1 / 0xFF;
  return ZeroByteMarks((word | kOnes * 0x04) ^ (kOnes * 0x26)) |
         ZeroByteMarks((word | kOnes * 0x03) ^ (kOnes * 0x3F));
}

// One byte of a name at [name, end): escaped, and noted when its question
// mark follows the first byte of a separator.
char* WriteStoredNameByte(char* out, const char* name, const char* end, const char* at,
                          bool& holdsSeparator) {
  const size_t separatorLength = sizeof(kStoredLineSeparator) - 1;
  if (*at == kStoredLineSeparator[1] && at > name && (size_t)(end - at) >= separatorLength - 1 &&
      memcmp(at - 1, kStoredLineSeparator, separatorLength) == 0)
    holdsSeparator = true;
  return WriteEscapedXmlByte(out, *at);
}

// Writes the escaped name at out, which has room for kMaxEscapedGrowth
// times its length, and tells whether the name holds the separator: one
// pass a word at a time, in which only bytes to escape and question marks
// are looked at one by one.
char* WriteStoredName(char* out, const char* name, size_t length, bool& holdsSeparator) {
  holdsSeparator = false;
  const char* end = name + length;
  return CopyWordsWritingMarked(out, name, length, EscapedOrQuestionMarks,
                                [&](char* to, const char* at) {
                                  return WriteStoredNameByte(to, name, end, at, holdsSeparator);
                                });
}

// Appends the stored line of an image whose name is length bytes long: the
// flags field when it is needed, the escaped name and a line feed. Lines
// of names up to a few hundred bytes are put together on the stack and
// appended at once.
void AppendStoredLine(std::string& out, const CWallpaperEntry& image, size_t length) {
  const size_t flagLength = sizeof(kExcludedImageFlag) - 1;
  const size_t separatorLength = sizeof(kStoredLineSeparator) - 1;
  const char* name = image.m_sName;
  const bool excluded = image.m_nFlag != 0;
  char line[2048];
  char* const nameStart = line + flagLength + separatorLength;
  if (length > (sizeof(line) - flagLength - separatorLength - 1) / kMaxEscapedGrowth) {
    // A name that holds the separator keeps a flags field (empty when the
    // image is drawable), so that the load cuts at the right separator.
    if (excluded) out.append(kExcludedImageFlag, flagLength);
    if (excluded || FindSeparator(name, name + length) != NULL)
      out.append(kStoredLineSeparator, separatorLength);
    AppendEscapedXmlText(out, name, length);
    out += '\n';
    return;
  }
  bool holdsSeparator = false;
  char* end = WriteStoredName(nameStart, name, length, holdsSeparator);
  *end++ = '\n';
  char* start = nameStart;
  if (excluded || holdsSeparator) {
    start -= separatorLength;
    memcpy(start, kStoredLineSeparator, separatorLength);
  }
  if (excluded) {
    start -= flagLength;
    memcpy(start, kExcludedImageFlag, flagLength);
  }
  out.append(start, (size_t)(end - start));
}

}  // namespace

// The nested document of the theme at themeIndex, its images in entry
// order, appended to out; out goes to the file whenever it holds a whole piece.
void CThemeList::AppendThemeText(std::string& out, int themeIndex, const CArray<int, int>& order,
                                 int first, int end, CWholeFileWriter& file) const {
  const CWallpaperEntry* theme = ThemeAt(themeIndex);
  AppendElement(out, "title", theme->m_sName);
  AppendNumber(out, "use", theme->m_nFlag);
  AppendNumber(out, "f-sync", theme->m_nSyncAtStart);
  AppendElement(out, "f-sync-folder", theme->m_sAttributes);
  AppendNumber(out, "resampling-style", theme->m_nDisplayMode);
  AppendNumber(out, "weight", theme->m_nWeightOrTheme);
  out += "<files>\n";
  // The images go in batches: the entries of a batch, then their names,
  // are each read in one short loop, so that the memory reads of a large
  // store overlap rather than wait for one another.
  const int kBatch = 32;
  for (int p = first; p < end; p += kBatch) {
    const int count = end - p < kBatch ? end - p : kBatch;
    const CWallpaperEntry* images[kBatch];
    int lengths[kBatch];
    for (int k = 0; k < count; ++k) images[k] = ImageAt(order.GetAt(p + k));
    for (int k = 0; k < count; ++k) lengths[k] = images[k] ? images[k]->m_sName.GetLength() : 0;
    for (int k = 0; k < count; ++k) {
      if (images[k] != NULL) AppendStoredLine(out, *images[k], (size_t)lengths[k]);
    }
    if (out.size() < kThemesFilePiece) continue;
    file.Write(out.data(), out.size());
    out.clear();
  }
  out += "</files>";
}
