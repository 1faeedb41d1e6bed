// Loading the theme list: the loader thread, the list fill in batches on
// the main thread, the rows of the entries and the pending-wallpaper offer.
#include "themes/ThemesDialog.h"

#include "controls/InfoRequests.h"
#include "controls/LayoutManager.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/Menus.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"
#include "themes/ThemesText.h"
#include "themes/ThemesWindow.h"

#include <atomic>

namespace {

// Rows made per posted batch, so the window stays responsive meanwhile.
const int kRowsPerBatch = 400;

// The invisible owner of the pending-wallpaper popup; only the thread that
// made it destroys it.
std::atomic<HWND> hMenuWnd(nullptr);

CThemeList* Store() { return objSettings.m_pThemes; }

// Waits (without holding any lock) until the window has its list or is
// gone; TRUE when the list is there.
BOOL WaitForList(CThemesDialog* window) {
  // Polls every 20 ms. FinishLoading sets the flag on the window's own thread, and the row batches
  // before it need csEntries, so a caller holding that lock here would block the very fill it
  // waits for.
  while (!window->IsGone()) {
    if (window->bListLoaded) return TRUE;
    ::Sleep(20);
  }
  return FALSE;
}

}  // namespace

// Dismisses the pending-wallpaper popup from any thread: the owner's
// thread ends its menu and destroys the owner itself.
void DismissOfferMenu() {
  // One load into a local makes both messages go to the same window. They are posted because a
  // window can be destroyed just by the thread that created it.
  HWND owner = hMenuWnd.load();
  if (owner == NULL) return;
  ::PostMessageA(owner, WM_CANCELMODE, 0, 0);
  ::PostMessageA(owner, WM_CLOSE, 0, 0);
  // The empty handle is also the signal that the offer was dismissed: OfferPendingWallpaper
  // compares it after its menu closes and then ignores the choice.
  hMenuWnd.store(nullptr);
}

// Collects the entry indices off the main thread, hands them over as m_loadQueue and posts the
// messages that fill the list. It then stays alive to run the pending-wallpaper offer itself once
// the list is complete.
unsigned __stdcall ThemesLoaderThread(void* param) {
  CThemesDialog* window = (CThemesDialog*)param;
  if (!HasTrayWindow()) {
    ::MessageBoxA(NULL, "pMainDialogWindow==NULL!", "Dekorama", MB_OK);
  } else if (window->IsGone() || GetOpenThemesWindow() != window) {
    ::MessageBoxA(NULL, "pMainDialogWindow->dlgDKorama==NULL!", "Dekorama", MB_OK);
  } else {
    const BOOL pending = !objSettings.ReadText(objSettings.m_adoptedWallpaper).IsEmpty();
    CThemeList* store = Store();
    std::vector<int> indices;
    int entry = -1;
    if (store != NULL) {
      // The indices go into a local vector under the store's lock and are swapped into the window
      // later under csEntries, so this function does not hold both locks at once.
      CSingleLock lock(&store->m_lock, TRUE);
      for (int i = 0; i < store->m_aEntries.GetSize(); ++i) {
        if (store->m_aEntries[i] != NULL) indices.push_back(i);
      }
      // Tables of a store cleared since its last rebuild are stale.
      const int position = (int)objSettings.m_lastWallpaperNumber;
      // The saved position is used only if it lies within both the active count and the table
      // itself. Otherwise entry stays -1.
      if (!indices.empty() && !store->IsBusy() && position >= 0 &&
          position < store->m_nActivePositions &&
          position < store->m_aPositions.GetSize()) {
        entry = (int)store->m_aPositions[position];
      }
    }
    const BOOL empty = store == NULL || store->GetEntryCount() == 0;
    {
      CSingleLock lock(&window->csEntries, TRUE);
      window->m_loadQueue.swap(indices);
      window->m_loadPosition = 0;
    }
    HWND handle = window->IsGone() ? NULL : window->m_hWnd;
    // The completion message is posted after the row message, and FinishLoading puts itself back
    // in the queue until the batches are done.
    if (handle != NULL) {
      ::PostMessageA(handle, empty ? WM_DK_LOADER_FIRST_START : WM_DK_LOADER_ROWS, 0, 0);
      ::PostMessageA(handle, WM_DK_LOADER_DONE, pending, entry);
    }
    // The wait blocks this worker and not the window, which needs its thread free to add the rows.
    if (handle != NULL && WaitForList(window)) window->OfferPendingWallpaper();
  }
  // Each branch above reaches this release. The window may be freed by it, so it must not be
  // touched afterwards.
  window->Release();
  return 0;
}

