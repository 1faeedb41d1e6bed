// The lower panel of the themes window: the wallpaper templates, the
// desktop clock and the animated desktop, the image menu of the "S"
// button, and "Set as wallpaper".
#include "themes/ThemesDialog.h"

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ClockPages.h"
#include "engine/DesktopPage.h"
#include "engine/TemplateHost.h"
#include "engine/TemplateOptions.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/ImageCache.h"
#include "support/ImageListName.h"
#include "support/Menus.h"
#include "support/ReentryGuard.h"
#include "support/Translation.h"
#include "themes/MenuPictures.h"

namespace {

enum {
  kTemplateImage = 7,        // + 1 when the template is active
  kDownloadTemplatesImage = 22,
  // The two ImageMenu values are results of the popup menu and mean something only in OnImageMenu;
  // the two Command values travel as WM_COMMAND.
  kImageMenuSetNow = 1,
  kImageMenuEdit = 1159,
  kDownloadTemplatesCommand = 32968,
  kSetAsWallpaperCommand = 32975,
  kEditImageBitmap = 291
};

// One set-now job at a time.
LONG g_setNowBusy = 0;

// The mark "_#" anywhere in the name makes a template a duplicate. That decides whether the button
// beside the combo box adds or deletes.
BOOL IsDuplicateTemplate(const CString& name) { return name.Find("_#") >= 0; }

int TemplateCount() { return (int)objSettings.m_templateNames.GetSize(); }

CString ComboText(HWND combo, int index) {
  // The length leaves out the closing null, hence the one extra character in the buffer. An index
  // outside the list gives CB_ERR, which is negative, and so an empty text.
  const int length = (int)::SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
  if (length <= 0) return CString();
  CString text;
  ::SendMessageA(combo, CB_GETLBTEXT, index, (LPARAM)text.GetBuffer(length + 1));
  text.ReleaseBuffer();
  return text;
}

// Made by OnSetAsWallpaper and deleted by SetNowThread; when the thread cannot start, its maker
// deletes it.
struct SetNowJob {
  CThemesDialog* window;
  int entry;
};

// Raises the set-now counter of the settings object (templates that
// morph are left out) for the time of the change.
unsigned __stdcall SetNowThread(void* param) {
  SetNowJob* job = (SetNowJob*)param;
  // A counter and not a flag: a second job that is turned away at once takes back only its own
  // increment, and that of the running job stays.
  InterlockedIncrement(&objSettings.m_noMorphing);
  SetWallpaperNow(job->window, job->entry);
  InterlockedDecrement(&objSettings.m_noMorphing);
  // The window pointer is read from the job, so the job has to be deleted after this call.
  job->window->Release();
  delete job;
  return 0;
}

}  // namespace

// Returns 1 when another change is running; the request is then dropped, not queued. Otherwise it
// returns 0, also when there is no tray window or no list and nothing was changed.
int SetWallpaperNow(CThemesDialog* window, int entry) {
  CReentryGuard guard(&g_setNowBusy, kReentryTryEnter);
  if (!guard.IsEntered()) return 1;
  CThemeList* store = objSettings.m_pThemes;
  if (!HasTrayWindow() || store == NULL) return 0;
  HWND button = window->IsGone() ? NULL : window->m_moreActions.m_hWnd;
  if (button != NULL) {
    window->m_moreActions.SetStyle(8);
    ::InvalidateRect(button, NULL, FALSE);
  }
  // The next change goes on from this image: its rotation position (when
  // it has one) becomes the last one shown.
  {
    CSingleLock lock(&store->m_lock, TRUE);
    // Looks for the place that holds the entry: with positions 4, 9, 2 and entry 9, the last
    // number becomes 1. An entry without a place leaves the number as it was.
    for (int p = 0; p < store->m_aPositions.GetSize(); ++p) {
      if ((int)store->m_aPositions[p] == entry) {
        objSettings.m_lastWallpaperNumber = (DWORD)p;
        break;
      }
    }
  }
  store->SetWallpaperByIndex(entry);
  // The window may have gone while the wallpaper was being set, so it is asked again before the
  // button gets its usual style back.
  if (button != NULL && !window->IsGone()) {
    window->m_moreActions.SetStyle(4097);
    ::InvalidateRect(button, NULL, FALSE);
  }
  return 0;
}

