/*
 * Implements a string that owns one heap block, with a length and capacity header in front of the
 * characters, or points at a shared static empty block. Text enters mostly through AssignChars and
 * AppendChars, which get room from Reserve and finish with SetLength, the step that writes length
 * and terminator together. Larger rewrites such as Replace and FormatV build a separate string and
 * move it in, so their arguments may point into the old text. Direct writers call GetBuffer, fill
 * it, then call ReleaseBuffer. Most internal allocation failures end the process through
 * OutOfMemory, while GetBuffer returns null instead.
 */
#include "classlib/String.h"

#include <stdio.h>

namespace {

// The shared empty string: a zero header (length 0, capacity 0) followed by
// the terminator. Never freed and never written.
int g_emptyBuffer[4] = {0, 0, 0, 0};

// Skips the two header ints, so Header() on an empty string lands on element 0 and reads length 0
// without a special case.
inline char* EmptyChars() { return reinterpret_cast<char*>(g_emptyBuffer + 2); }

// Longest text a string may hold; keeps every size computation inside int.
const int kMaxLength = INT_MAX / 2;

// Upper bound for formatted output when the C runtime only reports
// truncation (older runtimes return -1 instead of the needed length).
const int kMaxFormatLength = 64 * 1024 * 1024;

// Does not return; callers go on to use the buffer without another check.
void OutOfMemory() {
  fputs("CString: out of memory\n", stderr);
  abort();
}

// Null counts as empty, and text beyond kMaxLength is cut to that length.
int SafeLength(const char* text) {
  if (text == NULL) return 0;
  size_t n = strlen(text);
  return n > (size_t)kMaxLength ? kMaxLength : (int)n;
}

bool IsWhiteSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Bytes outside A to Z, including those above 127, pass through unchanged whatever the locale.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// Zero is excluded because strchr would match the set's own terminator.
bool InSet(char c, const char* set) { return c != 0 && strchr(set, c) != NULL; }

}  // namespace

// ---------------------------------------------------------------------------
// Buffer management

bool CString::IsShared() const { return m_pchData == EmptyChars(); }

// Leaves the object a valid empty string, so it can be reused or released again.
void CString::Release() {
  if (!IsShared()) free(Header());
  m_pchData = EmptyChars();
}

// Makes room for at least `capacity` characters plus the terminator. Without
// `exact` the buffer grows geometrically so that repeated appends stay
// linear. Returns false (string unchanged) when the memory cannot be had.
bool CString::Reserve(int capacity, bool exact) {
  if (capacity < 0 || capacity > kMaxLength) return false;
  bool shared = IsShared();
  // The shared block never takes this exit, even for capacity 0, so success always means an owned,
  // writable buffer.
  if (!shared && Header()->capacity >= capacity) return true;
  int newCapacity = capacity;
  if (!exact && !shared) {
    int old = Header()->capacity;
    // Capacity never exceeds kMaxLength, so one and a half times it still fits an int. A buffer of
    // 20 asked for 21 grows to 30.
    int grown = old + old / 2;
    if (grown > kMaxLength) grown = kMaxLength;
    if (grown > newCapacity) newCapacity = grown;
  }
  if (!exact && newCapacity < 15) newCapacity = 15;
  size_t bytes = sizeof(Data) + (size_t)newCapacity + 1;
  Data* data;
  if (shared) {
    data = static_cast<Data*>(malloc(bytes));
    if (data == NULL) return false;
    // A fresh block has no valid header yet; the realloc path below carries the old length and
    // text along.
    data->length = 0;
    data->Chars()[0] = 0;
  } else {
    data = static_cast<Data*>(realloc(Header(), bytes));
    // A failed realloc leaves the old block in place, so the string is still intact.
    if (data == NULL) return false;
  }
  data->capacity = newCapacity;
  m_pchData = data->Chars();
  return true;
}

