// Renaming images (their files too) and themes in place, a theme's folder
// association and its synchronisation, and the image editor.
#include "themes/ThemesDialog.h"

#include <shellapi.h>

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ScopedSyncLock.h"
#include "engine/ThemeList.h"
#include "engine/ThemeSync.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/ReentryGuard.h"
#include "support/ShellLaunch.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "themes/ThemesChoosers.h"
#include "themes/ThemesText.h"

namespace {

CThemeList* Store() { return objSettings.m_pThemes; }

BOOL HasDriveOrScheme(const CString& path) {
  return path.Find(":/") >= 0 || path.Find(":\\") >= 0;
}

// Moves the file through the shell (with undo). There is no renaming on a
// collision: the new name is the one the entry will store. 0 when moved,
// else the error code to report.
DWORD MoveImageFile(const CString& from, const CString& to, HWND owner) {
  // The shell reads each name as a list that ends with two zero characters. The two extra bytes,
  // zeroed here, supply them after the copied text.
  std::vector<char> source(from.GetLength() + 2, 0);
  std::vector<char> target(to.GetLength() + 2, 0);
  memcpy(source.data(), (const char*)from, from.GetLength());
  memcpy(target.data(), (const char*)to, to.GetLength());
  SHFILEOPSTRUCTA operation;
  ZeroMemory(&operation, sizeof(operation));
  operation.hwnd = owner;
  operation.wFunc = FO_MOVE;
  operation.pFrom = source.data();
  operation.pTo = target.data();
  // With prompts and error boxes turned off, a failure shows only in the result, which the caller
  // turns into a notice.
  operation.fFlags = FOF_ALLOWUNDO | FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI |
                     FOF_NOCONFIRMMKDIR;
  const int result = ::SHFileOperationA(&operation);
  if (result != 0) return (DWORD)result;
  // The shell can return 0 although the operation was aborted, so the flag has to be checked as
  // well.
  if (operation.fAnyOperationsAborted) return ERROR_CANCELLED;
  // The stored path must name the file.
  if (!CheckPathExists(to)) return ERROR_FILE_NOT_FOUND;
  return 0;
}

// The first image of a theme, or an empty text.
CString FirstImageOf(CThemesDialog& window, int theme) {
  const int slot = window.FindFirstThemeImage(theme);
  CWallpaperEntry* image = slot >= 0 ? Store()->GetEntry(slot) : NULL;
  return image != NULL ? image->m_sName : CString();
}

}  // namespace

// An image row's text is its path, a theme row's text its title. For an image the file is moved
// first and the name stored only on success, so a refusal leaves both the file and the entry as
// they were.
LRESULT CThemesDialog::OnListEditEnd(int entry, int column, CString& text, int check) {
  if (column < 0) return -1;
  CThemeList* store = Store();
  CWallpaperEntry* item = store != NULL ? store->GetEntry(entry) : NULL;
  if (item == NULL) return -1;
  text.TrimLeft();
  text.TrimRight();
  if (item->IsImage()) {
    const CString old = item->m_sName;
    // This has to come before the existence check, which would otherwise find the image's own file
    // and report an unchanged name as a collision.
    if (text == old) return -1;
    if (IsArchiveMemberPath(old) || IsArchiveMemberPath(text)) {
      ShowNotice(TranslateText("Error: file is in the archive") + "!");
      return -1;
    }
    if (CheckPathExists(text)) {
      ShowNotice(ShortenForDisplay(text, 20, 3) + ": " + TranslateText("File already exist") + "!");
      return -1;
    }
    // An image at "C:\pics\a.jpg" cannot become plain "b.jpg" or an empty name; the edit is
    // refused without a notice.
    if (HasDriveOrScheme(old) && !HasDriveOrScheme(text)) return -1;
    // Text with the web page marker moves no file; only the stored name changes.
    if (!HasWebPageMarker(text)) {
      const DWORD error = MoveImageFile(old, text, m_hWnd);
      if (error != 0) {
        ShowNotice(TranslateText("Failed to rename an image file") + "!\n" +
                   GetSystemErrorText(error));
        return -1;
      }
    }
    {
      // Both locks cover just the assignment, after the file move has finished. The theme branch
      // below takes them in the same order, edit lock first, and the two must stay alike to avoid
      // a deadlock.
      CScopedSyncLock edit(&objSettings.m_themeEditLock);
      CSingleLock lock(&store->m_lock, TRUE);
      item->m_sName = text;
    }
    ShowRenamed(entry, old);
    return 0;
  }
  if (item == pCurrentTheme) m_themeActive.SetCheck(check ? BST_CHECKED : BST_UNCHECKED);
  // Empty text is handled as a toggled check box: the active state changes and the title stays.
  // Text of blanks alone ends up here too, because it was trimmed above.
  if (text.IsEmpty()) {
    item->SetActive(check != 0);
    if (item == pCurrentTheme) UpdateWeightDisplay(item, item->m_nWeightOrTheme);
  } else {
    {
      CScopedSyncLock edit(&objSettings.m_themeEditLock);
      CSingleLock lock(&store->m_lock, TRUE);
      item->m_sName = text;
    }
    ShowRenamed(entry, CString());
  }
  if (item == pCurrentTheme) ShowThemeCaption(item);
  return 0;
}