// Setting the selection by message sends no CBN_SELCHANGE, so OnTemplateSelected is called by
// hand; without it the add button would have no picture or tip to match the first template.
void CThemesDialog::InitPanel() {
  InitPreview();
  FillTemplateCombo(0);
  OnTemplateSelected();
  FillClockCombo();
}

// Writes over the items in place and trims the rest, instead of emptying the box first. Items 0 to
// count - 1 match the indexes of m_templateNames, and the download item follows: with 3 templates
// it is item 3. Other methods rely on this match.
void CThemesDialog::FillTemplateCombo(int selection) {
  HWND combo = m_templateCombo.m_hWnd;
  const int count = TemplateCount();
  if (count == 0) {
    ::EnableWindow(combo, FALSE);
    ::EnableWindow(m_templateOptions.m_hWnd, FALSE);
    return;
  }
  for (int k = 0; k < count; ++k) {
    SetComboExItem(combo, k, TranslateText(objSettings.m_templateTitles[k]),
                   kTemplateImage + (IsTemplateActive(objSettings.m_templateNames[k]) ? 1 : 0));
  }
  m_downloadTemplateItem = count;
  SetComboExItem(combo, count, TranslateText("Download templates"), kDownloadTemplatesImage);
  // Removes what a longer list left behind. The items after a deleted one move up, so the index
  // stays the same: with 3 templates and 6 items, item 4 is deleted twice and 4 items remain. The
  // break keeps a refused deletion from looping forever.
  while ((int)::SendMessageA(combo, CB_GETCOUNT, 0, 0) > count + 1) {
    if (::SendMessageA(combo, CBEM_DELETEITEM, count + 1, 0) == CB_ERR) break;
  }
  ::SendMessageA(combo, CB_SETCURSEL, selection, 0);
  ::EnableWindow(combo, TRUE);
  ::EnableWindow(m_templateOptions.m_hWnd, TRUE);
}

// The list runs "Without clock", the clocks, "Random clock". Clocks with an empty title or file
// are left out, so positions may not match the clock arrays, and the active one is found by its
// text.
void CThemesDialog::FillClockCombo() {
  HWND combo = ::GetDlgItem(m_hWnd, IDC_CLOCK_COMBO);
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const int count = (int)objSettings.m_clockTitles.GetSize();
  const int show = count > 0 ? SW_SHOW : SW_HIDE;
  for (int id : {IDC_CLOCK_LABEL, IDC_CLOCK_COMBO, IDC_CLOCK_OPTIONS, IDC_CLOCK_DELETE}) {
    ::ShowWindow(::GetDlgItem(m_hWnd, id), show);
  }
  if (count == 0) return;
  ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)(const char*)TranslateText("Without clock"));
  for (int k = 0; k < count && k < objSettings.m_clockFiles.GetSize(); ++k) {
    if (objSettings.m_clockTitles[k].IsEmpty() || objSettings.m_clockFiles[k].IsEmpty()) continue;
    ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)(const char*)objSettings.m_clockTitles[k]);
  }
  ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)(const char*)TranslateText("Random clock"));
  const CString active = objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS);
  // No active clock selects the first item, "Without clock". So does a stored title that is no
  // longer in the list, for which the search returns -1.
  int selection = active.IsEmpty()
                      ? 0
                      : (int)::SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)(const char*)active);
  ::SendMessageA(combo, CB_SETCURSEL, selection < 0 ? 0 : selection, 0);
}

namespace {

// The add-template menu: "Duplicate template" (the default, command 0),
// then each template that is no duplicate, command k + 1.
HMENU MakeAddTemplateMenu() {
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_STRING, 0, TranslateText("Duplicate template"));
  ::SetMenuDefaultItem(menu, 0, TRUE);
  ::AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
  // Left-out duplicates make gaps in the command numbers, but the way back stays simple: template
  // 2 is command 3 whatever was skipped before it.
  for (int k = 0; k < TemplateCount(); ++k) {
    if (IsDuplicateTemplate(objSettings.m_templateNames[k])) continue;
    ::AppendMenuA(menu, MF_STRING, (UINT_PTR)(k + 1),
                  TranslateText(objSettings.m_templateTitles[k]));
  }
  return menu;
}

}  // namespace

