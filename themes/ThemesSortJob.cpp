// Sorting a theme's images on a worker thread. The worker builds the keys,
// sorts and writes the new order into the slots the theme already holds;
// the status texts and the row refreshes go to the main thread by posted
// messages, so the worker never waits for it.
#include "themes/ThemesDialog.h"

#include "engine/AppSettings.h"
#include "engine/ScopedSyncLock.h"
#include "engine/ThemeList.h"
#include "support/ImageFileSize.h"
#include "support/ReentryGuard.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "themes/ThemesSort.h"

namespace {

CThemeList* Store() { return objSettings.m_pThemes; }

// Progress texts are shown at most this often.
const DWORD kSortProgressMs = 500;

// StartSort allocates it and the worker deletes it; when the thread can't start, StartSort deletes
// it instead.
struct SortJob {
  CThemesDialog* window;
  int type;
  int entry;
};

struct SortProgress {
  CThemesDialog* window;
  CString title;
  size_t count;
  DWORD last;
};

// Runs on the worker for each comparison, so it returns early until more than kSortProgressMs has
// passed. The unsigned difference stays right when the tick count wraps to 0.
void OnSortProgress(void* context, size_t i, size_t k) {
  SortProgress* progress = (SortProgress*)context;
  const DWORD now = ::GetTickCount();
  if (now - progress->last <= kSortProgressMs) return;
  progress->last = now;
  CString text;
  text.Format("%s: %s\n%s: %lu%%", (const char*)TranslateText("Theme"),
              (const char*)progress->title, (const char*)TranslateText("Sorting"),
              SortProgressPercent(i, k, progress->count));
  progress->window->PostStatus(text);
}

// Only step is translated; end is appended as it is, so the translation keys carry no punctuation.
CString SortStatus(const CString& title, const char* step, const char* end) {
  CString text;
  text.Format("%s: %s\n%s%s", (const char*)TranslateText("Theme"), (const char*)title,
              (const char*)TranslateText(step), end);
  return text;
}

}  // namespace

// Release comes after the last use of the window, since it may drop the final reference.
unsigned __stdcall ThemesSortThread(void* param) {
  SortJob* job = (SortJob*)param;
  if (!job->window->IsGone()) job->window->SortTheme(job->type, job->entry);
  job->window->Release();
  delete job;
  return 0;
}

void CThemesDialog::StartSort(int type) {
  // A quick refusal only: the guard in SortTheme is what decides between two sorts that both get
  // past this test.
  if (iSortBusy > 0) return;
  RefreshCurrentEntry();
  if (iCurrentEntry < 0) return;
  SortJob* job = new SortJob{this, type, iCurrentEntry};
  if (!StartWorkerThread(ThemesSortThread, job)) delete job;
}

int CThemesDialog::FindFirstThemeImage(int theme) {
  int slot = -1;
  FindNextThemeImage(theme, &slot);
  return slot;
}

// slot is both cursor and result: the search starts one past it, so -1 finds the first image, and
// it becomes -1 at the end. The store's lock is held for a single step, not for the whole walk.
int CThemesDialog::FindNextThemeImage(int theme, int* slot) {
  CThemeList* store = Store();
  if (slot == NULL) return -1;
  if (store == NULL) return *slot = -1;
  CSingleLock lock(&store->m_lock, TRUE);
  for (int i = *slot + 1; i < store->m_aEntries.GetSize(); ++i) {
    const CWallpaperEntry* entry = store->m_aEntries[i];
    if (entry != NULL && entry->IsImage() && entry->m_nWeightOrTheme == theme) return *slot = i;
  }
  return *slot = -1;
}

