// Applying the themes window's state to the program: the change-period
// controls, the Options button, OK, and the close box's question.
#include "themes/ThemesDialog.h"

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/QuitQuestion.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"
#include "themes/ThemesText.h"

namespace {

// The large-list notice is shown until one apply was quick.
int g_largeListNoticeOff = 0;
// The first-run change request is posted once per process.
int g_firstRunChangePosted = 0;

}  // namespace

// Goes by m_periodically, not by the check box, so the member must be current; OnPeriodically
// calls UpdateData(TRUE) first for that reason.
void CThemesDialog::EnableIntervalFields() {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_HOURS), m_periodically != 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_MINUTES), m_periodically != 0);
}

// The settings may have changed while the window was open (the
// Preferences): what it still shows from before must not undo that.
void CThemesDialog::StoreEditedPeriod() {
  if (m_periodically != m_shownPeriodically) {
    objSettings.m_changePeriodically = (DWORD)m_periodically;
  }
  if (m_hoursText == m_shownHours && m_minutesText == m_shownMinutes) return;
  const DWORD period = JoinChangePeriod(m_hoursText, m_minutesText);
  if (period != objSettings.m_changePeriodMin) {
    objSettings.m_changePeriodMin = period;
    UpdateTrayTipText();
  }
}

// Reads the controls first, so that edits not yet stored survive the UpdateData(FALSE) at the end.
// A value is replaced only where the setting differs from what was last shown; there the setting
// wins over the edit, and the m_shown members move with it.
void CThemesDialog::RefreshChangePeriod() {
  UpdateData(TRUE);
  const int periodically = (int)objSettings.m_changePeriodically;
  if (periodically != m_shownPeriodically) {
    m_periodically = periodically;
    m_shownPeriodically = periodically;
  }
  CString hours, minutes;
  SplitChangePeriod(objSettings.m_changePeriodMin, hours, minutes);
  if (hours != m_shownHours || minutes != m_shownMinutes) {
    m_hoursText = m_shownHours = hours;
    m_minutesText = m_shownMinutes = minutes;
  }
  UpdateData(FALSE);
  EnableIntervalFields();
}

void CThemesDialog::OnPeriodically() {
  UpdateData(TRUE);
  EnableIntervalFields();
}

// Returns 0 when nothing was applied (zip or sort running, list not loaded), and OnOK and
// OnCloseCommand then leave the window open. 1 means the settings were stored, even without a
// theme store. A quiet call drops only the warning about missing images, not the busy messages.
int CThemesDialog::ApplyChanges(int quiet) {
  if (iPackBusy > 0) {
    ShowInfo(TranslateText("Zip operation in progress, please wait"));
    return 0;
  }
  if (iSortBusy != 0) {
    ShowInfo(TranslateText("Sort operation in progress, please wait"));
    return 0;
  }
  CWaitCursorLock cursor(NULL, FALSE, IDC_TW_APPLY_CURSOR);
  if (!bListLoaded) return 0;
  UpdateData(TRUE);
  ApplyDesktopAnimationState();
  StoreEditedPeriod();
  objSettings.m_previewImage = (DWORD)m_showPreview;
  // A combo without a selection gives -1, which must not reach the unsigned setting; it is stored
  // as 0, "Random".
  objSettings.m_cycleType = (DWORD)(m_sequence < 0 ? 0 : m_sequence);
  RECT client;
  m_list.GetClientRect(&client);
  // A client area 301 pixels wide stores 300, which SetupList uses as the column width next time;
  // a list without width leaves the old value.
  if (client.right - client.left - 1 > 0) objSettings.m_column0Width = (DWORD)(client.right - client.left - 1);
  CThemeList* store = objSettings.m_pThemes;
  if (store == NULL) return 1;
  const BOOL balloon = store->GetEntryCount() > 3000 && !g_largeListNoticeOff;
  const DWORD start = ::GetTickCount();
  if (balloon) {
    ShowTrayBalloon(TranslateText("Please wait"),
                    TranslateText("Dekorama is refreshing list of images, this can take several "
                                  "minutes. Please, be patient :)"),
                    NIIF_INFO, 9000);
  }
  // The rotation is rebuilt around the current wallpaper's path; when none is known yet, the entry
  // marked in the list supplies it.
  if (m_currentWallpaperPath.IsEmpty() && iWallpaperEntry >= 0) {
    CWallpaperEntry* current = store->GetEntry(iWallpaperEntry);
    if (current != NULL) m_currentWallpaperPath = current->m_sName;
  }
  store->RebuildRotation(m_currentWallpaperPath, FALSE);
  store->SaveThemes(NULL);
  if (balloon) {
    ShowTrayBalloon("", "", NIIF_INFO, 9000);
    // The unsigned difference stays right when the tick count wraps. One rebuild and save in under
    // 2000 ms turns the notice off for the rest of the process.
    if (::GetTickCount() - start < 2000) g_largeListNoticeOff = 1;
  }
  if (!quiet && store->GetImageCount() == 0) {
    ShowInfoOwned(TranslateText("No themes selected or\nall selected themes are empty") + "!",
                  TranslateText("Dekorama: Warning"), NULL);
  }
  if (bTemplatesChanged && HasTrayWindow()) RequestWallpaperRedraw();
  return 1;
}

void CThemesDialog::OnOK() {
  if (!ApplyChanges(0)) return;
  if (objSettings.m_firstStartLasting && !g_firstRunChangePosted && HasTrayWindow()) {
    g_firstRunChangePosted = 1;
    RequestWallpaperRedraw();
  }
  // Comes last because the window's end drops its own reference and can delete this object.
  DestroyThemesWindow();
}

// Escape and Enter never close the window.
void CThemesDialog::OnCancel() {}

void CThemesDialog::OnOptions() {
  UpdateData(TRUE);
  objSettings.m_previewImage = (DWORD)m_showPreview;
  objSettings.m_cycleType = (DWORD)(m_sequence < 0 ? 0 : m_sequence);
  // The same rule as applying: no 0-minute period is stored.
  StoreEditedPeriod();
  objSettings.ShowPreferences(TranslateText("Wallpapers list"), this);
  // The window can end while the Preferences are open, and then there are no controls left to
  // refresh.
  if (m_hWnd == NULL || IsGone()) return;
  m_showPreview = (int)objSettings.m_previewImage;
  m_sequence = (int)objSettings.m_cycleType;
  // Set before ShowInterval, which copies it into m_shownPeriodically as the value last shown.
  m_periodically = (int)objSettings.m_changePeriodically;
  ShowInterval();
  UpdateData(FALSE);
  EnableIntervalFields();
}

void CThemesDialog::OnCloseCommand() {
  if (!bInitialised) return;
  // One quit question at a time: while another waits, it comes to the front.
  CQuitQuestionGuard question;
  if (!question.IsFirst() || !ApplyChanges(0)) return;
  // The question works on an int copy of the setting, which is written back whatever the answer
  // was.
  int remembered = (int)objSettings.m_onExitFromMainWnd;
  const int answer = AskQuestionDefaultTitle(
      TranslateText("Do you want to quit Dekorama",
                    "Do you want to quit Dekorama?\r\nPress 'NO' to minimize window"),
      &remembered, this);
  objSettings.m_onExitFromMainWnd = (DWORD)remembered;
  // Yes first unlinks this window from the tray, then posts the tray window a command; any other
  // answer only ends this window.
  if (answer == IDYES) {
    ForgetTrayThemesWindow(this);
    PostToTrayWindow(WM_COMMAND, 32772, 0);
  }
  DestroyThemesWindow();
}
