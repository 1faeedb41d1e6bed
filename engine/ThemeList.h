// CThemeList: the theme store. One flat array of owned CWallpaperEntry
// pointers holds the themes and their images together (an image names its
// theme by the theme's index in the array; a removed entry leaves a null
// slot until the next load), plus the rotation tables of the last rebuild
// from which the next wallpaper is drawn.
//
// Rotation tables. The rebuild lays the images out in the positions table
// theme by theme, in theme-table order: for an active theme its drawable
// images, then its excluded ones; for an inactive theme all its images;
// each group in entry-array order. The positions 0 .. active position
// count - 1 belong to the active themes. Per theme slot (the theme's index
// in the theme table) the store keeps the first position, the last
// position of its drawable images, the last position with the excluded
// ones and how far its current random draw reaches (draws left).
//
// Locking. The store's lock guards the tables and the entry array: the
// rebuild, the choice of the next wallpaper and every change of the entry
// array (adding, removing, clearing) take it, so no reader sees tables
// half rebuilt or an entry being deleted. The busy flag is set from a
// Clear (the start of a load) or the start of a rebuild to the end of the
// rebuild; while it is set the choice answers -2 at once.
#ifndef ENGINE_THEMELIST_H
#define ENGINE_THEMELIST_H

#include "classlib/Core.h"

#include <string>

#include "engine/ThemeOptions.h"
#include "engine/WallpaperEntry.h"

class CSpareEntries;
class CWholeFileWriter;
struct TextSpan;

typedef CArray<CWallpaperEntry*, CWallpaperEntry*> CWallpaperEntryArray;

// Answers of ChooseNextImage besides a position.
enum {
  kNoImageToChoose = -1,
  kThemeStoreBusy = -2
};

class CThemeList {
 public:
  CThemeList();
  virtual ~CThemeList();

  // Takes the options of the settings object; null fields keep the
  // built-in defaults.
  void SetOptions(const CThemeOptions& options);

  // Sets the busy flag and deletes every entry. The rotation tables keep
  // their content, and the store stays busy, until the next rebuild.
  // Returns 1.
  int Clear();

  // TRUE when an image of the theme at index theme (any theme for -1) is
  // named path, compared without regard to case.
  BOOL HasImage(const char* path, int theme) const;

  // The number of rotation positions that belong to active themes.
  int GetImageCount() const;

  // Lays the rotation tables out anew from the entry array. When an image
  // of an active theme is named currentPath exactly, its position becomes
  // "dkrm-lastWallpaperNumber". With lowPriority the work runs at idle
  // thread priority.
  void RebuildRotation(CString currentPath, BOOL lowPriority);

  // The rotation position of the next wallpaper: direction 1 the next
  // position, -1 the previous one, 0 a random image of a theme chosen by
  // weight that has not been shown in that theme's current cycle. -2 while
  // the store is busy, -1 when there is nothing to choose.
  int ChooseNextImage(int direction);

  // The themes file (its name: the path given, or the data file named by
  // the desktop prefix and "dkrm-SaveTo"). Loading replaces the entries,
  // synchronises the themes that ask for it with their folders and
  // rebuilds the tables; a missing file gives an empty store. Saving
  // brings the tables up to date and writes the themes and their images
  // in entry order, the file whole or not at all; a save that meets
  // another one waits for it.
  void LoadThemes(const char* path);
  void SaveThemes(const char* path);

  // Appends an image of theme from one line of a stored image list: an
  // optional flags field ("[B]" marks an excluded image) and the separator
  // ":???:", then the name. The caller's line is left trimmed and without
  // its flags field. 0 for an empty line, else 1.
  BOOL AddImageFromStoredLine(CString& line, int theme);

  // The source, theme title ("Common" when the theme is gone) and display
  // mode (the theme's for an image with mode -1) of an entry; an empty
  // path for an index without an entry.
  void GetImageInfo(int entry, CString& path, CString& themeTitle, int& mode) const;

