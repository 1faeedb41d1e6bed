// The entry primitives of the themes window (creating a theme, adding an
// image, clearing a theme's count), the theme group of controls and the
// current-wallpaper mark.
#include "themes/ThemesDialog.h"

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ScopedSyncLock.h"
#include "engine/ThemeList.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"

namespace {

// Can be NULL, so the callers check it. The list is flat: themes and images are both entries, and
// an image names its theme by that theme's index in m_nWeightOrTheme, the same field in which a
// theme keeps its weight.
CThemeList* Store() { return objSettings.m_pThemes; }

}  // namespace

// TRUE means the caller must stop, and the user has already been told why. A sort is tested first,
// so one call shows one message at most.
BOOL CThemesDialog::RefuseWhileBusy() {
  if (iSortBusy > 0) {
    ShowInfo(TranslateText("Sort in progress, please wait"));
    return TRUE;
  }
  if (iPackBusy > 0) {
    ShowInfo(TranslateText("Zip operation in progress, please wait"));
    return TRUE;
  }
  return FALSE;
}

CWallpaperEntry* CThemesDialog::GetCurrentTheme(int& themeIndex) {
  RefreshCurrentEntry();
  themeIndex = iCurrentEntry;
  CThemeList* store = Store();
  if (store == NULL || themeIndex < 0) return NULL;
  return store->GetThemeOfEntry(themeIndex);
}

// Returns the new entry's index, or -1 when there is no store or it takes no entry. The fields are
// filled before AddEntry, so the list does not hold a half-made theme, and the row follows only
// once an index exists. The locks are taken in the order csEntries, then m_themeEditLock.
int CThemesDialog::CreateThemeEntry(const char* title, int active) {
  CThemeList* store = Store();
  if (store == NULL) return -1;
  CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
  CWallpaperEntry* theme = new CWallpaperEntry();
  theme->SetActive(active);
  theme->m_sName = title != NULL ? title : "";
  theme->m_nKind = kEntryTheme;
  // Position 3, counted from 0, of the scaling combo as FillCombos fills it: "Automatic fit".
  theme->m_nDisplayMode = 3;
  theme->m_nWeightOrTheme = 0;
  int index = -1;
  {
    CScopedSyncLock edit(&objSettings.m_themeEditLock);
    index = store->AddEntry(theme);
  }
  if (index >= 0) AddEntryRow(index, 0, 0);
  return index;
}

int CThemesDialog::AddImageEntry(const char* path, int theme, int quiet, CWallpaperEntry** entryOut,
                                 int* indexOut) {
  if (iSortBusy > 0) {
    ShowInfo(TranslateText("Sort in progress, please wait"));
    return 0;
  }
  CThemeList* store = Store();
  if (store == NULL) return 0;
  CScopedSyncLock edit(&objSettings.m_themeEditLock);
  // An empty path counts as done, not as a failure: 1 comes back with entryOut and indexOut
  // untouched, so a caller that reads them must set them beforehand.
  if (path == NULL || path[0] == 0) return 1;
  CWallpaperEntry* target = store->GetEntry(theme);
  if (target == NULL || !target->IsTheme()) return 0;
  // The stored count is out of date from here until ShowThemeTotals recounts. Adding 3 images to a
  // theme of 12 sets 12 to 0 on the first call; the next two find 0 and redraw nothing.
  // ResetThemeImageCount takes the edit lock already held here, so that lock has to let the same
  // thread in twice.
  ResetThemeImageCount(theme);
  CWallpaperEntry* image = new CWallpaperEntry();
  image->m_nKind = kEntryImage;
  image->m_sName = path;
  image->m_nWeightOrTheme = theme;
  image->m_nDisplayMode = -1;
  const int index = store->AddEntry(image);
  if (index < 0) return 0;
  AddEntryRow(index, quiet, quiet);
  if (entryOut != NULL) *entryOut = image;
  if (indexOut != NULL) *indexOut = index;
  return 1;
}

void CThemesDialog::ResetThemeImageCount(int theme) {
  CThemeList* store = Store();
  if (store == NULL) return;
  CScopedSyncLock edit(&objSettings.m_themeEditLock);
  // A negative theme means the whole list: -1 with 10 entries runs from 0 to 9, and with no
  // entries last is -1 and the loop does not start.
  const int first = theme < 0 ? 0 : theme;
  const int last = theme < 0 ? store->GetEntryCount() - 1 : theme;
  for (int i = first; i <= last; ++i) {
    CWallpaperEntry* entry = store->GetEntry(i);
    if (entry == NULL || !entry->IsTheme() || entry->m_nImageCount == 0) continue;
    entry->m_nImageCount = 0;
    AddEntryRow(i, 1, 0);
  }
}

