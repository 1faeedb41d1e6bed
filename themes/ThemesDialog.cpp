// The themes window: construction, initialisation, layout, status line,
// notices and the window's end.
#include "themes/ThemesDialog.h"

#include <process.h>

#include "controls/InfoRequests.h"
#include "controls/InfoWindow.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/DesktopInfo.h"
#include "support/Translation.h"
#include "support/WaitCursorLock.h"
#include "themes/ThemesText.h"
#include "themes/ThemesWindow.h"

#include <process.h>

namespace {

// The tick of the last important status text; 0 after a normal one.
DWORD dwLastImportantStatus = 0;

// Registry path below HKEY_CURRENT_USER that SetupLayout hands to the layout manager. With another
// path, values kept under this one would no longer be found.
const char kPlacementKey[] = "SOFTWARE\\Quillbeam\\Dekorama\\Wnd_DKorama";

}  // namespace

// The object starts with one reference, the window's own, which PostNcDestroy gives back. The
// entry indexes start at -1, meaning none, because 0 is a valid entry. bInitialised and
// bListLoaded start at 0 and hold back closing and applying until the window and its list are
// ready.
CThemesDialog::CThemesDialog(CWnd* parent)
    : CDialog(IDD_THEMES_WINDOW, parent),
      iFirstTheme(-1),
      iDragAnchor(0),
      bEntryPreselected(0),
      iPackBusy(0),
      bTemplatesChanged(0),
      pMainMenu(NULL),
      pCurrentTheme(NULL),
      iSortBusy(0),
      bInitialised(0),
      bListLoaded(0),
      iWallpaperEntry(-1),
      iTotalWeight(0),
      iCurrentEntry(-1),
      m_showPreview(0),
      m_periodically(0),
      m_sequence(0),
      m_shownPeriodically(0),
      m_refs(1),
      m_gone(0),
      m_fillStarted(0),
      m_fillCountdown(0),
      m_loadPosition(0),
      m_hoverEntry(-1) {
  m_images.Create(16, 16, ILC_COLOR16 | ILC_MASK, 0, 2);
  CBitmap strip;
  // The strip is cut into pictures 16 pixels wide, with white as the transparent colour. If the
  // bitmap cannot be loaded, the image list simply stays empty.
  if (strip.LoadBitmap(188)) m_images.Add(&strip, RGB(255, 255, 255));
}

// Runs from the last Release, which may come from a worker thread after the window itself has
// gone. The menu and the preview bitmap belong to this object and are freed here.
CThemesDialog::~CThemesDialog() {
  delete pMainMenu;
  pMainMenu = NULL;
  if (m_previewPicture != NULL) ::DeleteObject(m_previewPicture);
}

void CThemesDialog::AddRef() { InterlockedIncrement(&m_refs); }

// The count is interlocked because worker threads hold references too. The object must have been
// made with new, and a caller may not touch it after its own Release.
void CThemesDialog::Release() {
  if (InterlockedDecrement(&m_refs) == 0) delete this;
}

// The reference for the thread is taken before the start, since the thread could finish before
// this method goes on; taken later, it might come too late to keep the object alive. A started
// proc must call Release once at its end; when the start fails, the reference is given back here
// and FALSE returned. Closing the handle does not stop the thread.
BOOL CThemesDialog::StartWorkerThread(unsigned(__stdcall* proc)(void*), void* param) {
  AddRef();
  const uintptr_t thread = _beginthreadex(NULL, 0, proc, param, 0, NULL);
  if (thread == 0) {
    Release();
    return FALSE;
  }
  ::CloseHandle((HANDLE)thread);
  return TRUE;
}