// Performs no capacity check: the caller must have reserved the room. Skipping the shared block
// lets trimming and removal run on an empty string without writing to static memory.
void CString::SetLength(int length) {
  if (IsShared()) return;
  Header()->length = length;
  m_pchData[length] = 0;
}

void CString::AssignChars(const char* text, int length) {
  if (length <= 0 || text == NULL) {
    // The buffer is kept for reuse, whereas Empty frees it.
    if (!IsShared()) SetLength(0);
    return;
  }
  // The source may lie inside this string's own buffer.
  if (!IsShared() && text >= m_pchData && text <= m_pchData + GetLength()) {
    // A piece of the current text already fits, so no allocation is needed; memmove copes with the
    // overlap. Assigning "hello" from its own offset 2 leaves "llo".
    memmove(m_pchData, text, (size_t)length);
    SetLength(length);
    return;
  }
  if (!Reserve(length, true)) OutOfMemory();
  memcpy(m_pchData, text, (size_t)length);
  SetLength(length);
}

void CString::AppendChars(const char* text, int length) {
  if (length <= 0 || text == NULL) return;
  int oldLength = GetLength();
  // Subtracting avoids the int overflow that adding the two lengths could cause.
  if (length > kMaxLength - oldLength) OutOfMemory();
  // Appending a piece of this string: remember where it sits, since the
  // buffer may move.
  ptrdiff_t selfOffset = -1;
  if (!IsShared() && text >= m_pchData && text <= m_pchData + oldLength)
    selfOffset = text - m_pchData;
  if (!Reserve(oldLength + length, false)) OutOfMemory();
  // For "ab" appended to itself the offset is 0; after a move the source is found again at the new
  // address and the result is "abab".
  if (selfOffset >= 0) text = m_pchData + selfOffset;
  memmove(m_pchData + oldLength, text, (size_t)length);
  SetLength(oldLength + length);
}

// ---------------------------------------------------------------------------
// Construction and assignment

CString::CString() : m_pchData(EmptyChars()) {}

// Copies the characters, so the two strings never share a heap buffer; copying an empty string
// allocates nothing.
CString::CString(const CString& other) : m_pchData(EmptyChars()) {
  AssignChars(other.m_pchData, other.GetLength());
}

// Takes over the buffer without allocating and leaves the source as a usable empty string.
CString::CString(CString&& other) noexcept : m_pchData(other.m_pchData) {
  other.m_pchData = EmptyChars();
}

CString::CString(const char* text) : m_pchData(EmptyChars()) {
  AssignChars(text, SafeLength(text));
}

CString::CString(const unsigned char* text) : m_pchData(EmptyChars()) {
  const char* t = reinterpret_cast<const char*>(text);
  AssignChars(t, SafeLength(t));
}

CString::CString(const char* text, int length) : m_pchData(EmptyChars()) {
  if (text == NULL || length <= 0) return;
  // Stop at an embedded terminator, never read past it.
  const void* end = memchr(text, 0, (size_t)length);
  // The five characters "ab", zero, "cd" therefore give "ab" with length 2, keeping the length in
  // step with what C functions see.
  if (end != NULL) length = (int)(static_cast<const char*>(end) - text);
  AssignChars(text, length);
}

CString::CString(char ch, int repeat) : m_pchData(EmptyChars()) {
  // A string of zero characters would have a length that disagrees with its terminator, so it
  // becomes empty.
  if (ch == 0 || repeat <= 0) return;
  if (!Reserve(repeat, true)) OutOfMemory();
  memset(m_pchData, ch, (size_t)repeat);
  SetLength(repeat);
}

CString::~CString() { Release(); }

CString& CString::operator=(const CString& other) {
  if (this != &other) AssignChars(other.m_pchData, other.GetLength());
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  // Without this test, moving a string onto itself would free the buffer it is about to take.
  if (this != &other) {
    Release();
    m_pchData = other.m_pchData;
    other.m_pchData = EmptyChars();
  }
  return *this;
}