// Works in two passes. The first tallies images by theme index under the store's lock; the second,
// with that lock released, writes and redraws only the themes whose count differs. The edit lock
// spans both, so edits that take it cannot shift the indexes in between.
void CThemesDialog::ShowThemeTotals() {
  CThemeList* store = Store();
  if (store == NULL) return;
  CScopedSyncLock edit(&objSettings.m_themeEditLock);
  std::vector<int> counts;
  {
    CSingleLock lock(&store->m_lock, TRUE);
    const int size = store->m_aEntries.GetSize();
    counts.assign((size_t)size, 0);
    for (int i = 0; i < size; ++i) {
      const CWallpaperEntry* image = store->m_aEntries[i];
      if (image == NULL || !image->IsImage()) continue;
      const int theme = image->m_nWeightOrTheme;
      if (theme >= 0 && theme < size && store->m_aEntries[theme] != NULL &&
          store->m_aEntries[theme]->IsTheme()) {
        ++counts[(size_t)theme];
      }
    }
  }
  for (size_t i = 0; i < counts.size(); ++i) {
    CWallpaperEntry* theme = store->GetEntry((int)i);
    if (theme == NULL || !theme->IsTheme() || theme->m_nImageCount == counts[i]) continue;
    theme->m_nImageCount = counts[i];
    AddEntryRow((int)i, 1, 0);
  }
}

void CThemesDialog::ShowThemeCaption(CWallpaperEntry* theme) {
  if (theme == NULL) return;
  CString caption;
  caption.Format("%s: %s", (const char*)TranslateText("Theme"), (const char*)theme->m_sName);
  SetDlgItemText(IDC_THEME_GROUP, caption);
  m_themeActive.SetCheck(theme->m_nFlag ? BST_CHECKED : BST_UNCHECKED);
}

void CThemesDialog::ShowThemeControls(int entryIndex) {
  CThemeList* store = Store();
  int themeIndex = entryIndex;
  pCurrentTheme = store != NULL ? store->GetThemeOfEntry(themeIndex) : NULL;
  if (pCurrentTheme != NULL) {
    UpdateWeightDisplay(pCurrentTheme, pCurrentTheme->m_nWeightOrTheme);
    RefreshCurrentEntry();
    ShowThemeCaption(pCurrentTheme);
    ::SendDlgItemMessageA(m_hWnd, IDC_DISPLAY_MODE, CB_SETCURSEL,
                          (WPARAM)pCurrentTheme->m_nDisplayMode, 0);
    const HTLITEM row = (HTLITEM)pCurrentTheme->m_dwListItem;
    // With nothing selected the theme's own row becomes current, and the selection is read again
    // because iCurrentEntry still holds -1.
    if (iCurrentEntry == -1 && m_list.ItemExists(row)) {
      m_list.SetCurrentItem(row, 1, 0);
      RefreshCurrentEntry();
    }
    UpdateData(TRUE);
  }
  ::EnableWindow(m_weightSlider.m_hWnd, m_sequence == 0);
}

void CThemesDialog::MarkCurrentWallpaper(int entry, int select) {
  CThemeList* store = Store();
  if (store == NULL || entry < 0 || entry >= store->GetEntryCount()) return;
  CWallpaperEntry* previous = store->GetEntry(iWallpaperEntry);
  if (previous != NULL && m_list.ItemExists((HTLITEM)previous->m_dwListItem)) {
    m_list.SetItemFlags((HTLITEM)previous->m_dwListItem, 0);
    m_list.RedrawItem((HTLITEM)previous->m_dwListItem);
  }
  // Compared before the new entry is stored, and stored before the row checks below, so the
  // wallpaper is known even when it has no row; ApplyChanges takes its path from there.
  const BOOL changed = iWallpaperEntry != entry;
  iWallpaperEntry = entry;
  CWallpaperEntry* image = store->GetEntry(entry);
  if (image == NULL || !image->IsImage()) return;
  const HTLITEM row = (HTLITEM)image->m_dwListItem;
  if (!m_list.ItemExists(row)) return;
  const HTLITEM themeRow = m_list.GetParentItem(row);
  // A theme of 1000 rows or more is neither opened nor scrolled to, and its image gets no bold
  // mark; with 999 rows it still does.
  if (m_list.GetChildCount(themeRow) >= 1000) return;
  m_list.ExpandItem(themeRow, 0, 0);
  m_list.EnsureCellVisible(row, 0, 0);
  if (changed && select) m_list.SelectCell(row, 0, 0);
  m_list.SetItemFlags(row, TLF_BOLD);
  m_list.RedrawItem(row);
}

void CThemesDialog::OnNewTheme() {
  if (RefuseWhileBusy()) return;
  CString title;
  title.Format("%s #%lu", (const char*)TranslateText("Theme"),
               (unsigned long)(aThemeRows.GetSize() + 1));
  const int index = CreateThemeEntry(title, 1);
  CWallpaperEntry* theme = Store() != NULL ? Store()->GetEntry(index) : NULL;
  if (theme == NULL) return;
  const HTLITEM row = (HTLITEM)theme->m_dwListItem;
  m_list.SetCurrentItem(row, 1, 1);
  m_list.EnsureCellVisible(row, 0, 0);
}
