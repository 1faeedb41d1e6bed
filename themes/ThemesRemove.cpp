// Removing images and themes, the duplicate finder, enabling and disabling
// images and moving them to another theme. Every change of the store is
// made through its AddEntry / RemoveEntry or under its lock, with the
// theme-edit lock held, so the change job never meets a freed entry.
#include "themes/ThemesDialog.h"

#include <shellapi.h>

#include <set>

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/PictureFiles.h"
#include "engine/ScopedSyncLock.h"
#include "engine/ThemeList.h"
#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"

namespace {

CThemeList* Store() { return objSettings.m_pThemes; }

// A theme showing at least this many images is collapsed before it is
// cleared, so the list does not redraw for every row.
const int kCollapseBeforeClearing = 500;

// Passed through TranslateText as a whole before it is shown, so the English text also serves as
// the lookup key.
const char kDuplicatesHelp[] =
    "How to use 'Find duplicated images' module\n\n1) Wait until information is gathered\n\n"
    "2) Dekorama will show duplicated images\nYou have to press right or left 'Delete' button\n"
    "to mark corresponding image for deletion or press\n'Next image pair' to skip current "
    "images. You can\npress 'Auto' to auto-remove all duplicated images\n\n3) At the end of "
    "image queue you will be asked\nto confirm deletion (to actually remove marked images)";

typedef int(WINAPI* FindDupesFn)(const char* list, HWND parent);
typedef int*(WINAPI* LanguageSlotFn)();

// Hands the list to the duplicate finder; FALSE without its entry point.
BOOL RunDuplicateFinder(const CString& list, HWND owner) {
  // The application's language value is copied into the module's own slot before FindDupes runs,
  // so the finder starts with the same language. A module without GetApplicationLang is still
  // used. TRUE means only that FindDupes was called, as its result is not looked at.
  HMODULE module = objSettings.m_hDedupor;
  LanguageSlotFn language = (LanguageSlotFn)(void*)::GetProcAddress(module, "GetApplicationLang");
  if (language != NULL && language() != NULL) *language() = *GetApplicationLang();
  FindDupesFn find = (FindDupesFn)(void*)::GetProcAddress(module, "FindDupes");
  if (find == NULL) return FALSE;
  find(list, owner);
  return TRUE;
}

// The shell's delete to the Recycle Bin, without questions.
BOOL RecyclePath(const CString& path, HWND owner) {
  // SHFileOperation reads pFrom as a list of names closed by an extra null. The zero-filled buffer
  // has two bytes more than the path: an 8-character path gets 10 bytes, the last two being the
  // name's end and the list's end.
  std::vector<char> names(path.GetLength() + 2, 0);
  memcpy(names.data(), (const char*)path, path.GetLength());
  SHFILEOPSTRUCTA operation;
  ZeroMemory(&operation, sizeof(operation));
  operation.hwnd = owner;
  operation.wFunc = FO_DELETE;
  operation.pFrom = names.data();
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
  const int result = ::SHFileOperationA(&operation);
  // A zero result alone is not taken as success: the operation must not have been aborted and the
  // path must really be gone.
  return result == 0 && !operation.fAnyOperationsAborted && !CheckPathExists(path);
}

}  // namespace

std::vector<HTLITEM> CThemesDialog::SelectedRows() {
  std::vector<HTLITEM> rows;
  if (m_list.HasMultipleSelection()) {
    rows = m_list.GetSelectedItems();
  } else if (m_list.GetSelectedItem() != TLI_NONE) {
    rows.push_back(m_list.GetSelectedItem());
  }
  return rows;
}

// Runs handler on the entry index stored in each selected row. The rows are copied first because
// handlers may delete rows while the loop runs. The result counts the rows handed over, not what
// the handler achieved.
int CThemesDialog::ForEachSelectedEntry(void (CThemesDialog::*handler)(int entry)) {
  const std::vector<HTLITEM> rows = SelectedRows();
  int visited = 0;
  for (HTLITEM row : rows) {
    // An earlier handler call may have deleted this row, for example when a theme and some of its
    // images are selected together.
    if (!m_list.ItemExists(row)) continue;
    (this->*handler)((int)m_list.GetItemData(row));
    ++visited;
  }
  m_list.ClearSelection();
  RefreshCurrentEntry();
  return visited;
}

void CThemesDialog::ReportRemoved(const char* what, int rows) {
  if (rows <= 1) return;
  CString text;
  text.Format("%s: %i", (const char*)TranslateText(what), rows);
  ShowNotice(text);
}

