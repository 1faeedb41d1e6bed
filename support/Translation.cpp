#include "support/Translation.h"

#include <stdio.h>

#include "support/FileOps.h"
#include "support/TextHelpers.h"
#include "support/TextList.h"
#include "support/WaitCursorLock.h"

#ifdef _WIN32
#include "support/UserData.h"
#endif

// Blank, tab, CR, LF, backslash and the 21 punctuation characters below.
const char kTranslationKeyDelimiters[] = " \t\r\n\\.%:+-=*/!?,;()[]{}^`'";

namespace {

const int kLongKeyLength = 30;
const int kShortKeyHead = 19;
const int kHashBytes = 10;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c; }

// Translations found so far, by base name, language number and key.
CMapStringToString& TranslationCache() {
  struct Cache {
    CMapStringToString map;
    Cache() { map.InitHashTable(211); }
  };
  static Cache cache;
  return cache.map;
}

CString MainLanguageFile(const char* folder, const char* baseName, int language) {
  return FormatString("%s%s_l%i.lng", folder, baseName, language);
}

CString LanguageFileMask(const char* folder, const char* baseName, int language) {
  return FormatString("%s%s*_l%i.lng", folder, baseName, language);
}

// How an English text is written on the one line of a language file.
CString ToFileLine(CString text) {
  text.Replace("\r\n", "<brr>");
  text.Replace("\n", "<br>");
  text.Remove('\r');
  return text;
}

CString FromFileLine(CString text) {
  text.Replace("<br>", "\n");
  text.Replace("<brr>", "\r\n");
  return text;
}

// Replaces every occurrence of from by to, comparing without regard to
// case (the lookup that found from did so too); returns the count.
int ReplaceNoCase(CString& text, const CString& from, const CString& to) {
  if (from.IsEmpty()) return 0;
  CString lowerText(text);
  lowerText.MakeLower();
  CString lowerFrom(from);
  lowerFrom.MakeLower();
  CString result;
  int count = 0;
  int start = 0;
  for (int at = lowerText.Find(lowerFrom); at >= 0; at = lowerText.Find(lowerFrom, start)) {
    result += text.Mid(start, at - start) + to;
    start = at + from.GetLength();
    ++count;
  }
  if (count) text = result + text.Mid(start);
  return count;
}

// Serialises the changes of language files between processes: every copy
// of the program (one per user and desktop) and every library with the
// same translation code append to the same files, and a line written by
// one must not be overwritten by another.
class CLanguageFileGuard {
 public:
  CLanguageFileGuard() {
#ifdef _WIN32
    m_mutex = CreateMutexA(NULL, FALSE, "QUILLBEAM_LanguageFileChange");
    const DWORD wait = m_mutex ? WaitForSingleObject(m_mutex, 5000) : WAIT_FAILED;
    m_owned = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
#endif
  }
  ~CLanguageFileGuard() {
#ifdef _WIN32
    if (m_owned) ReleaseMutex(m_mutex);
    if (m_mutex) CloseHandle(m_mutex);
#endif
  }
  CLanguageFileGuard(const CLanguageFileGuard&) = delete;
  CLanguageFileGuard& operator=(const CLanguageFileGuard&) = delete;

#ifdef _WIN32
 private:
  HANDLE m_mutex = NULL;
  bool m_owned = false;
#endif
};

// A translation still stored under the unshortened key of a long text:
// found in the main file alone, which is then rewritten with the short key.
CString MigrateLongKey(const char* text, const CString& key, const CString& mainFile) {
  CString longKey(text);
  MakeTranslationKey(longKey);
  longKey += "=";
  if (longKey.CompareNoCase(key) == 0) return CString();
  CString found = GetTextListCache().GetRandomEntry(mainFile, longKey, TRUE);
  if (found.IsEmpty()) return found;
  CLanguageFileGuard guard;
  CString content;
  if (ReadFileToString(mainFile, content) && ReplaceNoCase(content, longKey, key) > 0)
    WriteStringToFile(mainFile, content);
  return found;
}