// Serves both directions of UpdateData. TRUE overwrites the members below with what the controls
// show, and FALSE does the reverse, so a member set in code is lost if UpdateData(TRUE) runs
// before UpdateData(FALSE).
void CThemesDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_THEME_ACTIVE, m_themeActive);
  DDX_Control(dx, IDC_ANIMATION_OPTIONS, m_animationOptions);
  DDX_Control(dx, IDC_TEMPLATE_OPTIONS, m_templateOptions);
  DDX_Control(dx, IDC_TEMPLATE_ADD, m_templateAdd);
  DDX_Control(dx, IDC_CLOCK_DELETE, m_clockDelete);
  DDX_Control(dx, IDC_CLOCK_OPTIONS, m_clockOptions);
  DDX_Control(dx, IDC_TEMPLATE_COMBO, m_templateCombo);
  DDX_Control(dx, IDC_IMAGE_MENU, m_imageMenu);
  DDX_Control(dx, IDC_SORT_MENU, m_sortMenu);
  DDX_Control(dx, IDC_SYNC_MENU, m_syncMenu);
  DDX_Control(dx, IDC_NEW_THEME, m_newTheme);
  DDX_Control(dx, IDC_ADD_FOLDER, m_addFolder);
  DDX_Control(dx, IDC_ADD_IMAGES, m_addImages);
  DDX_Control(dx, IDC_ADD_ARCHIVE, m_addArchive);
  DDX_Control(dx, IDC_THEME_MENU, m_themeMenu);
  DDX_Control(dx, IDC_MORE_ACTIONS, m_moreActions);
  DDX_Control(dx, IDC_WEIGHT_SLIDER, m_weightSlider);
  DDX_Control(dx, IDC_THEME_LIST, m_list);
  // Hours and minutes travel as text, so StoreEditedPeriod can compare them with exactly what was
  // last shown and tell an edit from an untouched field.
  DDX_Text(dx, IDC_HOURS, m_hoursText);
  DDX_Text(dx, IDC_MINUTES, m_minutesText);
  DDX_Check(dx, IDC_PREVIEW_CHECK, m_showPreview);
  DDX_Check(dx, IDC_PERIODICALLY, m_periodically);
  DDX_CBIndex(dx, IDC_SEQUENCE, m_sequence);
}

// The order matters. The base class attaches the controls that the setup methods use, the settings
// are loaded into members before UpdateData(FALSE) shows them, and the loader starts after the
// list and its columns exist. Without a tray window it stops at once, leaving bInitialised at 0,
// so OnCloseCommand does nothing.
BOOL CThemesDialog::OnInitDialog() {
  if (!HasTrayWindow()) {
    ::MessageBoxA(NULL, "Program closing, please wait", objSettings.m_displayName, MB_OK);
    return FALSE;
  }
  ShowTrayIconAgain();
  iWallpaperEntry = -1;
  CDialog::OnInitDialog();
  // Takes away WS_VISIBLE so that the controls are arranged and filled out of sight until
  // ShowWindow below, and adds the sizing frame that the layout manager serves.
  ModifyStyle(WS_VISIBLE, WS_THICKFRAME);
  SetupLayout();
  SetWindowText(objSettings.m_programName + " - " + TranslateText("Wallpapers list"));
  HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(128));
  SendMessage(WM_SETICON, ICON_BIG, (LPARAM)icon);
  SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
  SetControlTexts();
  SetupList();
  FillCombos();
  BuildMainMenu();
  SetupButtons();
  m_templateCombo.SetImageList(&m_images);
  InitPanel();

  m_sequence = (int)objSettings.m_cycleType;
  m_weightSlider.SetRange(0, 100);
  m_weightSlider.SetTicFreq(10);
  ::EnableWindow(m_weightSlider.m_hWnd, m_sequence == 0);
  m_periodically = (int)objSettings.m_changePeriodically;
  // Needs m_periodically from the line above, since it records that value as last shown; the texts
  // it sets reach the fields with UpdateData(FALSE).
  ShowInterval();
  m_showPreview = (int)objSettings.m_previewImage;
  m_weightSlider.SetPos(0);
  SetDlgItemText(IDC_WEIGHT_VALUE, TranslateText("None"));
  SetDlgItemText(IDC_THEME_GROUP, TranslateText("Theme"));

  ShowWindow(SW_SHOW);
  UpdateData(FALSE);
  // Called as if the box had been clicked, so that the hour and minute fields start enabled or
  // disabled to match it.
  OnPeriodically();
  SetupToolTips();
  ShowStatus(TranslateText("Right-click theme or image to open context-specific menu"),
             kStatusImportant);
  InterlockedIncrement(&objSettings.m_themesWindowCounter);
  StartLoader();
  // Set last: a close command that arrives during the setup is ignored. Applying additionally
  // waits for bListLoaded, which is not set here.
  bInitialised = 1;
  return TRUE;
}