void CThemesDialog::SortTheme(int type, int entry) {
  // Entered in one interlocked step: a second sort returns at once.
  CReentryGuard busy(&iSortBusy, kReentryTryEnter);
  if (!busy.IsEntered()) return;
  // csEntries is held for the whole sort, while the store's m_lock is taken only in short
  // stretches, so other users of the store aren't blocked during the slow steps.
  CSingleLock entries(&csEntries, TRUE);
  CThemeList* store = Store();
  if (store == NULL || entry < 0 || IsGone()) return;
  int themeIndex = entry;
  CString title;
  {
    CSingleLock lock(&store->m_lock, TRUE);
    CWallpaperEntry* theme = store->GetThemeOfEntry(themeIndex);
    if (theme == NULL) return;
    title = theme->m_sName;
  }
  PostStatus(SortStatus(title, "Gathering sort data", "..."));
  // Taken after the early returns, so a sort that gives up doesn't turn the direction of the next
  // one. The flag depends on the theme alone: sorting by name and then by type also reverses.
  const int reverse = TakeSortReverseFlag(themeIndex);

  std::vector<CSortRow> rows;
  std::vector<int> slots;
  for (int slot = FindFirstThemeImage(themeIndex); slot >= 0;
       FindNextThemeImage(themeIndex, &slot)) {
    CString path;
    CWallpaperEntry* image = NULL;
    {
      CSingleLock lock(&store->m_lock, TRUE);
      image = store->m_aEntries[slot];
      if (image == NULL) continue;
      // The path is copied under the lock so that the size can be read from the file without
      // holding it.
      path = image->m_sName;
    }
    int width = 0, height = 0;
    if (type == kSortByDimensions) GetImageFileSize(path, &width, &height);
    const CString letters = type == kSortShuffle ? MakeRandomLetters(5) : CString();
    rows.push_back(CSortRow{MakeSortKey(type, path, width, height, letters), image});
    // rows and slots grow together. Sorting then permutes rows only, while slots stays ascending,
    // so rows[p] is the entry that belongs at slots[p].
    slots.push_back(slot);
  }

  // last starts at the current tick, so a sort that ends within 500 ms posts no percentage.
  SortProgress progress = {this, title, rows.size(), ::GetTickCount()};
  ExchangeSortRows(rows, reverse, OnSortProgress, &progress);

  PostStatus(SortStatus(title, "Setting order", "..."));
  {
    CReentryGuard writing(&iSortBusy);
    CScopedSyncLock edit(&objSettings.m_themeEditLock);
    CSingleLock lock(&store->m_lock, TRUE);
    // Each position keeps its list row; only the entry behind it changes.
    std::vector<DWORD_PTR> items(slots.size());
    // All list items are read before any entry is moved. With A (item 10) in slot 4 and B (item
    // 20) in slot 7, sorting to B, A gives B item 10 and A item 20. In a single pass B would
    // already hold 10 when slot 7 is read, and both would end up with it.
    for (size_t p = 0; p < slots.size(); ++p) items[p] = store->m_aEntries[slots[p]]->m_dwListItem;
    for (size_t p = 0; p < slots.size(); ++p) {
      CWallpaperEntry* sorted = (CWallpaperEntry*)rows[p].entry;
      store->m_aEntries.SetAt(slots[p], sorted);
      sorted->m_dwListItem = items[p];
    }
  }
  {
    CSingleLock lock(&m_postLock, TRUE);
    // Appended, because the slots of an earlier sort may still be waiting for RefreshSortedRows.
    // They must be stored before the message is posted.
    m_sortedSlots.insert(m_sortedSlots.end(), slots.begin(), slots.end());
  }
  if (!IsGone()) ::PostMessageA(m_hWnd, WM_DK_SORTED_ROWS, 0, 0);
  PostStatus(SortStatus(title, "Sort completed", "!"));
}

// Keeps only the newest text: if several are posted before the main thread looks, it shows the
// last one for each message.
void CThemesDialog::PostStatus(const char* text) {
  {
    CSingleLock lock(&m_postLock, TRUE);
    m_postedStatus = text;
  }
  if (!IsGone()) ::PostMessageA(m_hWnd, WM_DK_POSTED_STATUS, 0, 0);
}

void CThemesDialog::ShowPostedStatus() {
  CString text;
  {
    CSingleLock lock(&m_postLock, TRUE);
    // Copied so that m_postLock is free again before ShowStatus runs.
    text = m_postedStatus;
  }
  if (!text.IsEmpty()) ShowStatus(text, kStatusImportant);
}

void CThemesDialog::RefreshSortedRows() {
  std::vector<int> slots;
  {
    CSingleLock lock(&m_postLock, TRUE);
    // The swap empties the shared list, so a second message for the same slots finds nothing to
    // do.
    slots.swap(m_sortedSlots);
  }
  for (int slot : slots) AddEntryRow(slot, 1, 0);
  if (slots.empty()) return;
  CWallpaperEntry* first = Store() != NULL ? Store()->GetEntry(slots[0]) : NULL;
  if (first == NULL) return;
  // For an image, m_nWeightOrTheme is the index of its theme's entry.
  CWallpaperEntry* theme = Store()->GetEntry(first->m_nWeightOrTheme);
  if (theme != NULL && m_list.ItemExists((HTLITEM)theme->m_dwListItem)) {
    m_list.RedrawItem((HTLITEM)theme->m_dwListItem);
  }
}
