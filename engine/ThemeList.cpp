#include "engine/ThemeList.h"

#include <vector>

#include "engine/ThemeShellHooks.h"
#include "support/TextHelpers.h"

namespace {

// Work of a rebuild started at low priority runs at idle priority.
void SetIdleThreadPriority(bool idle) {
#ifdef _WIN32
  SetThreadPriority(GetCurrentThread(), idle ? THREAD_PRIORITY_IDLE : THREAD_PRIORITY_NORMAL);
#else
  (void)idle;
#endif
}

int DefaultRandomInRange(int a, int b) { return RandomInRange(a, b); }

}  // namespace

CThemeList::CThemeList()
    : m_nActivePositions(0),
      m_nBusy(0),
      m_ownLastWallpaperNumber(0),
      m_ownTreatUnweightedRight(1),
      m_ownThemeSyncCount(0),
      m_ownThemeSyncRemoveBroken(1),
      m_ownLoadDirsRecursively(1),
      m_ownAppStarts(0) {
  SetOptions(CThemeOptions());
}

CThemeList::~CThemeList() { Clear(); }

void CThemeList::SetOptions(const CThemeOptions& options) {
  m_options = options;
  if (!m_options.lastWallpaperNumber) m_options.lastWallpaperNumber = &m_ownLastWallpaperNumber;
  if (!m_options.treatUnweightedRight) m_options.treatUnweightedRight = &m_ownTreatUnweightedRight;
  if (!m_options.themeSyncCount) m_options.themeSyncCount = &m_ownThemeSyncCount;
  if (!m_options.themeSyncRemoveBroken) m_options.themeSyncRemoveBroken = &m_ownThemeSyncRemoveBroken;
  if (!m_options.loadDirsRecursively) m_options.loadDirsRecursively = &m_ownLoadDirsRecursively;
  if (!m_options.appStarts) m_options.appStarts = &m_ownAppStarts;
  if (!m_options.randomInRange) m_options.randomInRange = DefaultRandomInRange;
}

int CThemeList::Random(int a, int b) const { return m_options.randomInRange(a, b); }

BOOL CThemeList::IsBusy() const {
  return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_nBusy), 0, 0) != 0;
}

int CThemeList::Clear() {
  InterlockedExchange(&m_nBusy, 1);
  CSingleLock lock(&m_lock, TRUE);
  for (int i = 0; i < m_aEntries.GetSize(); ++i) delete m_aEntries[i];
  m_aEntries.RemoveAll();
  return 1;
}

// ---------------------------------------------------------------------------
// Entry array

int CThemeList::AddEntry(CWallpaperEntry* entry) {
  if (entry == NULL) return -1;
  CSingleLock lock(&m_lock, TRUE);
  const int index = m_aEntries.Add(entry);
  if (index < 0) delete entry;
  return index;
}

BOOL CThemeList::RemoveEntry(int index) {
  CSingleLock lock(&m_lock, TRUE);
  CWallpaperEntry* entry = m_aEntries.GetAt(index);
  if (entry == NULL) return FALSE;
  m_aEntries.SetAt(index, NULL);
  delete entry;
  return TRUE;
}

int CThemeList::GetEntryCount() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_aEntries.GetSize();
}

CWallpaperEntry* CThemeList::GetEntry(int index) const {
  CSingleLock lock(&m_lock, TRUE);
  return m_aEntries.GetAt(index);
}

int CThemeList::GetEntryAtPosition(int position) const {
  CSingleLock lock(&m_lock, TRUE);
  if (position < 0 || position >= m_aPositions.GetSize()) return -1;
  return (int)m_aPositions[position];
}

CWallpaperEntry* CThemeList::ThemeAt(int index) const {
  CWallpaperEntry* entry = m_aEntries.GetAt(index);
  return (entry != NULL && entry->IsTheme()) ? entry : NULL;
}

CWallpaperEntry* CThemeList::ImageAt(int index) const {
  CWallpaperEntry* entry = m_aEntries.GetAt(index);
  return (entry != NULL && entry->IsImage()) ? entry : NULL;
}