// Ties each control edge to the window (id 0) or to a neighbour. A control is added before another
// one refers to it, so new lines have to keep that order. Offsets run right and down, so a gap at
// a right or bottom edge is negative: 7 pixels to the window, 14 inside a group, 4 between most
// neighbours.
void CThemesDialog::SetupLayout() {
  CLayoutManager& l = m_layout;
  l.Attach(this, (int)objSettings.m_stickWindowsThreshold, HKEY_CURRENT_USER, kPlacementKey);
  l.SetMinSize(CRect(0, 0, 520, 510));
  l.SetFlags(3);
  ::SetWindowPos(m_addImages.m_hWnd, NULL, 0, 0, 32, 32, SWP_NOMOVE | SWP_NOZORDER);
  // Tool bar.
  l.AddControl(IDC_ADD_IMAGES, 0x18 | kLayoutSquare, 32);
  l.AlignLeft(IDC_ADD_IMAGES, 0, 7);
  l.AlignTop(IDC_ADD_IMAGES, 0, 7);
  const int tools[] = {IDC_ADD_FOLDER, IDC_ADD_ARCHIVE, IDC_NEW_THEME, IDC_THEME_MENU,
                       IDC_SORT_MENU, IDC_SYNC_MENU};
  // Each button hangs on the one before it. The first starts at 7 and, at 32 pixels wide, ends at
  // 39, so the next starts at 43; taking a button out of the array closes the gap by itself.
  int previous = IDC_ADD_IMAGES;
  for (int id : tools) {
    const int flags = (id == IDC_SORT_MENU || id == IDC_SYNC_MENU) ? 0x1C : 0x18;
    l.AddControl(id, flags, IDC_ADD_IMAGES);
    l.AttachLeft(id, previous, kEdgeRight, 4);
    l.AlignTop(id, 0, 7);
    previous = id;
  }
  // Outer frame.
  l.AddControl(IDC_PREVIEW_GROUP, 0x18 | kLayoutTransparent, 0);
  l.AlignTop(IDC_PREVIEW_GROUP, 0, 7);
  l.AlignRight(IDC_PREVIEW_GROUP, 0, -7);
  l.AddControl(IDC_THEME_LIST, 0, 0);
  l.AlignLeft(IDC_THEME_LIST, 0, 7);
  l.AttachTop(IDC_THEME_LIST, IDC_ADD_IMAGES, kEdgeBottom, 7);
  l.AttachRight(IDC_THEME_LIST, IDC_PREVIEW_GROUP, kEdgeLeft, -4);
  l.AddControl(IDC_STATUS, 0x10, 0);
  l.AlignLeft(IDC_STATUS, 0, 2);
  l.AlignRight(IDC_STATUS, 0, -2);
  l.AlignBottom(IDC_STATUS, 0, -2);
  l.AddControl(IDC_EFFECTS_GROUP, 0x10 | kLayoutTransparent, 0);
  l.AlignLeft(IDC_EFFECTS_GROUP, 0, 7);
  l.AttachRight(IDC_EFFECTS_GROUP, IDC_PREVIEW_GROUP, kEdgeLeft, -4);
  l.AttachBottom(IDC_EFFECTS_GROUP, IDC_STATUS, kEdgeTop, -4);
  // Gives the list its fourth edge, so it takes up the space left between the tool bar, the
  // preview group and the effects group. It stands here because the effects group has to be added
  // first.
  l.AttachBottom(IDC_THEME_LIST, IDC_EFFECTS_GROUP, kEdgeTop, -4);
  l.AddControl(IDC_THEMES_OK, 0x18, 0);
  // OK and Options share the width of the preview group: one starts 2 pixels right of its centre,
  // the other ends 2 pixels left of it, which leaves a gap of 4.
  l.AttachLeft(IDC_THEMES_OK, IDC_PREVIEW_GROUP, kEdgeCentreX, 2);
  l.AlignRight(IDC_THEMES_OK, 0, -7);
  l.AttachBottom(IDC_THEMES_OK, IDC_STATUS, kEdgeTop, -4);
  l.AddControl(IDC_THEMES_OPTIONS, 0x18, 0);
  l.AttachLeft(IDC_THEMES_OPTIONS, IDC_PREVIEW_GROUP, kEdgeLeft, 0);
  l.AttachRight(IDC_THEMES_OPTIONS, IDC_PREVIEW_GROUP, kEdgeCentreX, -2);
  l.AttachBottom(IDC_THEMES_OPTIONS, IDC_STATUS, kEdgeTop, -4);
  l.AddControl(IDC_THEME_GROUP, 0x10 | kLayoutTransparent, 0);
  l.AttachLeft(IDC_THEME_GROUP, IDC_PREVIEW_GROUP, kEdgeLeft, 0);
  l.AttachTop(IDC_THEME_GROUP, IDC_PREVIEW_GROUP, kEdgeBottom, 7);
  l.AlignRight(IDC_THEME_GROUP, 0, -7);
  l.AddControl(IDC_CHANGING_GROUP, 0x10 | kLayoutTransparent, 0);
  l.AttachLeft(IDC_CHANGING_GROUP, IDC_PREVIEW_GROUP, kEdgeLeft, 0);
  l.AlignRight(IDC_CHANGING_GROUP, 0, -7);
  l.AttachBottom(IDC_CHANGING_GROUP, IDC_THEMES_OK, kEdgeTop, -4);
  // Changing group.
  l.AddControl(IDC_SEQUENCE_LABEL, 0x18, 0);
  l.AttachLeft(IDC_SEQUENCE_LABEL, IDC_CHANGING_GROUP, kEdgeLeft, 14);
  l.AttachBottom(IDC_SEQUENCE_LABEL, IDC_CHANGING_GROUP, kEdgeBottom, -14);
  l.AddControl(IDC_SEQUENCE, 0x10, 0);
  l.AttachLeft(IDC_SEQUENCE, IDC_SEQUENCE_LABEL, kEdgeRight, 4);
  l.AttachRight(IDC_SEQUENCE, IDC_CHANGING_GROUP, kEdgeRight, -14);
  l.AttachBottom(IDC_SEQUENCE, IDC_CHANGING_GROUP, kEdgeBottom, -14);
  // Listed from right to left, as each control is attached to the left edge of the one before it.
  // On screen the order is hours, hours label, minutes, minutes label. The 0 in previous marks the
  // first round, which attaches to the group instead.
  const int interval[] = {IDC_MINUTES_LABEL, IDC_MINUTES, IDC_HOURS_LABEL, IDC_HOURS};
  previous = 0;
  for (int id : interval) {
    l.AddControl(id, 0x18, 0);
    if (previous == 0) {
      l.AttachRight(id, IDC_CHANGING_GROUP, kEdgeRight, -14);
    } else {
      l.AttachRight(id, previous, kEdgeLeft, 0);
    }
    l.AttachBottom(id, IDC_SEQUENCE, kEdgeTop, -4);
    previous = id;
  }
  l.AddControl(IDC_PERIODICALLY, 0x10, 0);
  l.AttachLeft(IDC_PERIODICALLY, IDC_CHANGING_GROUP, kEdgeLeft, 14);
  l.AttachRight(IDC_PERIODICALLY, IDC_HOURS, kEdgeLeft, -4);
  l.AttachBottom(IDC_PERIODICALLY, IDC_SEQUENCE, kEdgeTop, -4);
  // Special effects group.
  const int rowLabels[] = {IDC_ANIMATION_LABEL, IDC_CLOCK_LABEL, IDC_TEMPLATE_LABEL};
  for (int id : rowLabels) {
    l.AddControl(id, 0x18, 0);
    l.AttachLeft(id, IDC_EFFECTS_GROUP, kEdgeLeft, 14);
  }
  l.AttachBottom(IDC_ANIMATION_LABEL, IDC_EFFECTS_GROUP, kEdgeBottom, -14);
  l.AddControl(IDC_ANIMATION_OPTIONS, 0x18, 0);
  l.AddControl(IDC_CLOCK_DELETE, 0x18, 0);
  l.AddControl(IDC_CLOCK_OPTIONS, 0x18, 0);
  l.AddControl(IDC_CLOCK_COMBO, 0x10, 0);
  l.AddControl(IDC_ANIMATION_BUTTON, 0x10, 0);
  l.AttachRight(IDC_CLOCK_DELETE, IDC_EFFECTS_GROUP, kEdgeRight, -14);
  l.AttachRight(IDC_CLOCK_OPTIONS, IDC_CLOCK_DELETE, kEdgeLeft, -4);
  // Tied to the clock's delete button although that stands in the row above, so that the two
  // Options buttons line up in one column.
  l.AttachRight(IDC_ANIMATION_OPTIONS, IDC_CLOCK_DELETE, kEdgeLeft, -4);
  l.AttachBottom(IDC_ANIMATION_OPTIONS, IDC_EFFECTS_GROUP, kEdgeBottom, -14);
  l.AttachLeft(IDC_ANIMATION_BUTTON, IDC_ANIMATION_LABEL, kEdgeRight, 4);
  l.AttachRight(IDC_ANIMATION_BUTTON, IDC_ANIMATION_OPTIONS, kEdgeLeft, -4);
  l.AttachBottom(IDC_ANIMATION_BUTTON, IDC_EFFECTS_GROUP, kEdgeBottom, -14);
  l.AttachLeft(IDC_CLOCK_COMBO, IDC_CLOCK_LABEL, kEdgeRight, 4);
  l.AttachRight(IDC_CLOCK_COMBO, IDC_CLOCK_OPTIONS, kEdgeLeft, -4);
  l.AttachBottom(IDC_CLOCK_COMBO, IDC_ANIMATION_OPTIONS, kEdgeTop, -4);
  l.AttachBottom(IDC_CLOCK_DELETE, IDC_CLOCK_COMBO, kEdgeBottom, 0);
  l.AttachBottom(IDC_CLOCK_OPTIONS, IDC_CLOCK_COMBO, kEdgeBottom, 0);
  l.AttachBottom(IDC_CLOCK_LABEL, IDC_CLOCK_COMBO, kEdgeBottom, 0);
  l.AddControl(IDC_TEMPLATE_ADD, 0x18, 0);
  l.AddControl(IDC_TEMPLATE_OPTIONS, 0x18, 0);
  l.AddControl(IDC_TEMPLATE_COMBO, 0x10, 0);
  l.AttachRight(IDC_TEMPLATE_ADD, IDC_EFFECTS_GROUP, kEdgeRight, -14);
  l.AttachRight(IDC_TEMPLATE_OPTIONS, IDC_TEMPLATE_ADD, kEdgeLeft, -4);
  l.AttachLeft(IDC_TEMPLATE_COMBO, IDC_TEMPLATE_LABEL, kEdgeRight, 4);
  l.AttachRight(IDC_TEMPLATE_COMBO, IDC_TEMPLATE_OPTIONS, kEdgeLeft, -4);
  l.AttachBottom(IDC_TEMPLATE_COMBO, IDC_CLOCK_COMBO, kEdgeTop, -4);
  l.AttachBottom(IDC_TEMPLATE_ADD, IDC_TEMPLATE_COMBO, kEdgeBottom, 0);
  l.AttachBottom(IDC_TEMPLATE_OPTIONS, IDC_TEMPLATE_COMBO, kEdgeBottom, 0);
  l.AttachBottom(IDC_TEMPLATE_LABEL, IDC_TEMPLATE_COMBO, kEdgeBottom, 0);
  // Preview group.
  l.AddControl(IDC_PREVIEW, 0x18, 0);
  // This group also grows upward: the preview sits at the bottom, the information line above it,
  // and the check box with its two buttons above that.
  l.AttachLeft(IDC_PREVIEW, IDC_PREVIEW_GROUP, kEdgeLeft, 14);
  l.AttachRight(IDC_PREVIEW, IDC_PREVIEW_GROUP, kEdgeRight, -14);
  l.AttachBottom(IDC_PREVIEW, IDC_PREVIEW_GROUP, kEdgeBottom, -14);
  l.AddControl(IDC_PREVIEW_INFO, 0x10, 0);
  l.AttachLeft(IDC_PREVIEW_INFO, IDC_PREVIEW_GROUP, kEdgeLeft, 14);
  l.AttachRight(IDC_PREVIEW_INFO, IDC_PREVIEW_GROUP, kEdgeRight, -14);
  l.AttachBottom(IDC_PREVIEW_INFO, IDC_PREVIEW, kEdgeTop, -4);
  l.AddControl(IDC_MORE_ACTIONS, 0x18, 0);
  l.AddControl(IDC_IMAGE_MENU, 0x18, IDC_MORE_ACTIONS);
  l.AddControl(IDC_PREVIEW_CHECK, 0x10, 0);
  l.AttachRight(IDC_MORE_ACTIONS, IDC_PREVIEW_GROUP, kEdgeRight, -14);
  l.AttachRight(IDC_IMAGE_MENU, IDC_MORE_ACTIONS, kEdgeLeft, -4);
  l.AttachLeft(IDC_PREVIEW_CHECK, IDC_PREVIEW_GROUP, kEdgeLeft, 14);
  l.AttachRight(IDC_PREVIEW_CHECK, IDC_IMAGE_MENU, kEdgeLeft, -4);
  for (int id : {IDC_PREVIEW_CHECK, IDC_IMAGE_MENU, IDC_MORE_ACTIONS}) {
    l.AttachBottom(id, IDC_PREVIEW_INFO, kEdgeTop, -4);
  }
  // Theme group.
  l.AddControl(IDC_DISPLAY_MODE, 0x10, 0);
  l.AddControl(IDC_SCALING_LABEL, 0x18, 0);
  l.AttachLeft(IDC_SCALING_LABEL, IDC_THEME_GROUP, kEdgeLeft, 14);
  l.AttachLeft(IDC_DISPLAY_MODE, IDC_SCALING_LABEL, kEdgeRight, 4);
  l.AttachRight(IDC_DISPLAY_MODE, IDC_THEME_GROUP, kEdgeRight, -14);
  l.AttachBottom(IDC_DISPLAY_MODE, IDC_THEME_GROUP, kEdgeBottom, -7);
  l.AttachBottom(IDC_SCALING_LABEL, IDC_DISPLAY_MODE, kEdgeBottom, 0);
  l.AddControl(IDC_WEIGHT_LABEL, 0x18, 0);
  l.AddControl(IDC_WEIGHT_VALUE, 0x18, 0);
  l.AddControl(IDC_WEIGHT_SLIDER, 0x10, 0);
  l.AttachLeft(IDC_WEIGHT_LABEL, IDC_THEME_GROUP, kEdgeLeft, 14);
  l.AttachLeft(IDC_WEIGHT_VALUE, IDC_WEIGHT_LABEL, kEdgeRight, 4);
  l.AttachLeft(IDC_WEIGHT_SLIDER, IDC_WEIGHT_VALUE, kEdgeRight, 1);
  l.AttachRight(IDC_WEIGHT_SLIDER, IDC_THEME_GROUP, kEdgeRight, -14);
  for (int id : {IDC_WEIGHT_LABEL, IDC_WEIGHT_VALUE, IDC_WEIGHT_SLIDER}) {
    l.AttachBottom(id, IDC_DISPLAY_MODE, kEdgeTop, -4);
  }
  l.AddControl(IDC_THEME_ACTIVE, 0x10, 0);
  l.AttachLeft(IDC_THEME_ACTIVE, IDC_THEME_GROUP, kEdgeLeft, 14);
  l.AttachRight(IDC_THEME_ACTIVE, IDC_THEME_GROUP, kEdgeRight, -14);
  l.AttachBottom(IDC_THEME_ACTIVE, IDC_WEIGHT_SLIDER, kEdgeTop, -4);
}

