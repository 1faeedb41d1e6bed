// Message handling of the themes window: the window procedure, the
// keyboard and mouse pre-translation, the command routing, the list's
// notifications, the weight display and dropped files.
#include "themes/ThemesDialog.h"

#include <shellapi.h>

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/DesktopWindows.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"
#include "themes/ThemesChoosers.h"
#include "themes/ThemesText.h"

namespace {

// Read anew on each call, and it can be null; DescribeEntry and HandleListMouse test for that
// before they use the result.
CThemeList* Store() { return objSettings.m_pThemes; }

// Commands the tray window handles; the themes window passes them on.
BOOL IsTrayCommand(UINT id) {
  static const UINT ids[] = {32772, 32915, 32916, 32925, 32932, 32940, 32949, 32955,
                             32956, 32959, 32960, 32961, 32965, 32967, 32968};
  for (UINT tray : ids) {
    if (tray == id) return TRUE;
  }
  return FALSE;
}

// GetKeyState answers for the moment of the message being handled. Its high bit means the key is
// down; the mask drops the low toggle bit.
BOOL KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

// A message meets the close request first, then the layout helper, then the switch, and only what
// is left reaches CDialog. A case that ends in break still gets the base handling, which is how an
// unclaimed WM_COMMAND comes to OnCommand.
LRESULT CThemesDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Returns at once, so that no later line touches the window after DestroyThemesWindow.
  if (message == WM_DK_CLOSEWINDOW) {
    DestroyThemesWindow();
    return 1;
  }
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_KEYDOWN) {
    DismissOfferMenu();
  }
  LRESULT result = 0;
  // When the layout helper takes the message, column 0 is fitted to the list again: a client width
  // of 400 gives a column of 399. A width of zero or less is neither applied nor stored, so the
  // settings keep the last usable one.
  if (m_layout.HandleMessage(message, wParam, lParam, &result)) {
    if (m_list.m_hWnd != NULL) {
      RECT client;
      m_list.GetClientRect(&client);
      const int width = client.right - client.left - 1;
      if (width > 0) {
        m_list.SetColumnWidth(0, width);
        objSettings.m_column0Width = (DWORD)width;
      }
    }
    return result;
  }
  switch (message) {
    case WM_HSCROLL:
      // The -1 makes UpdateWeightDisplay read the new weight from the slider. While the list has
      // the focus the message goes to the base class and no weight changes.
      if (pCurrentTheme != NULL && ::GetFocus() != m_list.m_hWnd) {
        UpdateWeightDisplay(pCurrentTheme, -1);
        return 1;
      }
      break;
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      // Without a tray window the command is not lost: it passes the tests below and goes on to
      // OnCommand. The whole wParam and lParam are posted, so the notification code survives.
      if (IsTrayCommand(id) && HasTrayWindow()) {
        PostToTrayWindow(WM_COMMAND, wParam, lParam);
        return 1;
      }
      if (id == 32774) {
        OnOptions();
        break;
      }
      // For this command lParam carries an entry index, not a control handle.
      if (id == ID_UPDATE_CUR_WALL_POS) {
        MarkCurrentWallpaper((int)lParam, objSettings.m_selectCurWPAtOpen || bEntryPreselected);
        ShowThemeControls((int)lParam);
        return 1;
      }
      if (id == ID_REFRESH_CYCLE_STATUS) {
        RefreshChangePeriod();
        return 1;
      }
      break;
    }
    case WM_DK_LOADER_ROWS:
      AddRowsBatch();
      return 0;
    case WM_DK_LOADER_FIRST_START:
      if (!CreateFirstStartThemes()) FillList();
      return 0;
    case WM_DK_LOADER_DONE:
      FinishLoading((int)wParam, (int)lParam);
      return 0;
    case WM_DK_ADD_PENDING:
      AddPendingWallpaper((int)wParam);
      return 0;
    case WM_DK_POSTED_STATUS:
      ShowPostedStatus();
      return 0;
    case WM_DK_SORTED_ROWS:
      RefreshSortedRows();
      return 0;
    case WM_TIMER:
      // Other timers belong to the base class. This one keeps ticking without effect while the
      // list's editor exists and stops itself on the first tick after that.
      if (wParam != kRenameWatchTimer) break;
      // Esc ends the edit without a word to the window: once the editor
      // is gone the totals are shown again.
      if (::GetDlgItem(m_list.m_hWnd, TLC_EDIT) == NULL) {
        KillTimer(kRenameWatchTimer);
        ShowThemeTotals();
      }
      return 0;
    case WM_DK_BRING_TO_FRONT:
      // Here, on the window's own thread: a worker cannot give it the focus.
      BringWindowToFront(m_hWnd, 1);
      return 0;
    case WM_DROPFILES:
      DropFiles((HDROP)wParam);
      return 0;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// The handlers are tried in a fixed order: the tray range, the edit commands, three more tray