// The new name is read from the entry, so the caller must store it before calling this.
void CThemesDialog::ShowRenamed(int entry, const CString& oldPath) {
  CThemeList* store = Store();
  CWallpaperEntry* item = store != NULL ? store->GetEntry(entry) : NULL;
  if (item == NULL) return;
  if (item->IsImage()) {
    {
      CSingleLock hold(&m_previewLock, TRUE);
      // The two paths are compared separately, and one that belongs to another image is left
      // alone.
      if (m_shownPath == oldPath) m_shownPath = item->m_sName;
      if (sPreviewFile == oldPath) sPreviewFile = item->m_sName;
    }
    m_previewBox.Invalidate(FALSE);
  }
  // The hover information is built again for the new name.
  m_hoverEntry = -1;
  ShowStatus(DescribeEntry(entry), kStatusImportant);
}

void CThemesDialog::ShowThemeRowAfterEdit(int entry, CString& text) {
  CThemeList* store = Store();
  CWallpaperEntry* item = store != NULL ? store->GetEntry(entry) : NULL;
  if (item == NULL || !item->IsTheme()) return;
  // "Rename theme" cleared the total so that the edit shows the bare title.
  ShowThemeTotals();
  text = ThemeRowText(item->m_sName, item->m_nImageCount);
}

void CThemesDialog::StartRename(int themeRow) {
  RefreshCurrentEntry();
  CThemeList* store = Store();
  if (store == NULL || iCurrentEntry < 0) return;
  int index = iCurrentEntry;
  CWallpaperEntry* entry = store->GetEntry(index);
  if (themeRow) {
    entry = store->GetThemeOfEntry(index);
    if (entry == NULL) return;
    ResetThemeImageCount(index);
  }
  if (entry == NULL) return;
  const HTLITEM row = (HTLITEM)entry->m_dwListItem;
  // The row handle kept in the entry may no longer be in the list, so it is checked before it is
  // used.
  if (!m_list.ItemExists(row)) return;
  m_list.SetCurrentItem(row, 1, 0);
  m_list.SelectCell(row, 0, 0);
  m_list.EditCurrentCell(-1);
  // Only a theme's row lost its total above, so only its edit needs watching for the end.
  if (themeRow) SetTimer(kRenameWatchTimer, 100, NULL);
}

// Cancelling the chooser leaves the folder text empty, and that is stored too, which clears the
// theme's folder.
void CThemesDialog::SetSyncFolder() {
  int themeIndex = -1;
  CWallpaperEntry* theme = GetCurrentTheme(themeIndex);
  if (theme == NULL) return;
  CString start = theme->GetFolderAttribute("");
  // Without a stored folder the chooser starts where the theme's first image lies.
  if (start.IsEmpty()) start = GetFolderOfPath(FirstImageOf(*this, themeIndex));
  char path[MAX_PATH] = "";
  lstrcpynA(path, start, MAX_PATH);
  CString folder;
  if (RunThemesFolderChooser(TranslateText("Choose directory"), path, m_hWnd) && path[0] != 0) {
    folder = path;
    // The folder is stored with a closing backslash: "D:\Pics" becomes "D:\Pics\", while "D:\"
    // stays as it is.
    if (folder.Right(1) != "\\") folder += "\\";
  }
  {
    CScopedSyncLock edit(&objSettings.m_themeEditLock);
    theme->SetFolderAttribute("", folder);
  }
  ShowThemeCaption(theme);
}

void CThemesDialog::SyncWithFolderNow() {
  if (RefuseWhileBusy()) return;
  int themeIndex = -1;
  CWallpaperEntry* theme = GetCurrentTheme(themeIndex);
  if (theme == NULL) return;
  const CString folder =
      GetThemeSyncFolder(theme->GetFolderAttribute(""), FirstImageOf(*this, themeIndex));
  if (folder.IsEmpty()) {
    ShowInfoOwned(TranslateText("Theme is not associated with folder yet!"), "Dekorama", this);
    return;
  }
  // Only new images are taken in, and subfolders do not become themes of their own.
  ImportFolder(1, folder, 0);
}

void CThemesDialog::ToggleSyncAtStart() {
  int themeIndex = -1;
  CWallpaperEntry* theme = GetCurrentTheme(themeIndex);
  if (theme == NULL) return;
  theme->m_nSyncAtStart = theme->m_nSyncAtStart ? 0 : 1;
}

void CThemesDialog::EditImage() {
  // The flag is static, so it is shared by all calls; one that arrives while another is still
  // running returns at once.
  static LONG editing = 0;
  CReentryGuard once(&editing, kReentryTryEnter);
  if (!once.IsEntered()) return;
  RefreshCurrentEntry();
  CThemeList* store = Store();
  CWallpaperEntry* image = store != NULL ? store->GetEntry(iCurrentEntry) : NULL;
  if (image == NULL || !image->IsImage()) return;
  const CString path = image->m_sName;
  if (path.IsEmpty() || IsWebPagePath(path) || !CheckPathExists(path)) return;
  CShellLaunchRequest request;
  request.owner = m_hWnd;
  request.file = path;
  request.show = SW_SHOWNORMAL;
  request.verb = "edit";
  // As with ShellExecute, a result above 32 means success. Otherwise the file's "open" verb is
  // tried, and the message appears only when both fail.
  if (LaunchThroughShell(request) > 32) return;
  request.verb = "open";
  if (LaunchThroughShell(request) > 32) return;
  ShowInfo(TranslateText("Associated editor not found") + "!");
}