CString& CString::operator=(const char* text) {
  AssignChars(text, SafeLength(text));
  return *this;
}

CString& CString::operator=(const unsigned char* text) {
  return *this = reinterpret_cast<const char*>(text);
}

CString& CString::operator=(char ch) {
  char buf[1] = {ch};
  // The array has no terminator; the explicit length makes that harmless, and a zero character
  // gives an empty string.
  AssignChars(buf, ch == 0 ? 0 : 1);
  return *this;
}

CString& CString::operator+=(const CString& other) {
  AppendChars(other.m_pchData, other.GetLength());
  return *this;
}

CString& CString::operator+=(const char* text) {
  AppendChars(text, SafeLength(text));
  return *this;
}

CString& CString::operator+=(char ch) {
  if (ch != 0) AppendChars(&ch, 1);
  return *this;
}

// Gives the memory back as well as clearing the text.
void CString::Empty() { Release(); }

CString operator+(const CString& a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, const char* b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const char* a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(const CString& a, char b) {
  CString result(a);
  result += b;
  return result;
}

CString operator+(char a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

// ---------------------------------------------------------------------------
// Element access and comparison

char CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) return 0;
  return m_pchData[index];
}

void CString::SetAt(int index, char ch) {
  // Refusing zero keeps the length equal to the visible text. An empty string has no valid index,
  // so the shared block is never written here.
  if (index < 0 || index >= GetLength() || ch == 0) return;
  m_pchData[index] = ch;
}

int CString::Compare(const char* text) const {
  // A null argument compares as an empty string.
  return strcmp(m_pchData, text != NULL ? text : "");
}