// commands, the panel, then the switch. An id claimed early never reaches a later stage, so a new
// id must lie outside 15024 to 16022 and must not be one that OnEditCommand or OnPanelCommand
// takes.
BOOL CThemesDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= 15024 && id <= 16022) {
    PostToTrayWindow(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  if (OnEditCommand(id)) return TRUE;
  // Only the bare id is posted here; unlike in the range above, the notification code and the
  // control handle are dropped.
  if (id == 32947 || id == 32948 || id == 32953) {
    PostToTrayWindow(WM_COMMAND, id, 0);
    return TRUE;
  }
  if (OnPanelCommand(wParam, lParam)) return TRUE;
  const UINT code = HIWORD(wParam);
  switch (id) {
    case IDC_THEMES_OK:
      OnOK();
      return TRUE;
    // Claimed without any action, so that the base class does not get to cancel the dialog.
    // Closing comes through SC_CLOSE in OnSysCommand instead.
    case IDCANCEL:
      return TRUE;
    case ID_REBUILD_THEMES_MENU:  // its notes submenu lists the notes
      RebuildMenu();
      return TRUE;
    case IDC_THEMES_OPTIONS:
      OnOptions();
      return TRUE;
    case 32830:
    case IDC_NEW_THEME:
      OnNewTheme();
      return TRUE;
    case IDC_ADD_IMAGES:
      OnToolbarMenu(id, -1);
      return TRUE;
    case IDC_ADD_FOLDER:
      OnToolbarMenu(id, -3);
      return TRUE;
    case IDC_THEME_MENU:
      OnToolbarMenu(id, -4);
      return TRUE;
    case IDC_IMAGE_MENU:
      OnToolbarMenu(id, -5);
      return TRUE;
    case IDC_SORT_MENU:
      OnToolbarMenu(id, -6);
      return TRUE;
    case IDC_SYNC_MENU:
      OnToolbarMenu(id, -7);
      return TRUE;
    case IDC_ADD_ARCHIVE:
      // Posted, not called, so the command runs after this one has returned and takes the same
      // route as a menu choice.
      PostMessage(WM_COMMAND, 32962, 0);
      return TRUE;
    case IDC_THEME_ACTIVE:
      OnThemeActiveClicked();
      return TRUE;
    case IDC_PERIODICALLY:
      OnPeriodically();
      return TRUE;
    case IDC_DISPLAY_MODE:
      // Other notifications of the combo box, such as its list dropping down, are claimed too but
      // change nothing.
      if (code == CBN_SELCHANGE) OnDisplayModeChanged();
      return TRUE;
    case IDC_SEQUENCE:
      if (code == CBN_SELCHANGE) OnSequenceChanged();
      return TRUE;
    default:
      break;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CThemesDialog::OnSysCommand(UINT id, LPARAM lParam) {
  // The system uses the low four bits of a system command itself, so they are masked off before
  // the comparison: 0xF063 becomes 0xF060, which is SC_CLOSE.
  if ((id & 0xFFF0) == SC_CLOSE) {
    OnCloseCommand();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

// The record is read as a CTreeListNotify only after the sender's id has shown that it comes from
// the theme list. TRUE means handled, and the answer to the list travels in result.
BOOL CThemesDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  NMHDR* header = (NMHDR*)lParam;
  if (header == NULL || header->idFrom != IDC_THEME_LIST) {
    return CDialog::OnNotify(wParam, lParam, result);
  }
  CTreeListNotify* record = (CTreeListNotify*)lParam;
  switch (header->code) {
    case TLN_ITEMEXPANDED:
      OnItemExpanded();
      break;
    // A toggled check box is treated as an edit of column 0 with empty text, the new check being
    // the last argument.
    case TLN_CHECKTOGGLED: {
      CString none;
      *result = OnListEditEnd((int)record->itemData, 0, none, (int)record->value);
      return TRUE;
    }
    case TLN_VALUECOMMITTED:
    case TLN_COMBOCOMMIT:
      // An ended edit keeps the row's check as it is.
      *result = OnListEditEnd((int)record->itemData, record->column, record->text,
                              m_list.GetCheck(record->item, 0));
      // Zero from OnListEditEnd is the one answer after which the row is shown again with the
      // committed text.
      if (*result == 0) ShowThemeRowAfterEdit((int)record->itemData, record->text);
      return TRUE;
    case TLN_SELCHANGED:
      OnSelectionChanged();
      break;
    default:
      break;
  }
  *result = 0;
  return TRUE;
}

// Forgets where a drag began. OnListMouseMove needs that row, so moves after a branch has opened
// or closed select nothing until the next press.
void CThemesDialog::OnItemExpanded() { iDragAnchor = TLI_NONE; }

// TRUE consumes a message before it is dispatched, so the order decides who wins: the panel, the
// preview, the keys, the list's mouse handling, then the dialog. The list steps after the base
// call see only what all of these left alone.
BOOL CThemesDialog::PreTranslateMessage(MSG* msg) {
  if (m_toolTips.m_hWnd != NULL) m_toolTips.RelayEvent(msg);
  if (PreTranslatePanel(msg)) return TRUE;
  if (msg->message == WM_RBUTTONUP && msg->hwnd == m_previewBox.m_hWnd && ShowPreviewShellMenu()) {
    return TRUE;
  }
  if (msg->message == WM_HELP) {
    PostToTrayWindow(WM_COMMAND, 32916, 0);
    return TRUE;
  }
  const BOOL inList = msg->hwnd == m_list.m_hWnd;
  // The list's in-place editors keep their own keys.
  const BOOL inEditor = m_list.m_hWnd != NULL && ::GetParent(msg->hwnd) == m_list.m_hWnd;
  if (msg->message == WM_KEYDOWN && !inEditor && HandleKey((UINT)msg->wParam, inList)) return TRUE;
  if (inList && HandleListMouse(msg)) return TRUE;
  if (CDialog::PreTranslateMessage(msg)) return TRUE;
  if (inList && msg->message == WM_RBUTTONUP) {
    if (BuildListMenu(0, 0, 0)) return TRUE;
  }
  // Ends a drag selection. The release is not consumed, so the list still gets it.
  if (inList && msg->message == WM_LBUTTONUP) iDragAnchor = TLI_NONE;
  if (inList && msg->message == WM_MOUSEMOVE) OnListMouseMove(msg);
  return FALSE;
}

// The path is copied under the lock and the lock is let go before the menu opens; otherwise
// m_previewLock would be held for as long as the user leaves the menu up. With no previewed file,
// FALSE lets the click go on to the other handlers.
BOOL CThemesDialog::ShowPreviewShellMenu() {
  CString path;
  {
    CSingleLock hold(&m_previewLock, TRUE);
    path = sPreviewFile;
  }
  if (path.IsEmpty()) return FALSE;
  POINT at;
  ::GetCursorPos(&at);
  RunThemesShellMenu(m_hWnd, path, at.x, at.y);
  return TRUE;
}

// TRUE means the key is used up, FALSE leaves it to the control with the focus. SendMessage runs a
// command to its end before this returns, while commands for the tray window are only posted.
BOOL CThemesDialog::HandleKey(UINT key, BOOL inList) {
  const BOOL control = KeyDown(VK_CONTROL);
  const BOOL shift = KeyDown(VK_SHIFT);
  switch (key) {
    // Swallowed, so that neither key sets off the dialog's default button or its cancel handling.
    case VK_RETURN:
    case VK_ESCAPE:
      return TRUE;
    case VK_F1:
      PostToTrayWindow(WM_COMMAND, 32916, 0);
      return TRUE;
    case VK_F2: {
      // The row's own name: a theme row renames the theme, as its menu does.
      CWallpaperEntry* entry = GetSelectedEntry(0);
      SendMessage(WM_COMMAND, entry != NULL && entry->IsTheme() ? 265 : 32942, 0);
      return TRUE;
    }
    case VK_INSERT:
      SendMessage(WM_COMMAND, shift ? 32833 : 32952, 0);
      return TRUE;
    case 'W':
      // Without Ctrl the letter stays an ordinary key for the focused control; 'O' and 'E' work
      // the same way.
      if (!control) return FALSE;
      SendMessage(WM_COMMAND, 32975, 0);
      return TRUE;
    case 'O':
      if (!control) return FALSE;
      OnOptions();
      return TRUE;
    case 'E':
      if (!control) return FALSE;
      EditImage();
      return TRUE;
    // Works only from the list itself, so Delete keeps its meaning elsewhere. An image row sends
    // 32829, or 32930 with Shift; another row sends 32958 whatever Shift is. With nothing selected
    // the key is still used up.
    case VK_DELETE: {
      if (!inList) return FALSE;
      RefreshCurrentEntry();
      CWallpaperEntry* entry = GetSelectedEntry(1);
      if (entry == NULL) return TRUE;
      if (entry->IsImage()) {
        SendMessage(WM_COMMAND, shift ? 32930 : 32829, 0);
      } else {
        SendMessage(WM_COMMAND, 32958, 0);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Takes a point in the list's client coordinates. A negative row becomes TLI_NONE, so the callers
// have a single value to test for empty space.
HTLITEM CThemesDialog::ItemAtListPoint(POINT point) {
  int column = 0;
  const int row = m_list.HitTestCell(point, &column);
  return row >= 0 ? m_list.GetItemFromRow(row) : TLI_NONE;
}

// Sees presses and double-clicks before the list does; TRUE keeps one from the list.
BOOL CThemesDialog::HandleListMouse(const MSG* msg) {
  if (msg->message != WM_LBUTTONDOWN && msg->message != WM_LBUTTONDBLCLK) return FALSE;
  // The casts to short keep the sign of the coordinates: 0xFFFE is -2, not 65534.
  const POINT point = {(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
  const HTLITEM item = ItemAtListPoint(point);
  const HTLITEM selected = m_list.GetSelectedItem();
  // Set before the test below, so a press on empty space also clears the row a drag would start
  // from.
  iDragAnchor = item;
  if (item == TLI_NONE) return FALSE;
  const BOOL onText = m_list.IsPointOnItemText(item, point.x, point.y);
  CWallpaperEntry* entry = Store() != NULL ? Store()->GetEntry((int)m_list.GetItemData(item)) : NULL;
  if (msg->message == WM_LBUTTONDOWN) {
    // A press on an image row that was selected already, beside its text, check box and expand
    // button, sends the same command as Insert. The list still handles the press afterwards.
    if (item == selected && !onText && entry != NULL && entry->IsImage() &&
        !m_list.IsPointOnCheckBox(item, 0, point.x, point.y) &&
        !m_list.HitTestExpandButton(item, point.x, point.y)) {
      SendMessage(WM_COMMAND, 32952, 0);
    }
    return FALSE;
  }
  // A double-click beside the text is swallowed. On the text, the setting decides: either the list
  // gets it, or it sends the command that Ctrl+W sends.
  if (!onText) return TRUE;
  if (objSettings.m_previewDblToRename) return FALSE;
  SendMessage(WM_COMMAND, 32975, 0);
  return TRUE;
}

void CThemesDialog::OnListMouseMove(const MSG* msg) {
  const POINT point = {(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
  const HTLITEM item = ItemAtListPoint(point);
  const int entry = item != TLI_NONE ? (int)m_list.GetItemData(item) : -1;
  // The anchor stays on the row where the button went down, so that row itself is passed over here
  // and only the others the pointer crosses are handled.
  if ((msg->wParam & MK_LBUTTON) && iDragAnchor != TLI_NONE && item != TLI_NONE &&
      item != iDragAnchor) {
    m_list.ToggleItemSelection(item, 1);
  }
  // Remembers the last entry so that the text is built once per row and not on each mouse move.
  // Empty space counts as -1, so coming back to the same row from there shows its tip again.
  if (entry == m_hoverEntry) return;
  m_hoverEntry = entry;
  if (entry < 0) return;
  const CString info = DescribeEntry(entry);
  m_toolTips.Pop();
  m_toolTips.UpdateTipText(info, &m_list);
  ShowStatus(info, kStatusNormal);
}

// Builds the text for the tip and the status line. An image a.jpg in the active theme Sea of
// weight 30 gives "a.jpg", then on a new line "Theme: Sea, Active; Weight: 30%". An index without
// an entry gives an empty text.
CString CThemesDialog::DescribeEntry(int index) {
  CThemeList* store = Store();
  CWallpaperEntry* entry = store != NULL ? store->GetEntry(index) : NULL;
  if (entry == NULL) return CString();
  int themeIndex = index;
  CWallpaperEntry* theme = store->GetThemeOfEntry(themeIndex);
  CString text;
  if (entry->IsImage()) text = entry->m_sName + "\n";
  if (theme == NULL) return text;
  text += TranslateText("Theme") + ": " + theme->m_sName + ", " +
          TranslateText(theme->m_nFlag ? "Active" : "Inactive");
  if (theme->m_nWeightOrTheme != 0) {
    CString weight;
    weight.Format(": %lu%%", (unsigned long)theme->m_nWeightOrTheme);
    text += "; " + TranslateText("Weight") + weight;
  }
  const CString folder = theme->GetFolderAttribute("");
  if (!folder.IsEmpty()) text += "\n" + TranslateText("Sync. folder") + ": '" + folder + "'";
  if (theme->m_nSyncAtStart) text += "; " + TranslateText("Sync. at start");
  return text;
}

// Exchanges the theme's share in iTotalWeight: the old weight is taken out before the field
// changes and the new one added after. With a total of 70, going from 30 to 50 gives 40, then 90.
// An inactive theme changes only its own weight. A negative argument means "read the slider"; any
// other value also moves it.
void CThemesDialog::UpdateWeightDisplay(CWallpaperEntry* theme, int weight) {
  if (theme == NULL) return;
  if (theme->m_nFlag) InterlockedExchangeAdd(&iTotalWeight, -theme->m_nWeightOrTheme);
  if (weight < 0) {
    theme->m_nWeightOrTheme = m_weightSlider.GetPos();
  } else {
    theme->m_nWeightOrTheme = weight;
    m_weightSlider.SetPos(weight);
  }
  if (theme->m_nFlag) InterlockedExchangeAdd(&iTotalWeight, theme->m_nWeightOrTheme);
  CString label;
  if (theme->m_nWeightOrTheme == 0) {
    label = TranslateText("None");
  } else {
    label.Format("%lu%%", (unsigned long)theme->m_nWeightOrTheme);
  }
  SetDlgItemText(IDC_WEIGHT_VALUE, label);
  // Comes last because GetWeightTip reads iTotalWeight, which must hold the new sum by now.
  if (m_toolTips.m_hWnd != NULL) m_toolTips.UpdateTipText(GetWeightTip(), &m_weightSlider);
}

CString CThemesDialog::GetWeightTip() const { return WeightTipText((int)iTotalWeight); }

// Each way out calls DragFinish, which frees the memory behind the drop handle. Returns 1 when
// there was a theme to drop into, even if no file was added, and otherwise 0.
int CThemesDialog::DropFiles(HDROP drop) {
  if (RefuseWhileBusy()) {
    ::DragFinish(drop);
    return 0;
  }
  int taken = 0;
  {
    CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(m_list.m_hWnd, &point);
    const HTLITEM item = ItemAtListPoint(point);
    // The row under the pointer becomes the current one, so the files go to its theme. Over empty
    // space the theme that was current before receives them.
    if (item != TLI_NONE) {
      m_list.SetCurrentItem(item, 1, 1);
    }
    int themeIndex = -1;
    CWallpaperEntry* theme = GetCurrentTheme(themeIndex);
    if (theme != NULL) {
      taken = 1;
      const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0);
      for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileA(drop, i, NULL, 0);
        // The length leaves out the closing null: 259 characters still fit the buffer of MAX_PATH
        // (260), 260 do not. Such a path ends the loop; files added before it stay, those after it
        // are not looked at.
        if (length >= MAX_PATH) {
          ShowInfo(TranslateText("Path is too long") + ": " + TranslateText("file not added"));
          break;
        }
        char path[MAX_PATH] = "";
        ::DragQueryFileA(drop, i, path, sizeof(path));
        if (!AddImageEntry(path, themeIndex, i > 0, NULL, NULL)) break;
      }
      ShowThemeTotals();
    }
  }
  ::DragFinish(drop);
  return taken;
}

void CThemesDialog::OnThemeActiveClicked() {
  if (pCurrentTheme == NULL) return;
  const int active = m_themeActive.GetCheck() == BST_CHECKED;
  pCurrentTheme->SetActive(active);
  // The entry keeps the handle of its row, but the row may not be in the list now, hence the test
  // before the check is set.
  const HTLITEM row = (HTLITEM)pCurrentTheme->m_dwListItem;
  if (m_list.ItemExists(row)) m_list.SetCheck(row, 0, active, 1, 1);
  // Passing the theme's own weight takes the same number out of the total and puts it back, so
  // this call only refreshes the slider, label and tip.
  UpdateWeightDisplay(pCurrentTheme, pCurrentTheme->m_nWeightOrTheme);
}

void CThemesDialog::OnDisplayModeChanged() {
  CWallpaperEntry* entry = GetSelectedEntry(0);
  if (entry == NULL) return;
  int themeIndex = iCurrentEntry;
  CWallpaperEntry* theme = Store()->GetThemeOfEntry(themeIndex);
  if (theme == NULL) return;
  const int mode = (int)::SendDlgItemMessageA(m_hWnd, IDC_DISPLAY_MODE, CB_GETCURSEL, 0, 0);
  // The position in the combo box is the stored mode. No selection (-1) and anything above 4 are
  // stored as 0.
  theme->m_nDisplayMode = (mode < 0 || mode > 4) ? 0 : mode;
}

void CThemesDialog::OnSequenceChanged() {
  // Copies the controls into the members first; without it the next line would test the previous
  // m_sequence.
  UpdateData(TRUE);
  ::EnableWindow(m_weightSlider.m_hWnd, m_sequence == 0);
}