void CThemesDialog::OnTemplateSelected() {
  const int selection = (int)::SendMessageA(m_templateCombo.m_hWnd, CB_GETCURSEL, 0, 0);
  // The download item acts as a command: it is posted, and the box goes back to the first
  // template. The test for 0 or more keeps the -1 of "nothing selected" from counting as a match.
  if (selection == m_downloadTemplateItem && selection >= 0) {
    PostMessage(WM_COMMAND, kDownloadTemplatesCommand, 0);
    ::SendMessageA(m_templateCombo.m_hWnd, CB_SETCURSEL, 0, 0);
    return;
  }
  if (selection < 0 || selection >= TemplateCount()) return;
  CString tip;
  // One button has two roles: for an ordinary template it adds, for a duplicate it deletes.
  // OnTemplateAddOrRemove makes the same test when the button is clicked, so the two must agree or
  // the picture would promise the wrong action.
  if (!IsDuplicateTemplate(objSettings.m_templateNames[selection])) {
    m_templateAdd.SetBitmapResource(IDB_TW_ADD_TEMPLATE, 0, 100);
    m_templateAdd.SetStyle(4097);
    tip = TranslateText("Add new template") + "\n" + TranslateText("Click to pop additional menu");
  } else {
    m_templateAdd.SetBitmapResource(IDB_TW_DELETE, 0, 100);
    m_templateAdd.SetStyle(1);
    tip = TranslateText("Delete template");
  }
  if (m_toolTips.m_hWnd != NULL) m_toolTips.UpdateTipText(tip, &m_templateAdd);
  m_templateAdd.Invalidate(FALSE);
}

void CThemesDialog::ToggleSelectedTemplate() {
  HWND combo = m_templateCombo.m_hWnd;
  const int selection = (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (selection == m_downloadTemplateItem && selection >= 0) {
    PostMessage(WM_COMMAND, kDownloadTemplatesCommand, 0);
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    return;
  }
  if (selection < 0 || selection >= TemplateCount()) return;
  const CString name = objSettings.m_templateNames[selection];
  ToggleTemplate(name);
  // The state is asked again after the toggle, so the picture shows what the template is now and
  // not what the click was meant to do.
  SetComboExItem(combo, selection, NULL, kTemplateImage + (IsTemplateActive(name) ? 1 : 0));
  bTemplatesChanged = 1;
  ::InvalidateRect(combo, NULL, TRUE);
}

void CThemesDialog::OnTemplateAddOrRemove() {
  const int selection = (int)::SendMessageA(m_templateCombo.m_hWnd, CB_GETCURSEL, 0, 0);
  const BOOL isTemplate = selection >= 0 && selection < TemplateCount();
  // With no template selected, as on the download item, the button also offers the add menu.
  if (!isTemplate || !IsDuplicateTemplate(objSettings.m_templateNames[selection])) {
    if (TemplateCount() == 0) return;
    HMENU menu = MakeAddTemplateMenu();
    RECT rect = {};
    ::GetWindowRect(m_templateAdd.m_hWnd, &rect);
    HWND owner = GetTrayWindowHandle();
    if (owner == NULL) owner = m_hWnd;
    // TPM_RETURNCMD brings the choice back as the return value, so the owner, which may be the
    // tray window, gets no WM_COMMAND for it.
    const int chosen = (int)::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, rect.right,
                                             rect.bottom, 0, owner, NULL);
    ::DestroyMenu(menu);
    // Undoes the + 1 of MakeAddTemplateMenu: command 3 duplicates template 2. A dismissed menu
    // returns 0 and does nothing.
    if (chosen > 0) DuplicateTemplate(chosen - 1);
    return;
  }
  // Asked before RemoveTemplate, while the index still names this template. Removing an inactive
  // one does not set the flag.
  if (IsTemplateActive(objSettings.m_templateNames[selection])) bTemplatesChanged = 1;
  RemoveTemplate(selection);
}