// The English text is itself the key for the translation, so changing a string here also changes
// what is looked up. Where the key is not fit to be shown, as with "Hour_short", a second argument
// carries the English text.
void CThemesDialog::SetControlTexts() {
  const struct {
    int id;
    const char* text;
  } texts[] = {{IDC_PREVIEW_GROUP, "Preview selected image"},
               {IDC_PREVIEW_CHECK, "Preview image"},
               {IDC_THEME_GROUP, "Theme"},
               {IDC_THEME_ACTIVE, "Theme is used in rotation"},
               {IDC_WEIGHT_LABEL, "Weight"},
               {IDC_WEIGHT_VALUE, "None"},
               {IDC_SCALING_LABEL, "Scaling"},
               {IDC_EFFECTS_GROUP, "Special effects"},
               {IDC_TEMPLATE_LABEL, "Template"},
               {IDC_TEMPLATE_OPTIONS, "Options"},
               {IDC_CLOCK_LABEL, "Clock"},
               {IDC_CLOCK_OPTIONS, "Options"},
               {IDC_ANIMATION_LABEL, "Animation"},
               {IDC_ANIMATION_OPTIONS, "Options"},
               {IDC_CHANGING_GROUP, "Changing images"},
               {IDC_PERIODICALLY, "Periodically"},
               {IDC_SEQUENCE_LABEL, "Sequence"},
               {IDC_THEMES_OK, "OK"},
               {IDC_THEMES_OPTIONS, "Options"}};
  for (const auto& t : texts) SetDlgItemText(t.id, TranslateText(t.text));
  // The button names what a click will do, not the present state: "Stop animation" while
  // m_enableLivenor is set.
  SetDlgItemText(IDC_ANIMATION_BUTTON, TranslateText(objSettings.m_enableLivenor
                                                         ? "Stop animation"
                                                         : "Start animation"));
  SetDlgItemText(IDC_HOURS_LABEL, " " + TranslateText("Hour_short", "h") + ". ");
  SetDlgItemText(IDC_MINUTES_LABEL, " " + TranslateText("Min_short", "m") + ". ");
  // The animation row appears only when m_hLivenor is present and m_showLivenor allows it;
  // otherwise its label and both buttons are hidden together.
  const BOOL animation = objSettings.m_hLivenor != NULL && objSettings.m_showLivenor;
  for (int id : {IDC_ANIMATION_LABEL, IDC_ANIMATION_BUTTON, IDC_ANIMATION_OPTIONS}) {
    ::ShowWindow(::GetDlgItem(m_hWnd, id), animation ? SW_SHOW : SW_HIDE);
  }
}

