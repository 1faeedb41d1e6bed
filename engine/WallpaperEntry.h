// CWallpaperEntry: one entry of the theme store, either a theme (a named,
// weighted collection, optionally synchronised with a folder) or one image
// of a theme (a file path, an archive member path or a URL).
#ifndef ENGINE_WALLPAPERENTRY_H
#define ENGINE_WALLPAPERENTRY_H

#include "classlib/Core.h"

enum WallpaperEntryKind {
  kEntryTheme = 0,
  kEntryImage = 1
};

// The key of the attribute tag that remembers when a theme's folder was
// last looked at (seconds since 1 January 2000, local time).
extern const char kLastCheckAttribute[];

class CWallpaperEntry {
 public:
  CWallpaperEntry();
  virtual ~CWallpaperEntry();

  // Makes the entry as a new one is, except that its name keeps its memory
  // (emptied) for the next name put there.
  void Renew();

  // Entries are carved from blocks of many entries and go back to a free
  // list of those blocks (see WallpaperEntry.cpp).
  static void* operator new(size_t size);
  static void operator delete(void* entry, size_t size);

  BOOL IsTheme() const { return m_nKind == kEntryTheme; }
  BOOL IsImage() const { return m_nKind == kEntryImage; }

  // A null key gives the whole attributes text; an empty key the folder
  // (the text before the first "<", all of it when there is none); any
  // other key the value of its "<key:value>" tag, empty when absent.
  CString GetFolderAttribute(const char* key) const;
  // A null or empty key replaces the whole attributes text with value; any
  // other key drops the first tag of that key and appends "<key:value>".
  // The value is stored as it is.
  void SetFolderAttribute(const char* key, const char* value);

  // Sets the flag (theme: active; image: excluded from the random choice)
  // and returns it. A theme that becomes active or stops being active
  // moves its weight in or out of the themes window's total.
  int SetActive(int value);

  // Fields, in this order.
  CString m_sAttributes;     // theme: sync folder, then "<key:value>" tags
  DWORD_PTR m_dwListItem;    // row of the themes window's list; 0 for none
  CString m_sName;           // theme title, or the image's source
  int m_nWeightOrTheme;      // theme: weight in percent; image: theme index
  int m_nKind;               // kEntryTheme or kEntryImage
  int m_nFlag;               // theme: active; image: excluded
  int m_nSyncAtStart;        // theme: synchronised with its folder at load
  int m_nDisplayMode;        // 0..4; for an image -1 means its theme's
  int m_nImageCount;         // theme: set by the rebuild
  int m_nActiveImageCount;   // theme: drawable images, set by the rebuild

 private:
  CWallpaperEntry(const CWallpaperEntry&) = delete;
  CWallpaperEntry& operator=(const CWallpaperEntry&) = delete;
};

#endif  // ENGINE_WALLPAPERENTRY_H