CWallpaperEntry* CThemeList::DrawableAtPosition(int position) const {
  if (position < 0 || position >= m_aPositions.GetSize()) return NULL;
  CWallpaperEntry* image = ImageAt((int)m_aPositions[position]);
  return (image != NULL && image->m_nFlag == 0) ? image : NULL;
}

BOOL CThemeList::HasImage(const char* path, int theme) const {
  if (path == NULL) return FALSE;
  CSingleLock lock(&m_lock, TRUE);
  for (int i = 0; i < m_aEntries.GetSize(); ++i) {
    const CWallpaperEntry* image = ImageAt(i);
    if (image == NULL) continue;
    if (theme != -1 && image->m_nWeightOrTheme != theme) continue;
    if (image->m_sName.CompareNoCase(path) == 0) return TRUE;
  }
  return FALSE;
}

int CThemeList::GetImageCount() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_nActivePositions;
}

CWallpaperEntry* CThemeList::GetThemeOfEntry(int& entry) const {
  CSingleLock lock(&m_lock, TRUE);
  CWallpaperEntry* found = m_aEntries.GetAt(entry);
  if (found == NULL) return NULL;
  if (found->IsTheme()) return found;
  const int theme = found->m_nWeightOrTheme;
  if (ThemeAt(theme) == NULL) return NULL;
  entry = theme;
  return ThemeAt(theme);
}

void CThemeList::GetImageInfo(int entry, CString& path, CString& themeTitle, int& mode) const {
  path.Empty();
  themeTitle = "Common";
  mode = 0;
  CSingleLock lock(&m_lock, TRUE);
  const CWallpaperEntry* found = m_aEntries.GetAt(entry);
  if (found == NULL) return;
  int themeIndex = entry;
  const CWallpaperEntry* theme = GetThemeOfEntry(themeIndex);
  mode = found->m_nDisplayMode;
  if (mode == -1) mode = theme != NULL ? theme->m_nDisplayMode : 0;
  path = found->m_sName;
  if (theme != NULL) themeTitle = theme->m_sName;
}

int CThemeList::SetWallpaperByIndex(int entry) {
  CString path, themeTitle;
  int mode = 0;
  GetImageInfo(entry, path, themeTitle, mode);
  if (path.IsEmpty()) return 0;
  if (m_options.setLastUserWallpaper) m_options.setLastUserWallpaper(path, mode);
  int (*setWallpaper)(const char*, int, const char*) = GetThemeShellHooks().setWallpaper;
  return setWallpaper ? setWallpaper(path, mode, themeTitle) : 0;
}

// ---------------------------------------------------------------------------
// Rebuild

void CThemeList::RebuildRotation(CString currentPath, BOOL lowPriority) {
  ShowThemeBusyTray("Preparing themes images");
  if (lowPriority) SetIdleThreadPriority(true);
  InterlockedExchange(&m_nBusy, 1);
  {
    CSingleLock lock(&m_lock, TRUE);
    ClearTables();
    CArray<int, int> start, order;
    GroupImagesByTheme(start, order);
    BuildThemeRotation(1, currentPath, start, order);
    m_nActivePositions = m_aPositions.GetSize();
    BuildThemeRotation(0, CString(), start, order);
    InterlockedExchange(&m_nBusy, 0);
  }
  if (lowPriority) SetIdleThreadPriority(false);
  ShowThemeIdleTray();
}

void CThemeList::ClearTables() {
  m_aCandidates.RemoveAll();
  m_aThemes.RemoveAll();
  m_aFirstPosition.RemoveAll();
  m_aLastPosition.RemoveAll();
  m_aLastWithExcluded.RemoveAll();
  m_aDrawsLeft.RemoveAll();
  m_aPositions.RemoveAll();
  m_nActivePositions = 0;
}