// The positions are the stored values, so the order of the strings must not change and the combos
// must not sort. A theme with m_nDisplayMode 1 selects "Exact fit"; m_cycleType 0 is "Random", the
// one sequence for which the weight slider is enabled, and 1 is "In order".
void CThemesDialog::FillCombos() {
  HWND modes = ::GetDlgItem(m_hWnd, IDC_DISPLAY_MODE);
  const char* modeNames[] = {"None, Tile", "Exact fit", "Proportional fit", "Automatic fit",
                             "None, Center"};
  ::SendMessageA(modes, CB_RESETCONTENT, 0, 0);
  for (const char* name : modeNames) {
    ::SendMessageA(modes, CB_ADDSTRING, 0, (LPARAM)(const char*)TranslateText(name));
  }
  HWND sequence = ::GetDlgItem(m_hWnd, IDC_SEQUENCE);
  ::SendMessageA(sequence, CB_RESETCONTENT, 0, 0);
  ::SendMessageA(sequence, CB_ADDSTRING, 0, (LPARAM)(const char*)TranslateText("Random"));
  ::SendMessageA(sequence, CB_ADDSTRING, 0, (LPARAM)(const char*)TranslateText("In order"));
}

// Works through the button members, so the base class must have attached them to their windows
// first.
void CThemesDialog::SetupButtons() {
  const struct {
    CBitmapStatic* button;
    UINT picture;
    int style;
  } buttons[] = {{&m_addImages, IDB_TW_ADD_IMAGES, 0x108}, {&m_addFolder, IDB_TW_ADD_FOLDER, 0x108},
                 {&m_addArchive, IDB_TW_ARCHIVE, 8},       {&m_newTheme, IDB_TW_NEW_THEME, 8},
                 {&m_themeMenu, IDB_TW_THEME_MENU, 0x108}, {&m_sortMenu, IDB_TW_SORT_MENU, 0x108},
                 {&m_syncMenu, IDB_TW_SYNC_MENU, 0x108},   {&m_imageMenu, IDB_TW_REMOVE_IMAGE, 0x1001},
                 {&m_moreActions, IDB_TW_MORE, 0x1001},    {&m_templateAdd, IDB_TW_ADD_TEMPLATE, 0x1001},
                 {&m_clockDelete, IDB_TW_DELETE, 0}};
  for (const auto& b : buttons) {
    b.button->SetBitmapResource(b.picture, 0, 100);
    b.button->SetStyle(b.style);
  }
}