int CString::CompareNoCase(const char* text) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pchData);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(text != NULL ? text : "");
  for (;; ++a, ++b) {
    // Comparing as unsigned puts bytes above 127 after ASCII. Folding to lower case also affects
    // order: "_" (95) sorts before "A" (folded to 97), while Compare puts it after "A" (65).
    int ca = (unsigned char)AsciiLower((char)*a);
    int cb = (unsigned char)AsciiLower((char)*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// ---------------------------------------------------------------------------
// Searching and extraction

int CString::Find(char ch, int start) const {
  if (start < 0) start = 0;
  // A zero character is refused because strchr would report the terminator as a match.
  if (ch == 0 || start >= GetLength()) return -1;
  const char* p = strchr(m_pchData + start, ch);
  return p != NULL ? (int)(p - m_pchData) : -1;
}

int CString::Find(const char* sub, int start) const {
  if (sub == NULL) return -1;
  if (start < 0) start = 0;
  // A start equal to the length is allowed, so an empty search text is found there, at the end.
  if (start > GetLength()) return -1;
  const char* p = strstr(m_pchData + start, sub);
  return p != NULL ? (int)(p - m_pchData) : -1;
}

int CString::ReverseFind(char ch) const {
  if (ch == 0) return -1;
  const char* p = strrchr(m_pchData, ch);
  return p != NULL ? (int)(p - m_pchData) : -1;
}

int CString::FindOneOf(const char* charSet) const {
  if (charSet == NULL || *charSet == 0) return -1;
  const char* p = strpbrk(m_pchData, charSet);
  return p != NULL ? (int)(p - m_pchData) : -1;
}

// The full length is more than enough as a count; the other form cuts it to what remains.
CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  int length = GetLength();
  // A negative start moves to 0 without shortening the count: Mid(-2, 3) gives the first three
  // characters.
  if (first < 0) first = 0;
  if (count < 0) count = 0;
  if (first >= length) return CString();
  // On "hello", Mid(3, 10) has its count cut to 5 - 3 = 2 and gives "lo". Subtracting avoids
  // overflow with a huge count.
  if (count > length - first) count = length - first;
  if (first == 0 && count == length) return *this;
  return CString(m_pchData + first, count);
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  int length = GetLength();
  if (count < 0) count = 0;
  // Clamped before the subtraction below, which would otherwise give a negative start.
  if (count > length) count = length;
  return Mid(length - count, count);
}

CString CString::SpanIncluding(const char* charSet) const {
  if (charSet == NULL) return CString();
  // Takes only the leading run: "12ab3" with the set "123" gives "12".
  return Left((int)strspn(m_pchData, charSet));
}

CString CString::SpanExcluding(const char* charSet) const {
  // With no set nothing is excluded, so the whole string comes back; SpanIncluding gives an empty
  // one.
  if (charSet == NULL) return *this;
  return Left((int)strcspn(m_pchData, charSet));
}

// ---------------------------------------------------------------------------
// In-place changes

CString& CString::MakeLower() {
  // An empty string runs no iterations, which keeps the shared block untouched; the other in-place
  // loops rely on the same thing.
  for (int i = 0; i < GetLength(); ++i) m_pchData[i] = AsciiLower(m_pchData[i]);
  return *this;
}

CString& CString::MakeUpper() {
  for (int i = 0; i < GetLength(); ++i) m_pchData[i] = AsciiUpper(m_pchData[i]);
  return *this;
}

CString& CString::MakeReverse() {
  int length = GetLength();
  for (int i = 0, j = length - 1; i < j; ++i, --j) {
    char c = m_pchData[i];
    m_pchData[i] = m_pchData[j];
    m_pchData[j] = c;
  }
  return *this;
}

CString& CString::TrimLeft() {
  int n = 0;
  while (n < GetLength() && IsWhiteSpace((unsigned char)m_pchData[n])) ++n;
  // Counting first means the remaining text is moved once, not once per character; Delete ignores
  // a count of 0.
  Delete(0, n);
  return *this;
}

CString& CString::TrimLeft(char target) {
  int n = 0;
  while (n < GetLength() && target != 0 && m_pchData[n] == target) ++n;
  Delete(0, n);
  return *this;
}

CString& CString::TrimLeft(const char* targets) {
  if (targets == NULL) return *this;
  int n = 0;
  while (n < GetLength() && InSet(m_pchData[n], targets)) ++n;
  Delete(0, n);
  return *this;
}

CString& CString::TrimRight() {
  int n = GetLength();
  while (n > 0 && IsWhiteSpace((unsigned char)m_pchData[n - 1])) --n;
  // Only the end is cut; the capacity stays as it was.
  SetLength(n);
  return *this;
}

CString& CString::TrimRight(char target) {
  int n = GetLength();
  while (n > 0 && target != 0 && m_pchData[n - 1] == target) --n;
  SetLength(n);
  return *this;
}

CString& CString::TrimRight(const char* targets) {
  if (targets == NULL) return *this;
  int n = GetLength();
  while (n > 0 && InSet(m_pchData[n - 1], targets)) --n;
  SetLength(n);
  return *this;
}

// Trimming the right end first leaves fewer characters for TrimLeft to move.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(const char* targets) { return TrimRight(targets).TrimLeft(targets); }

int CString::Replace(char oldCh, char newCh) {
  // A zero replacement would cut the text short without updating the length.
  if (oldCh == 0 || newCh == 0 || oldCh == newCh) return 0;
  int count = 0;
  for (int i = 0; i < GetLength(); ++i) {
    if (m_pchData[i] == oldCh) {
      m_pchData[i] = newCh;
      ++count;
    }
  }
  return count;
}

int CString::Replace(const char* oldText, const char* newText) {
  int oldLength = SafeLength(oldText);
  // An empty search text would match at the same position forever, so it is refused.
  if (oldLength == 0 || IsEmpty()) return 0;
  int newLength = SafeLength(newText);
  // Build into a new string: the texts may point into this one.
  CString result;
  int count = 0;
  const char* pos = m_pchData;
  const char* end = m_pchData + GetLength();
  while (pos < end) {
    const char* hit = strstr(pos, oldText);
    if (hit == NULL) break;
    result.AppendChars(pos, (int)(hit - pos));
    result.AppendChars(newText, newLength);
    // Continues after the match, so matches do not overlap and inserted text is not searched
    // again. Replacing "aa" by "b" in "aaa" gives "ba" and a count of 1. A null replacement just
    // deletes.
    pos = hit + oldLength;
    ++count;
  }
  if (count == 0) return 0;
  result.AppendChars(pos, (int)(end - pos));
  *this = static_cast<CString&&>(result);
  return count;
}

int CString::Remove(char ch) {
  if (ch == 0) return 0;
  int length = GetLength();
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    // kept never runs ahead of i, so compacting in place is possible: removing 'a' from "banana"
    // leaves "bnn" and returns 3.
    if (m_pchData[i] != ch) m_pchData[kept++] = m_pchData[i];
  }
  SetLength(kept);
  return length - kept;
}