// Sorts the images by the index of their theme in one pass (a counting
// sort): the images of the theme at entry index t are order[start[t]] ..
// order[start[t + 1] - 1], in entry-array order. Images whose theme index
// names no theme are left out.
void CThemeList::GroupImagesByTheme(CArray<int, int>& start, CArray<int, int>& order) const {
  const int size = m_aEntries.GetSize();
  start.SetSize(size + 1);
  for (int i = 0; i <= size; ++i) start[i] = 0;
  for (int i = 0; i < size; ++i) {
    const CWallpaperEntry* image = ImageAt(i);
    if (image != NULL && ThemeAt(image->m_nWeightOrTheme) != NULL) ++start[image->m_nWeightOrTheme + 1];
  }
  for (int t = 0; t < size; ++t) start[t + 1] += start[t];
  order.SetSize(start[size]);
  CArray<int, int> fill;
  fill.Copy(start);
  for (int i = 0; i < size; ++i) {
    const CWallpaperEntry* image = ImageAt(i);
    if (image != NULL && ThemeAt(image->m_nWeightOrTheme) != NULL) order[fill[image->m_nWeightOrTheme]++] = i;
  }
}

void CThemeList::BuildThemeRotation(int active, const CString& currentPath,
                                    const CArray<int, int>& start, const CArray<int, int>& order) {
  for (int e = 0; e < m_aEntries.GetSize(); ++e) {
    CWallpaperEntry* theme = ThemeAt(e);
    if (theme == NULL || (theme->m_nFlag != 0) != (active != 0)) continue;
    const int slot = m_aThemes.Add((DWORD)e);
    if (active && theme->m_nWeightOrTheme == 0) m_aCandidates.Add((DWORD)slot);
    const int first = m_aPositions.GetSize();
    int count = 0;
    AppendThemeImages(active ? 0 : -1, e, count, currentPath, start, order);
    const int drawable = active ? count : 0;
    const int lastDrawable = m_aPositions.GetSize() - 1;
    if (active) AppendThemeImages(1, e, count, CString(), start, order);
    m_aFirstPosition.SetAtGrow(slot, (DWORD)first);
    m_aLastPosition.SetAtGrow(slot, (DWORD)lastDrawable);
    m_aDrawsLeft.SetAtGrow(slot, (DWORD)(lastDrawable - first));
    m_aLastWithExcluded.SetAtGrow(slot, (DWORD)(m_aPositions.GetSize() - 1));
    theme->m_nImageCount = count;
    theme->m_nActiveImageCount = drawable;
  }
}

void CThemeList::AppendThemeImages(int filter, int theme, int& count, const CString& currentPath,
                                   const CArray<int, int>& start, const CArray<int, int>& order) {
  for (int k = start[theme]; k < start[theme + 1]; ++k) {
    const int index = order[k];
    const CWallpaperEntry* image = m_aEntries[index];
    if (filter == 0 && image->m_nFlag != 0) continue;
    if (filter == 1 && image->m_nFlag == 0) continue;
    ++count;
    const int position = m_aPositions.Add((DWORD)index);
    if (!currentPath.IsEmpty() && image->m_sName == currentPath) LastWallpaperNumber() = (DWORD)position;
  }
}

