// Text-list files: plain text files holding a list of entries, one per line
// or, when the file declares ";#Delimiters:(new line)", one per paragraph
// (paragraphs are separated by an empty line). Lines beginning with ";" are
// comments. The language files are text-list files of "Key=Text" lines;
// templates draw random lines or paragraphs from text lists of their own.
//
// CTextListCache reads each file, or each set of files given by a wildcard
// mask, once per process and answers queries by prefix or wildcard, or
// picks a matching entry at random.
#include "classlib/Core.h"

#ifndef SUPPORT_TEXTLIST_H
#define SUPPORT_TEXTLIST_H

// The one lock of the process's text caches (text lists and translations).
// Every query and update of either cache holds it; it is recursive.
CCriticalSection& GetTextCacheLock();

// Splits the text of a text-list file (or of a set of them) into its
// entries, appended to out in file order: trimmed, entities decoded, empty
// entries and comments skipped. Paragraphs are found the same way whether
// the lines end in CR LF or LF alone, and keep their own line ends inside.
void SplitTextListEntries(const char* text, CStringArray& out);

class CTextListCache {
 public:
  CTextListCache();
  ~CTextListCache();

  // The entries of the file, or of every file matching a mask (a path with
  // "*": the files matching it in its folder and all subfolders, in path
  // order, read as one text). Read once and kept. Null when the list holds
  // no entry, and for a single file that cannot be read (which is then
  // tried again on the next query). The list stays valid until RemoveAll;
  // a caller that keeps it across calls holds GetTextCacheLock.
  const CStringArray* Load(const char* pathOrMask);

  // Fills out (emptied first) with the entries that begin with prefix
  // (compared without regard to case), or, when prefix holds a "*", that
  // match prefix + "*" (with case); every entry for a null or empty prefix.
  // With cutPrefix each entry found loses as many characters as prefix has.
  // FALSE when Load gives null.
  BOOL GetEntries(const char* pathOrMask, const char* prefix, CStringArray& out, BOOL cutPrefix);

  // One of the entries GetEntries finds, chosen at random; an empty text
  // when there is none or when the path or the prefix is null.
  CString GetRandomEntry(const char* pathOrMask, const char* prefix, BOOL cutPrefix);

  // Forgets every list, so that the next query reads the files again.
  void RemoveAll();

 private:
  CTextListCache(const CTextListCache&) = delete;
  CTextListCache& operator=(const CTextListCache&) = delete;

  CMapStringToPtr m_lists;  // path or mask as given -> owned CStringArray
};

// The process-wide cache.
CTextListCache& GetTextListCache();

#endif  // SUPPORT_TEXTLIST_H