void CThemesDialog::OnClockSelected() {
  HWND combo = ::GetDlgItem(m_hWnd, IDC_CLOCK_COMBO);
  // Read before the new choice is stored: comparing the two tells whether clocks are being turned
  // on or off. A change from one clock to another shows neither message.
  const CString before = objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS);
  UpdateData(TRUE);
  bTemplatesChanged = 1;
  const int selection = (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  CString chosen = selection >= 0 ? ComboText(combo, selection) : CString();
  // "Without clock" is stored as an empty text, which FillClockCombo reads back as the first item.
  if (chosen == TranslateText("Without clock")) chosen.Empty();
  if (chosen == TranslateText("Download clocks...")) {
    // No such item is added; kept for a list that offers it.
    const int previous = (int)::SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1,
                                             (LPARAM)(const char*)before);
    ::SendMessageA(combo, CB_SETCURSEL, previous < 0 ? 0 : previous, 0);
    PostToTrayWindow(WM_COMMAND, 13024 + objSettings.m_clockTitles.GetSize(), 0);
    return;
  }
  objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, chosen);
  const CString title = TranslateText("Active clocks");
  if (before.IsEmpty() && !chosen.IsEmpty()) {
    IsFlashInstalled();
    ShowInfoOnce(TranslateText("Clocks requires Active Desktop to be enabled") + "!\n" +
                     TranslateText("Active Desktop will be enabled automatically"),
                 title, (int*)&objSettings.m_reportActiveDeskChange, 13000);
  } else if (!before.IsEmpty() && chosen.IsEmpty()) {
    ShowInfoOnce(TranslateText("Active Desktop will be disabled"), title,
                 (int*)&objSettings.m_reportActiveDeskChange, 13000);
  }
  Invalidate(FALSE);
}

void CThemesDialog::OnClockOptions() {
  HWND combo = ::GetDlgItem(m_hWnd, IDC_CLOCK_COMBO);
  const int selection = (int)::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  // "Random clock" stands for no single clock file, so there are no options to open for it.
  if (selection < 0 || ComboText(combo, selection) == TranslateText("Random clock")) return;
  const int index = GetSelectedClockIndex();
  if (index < 0 || index >= objSettings.m_clockFiles.GetSize() || !HasTrayWindow()) return;
  const CString active = objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS);
  OpenTemplateOptions(this, CString(), active, objSettings.m_clockFiles[index], -1);
}

void CThemesDialog::OnAnimationButton() {
  const BOOL wasOn = objSettings.m_enableLivenor != 0;
  objSettings.m_enableLivenor = wasOn ? 0 : 1;
  // The label names what the next click will do, so turning the animation off makes it "Start
  // animation". The setting is changed first, so it is in place when the redraw is requested.
  SetDlgItemText(IDC_ANIMATION_BUTTON, TranslateText(wasOn ? "Start animation" : "Stop animation"));
  RequestWallpaperRedraw();
}

// The caller owns the menu and must destroy it. The third argument of SetMenuDefaultItem makes its
// 0 a position, so the first item is the default.
HMENU CThemesDialog::MakeImageMenu() {
  HMENU menu = ::CreatePopupMenu();
  AddMenuItem(menu, kImageMenuSetNow, TranslateText("Set wallpaper NOW") + "\tCtrl-W",
              ResourcePicture(IDB_TW_SET_WALLPAPER), FALSE, ResourcePicture(IDB_TW_SET_WALLPAPER),
              FALSE, FALSE, FALSE);
  AddMenuItem(menu, kImageMenuEdit, TranslateText("Edit image") + "\tCtrl-E",
              ResourcePicture(kEditImageBitmap), FALSE, ResourcePicture(kEditImageBitmap), FALSE,
              FALSE, FALSE);
  AddMoveToSubmenu(menu, m_list.HasMultipleSelection());
  ::SetMenuDefaultItem(menu, 0, TRUE);
  return menu;
}

void CThemesDialog::OnImageMenu() {
  HMENU menu = MakeImageMenu();
  RECT rect = {};
  ::GetWindowRect(m_moreActions.m_hWnd, &rect);
  // The first two choices are called directly; the commands of the move submenu go through
  // WM_COMMAND like those of other menus.
  const int chosen = (int)::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, rect.right,
                                           rect.top, 0, m_hWnd, NULL);
  ::DestroyMenu(menu);
  if (chosen == kImageMenuSetNow) {
    OnSetAsWallpaper();
  } else if (chosen == kImageMenuEdit) {
    EditImageFromMenu();
  } else if (chosen >= kMoveToFirstCommand) {
    SendMessage(WM_COMMAND, (WPARAM)chosen, 0);
  }
}

// RefreshCurrentEntry comes first because iCurrentEntry is read right after it. The index is
// copied into the job, so a later change of selection does not alter what the thread sets. A theme
// row is marked as well, but no job is started for it.
void CThemesDialog::OnSetAsWallpaper() {
  RefreshCurrentEntry();
  CThemeList* store = objSettings.m_pThemes;
  if (store == NULL || iCurrentEntry < 0 || iCurrentEntry >= store->GetEntryCount()) return;
  const int entry = iCurrentEntry;
  MarkCurrentWallpaper(entry, 1);
  CWallpaperEntry* image = store->GetEntry(entry);
  if (image == NULL || !image->IsImage()) return;
  SetNowJob* job = new SetNowJob{this, entry};
  if (!StartWorkerThread(SetNowThread, job)) delete job;
}