// Brings the tables up to date with the entry array without starting the
// themes' cycles afresh: themes and images are laid out as a rebuild lays
// them out, except that each theme keeps the current order of the images
// it already had (new images follow them in entry-array order). A theme
// whose drawable images stayed the same keeps its draws left, and the
// current wallpaper's position follows its image. When nothing changed
// since the last rebuild, nothing changes here either.
void CThemeList::BringRotationUpToDate() {
  if (RotationMatchesEntries()) {
    KeepRotationLayout();
    return;
  }
  const int size = m_aEntries.GetSize();
  CArray<int, int> start, order;
  GroupImagesByTheme(start, order);

  // The old slot of every theme still in the theme table.
  CArray<int, int> oldSlot;
  oldSlot.SetSize(size);
  for (int i = 0; i < size; ++i) oldSlot[i] = -1;
  for (int s = 0; s < m_aThemes.GetSize(); ++s) {
    const int e = (int)m_aThemes[s];
    if (ThemeAt(e) != NULL && oldSlot[e] < 0) oldSlot[e] = s;
  }
  const int current = (int)LastWallpaperNumber();
  const int oldCurrent =
      current >= 0 && current < m_aPositions.GetSize() ? (int)m_aPositions[current] : -1;

  CDWordArray themes, candidates, drawsLeft, first, last, lastWithExcluded, positions;
  CArray<char, char> placed;
  placed.SetSize(size);
  int activePositions = 0;
  for (int active = 1; active >= 0; --active) {
    for (int e = 0; e < size; ++e) {
      CWallpaperEntry* theme = ThemeAt(e);
      if (theme == NULL || (theme->m_nFlag != 0) != (active != 0)) continue;
      // The theme's images: its old order first, then the new ones.
      CArray<int, int> images;
      const int s = oldSlot[e];
      if (s >= 0) {
        for (int p = (int)m_aFirstPosition[s]; p <= (int)m_aLastWithExcluded[s]; ++p) {
          const int index = (int)m_aPositions[p];
          const CWallpaperEntry* image = ImageAt(index);
          if (image == NULL || image->m_nWeightOrTheme != e || placed[index]) continue;
          placed[index] = 1;
          images.Add(index);
        }
      }
      for (int k = start[e]; k < start[e + 1]; ++k) {
        if (placed[order[k]]) continue;
        placed[order[k]] = 1;
        images.Add(order[k]);
      }
      const int slot = themes.Add((DWORD)e);
      if (active && theme->m_nWeightOrTheme == 0) candidates.Add((DWORD)slot);
      const int firstPosition = positions.GetSize();
      for (int pass = 0; pass < (active ? 2 : 1); ++pass) {
        for (int k = 0; k < images.GetSize(); ++k) {
          const bool excluded = m_aEntries[images[k]]->m_nFlag != 0;
          if (active && excluded != (pass == 1)) continue;
          positions.Add((DWORD)images[k]);
        }
        if (pass == 0) last.SetAtGrow(slot, (DWORD)(positions.GetSize() - 1));
      }
      const int drawable = (int)last[slot] - firstPosition + 1;
      first.SetAtGrow(slot, (DWORD)firstPosition);
      lastWithExcluded.SetAtGrow(slot, (DWORD)(positions.GetSize() - 1));
      // The draw in progress goes on when the drawable images are those of
      // the last rebuild, in the same order.
      int left = drawable - 1;
      if (s >= 0 && (int)m_aLastPosition[s] - (int)m_aFirstPosition[s] + 1 == drawable) {
        bool same = true;
        for (int k = 0; k < drawable && same; ++k) {
          same = m_aPositions[(int)m_aFirstPosition[s] + k] == positions[firstPosition + k];
        }
        const int oldLeft = (int)m_aDrawsLeft[s];
        if (same && oldLeft >= 0 && oldLeft < drawable) left = oldLeft;
      }
      drawsLeft.SetAtGrow(slot, (DWORD)left);
      theme->m_nImageCount = images.GetSize();
      theme->m_nActiveImageCount = active ? drawable : 0;
    }
    if (active) activePositions = positions.GetSize();
  }

  for (int p = 0; p < activePositions && oldCurrent >= 0; ++p) {
    if ((int)positions[p] == oldCurrent) LastWallpaperNumber() = (DWORD)p;
  }
  m_aThemes.Copy(themes);
  m_aCandidates.Copy(candidates);
  m_aDrawsLeft.Copy(drawsLeft);
  m_aFirstPosition.Copy(first);
  m_aLastPosition.Copy(last);
  m_aLastWithExcluded.Copy(lastWithExcluded);
  m_aPositions.Copy(positions);
  m_nActivePositions = activePositions;
}