void CThemesDialog::SetupToolTips() {
  // Kept in a member and built before the table is read; rows with suffix 1, the controls that
  // also open a menu, get it as a second line.
  sToolTipSuffix = "\n" + TranslateText("Click to pop additional menu");
  m_toolTips.Create(this, 0);
  m_toolTips.Activate(TRUE);
  const struct {
    int id;
    const char* tip;
    int suffix;
  } tips[] = {{IDC_ADD_IMAGES, "Add images or URL", 1},
              {IDC_ADD_FOLDER, "Add folder", 1},
              {IDC_ADD_ARCHIVE, "Add image gallery or archive", 0},
              {IDC_NEW_THEME, "Create new theme", 0},
              {IDC_THEME_MENU, "Clear/Remove theme", 1},
              {IDC_SORT_MENU, "Sort images", 1},
              {IDC_SYNC_MENU, "Theme content synchronization", 1},
              {IDC_PREVIEW_CHECK, "Show preview", 0},
              {IDC_IMAGE_MENU, "Remove image", 1},
              {IDC_MORE_ACTIONS, "More actions", 1},
              {IDC_PREVIEW_INFO, "Wallpaper information", 0},
              {IDC_THEME_GROUP, "Preferences", 0},
              {IDC_THEME_ACTIVE, "Use this theme in the rotation of images", 0},
              {IDC_DISPLAY_MODE, "Theme display type", 0},
              {IDC_TEMPLATE_OPTIONS, "Wallpaper template parameters", 0},
              {IDC_TEMPLATE_ADD, "Add new template", 1},
              {IDC_CLOCK_COMBO, "Active clocks", 0},
              {IDC_CLOCK_OPTIONS, "Clock parameters", 0},
              {IDC_CLOCK_DELETE, "Delete current clocks", 0},
              {IDC_PERIODICALLY, "Change wallpaper periodically", 0},
              {IDC_HOURS, "Hours", 0},
              {IDC_MINUTES, "Minutes", 0},
              {IDC_SEQUENCE, "Wallpapers sequence", 0},
              {IDC_THEMES_OK, "Apply", 0},
              {IDC_STATUS, "Short information", 0}};
  for (const auto& t : tips) {
    CString text = TranslateText(t.tip);
    if (t.suffix) text += sToolTipSuffix;
    m_toolTips.AddTool(GetDlgItem(t.id), text);
  }
  const CString beta = ". " + TranslateText("Note: This module is in\nbeta stage of development");
  m_toolTips.AddTool(GetDlgItem(IDC_ANIMATION_BUTTON), TranslateText("Animate desktop") + beta);
  m_toolTips.AddTool(GetDlgItem(IDC_ANIMATION_OPTIONS),
                     TranslateText("Animation properties") + beta);
  m_toolTips.AddTool(GetDlgItem(IDC_THEME_LIST), TranslateText("Themes and wallpapers") + ". " +
                                                     TranslateText("Right-click to popup\nadditional menu for current item"));
  m_toolTips.AddTool(GetDlgItem(IDC_PREVIEW), TranslateText("Preview") + ". " +
                                                  TranslateText("Right-click to popup\nExplorer`s menu for current image"));
  m_toolTips.AddTool(GetDlgItem(IDC_TEMPLATE_COMBO), TranslateText("Wallpaper templates") + ": " +
                                                         TranslateText("Calendar, citations and more"));
  m_toolTips.AddTool(GetDlgItem(IDC_WEIGHT_SLIDER), GetWeightTip());
  const RECT work = GetWorkArea();
  // Limits a tip to 70 percent of the work area's width, 1344 pixels out of 1920. A Windows tool
  // tip also needs a maximum width before it breaks lines at the newlines used in these texts.
  m_toolTips.SetMaxTipWidth((int)((work.right - work.left) * 0.7));
}