void CThemesDialog::StartLoader() {
  StartWorkerThread(ThemesLoaderThread, this);
}

// Empties the list and all that was derived from its rows. Both callers hold csEntries while it
// runs.
void CThemesDialog::BeginFill() {
  iTotalWeight = 0;
  m_list.DeleteAllItems();
  aThemeRows.RemoveAll();
  iFirstTheme = -1;
  m_fillCountdown = 0;
  CThemeList* store = Store();
  if (store == NULL) return;
  CSingleLock lock(&store->m_lock, TRUE);
  for (int i = 0; i < store->m_aEntries.GetSize(); ++i) {
    // The rows were just deleted, so the old handles must go too; otherwise AddEntryRow could take
    // a leftover handle for a row that exists.
    if (store->m_aEntries[i] != NULL) store->m_aEntries[i]->m_dwListItem = 0;
  }
}

// The countdown makes just the first image after a theme redraw the theme's row. For a theme
// followed by images a, b, c the countdown on the call is 2, 1, 0, 0, so quiet is 1, 0, 1, 1.
// Being a member, it carries over from one batch to the next.
void CThemesDialog::AddFillRow(int index) {
  CThemeList* store = Store();
  CWallpaperEntry* entry = store != NULL ? store->GetEntry(index) : NULL;
  if (entry == NULL) return;
  if (entry->IsTheme()) {
    if (iFirstTheme == -1) iFirstTheme = index;
    m_fillCountdown = 2;
  }
  AddEntryRow(index, m_fillCountdown != 1, 0);
  if (m_fillCountdown > 0) --m_fillCountdown;
}

// Fills the whole list in one go on the calling thread, without m_loadQueue. Empty slots of the
// store are skipped by AddFillRow.
void CThemesDialog::FillList() {
  CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
  BeginFill();
  CThemeList* store = Store();
  const int count = store != NULL ? store->GetEntryCount() : 0;
  for (int i = 0; i < count; ++i) AddFillRow(i);
}

void CThemesDialog::AddRowsBatch() {
  CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
  // m_fillStarted keeps a later row message that finds the position at 0 from clearing the list
  // again.
  if (m_loadPosition == 0 && !m_fillStarted) {
    m_fillStarted = 1;
    BeginFill();
  }
  // With 1000 queued entries the batches end at 400, 800 and 1000. The first two post another row
  // message, and the third empties the queue.
  const size_t end = std::min(m_loadQueue.size(), m_loadPosition + (size_t)kRowsPerBatch);
  for (; m_loadPosition < end; ++m_loadPosition) AddFillRow(m_loadQueue[m_loadPosition]);
  if (m_loadPosition < m_loadQueue.size()) {
    PostMessage(WM_DK_LOADER_ROWS);
    return;
  }
  // The empty queue is what FinishLoading waits for, so it is cleared after the last row is in.
  m_loadQueue.clear();
  m_loadPosition = 0;
}

void CThemesDialog::FinishLoading(int pending, int entry) {
  // Rows still queued come first: the completion waits behind them.
  if (!m_loadQueue.empty()) {
    PostMessage(WM_DK_LOADER_DONE, pending, entry);
    return;
  }
  // AddPendingWallpaper sets this flag when it has chosen the entry to mark, and the loader's own
  // position must not override that.
  if (!bEntryPreselected) {
    int mark = entry;
    if (pending) {
      // With a wallpaper pending, the entry remembered in iWallpaperEntry is marked in place of
      // the loader's one, and it is used up by the reset to -1.
      mark = iWallpaperEntry;
      iWallpaperEntry = -1;
    }
    SendMessage(WM_COMMAND, ID_UPDATE_CUR_WALL_POS, (LPARAM)mark);
  }
  Invalidate();
  // Set last, because it releases WaitForList: the offer may start once the rows and the mark are
  // in place.
  bListLoaded = 1;
}

int GetEntryIcon(const CWallpaperEntry* entry) {
  if (entry == NULL) return 21;
  return GetEntryIconForPath(entry->m_sName, entry->m_nFlag != 0);
}