// TRUE when the tables lay the entry array out as BringRotationUpToDate
// would lay it out anew: the themes in their slots in the order it gives
// them, each slot's positions right after the one before, holding every
// image of its theme once and nothing else, an active theme's drawable
// images before its excluded ones. One walk over the entries and one over
// the tables, without building anything.
BOOL CThemeList::RotationMatchesEntries() const {
  const int size = m_aEntries.GetSize();
  const int slots = m_aThemes.GetSize();
  if (m_aFirstPosition.GetSize() != slots || m_aLastPosition.GetSize() != slots ||
      m_aLastWithExcluded.GetSize() != slots || m_aDrawsLeft.GetSize() != slots)
    return FALSE;
  // One walk over the entries: the active themes must fill the first
  // slots in entry order, the inactive ones (noted on the way) the others;
  // the images of a theme are counted.
  int slot = 0;
  int images = 0;
  std::vector<int> inactive;
  for (int e = 0; e < size; ++e) {
    const CWallpaperEntry* entry = m_aEntries.GetAt(e);
    if (entry == NULL) continue;
    if (entry->IsImage()) {
      if (ThemeAt(entry->m_nWeightOrTheme) != NULL) ++images;
      continue;
    }
    if (!entry->IsTheme()) continue;
    if (entry->m_nFlag == 0) {
      inactive.push_back(e);
      continue;
    }
    if (slot >= slots || (int)m_aThemes[slot] != e) return FALSE;
    ++slot;
  }
  for (size_t i = 0; i < inactive.size(); ++i, ++slot) {
    if (slot >= slots || (int)m_aThemes[slot] != inactive[i]) return FALSE;
  }
  if (slot != slots) return FALSE;

  std::vector<char> placed((size_t)size, 0);
  int position = 0;
  int activePositions = -1;
  for (int s = 0; s < slots; ++s) {
    const int e = (int)m_aThemes[s];
    const bool active = ThemeAt(e)->m_nFlag != 0;
    if (!active && activePositions < 0) activePositions = position;
    const int first = (int)m_aFirstPosition[s];
    const int last = (int)m_aLastPosition[s];
    const int lastWithExcluded = (int)m_aLastWithExcluded[s];
    if (first != position || last < first - 1 || lastWithExcluded < last ||
        lastWithExcluded >= m_aPositions.GetSize() || (!active && last != lastWithExcluded))
      return FALSE;
    for (int p = first; p <= lastWithExcluded; ++p) {
      const int index = (int)m_aPositions[p];
      const CWallpaperEntry* image = ImageAt(index);
      if (image == NULL || image->m_nWeightOrTheme != e || placed[(size_t)index]) return FALSE;
      placed[(size_t)index] = 1;
      if (active && (image->m_nFlag != 0) != (p > last)) return FALSE;
    }
    position = lastWithExcluded + 1;
  }
  if (activePositions < 0) activePositions = position;
  // Every image of a theme has its position.
  return position == m_aPositions.GetSize() && activePositions == m_nActivePositions &&
         images == position;
}

// What BringRotationUpToDate changes in tables that already lay the entry
// array out: the draws left fitted to the drawable images, the themes
// without weight and the themes' image counts. The positions, and so the
// current wallpaper's position, stay.
void CThemeList::KeepRotationLayout() {
  m_aCandidates.RemoveAll();
  for (int s = 0; s < m_aThemes.GetSize(); ++s) {
    CWallpaperEntry* theme = ThemeAt((int)m_aThemes[s]);
    const bool active = theme->m_nFlag != 0;
    const int first = (int)m_aFirstPosition[s];
    const int drawable = (int)m_aLastPosition[s] - first + 1;
    const int left = (int)m_aDrawsLeft[s];
    if (left < 0 || left >= drawable) m_aDrawsLeft[s] = (DWORD)(drawable - 1);
    if (active && theme->m_nWeightOrTheme == 0) m_aCandidates.Add((DWORD)s);
    theme->m_nImageCount = (int)m_aLastWithExcluded[s] - first + 1;
    theme->m_nActiveImageCount = active ? drawable : 0;
  }
}
