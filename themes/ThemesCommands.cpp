// The editing commands of the themes window by id: adding, removing,
// renaming, moving, enabling, folder association and sorting.
#include "themes/ThemesDialog.h"

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"
#include "themes/ThemesSort.h"

namespace {

CThemeList* Store() { return objSettings.m_pThemes; }

// Asks a remembered question; any answer but Yes forgets the answer.
BOOL Confirmed(const char* question, DWORD& remembered, CWnd* owner) {
  const int answer = AskQuestion(TranslateText(question) + "?", TranslateText("Confirmation"),
                                 (int*)&remembered, owner);
  if (answer == IDYES) return TRUE;
  // A kept refusal could otherwise stand as the answer the next time this command is chosen.
  remembered = 0;
  return FALSE;
}

}  // namespace

// Returns TRUE for an id that belongs here, even if the command was refused, cancelled or had
// nothing to do, and FALSE for an unknown one. Ids pass three stages: the move-to-theme range,
// commands started without the busy test and lock below, and the rest, which share that test, the
// lock and the closing recount.
BOOL CThemesDialog::OnEditCommand(UINT id) {
  if (id >= (UINT)kMoveToFirstCommand && id <= (UINT)kMoveToLastCommand) {
    if (RefuseWhileBusy()) return TRUE;
    // The id carries a position among the theme rows: kMoveToFirstCommand + 2 gives k = 2, and
    // aThemeRows[2] holds the entry index of the target. A position past the last theme is
    // dropped.
    const int k = (int)(id - kMoveToFirstCommand);
    if (k >= aThemeRows.GetSize()) return TRUE;
    const int target = (int)aThemeRows[k];
    CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
    // The entries first: moving rebuilds the rows.
    std::vector<int> entries;
    for (HTLITEM row : SelectedRows()) {
      if (m_list.ItemExists(row)) entries.push_back((int)m_list.GetItemData(row));
    }
    m_list.ClearSelection();
    for (int entry : entries) MoveEntryToTheme(entry, target);
    ShowThemeTotals();
    RefreshCurrentEntry();
    return TRUE;
  }
  switch (id) {
    case 32942:
      StartRename(0);
      return TRUE;
    case 265:
      StartRename(1);
      return TRUE;
    case 32929:
      ToggleSyncAtStart();
      return TRUE;
    case 32935:
    case 32936:
    case 32941:
    case 32937: {
      const int type = id == 32935 ? kSortByName
                       : id == 32936 ? kSortByType
                       : id == 32941 ? kSortByDimensions
                                     : kSortShuffle;
      StartSort(type);
      return TRUE;
    }
    case 32826:
      AddPictures();
      // This command returns before the common recount at the end, so it does its own.
      ShowThemeTotals();
      return TRUE;
    case 32963:
      ImportImageList();
      ShowThemeTotals();
      return TRUE;
    default:
      break;
  }
  // Sorts out unknown ids first, so that they neither raise a busy message nor wait for the lock.
  // A new locked command needs its id here as well as in the switch below.
  switch (id) {
    case 249:
    case 32833:
    case 32969:
    case 32931:
    case 32895:
    case 32962:
    case 32958:
    case 32828:
    case 32829:
    case 32930:
    case 32952:
    case 32928:
    case 32970:
    case 32971:
    case 32943:
      break;
    default:
      return FALSE;
  }
  if (RefuseWhileBusy()) return TRUE;
  CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
  RefreshCurrentEntry();
  CWallpaperEntry* theme = NULL;
  CString text;
  int n = 0;
  switch (id) {
    case 249:
      ImportFolder(1, NULL, 0);
      break;
    case 32833:
      ImportFolder(0, NULL, 0);
      break;
    case 32969:
      ImportFolder(0, NULL, 1);
      break;
    case 32931:
      SyncWithFolderNow();
      break;
    case 32895:
      AddUrl();
      break;
    case 32962:
      AddArchive();
      break;
    case 32943:
      SetSyncFolder();
      break;
    case 32958:
      // With a single theme listed, nothing is asked or removed.
      if (aThemeRows.GetSize() <= 1 || iCurrentEntry < 0) break;
      if (!Confirmed("Do you really want to delete this theme(s) with all images",
                     objSettings.m_delThemeWarn, this)) {
        break;
      }
      ReportRemoved("Theme(s) removed", ForEachSelectedEntry(&CThemesDialog::DeleteTheme));
      break;
    case 32828:
      n = RemoveCurrentThemeImages(0, &theme);
      if (n > 0 && theme != NULL) {
        text.Format("%s: %s;\n%s: %i", (const char*)TranslateText("Theme"),
                    (const char*)theme->m_sName, (const char*)TranslateText("Image(s) removed"), n);
        ShowNotice(text);
      }
      break;
    case 32928:
      n = RemoveCurrentThemeImages(1, &theme);
      // No theme was found, so there is nothing to name in a notice. Otherwise a result of 0 is
      // reported too, unlike the plain removal above, which stays silent.
      if (theme == NULL) break;
      text = TranslateText("Theme") + ": " + theme->m_sName + ";\n";
      if (n <= 0) {
        text += TranslateText("No broken images found!");
      } else {
        CString count;
        count.Format(": %i", n);
        text += TranslateText("Image(s) removed") + count;
      }
      ShowNotice(text);
      break;
    case 32970:
      RemoveCurrentThemeImages(-1, NULL);
      break;
    case 32971: {
      int all = -1;
      RemoveThemeImages(-1, &all, NULL);
      break;
    }
    case 32829:
      ReportRemoved("Image(s) removed", ForEachSelectedEntry(&CThemesDialog::RemoveImage));
      break;
    case 32930:
      // Either a current row or a multiple selection is enough; with neither, the question is not
      // asked. Removing images from the list alone, just above, runs without a question here.
      if (iCurrentEntry < 0 && !m_list.HasMultipleSelection()) break;
      if (!Confirmed("Do you really want to delete this image(s) and corresponding file(s)",
                     objSettings.m_delImageWarn, this)) {
        break;
      }
      ReportRemoved("Image(s) removed", ForEachSelectedEntry(&CThemesDialog::DeleteImageAndFile));
      break;
    case 32952:
      ForEachSelectedEntry(&CThemesDialog::ToggleImageEnabled);
      break;
    default:
      break;
  }
  // Reached after cancelled commands as well; that costs no redraws, because ShowThemeTotals
  // touches only rows whose count changed.
  ShowThemeTotals();
  return TRUE;
}