// Lets the user switch a template on or off in the closed combo box. The extended combo box is
// built of nested windows, so messages for its children count too. TRUE keeps the message from the
// box.
BOOL CThemesDialog::PreTranslatePanel(const MSG* msg) {
  HWND combo = m_templateCombo.m_hWnd;
  if (combo == NULL || (msg->hwnd != combo && !::IsChild(combo, msg->hwnd))) return FALSE;
  // While the list is open, keys and clicks serve to choose an item and are left alone.
  if (::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) return FALSE;
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_SPACE || msg->wParam == VK_RETURN)) {
    ToggleSelectedTemplate();
    return TRUE;
  }
  if (msg->message == WM_LBUTTONUP) {
    // The position is relative to whichever child was hit, so it is mapped to the combo box before
    // the test. Only x from 0 to 15 toggles; at 16 and beyond the click goes to the box.
    POINT point = {(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
    ::MapWindowPoints(msg->hwnd, combo, &point, 1);
    if (point.x >= 0 && point.x < 16) {
      ToggleSelectedTemplate();
      return TRUE;
    }
  }
  return FALSE;
}

// OnCommand asks here before its own switch, and FALSE sends the id on to it. A combo box id is
// claimed for each of its notifications, though only CBN_SELCHANGE acts.
BOOL CThemesDialog::OnPanelCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  switch (id) {
    case ID_PACK_STATUS:
      // lParam is a string to be freed, not a control handle, and the high word of wParam is its
      // notice flag, so both are passed on whole.
      ShowPackText(wParam, lParam);
      return TRUE;
    case ID_REFRESH_TEMPLATES:
      FillTemplateCombo(0);
      OnTemplateSelected();
      return TRUE;
    case IDC_TEMPLATE_COMBO:
      if (code == CBN_SELCHANGE) OnTemplateSelected();
      return TRUE;
    case IDC_TEMPLATE_ADD:
      OnTemplateAddOrRemove();
      return TRUE;
    case IDC_TEMPLATE_OPTIONS: {
      const int selection = (int)::SendMessageA(m_templateCombo.m_hWnd, CB_GETCURSEL, 0, 0);
      // The upper bound also keeps out the download item, whose index equals TemplateCount().
      if (selection >= 0 && selection < TemplateCount() && HasTrayWindow()) {
        OpenTemplateOptionsByName(this, objSettings.m_templateNames[selection], CString());
      }
      return TRUE;
    }
    case IDC_CLOCK_COMBO:
      if (code == CBN_SELCHANGE) OnClockSelected();
      return TRUE;
    case IDC_CLOCK_OPTIONS:
      OnClockOptions();
      return TRUE;
    case IDC_CLOCK_DELETE:
      DeleteSelectedClock();
      // Filling the box again also hides the clock controls once the last clock is gone.
      FillClockCombo();
      return TRUE;
    case IDC_ANIMATION_BUTTON:
      OnAnimationButton();
      return TRUE;
    case IDC_ANIMATION_OPTIONS:
      ShowDesktopAnimationOptions(m_hWnd, NULL);
      // Set whatever the user did in the options, since the call's result is not looked at.
      bTemplatesChanged = 1;
      return TRUE;
    case IDC_MORE_ACTIONS:
      OnImageMenu();
      return TRUE;
    case kSetAsWallpaperCommand:
      OnSetAsWallpaper();
      return TRUE;
    case IDC_PREVIEW_CHECK:
      OnShowPreviewClicked();
      return TRUE;
    case IDC_PREVIEW:
      if (code == BN_DOUBLECLICKED) OpenPreviewedImage(sPreviewFile);
      return TRUE;
    case 32966:
      OnPackIntoArchive();
      return TRUE;
    case 32972:
      RunTrayBackupSettings();
      return TRUE;
    case 32973:
      RunTrayRestoreSettings();
      return TRUE;
    case 32974:
      RunTrayInstallScreensaver(1);
      return TRUE;
    default:
      return FALSE;
  }
}

// "Edit image" of the image menu: the editing commands' Ctrl-E.
void CThemesDialog::EditImageFromMenu() { EditImage(); }