int CString::Insert(int index, char ch) {
  // A zero character makes this an empty text, so nothing is inserted.
  char buf[2] = {ch, 0};
  return Insert(index, buf);
}

int CString::Insert(int index, const char* text) {
  int insertLength = SafeLength(text);
  if (insertLength == 0) return GetLength();
  CString copy(text);  // the text may point into this string
  int length = GetLength();
  if (index < 0) index = 0;
  if (index > length) index = length;
  if (insertLength > kMaxLength - length) OutOfMemory();
  if (!Reserve(length + insertLength, false)) OutOfMemory();
  // Opens the gap, moving the tail first so it is not overwritten. Inserting "bc" at 1 in "ad"
  // moves "d" to index 3, then fills 1 and 2 for "abcd". SetLength supplies the terminator.
  memmove(m_pchData + index + insertLength, m_pchData + index, (size_t)(length - index));
  memcpy(m_pchData + index, copy.m_pchData, (size_t)insertLength);
  SetLength(length + insertLength);
  return GetLength();
}

int CString::Delete(int index, int count) {
  int length = GetLength();
  if (index < 0) index = 0;
  // Also covers the empty string, so the shared block is not touched.
  if (count <= 0 || index >= length) return length;
  if (count > length - index) count = length - index;
  // Deleting 2 at index 1 from "abcdef" moves the 3 characters "def" down to index 1, leaving
  // "adef".
  memmove(m_pchData + index, m_pchData + index + count, (size_t)(length - index - count));
  SetLength(length - count);
  return GetLength();
}

// ---------------------------------------------------------------------------
// Formatting

void CString::FormatList(const char* format, ...) {
  // Format passes its arguments here already converted, so a CString arrives as a plain character
  // pointer.
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  if (format == NULL) {
    Empty();
    return;
  }
  // Format into a separate buffer: the arguments may point into this string.
  char small[512];
  va_list copy;
  // vsnprintf uses up the list it is given, and a second pass may be needed, so each pass gets its
  // own copy.
  va_copy(copy, args);
  int n = vsnprintf(small, sizeof(small), format, copy);
  va_end(copy);
  // A result equal to the array size has lost its last character to the terminator, so it must
  // take the longer path.
  if (n >= 0 && n < (int)sizeof(small)) {
    AssignChars(small, n);
    return;
  }
  CString result;
  if (n >= 0) {
    if (n > kMaxLength) OutOfMemory();
    char* buf = result.GetBuffer(n);
    if (buf == NULL) OutOfMemory();
    va_copy(copy, args);
    // The first pass reported the exact length, so this one needs n characters plus the
    // terminator.
    vsnprintf(buf, (size_t)n + 1, format, copy);
    va_end(copy);
    result.ReleaseBuffer(n);
  } else {
    // The runtime only reports "too small": grow until it fits.
    for (int size = 2 * (int)sizeof(small); size <= kMaxFormatLength; size *= 2) {
      char* buf = result.GetBuffer(size);
      if (buf == NULL) OutOfMemory();
      // Sizes run 1024, 2048 and so on up to the limit, each attempt formatting from the start
      // with a fresh list.
      va_copy(copy, args);
      n = vsnprintf(buf, (size_t)size + 1, format, copy);
      va_end(copy);
      if (n >= 0 && n <= size) break;
      // If no size ever works, the result ends up empty rather than holding truncated text.
      n = 0;
    }
    result.ReleaseBuffer(n < 0 ? 0 : n);
  }
  *this = static_cast<CString&&>(result);
}