// Inserts a row for the entry or refreshes the one it has. NULL means there is no entry at index;
// an image whose theme has no row is returned without getting a row itself.
CWallpaperEntry* CThemesDialog::AddEntryRow(int index, int quiet, int redrawPrevious) {
  CThemeList* store = Store();
  CWallpaperEntry* entry = store != NULL ? store->GetEntry(index) : NULL;
  if (entry == NULL) return NULL;
  HTLITEM item = (HTLITEM)entry->m_dwListItem;
  // A handle the list no longer knows counts as no row, so the entry is inserted anew.
  if (item != TLI_NONE && !m_list.ItemExists(item)) item = TLI_NONE;
  if (entry->IsTheme()) {
    const CString text = ThemeRowText(entry->m_sName, entry->m_nImageCount);
    if (item == TLI_NONE) {
      aThemeRows.Add((DWORD)index);
      // Row table and weight sum change on insertion alone, so refreshing a theme does not count
      // it twice. An inactive theme adds no weight.
      if (entry->m_nFlag) InterlockedExchangeAdd(&iTotalWeight, entry->m_nWeightOrTheme);
      item = m_list.InsertItem(TLI_ROOT, TLI_LAST, text, 5);
      entry->m_dwListItem = item;
    } else {
      m_list.SetItemText(item, 0, text);
    }
    m_list.SetItemData(item, (DWORD_PTR)index);
    m_list.SetCellFlags(item, 0, entry->m_nImageCount > 0 ? 1 : 3, 0);
    const int active = entry->m_nFlag != 0;
    if (m_list.GetCheck(item, 0) != active) {
      m_list.SetCheck(item, 0, active, 1, 1);
      entry->SetActive(active);
    }
  } else {
    CWallpaperEntry* theme = store->GetEntry(entry->m_nWeightOrTheme);
    HTLITEM themeItem = theme != NULL && theme->IsTheme() ? (HTLITEM)theme->m_dwListItem : TLI_NONE;
    // An image row hangs below its theme's row, so a fill must reach the theme before its images.
    if (themeItem == TLI_NONE || !m_list.ItemExists(themeItem)) return entry;
    const int icon = GetEntryIcon(entry);
    if (item == TLI_NONE) {
      item = m_list.InsertItem(themeItem, TLI_LAST, entry->m_sName, icon);
      entry->m_dwListItem = item;
    } else {
      m_list.SetItemText(item, 0, entry->m_sName);
      m_list.SetItemImage(item, 0, icon);
    }
    m_list.SetCellFlags(item, 0, 2, 0);
    m_list.SetItemFlags(item, 0);
    m_list.SetItemData(item, (DWORD_PTR)index);
    if (!quiet) m_list.RedrawItem(themeItem);
  }
  if (redrawPrevious) {
    HTLITEM previous = m_list.GetPrevSiblingItem(item);
    if (previous != TLI_NONE) m_list.RedrawItem(previous);
  }
  return entry;
}

namespace {

// The active themes of the store, in the order of its theme table.
std::vector<int> ActiveThemes() {
  // Indices are returned instead of pointers, so the lock need not be held while the menu is open.
  std::vector<int> active;
  CThemeList* store = Store();
  if (store == NULL) return active;
  CSingleLock lock(&store->m_lock, TRUE);
  for (int index = 0; index < store->m_aEntries.GetSize(); ++index) {
    CWallpaperEntry* theme = store->m_aEntries[index];
    if (theme != NULL && theme->IsTheme() && theme->m_nFlag) active.push_back(index);
  }
  return active;
}

}  // namespace

HMENU CThemesDialog::MakeOfferMenu() {
  CThemeList* store = Store();
  if (store == NULL) return NULL;
  const std::vector<int> active = ActiveThemes();
  HMENU menu = ::CreatePopupMenu();
  AddMenuItem(menu, 0, TranslateText("Adding wallpaper"), NULL, FALSE, NULL, TRUE, FALSE, FALSE);
  const int count = (int)active.size();
  for (int i = 0; i < count; ++i) {
    CWallpaperEntry* theme = store->GetEntry(active[i]);
    // TrackPopupMenu returns 0 when nothing is chosen, so command ids are the store index plus
    // one: the theme at index 0 gets id 1.
    AddMenuItem(menu, (UINT)(active[i] + 1),
                MakeMenuLabel(theme != NULL ? (const char*)theme->m_sName : ""), NULL, FALSE, NULL,
                FALSE, FALSE, StartsOfferColumn(i, count));
  }
  AddMenuItem(menu, 0xFFFF, TranslateText("Do not add image"), NULL, FALSE, NULL, FALSE, FALSE,
              FALSE);
  return menu;
}