void CThemesDialog::SetupList() {
  m_list.SetRowSelect(0);
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // With path trimming on, the negated drawing flag goes in through the alignment parameter;
  // otherwise it is 0.
  const int alignment = objSettings.m_trimImagePaths ? -(int)DT_PATH_ELLIPSIS : 0;
  int width = (int)objSettings.m_column0Width;
  // Covers a width that was never stored as well as one above the int range, which turns negative
  // in the cast; both give 300.
  if (width <= 0) width = 300;
  m_list.InsertColumn(0, TranslateText("Files"), 1, alignment, width);
  m_list.SetColumnImageIndent(0, 1);
  m_list.SetCellFlags(TLI_NONE, 0, 0, 0);
  m_list.SetListStyle(TLS_MULTISELECT);
  m_list.m_textColor = ::GetSysColor(COLOR_WINDOWTEXT);
  m_list.m_backgroundColor = ::GetSysColor(COLOR_WINDOW);
  m_list.SetBkColor(::GetSysColor(COLOR_WINDOW));
  m_list.m_currentBackgroundColor = ::GetSysColor(COLOR_HIGHLIGHT);
  m_list.m_currentTextColor = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  m_list.DeleteAllItems();
}

// Sets the baseline against which StoreEditedPeriod and RefreshChangePeriod compare.
// m_periodically must already hold the setting, and the caller still has to run UpdateData(FALSE).
// Without the baseline, an untouched field would count as edited and overwrite a newer setting.
void CThemesDialog::ShowInterval() {
  SplitChangePeriod(objSettings.m_changePeriodMin, m_hoursText, m_minutesText);
  m_shownHours = m_hoursText;
  m_shownMinutes = m_minutesText;
  m_shownPeriodically = m_periodically;
}