// ---------------------------------------------------------------------------
// Direct buffer access

char* CString::GetBuffer(int minLength) {
  // Keeps the current text within the request and lifts a negative one, which Reserve would
  // refuse.
  if (minLength < GetLength()) minLength = GetLength();
  // Always hand out an owned buffer, never the shared empty one.
  if (!Reserve(minLength, true)) return NULL;
  return m_pchData;
}

char* CString::GetBufferSetLength(int newLength) {
  if (newLength < 0) newLength = 0;
  if (GetBuffer(newLength) == NULL) return NULL;
  // Clears the added part, so old bytes left in the buffer do not show up as text.
  if (newLength > GetLength()) memset(m_pchData + GetLength(), 0, (size_t)(newLength - GetLength()));
  SetLength(newLength);
  return m_pchData;
}

void CString::ReleaseBuffer(int newLength) {
  // This is the case after a failed GetBuffer on an empty string: there is nothing to finish.
  if (IsShared()) return;
  int capacity = Header()->capacity;
  if (newLength < 0) {
    const void* end = memchr(m_pchData, 0, (size_t)capacity);
    // The search stays within the capacity. If no zero is found, the length becomes the full
    // capacity and SetLength writes the terminator into the extra byte Reserve allocated.
    newLength = end != NULL ? (int)(static_cast<const char*>(end) - m_pchData) : capacity;
  }
  if (newLength > capacity) newLength = capacity;
  SetLength(newLength);
}

void CString::FreeExtra() {
  if (IsShared()) return;
  int length = GetLength();
  if (length == 0) {
    // Returns to the shared block, since even an empty owned buffer takes heap memory.
    Release();
    return;
  }
  Data* data = static_cast<Data*>(realloc(Header(), sizeof(Data) + (size_t)length + 1));
  if (data == NULL) return;  // keeping the larger buffer is harmless
  // Must match the smaller block, or a later append would believe the freed room is still there.
  data->capacity = length;
  m_pchData = data->Chars();
}

// ---------------------------------------------------------------------------
// Resources

#ifdef _WIN32

extern "C" IMAGE_DOS_HEADER __ImageBase;

BOOL CString::LoadString(UINT id) {
  // The address of the linker's __ImageBase symbol is the handle of the module containing this
  // code.
  return LoadString(reinterpret_cast<HINSTANCE>(&__ImageBase), id);
}

BOOL CString::LoadString(HINSTANCE module, UINT id) {
  // A string resource holds at most 65535 characters.
  for (int size = 256; size <= 65536 * 2; size *= 2) {
    char* buf = GetBuffer(size);
    if (buf == NULL) return FALSE;
    // LoadStringA cuts long text without an error, and its size includes the terminator, so at
    // most size characters come back.
    int n = ::LoadStringA(module, id, buf, size + 1);
    if (n <= 0) {
      // The previous text is gone by now; a failed load leaves the string empty.
      ReleaseBuffer(0);
      return FALSE;
    }
    // Only a result shorter than the buffer proves nothing was cut. A text of 300 characters gives
    // 256 on the first pass, then 300 of 512 on the second.
    if (n < size) {
      ReleaseBuffer(n);
      // The buffer was sized by guesswork, so the unused part is returned.
      FreeExtra();
      return TRUE;
    }
  }
  ReleaseBuffer();
  return TRUE;
}

#endif