// Deletes the row and the entry of slot index (with the theme-edit lock).
static void DropEntry(CTreeListCtrl& list, int index) {
  // The row goes first, because its handle is read from the entry. After RemoveEntry the caller
  // must not use its entry pointer again, so anything still needed has to be copied before.
  CThemeList* store = Store();
  CWallpaperEntry* entry = store->GetEntry(index);
  if (entry == NULL) return;
  const HTLITEM row = (HTLITEM)entry->m_dwListItem;
  if (row != TLI_NONE && list.ItemExists(row)) list.DeleteItem(row, 0);
  CScopedSyncLock edit(&objSettings.m_themeEditLock);
  store->RemoveEntry(index);
}

// The mode picks the work: below 0 lists the available images for the duplicate finder, 0 removes
// every image, above 0 removes only images with broken pictures. A NULL or negative entryIndex
// covers all themes. Otherwise it may name an image or a theme, and it comes back holding the
// theme's index. The result is 0 when nothing matched or the call was refused.
int CThemesDialog::RemoveThemeImages(int mode, int* entryIndex, CWallpaperEntry** themeOut) {
  if (iSortBusy > 0) {
    ShowInfo(TranslateText("Sort in progress, please wait"));
    return 0;
  }
  CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
  CThemeList* store = Store();
  if (store == NULL) return 0;
  if (mode < 0 && objSettings.m_hDedupor == NULL) {
    ShowInfo(TranslateText("Duplication remover is missed"));
    return 0;
  }
  int themeIndex = -1;
  CWallpaperEntry* theme = NULL;
  if (entryIndex != NULL && *entryIndex >= 0) {
    themeIndex = *entryIndex;
    theme = store->GetThemeOfEntry(themeIndex);
    if (theme == NULL) return 0;
    *entryIndex = themeIndex;
    const HTLITEM row = (HTLITEM)theme->m_dwListItem;
    if (mode == 0 && m_list.ItemExists(row) && m_list.GetChildCount(row) >= kCollapseBeforeClearing) {
      m_list.CollapseItem(row, 0);
    }
  }
  if (themeOut != NULL) *themeOut = theme;

  int count = 0;
  CString list;
  std::set<int> listedThemes;
  for (int i = 0; i < store->GetEntryCount(); ++i) {
    CWallpaperEntry* image = store->GetEntry(i);
    if (image == NULL || !image->IsImage()) continue;
    // For an image m_nWeightOrTheme holds the index of its theme; for a theme the same field holds
    // its weight.
    if (themeIndex >= 0 && image->m_nWeightOrTheme != themeIndex) continue;
    if (mode < 0) {
      // Counted before the availability test, so the result is the number of images considered: 10
      // images with 3 unavailable put 7 lines in the list and return 10.
      ++count;
      if (IsPictureAvailable(image->m_sName)) {
        list += image->m_sName + "\r\n";
        listedThemes.insert(image->m_nWeightOrTheme);
      }
    } else if (mode == 0) {
      ++count;
      // Dropping inside the loop relies on the other entries keeping their indexes, which is also
      // why empty slots are skipped above.
      DropEntry(m_list, i);
    } else if (IsPictureBroken(image->m_sName)) {
      ++count;
      DropEntry(m_list, i);
    }
  }

  if (mode < 0 && !list.IsEmpty()) {
    ShowInfoOnce(TranslateText(kDuplicatesHelp), "Dekorama", (int*)&objSettings.m_skipHelpToDup,
                 39000);
    RunDuplicateFinder(list, m_hWnd);
    // The finder deletes the files it marks: their entries go too.
    for (int listed : listedThemes) {
      // The recursive call writes through the pointer, so it gets a copy. It also takes csEntries
      // itself, hence the unlock around it. Mode 1 drops only entries whose picture is now broken,
      // and the set makes each theme be checked once.
      int index = listed;
      lock.Unlock();
      RemoveThemeImages(1, &index, NULL);
      lock.Lock();
    }
    return count;
  }
  if (count > 0) ResetThemeImageCount(themeIndex);
  return count;
}

int CThemesDialog::RemoveCurrentThemeImages(int mode, CWallpaperEntry** themeOut) {
  RefreshCurrentEntry();
  // A local copy is passed because RemoveThemeImages overwrites it with the theme's index;
  // iCurrentEntry must stay as it is.
  int entry = iCurrentEntry;
  if (entry < 0) return 0;
  return RemoveThemeImages(mode, &entry, themeOut);
}

