// CString: an 8-bit (ANSI) text string.
//
// The object is exactly one pointer. It points at the characters, which are
// always terminated by a zero byte; a small header with the length and the
// capacity sits just before them. Buffers come from the C runtime's
// malloc/realloc/free so that strings may be freed in another module. An
// empty string points at one shared static buffer that is never freed or
// written. The object holds no pointer to itself, so it may be moved bitwise
// (the arrays of the class layer move their elements with memmove).
#include "classlib/Core.h"

#ifndef CLASSLIB_STRING_H
#define CLASSLIB_STRING_H

#include <stdarg.h>

#include <type_traits>

class CString {
 public:
  CString();
  CString(const CString& other);
  CString(CString&& other) noexcept;
  CString(const char* text);
  CString(const unsigned char* text);
  CString(const char* text, int length);
  CString(char ch, int repeat = 1);
  ~CString();

  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString& operator=(const char* text);
  CString& operator=(const unsigned char* text);
  CString& operator=(char ch);

  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  CString& operator+=(char ch);

  int GetLength() const { return Header()->length; }
  BOOL IsEmpty() const { return Header()->length == 0; }
  void Empty();

  // Out-of-range indices give 0 (read) or do nothing (write).
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch);

  operator const char*() const { return m_pchData; }

  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;

  // Searches return the zero-based position or -1.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  // Arguments out of range are clamped to the string.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;

  // Case mapping is ASCII only, as in the C locale.
  CString& MakeLower();
  CString& MakeUpper();
  CString& MakeReverse();

  CString& TrimLeft();
  CString& TrimLeft(char target);
  CString& TrimLeft(const char* targets);
  CString& TrimRight();
  CString& TrimRight(char target);
  CString& TrimRight(const char* targets);
  CString& Trim();
  CString& Trim(char target);
  CString& Trim(const char* targets);

  // Return the number of replacements / removals.
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);

  // Return the new length. The index is clamped to the string.
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // printf-style formatting of any length. A CString argument may be given
  // as it is or as (LPCSTR): it is passed on as its characters. Arguments
  // that cannot travel through a C variable argument list are refused at
  // compile time.
  template <class... Args>
  void Format(const char* format, const Args&... args);
  void FormatV(const char* format, va_list args);

  // Direct access to the buffer. GetBuffer returns a writable buffer of at
  // least minLength characters (plus the terminator) holding the current
  // text; ReleaseBuffer sets the length (-1: up to the first zero byte) and
  // must be called before any other member. Both GetBuffer forms return
  // null when the memory cannot be had.
  char* GetBuffer(int minLength);
  char* GetBufferSetLength(int newLength);
  void ReleaseBuffer(int newLength = -1);
  void FreeExtra();

#ifdef _WIN32
  // Loads a string resource of the module this code is linked into.
  BOOL LoadString(UINT id);
  BOOL LoadString(HINSTANCE module, UINT id);
#endif

 private:
  struct Data {
    int length;
    int capacity;
    char* Chars() { return reinterpret_cast<char*>(this + 1); }
  };

  Data* Header() const { return reinterpret_cast<Data*>(m_pchData) - 1; }
  bool IsShared() const;
  void Release();
  bool Reserve(int capacity, bool exact);
  void AssignChars(const char* text, int length);
  void AppendChars(const char* text, int length);
  void SetLength(int length);
  void FormatList(const char* format, ...);

  char* m_pchData;
};

namespace classlib_detail {

template <class T>
inline const T& FormatArg(const T& value) {
  return value;
}
inline const char* FormatArg(const CString& value) { return value; }

template <class T>
struct IsFormatArg {
  typedef typename std::decay<T>::type Type;
  static const bool value = std::is_arithmetic<Type>::value || std::is_pointer<Type>::value ||
                            std::is_enum<Type>::value || std::is_same<Type, CString>::value ||
                            std::is_null_pointer<Type>::value;
};

template <class... Args>
struct AllFormatArgs : std::true_type {};
template <class First, class... Rest>
struct AllFormatArgs<First, Rest...>
    : std::integral_constant<bool, IsFormatArg<First>::value && AllFormatArgs<Rest...>::value> {};

}  // namespace classlib_detail

template <class... Args>
void CString::Format(const char* format, const Args&... args) {
  static_assert(classlib_detail::AllFormatArgs<Args...>::value,
                "Format takes numbers, pointers, C strings and CString only");
  FormatList(format, classlib_detail::FormatArg(args)...);
}

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
inline bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
inline bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
inline bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
inline bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

#endif  // CLASSLIB_STRING_H