// ShouldShowStatus decides from the priority, the present tick and the last important text. A text
// it refuses is dropped, not kept for later.
void CThemesDialog::ShowStatus(const char* text, int priority) {
  if (!ShouldShowStatus(priority, ::GetTickCount(), dwLastImportantStatus)) return;
  SetDlgItemText(IDC_STATUS, StatusLineText(text));
}

// The text goes to the status line as well, so it can still be read there when the remembered
// answer in m_reportInfAlerts keeps the message from appearing.
void CThemesDialog::ShowNotice(const char* text) {
  ShowInfoOnce(text, "Dekorama", (int*)&objSettings.m_reportInfAlerts, 13000);
  ShowStatus(text, kStatusImportant);
}

// A row's item data is the index of its entry. iCurrentEntry is only a copy taken at this moment,
// so code that changes the selection or rebuilds rows has to call this again before using it. No
// selection, or a row that no longer exists, gives -1.
void CThemesDialog::RefreshCurrentEntry() {
  const HTLITEM item = m_list.GetSelectedItem();
  iCurrentEntry = (item != TLI_NONE && m_list.ItemExists(item)) ? (int)m_list.GetItemData(item) : -1;
}

// The window's reference is dropped during DestroyWindow, so the object may be gone when it
// returns. Hence the constant result without a look at any member; callers must do nothing more
// with the object either.
int CThemesDialog::DestroyThemesWindow() {
  DestroyWindow();
  return 1;
}

void CThemesDialog::PostNcDestroy() {
  DismissOfferMenu();
  InterlockedDecrement(&objSettings.m_themesWindowCounter);
  {
    // Marking the window as gone and unlinking it happen under csEntries, so code holding that
    // lock sees either a window still in use or m_gone set. The inner block ends the lock before
    // Release: csEntries belongs to this object, and unlocking it after a delete would touch freed
    // memory.
    CWaitCursorLock lock(&csEntries, TRUE, CWaitCursorLock::kWaitCursor);
    InterlockedExchange(&m_gone, 1);
    ForgetTrayThemesWindow(this);
    ForgetOpenThemesWindow(this);
  }
  // Gives back the reference from the constructor. The object is deleted here unless a worker
  // thread still holds one, in which case the last of them deletes it.
  Release();
}