// Accepts the index of a theme or of one of its images. The last remaining theme is refused. The
// theme's own entry is dropped at the very end, since its name and weight are read on the way.
void CThemesDialog::DeleteTheme(int entry) {
  CThemeList* store = Store();
  if (store == NULL || aThemeRows.GetSize() <= 1) return;
  int themeIndex = entry;
  CWallpaperEntry* theme = store->GetThemeOfEntry(themeIndex);
  if (theme == NULL) return;
  for (int i = 0; i < aThemeRows.GetSize(); ++i) {
    if ((int)aThemeRows[i] != themeIndex) continue;
    // Only a theme with m_nFlag set has its weight taken off: a total of 30 and a weight of 10
    // leave 20.
    if (theme->m_nFlag) InterlockedExchangeAdd(&iTotalWeight, -theme->m_nWeightOrTheme);
    aThemeRows.RemoveAt(i);
    break;
  }
  int index = themeIndex;
  const int removed = RemoveThemeImages(0, &index, NULL);
  if (removed > 0) {
    CString text;
    text.Format("%s: %s;\n%s: %i", (const char*)TranslateText("Theme"),
                (const char*)theme->m_sName, (const char*)TranslateText("Image(s) removed"),
                removed);
    ShowNotice(text);
  }
  // Cleared before the entry is dropped, so pCurrentTheme is not left pointing at a removed theme.
  if (theme == pCurrentTheme) pCurrentTheme = NULL;
  DropEntry(m_list, themeIndex);
}

// Takes the image out of the list and the store but leaves its file on disk. The count is reset
// first because the theme index is read from the entry.
void CThemesDialog::RemoveImage(int entry) {
  CThemeList* store = Store();
  CWallpaperEntry* image = store != NULL ? store->GetEntry(entry) : NULL;
  if (image == NULL || !image->IsImage()) return;
  ResetThemeImageCount(image->m_nWeightOrTheme);
  DropEntry(m_list, entry);
}

void CThemesDialog::DeleteImageAndFile(int entry) {
  CThemeList* store = Store();
  CWallpaperEntry* image = store != NULL ? store->GetEntry(entry) : NULL;
  if (image == NULL || !image->IsImage()) return;
  // The path is the entry's: copied before the entry goes.
  const CString path = image->m_sName;
  const int theme = image->m_nWeightOrTheme;
  DropEntry(m_list, entry);
  ResetThemeImageCount(theme);
  // The entry is already gone here, so an image inside an archive leaves the list even though its
  // file stays.
  if (IsArchiveMemberPath(path)) {
    ShowNotice(TranslateText("File is in the archive and can`t be deleted") + "!");
    return;
  }
  if (path.IsEmpty() || IsWebPagePath(path) || !CheckPathExists(path)) return;
  if (!RecyclePath(path, m_hWnd)) {
    ShowNotice(TranslateText("Can`t delete") + " '" + ShortenForDisplay(path, 20, 3) + "'");
  }
}

void CThemesDialog::ToggleImageEnabled(int entry) {
  CThemeList* store = Store();
  CWallpaperEntry* image = store != NULL ? store->GetEntry(entry) : NULL;
  if (image == NULL || !image->IsImage()) return;
  {
    // The theme-edit lock is taken before the store's lock, as in MoveEntryToTheme. Taking them in
    // the opposite order in one place could deadlock two threads.
    CScopedSyncLock edit(&objSettings.m_themeEditLock);
    CSingleLock lock(&store->m_lock, TRUE);
    image->SetActive(image->m_nFlag ? 0 : 1);
  }
  const HTLITEM row = (HTLITEM)image->m_dwListItem;
  if (!m_list.ItemExists(row)) return;
  m_list.SetItemImage(row, 0, GetEntryIcon(image));
  m_list.RedrawItem(row);
}

int CThemesDialog::MoveEntryToTheme(int image, int theme) {
  CThemeList* store = Store();
  if (store == NULL) return 0;
  CWallpaperEntry* entry = store->GetEntry(image);
  CWallpaperEntry* target = store->GetEntry(theme);
  if (entry == NULL || target == NULL || !entry->IsImage() || !target->IsTheme()) return 0;
  const HTLITEM row = (HTLITEM)entry->m_dwListItem;
  if (row != TLI_NONE && m_list.ItemExists(row)) m_list.DeleteItem(row, 0);
  const int oldTheme = entry->m_nWeightOrTheme;
  int index = -1;
  {
    CScopedSyncLock edit(&objSettings.m_themeEditLock);
    CSingleLock lock(&store->m_lock, TRUE);
    // The slot is emptied directly instead of through RemoveEntry, because the same object goes
    // back into the store under a new index. Its old row handle is cleared and its theme set
    // before AddEntry, so it is never added with stale values.
    store->m_aEntries.SetAt(image, NULL);
    entry->m_dwListItem = TLI_NONE;
    entry->m_nWeightOrTheme = theme;
    index = store->AddEntry(entry);
  }
  if (index < 0) return 0;
  // Both themes changed, so both counts are reset; the old theme's index was saved before the
  // field was overwritten.
  ResetThemeImageCount(oldTheme);
  ResetThemeImageCount(theme);
  AddEntryRow(index, 0, 0);
  return 1;
}