  // Shows the entry as the wallpaper and remembers it as the last one set;
  // the result of setting it, or 0 for an entry without a source.
  int SetWallpaperByIndex(int entry);

  // The theme of an entry: a theme itself; for an image its theme, whose
  // index is written into entry. Null for an index without an entry and
  // for an image whose theme index names no theme.
  CWallpaperEntry* GetThemeOfEntry(int& entry) const;

  // The entry array, for the themes window and the tests. AddEntry takes
  // ownership and returns the new index (-1 for null); RemoveEntry deletes
  // the entry and leaves its slot null (0 when there was none).
  int AddEntry(CWallpaperEntry* entry);
  BOOL RemoveEntry(int index);
  int GetEntryCount() const;
  CWallpaperEntry* GetEntry(int index) const;

  // The entry index at a rotation position; -1 outside the table.
  int GetEntryAtPosition(int position) const;

  BOOL IsBusy() const;

  // Fields, in this order. Read the tables under m_lock.
  mutable CCriticalSection m_lock;
  int m_nActivePositions;             // positions of the active themes
  CDWordArray m_aThemes;              // entry index per theme slot
  CDWordArray m_aCandidates;          // slots of active themes without weight
  CDWordArray m_aDrawsLeft;           // per slot (may hold -1)
  CDWordArray m_aFirstPosition;       // per slot
  CDWordArray m_aLastPosition;        // per slot: last drawable image
  CDWordArray m_aLastWithExcluded;    // per slot: last image of all
  CDWordArray m_aPositions;           // entry index per rotation position
  volatile LONG m_nBusy;
  CWallpaperEntryArray m_aEntries;    // owned; null slots stay

 private:
  CThemeList(const CThemeList&) = delete;
  CThemeList& operator=(const CThemeList&) = delete;

  // Option access.
  DWORD& LastWallpaperNumber() const { return *m_options.lastWallpaperNumber; }
  int Random(int a, int b) const;

  // The entry at index when it is a theme / an image, else null.
  CWallpaperEntry* ThemeAt(int index) const;
  CWallpaperEntry* ImageAt(int index) const;
  // The entry at a rotation position when it is an image the random
  // choice may return (not excluded), else null.
  CWallpaperEntry* DrawableAtPosition(int position) const;

  // Rebuild steps (under the lock).
  void ClearTables();
  void GroupImagesByTheme(CArray<int, int>& start, CArray<int, int>& order) const;
  void BuildThemeRotation(int active, const CString& currentPath,
                          const CArray<int, int>& start, const CArray<int, int>& order);
  void AppendThemeImages(int filter, int theme, int& count, const CString& currentPath,
                         const CArray<int, int>& start, const CArray<int, int>& order);
  void StoreThemeSlot(int themeIndex, int first, int drawable, int all, int drawsLeft);
  void BringRotationUpToDate();
  BOOL RotationMatchesEntries() const;
  void KeepRotationLayout();

  // Choice steps (under the lock).
  int StepPosition(int position, int direction, int count) const;
  int ChooseRandomPosition(int count);
  int ChooseThemeByWeight(int draw, CArray<int, int>& activeSlots) const;
  int ChooseUnweightedTheme() const;
  int DrawFromTheme(int slot, int count);
  int FirstDrawableFrom(int position, int count) const;

  // Themes file steps.
  void LoadTheme(const TextSpan& document, CSpareEntries& spare);
  // The theme at themeIndex with its images, the entries order[first]
  // up to (not including) order[end].
  void AppendThemeText(std::string& out, int themeIndex, const CArray<int, int>& order, int first,
                       int end, CWholeFileWriter& file) const;

  CThemeOptions m_options;  // every number pointer set
  DWORD m_ownLastWallpaperNumber;
  DWORD m_ownTreatUnweightedRight;
  DWORD m_ownThemeSyncCount;
  DWORD m_ownThemeSyncRemoveBroken;
  DWORD m_ownLoadDirsRecursively;
  DWORD m_ownAppStarts;
};

#endif  // ENGINE_THEMELIST_H