// Runs on the loader thread, so it reaches the window through sent messages. While the list has no
// theme, the pending path stays stored.
int CThemesDialog::OfferPendingWallpaper() {
  const CString pending = objSettings.ReadText(objSettings.m_adoptedWallpaper);
  if (IsGone() || pending.IsEmpty() || iFirstTheme == -1) return 0;
  const std::vector<int> active = ActiveThemes();
  if (active.empty()) return 0;  // kept for a later opening
  HWND handle = m_hWnd;
  if (active.size() == 1) {
    ::SendMessageA(handle, WM_DK_ADD_PENDING, (WPARAM)active[0], 0);
    // AddPendingWallpaper reads the path from this same setting, so it is cleared after the
    // synchronous send has returned.
    objSettings.WriteText(objSettings.m_adoptedWallpaper, "");
    return 0;
  }
  CString text = TranslateText("Add wallpaper to gallery: Choose theme or cancel operation");
  text += "\n'" + ShortenForDisplay(pending, 50, 2) + "'";
  ShowInfoOnce(text, TranslateText("Adding wallpaper"), (int*)&objSettings.m_reportAddWPNow, 13000);
  ::SendMessageA(handle, WM_DK_BRING_TO_FRONT, 0, 0);
  HMENU menu = MakeOfferMenu();
  const RECT work = GetMonitorWorkArea(NULL, NULL);
  // A popup menu needs an owner window of the calling thread, and the themes window belongs to
  // another one. The helper is therefore created here.
  HWND owner = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_TRANSPARENT, "Static",
                                 "MENU_WND", WS_POPUP | WS_DISABLED, work.left, work.top,
                                 work.right - work.left, work.bottom - work.top, NULL, NULL,
                                 AfxGetInstanceHandle(), NULL);
  hMenuWnd.store(owner);
  ::EnableWindow(handle, FALSE);
  RECT button = {0, 0, 0, 0};
  ::GetWindowRect(::GetDlgItem(handle, IDC_ADD_IMAGES), &button);
  const int choice = (int)::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                           button.right, button.top, 0,
                                           owner != NULL ? owner : handle, NULL);
  ::DestroyMenu(menu);
  if (::IsWindow(handle)) ::EnableWindow(handle, TRUE);
  HWND expected = owner;
  // If the variable still holds owner, the exchange succeeds and dismissed is FALSE. If
  // DismissOfferMenu has cleared it, the exchange fails and the menu's result is dropped.
  const BOOL dismissed = !hMenuWnd.compare_exchange_strong(expected, nullptr);
  if (owner != NULL) ::DestroyWindow(owner);
  // Undoes the shift of the menu ids: choice 8 stands for the theme at index 7. 0 and 0xFFFF both
  // mean that no image is added.
  if (!dismissed && choice > 0 && choice != 0xFFFF && !IsGone()) {
    ::SendMessageA(handle, WM_DK_ADD_PENDING, (WPARAM)(choice - 1), 0);
  }
  // Reached after a choice, a refusal and a dismissal alike, so the same wallpaper is not offered
  // again.
  objSettings.WriteText(objSettings.m_adoptedWallpaper, "");
  return 0;
}

void CThemesDialog::AddPendingWallpaper(int theme) {
  const CString pending = objSettings.ReadText(objSettings.m_adoptedWallpaper);
  if (pending.IsEmpty()) return;
  // Set before the add, so that FinishLoading leaves the marking to this method.
  bEntryPreselected = 1;
  iWallpaperEntry = -1;
  int added = -1;
  // added stays -1 unless AddImageEntry reports an index, and without one no entry is marked.
  if (AddImageEntry(pending, theme, 0, NULL, &added) && added >= 0) {
    SendMessage(WM_COMMAND, ID_UPDATE_CUR_WALL_POS, (LPARAM)added);
  }
}