// Appends bytes to the end of the file, creating it when missing.
bool AppendToFile(const char* path, const CString& bytes) {
  CLanguageFileGuard guard;
  FILE* stream = fopen(path, "ab");
  if (!stream) return false;
  const bool written = fwrite((const char*)bytes, 1, (size_t)bytes.GetLength(), stream) ==
                       (size_t)bytes.GetLength();
  return fclose(stream) == 0 && written;
}

// Adds the missing text to the main file as a line of its own: a line feed,
// the key and the English text. A file that cannot be opened or written
// (a read-only program folder) is left alone.
void AppendMissingText(const CString& mainFile, const CString& key, const char* english) {
  AppendToFile(mainFile, "\n" + key + ToFileLine(english));
}

}  // namespace

int* GetApplicationLang() {
  static int language = 0;
  return &language;
}

void MakeTranslationKey(CString& text, const char* delimiters) {
  if (!delimiters) delimiters = kTranslationKeyDelimiters;
  CString key;
  bool wordStart = true;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (strchr(delimiters, c)) {
      wordStart = true;
      continue;
    }
    const char lower = (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
    key += wordStart ? UpperAscii(lower) : lower;
    wordStart = false;
  }
  text = key;
}

CString HashTranslationKey(const char* text) {
  unsigned char bytes[kHashBytes] = {0};
  int i = 0;
  for (const unsigned char* c = (const unsigned char*)(text ? text : ""); *c; ++c) {
    unsigned char b = (unsigned char)((bytes[i] << 1) | (bytes[i] >> 7));
    b = (unsigned char)(b + *c);
    bytes[i] = (b == 0 && i == 0) ? 6 : b;
    i = (i + 1) % kHashBytes;
  }
  CString code;
  for (int k = 0; k < kHashBytes && bytes[k]; ++k) code += (char)('A' + bytes[k] % 25);
  return code;
}

CString GetTranslationLookupKey(const char* text) {
  CString key(text ? text : "");
  MakeTranslationKey(key);
  if (key.GetLength() > kLongKeyLength) key = key.Left(kShortKeyHead) + "_" + HashTranslationKey(key);
  return key + "=";
}

CString TranslateTextFrom(const char* text, const char* defaultText, const char* folder,
                          const char* baseName) {
  if (!text || !*text) return CString();
  const char* english = defaultText ? defaultText : text;
  if (!folder || !baseName) return CString(english);

  const int language = *GetApplicationLang();
  const CString key = GetTranslationLookupKey(text);
  const CString cacheKey = FormatString("%s%i%s", baseName, language, (const char*)key);

  CSingleLock hold(&GetTextCacheLock(), TRUE);
  CString result;
  if (TranslationCache().Lookup(cacheKey, result)) return result;

  result = GetTextListCache().GetRandomEntry(LanguageFileMask(folder, baseName, language), key, TRUE);
  if (result.IsEmpty()) {
    CWaitCursorLock append(&GetTextCacheLock(), TRUE, CWaitCursorLock::kWaitCursor);
    const CString mainFile = MainLanguageFile(folder, baseName, language);
    if (strlen(text) > (size_t)kLongKeyLength) result = MigrateLongKey(text, key, mainFile);
    if (result.IsEmpty()) {
      result = english;
      AppendMissingText(mainFile, key, english);
    }
  }
  result = FromFileLine(result);
  TranslationCache().SetAt(cacheKey, result);
  return result;
}

CString TranslateText(const char* text, const char* defaultText) {
#ifdef _WIN32
  return TranslateTextFrom(text, defaultText, GetProgramFolder(), GetProgramName());
#else
  // The native build has no program folder with language files.
  return TranslateTextFrom(text, defaultText, NULL, NULL);
#endif
}

CString GetLanguageName(int n) {
  const CString key = FormatString("LangName%i", n);
  const CString name = TranslateText(key);
  if (name == key && n == 0) return CString("English");
  return name;
}
