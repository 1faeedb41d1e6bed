// The options dialog: initialisation and layout, building the tree,
// showing a section, finishing, clearing and the pane sizes.
#include "controls/OptionsDialog.h"

#include <algorithm>

#include "classlib/Registry.h"
#include "resources/controls/OptionsDialogIds.h"
#include "support/DesktopInfo.h"
#include "support/HelpTopic.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

IMPLEMENT_DYNAMIC(COptionsDialog, CDialog)

namespace {

const int kMinWidth = 400;
const int kMinHeight = 300;
// The narrowest option column that still shows a word.
const int kReadableColumn = 40;

// Splits "key\value" at the last backslash; FALSE without one.
BOOL SplitPlacementKey(const CString& path, CString& key, CString& value) {
  // "Keys\Box" gives the key "Keys" and the value name "BoxcW". The suffix keeps the pane sizes
  // apart from the window rectangle, which the layout manager stores under the plain name from the
  // same path.
  const int slash = path.ReverseFind('\\');
  if (slash < 0) return FALSE;
  key = path.Left(slash);
  value = path.Mid(slash + 1) + "cW";
  return TRUE;
}

// With open "w={" the text "w={200}" gives 200. The fallback is returned when the position comes
// back negative or nothing stands between the braces; text that is no number becomes 0 through
// atoi.
int NumberBetween(const char* open, const char* text, int fallback) {
  int position = 0;
  CString digits = GetTextBetween(open, "}", text, 0, &position);
  if (position < 0 || digits.IsEmpty()) return fallback;
  return atoi(digits);
}

}  // namespace

COptionsDialogDesc::COptionsDialogDesc()
    : builder(NULL),
      finishCallback(NULL),
      commandCallback(NULL),
      imageList(NULL),
      iconId(0),
      snapDistance(10),
      sectionExpansion(0),
      rootTitle("Preferences"),
      caption("Preferences"),
      additionallyText("Additionally"),
      okText("OK"),
      cancelText("Cancel"),
      helpText("Help"),
      afterBuild(NULL),
      afterBuildParam(0),
      keepIndent(0) {}

COptionsDialogDesc::~COptionsDialogDesc() {}

COptionsDialog::COptionsDialog(COptionsDialogDesc* desc, CWnd* parent)
    : CDialog(IDD_OPTIONS, parent),
      m_NoCancel(0),
      m_NoSectionList(0),
      m_ShowFind(1),
      m_LastSectionClicked(TLI_NONE),
      m_ButtonHandlerBusy(0),
      m_SinglePage(0),
      m_RootSection(TLI_NONE),
      m_ActionButtonsHidden(0),
      m_ActionJumpRule(0),
      m_CurrentSectionFolder(TLI_NONE),
      m_ShowColorText(0),
      m_ParentWasTopmost(0),
      m_Parent(parent),
      m_FirstItem(TLI_NONE),
      m_OptionCount(0),
      m_Built(0),
      m_Desc(desc),
      m_toolsAdded(FALSE),
      m_lastOptionRow(-1),
      m_lastOptionColumn(-1),
      m_lastSectionRow(-1),
      m_lastSectionColumn(-1),
      m_lastControl(0),
      m_lastMatch(TLI_NONE),
      m_lastMatchRow(TLI_NONE) {}

// ClearOptionTree(1) reads m_Parent to enable the parent again, so the parent's window object has
// to outlive the dialog object.
COptionsDialog::~COptionsDialog() {
  ClearOptionTree(1);
  DeleteRetiredFonts();
}

void COptionsDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_OPTIONS_LIST, m_OptionsList);
  DDX_Control(dx, IDC_OPTIONS_SECTIONS, m_LList);
}

COptionItem* COptionsDialog::GetOption(int index) const {
  if (index < 0 || index >= m_Options.GetSize()) return NULL;
  return (COptionItem*)m_Options.GetAt(index);
}

// A cell stores its option's index in m_Options, not a pointer. Shifting entries of that array
// would make the cells behind them name other options.
COptionItem* COptionsDialog::GetCellOption(HTLITEM item, int column) {
  if (!m_OptionsList.ItemExists(item)) return NULL;
  return GetOption((int)(INT_PTR)m_OptionsList.GetCellData(item, column));
}

BOOL COptionsDialog::OnInitDialog() {
  ShowWindow(SW_HIDE);
  CDialog::OnInitDialog();
  COptionsDialogDesc& desc = *m_Desc;

  m_OptionsList.SetRowSelect(0);
  m_OptionsList.SetListStyle(desc.keepIndent ? 0 : TLS_NOINDENT);
  if (desc.imageList != NULL && desc.imageList->m_hImageList != NULL) {
    m_OptionImages.Create(desc.imageList);
    m_OptionsList.SetImageList(&m_OptionImages, LVSIL_SMALL);
  }
  m_OptionsList.SetExtendedStyle(m_OptionsList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_OptionsList.InsertColumn(0, TranslateText("Option"), 1, 0, -1);
  m_OptionsList.InsertColumn(1, TranslateText("Value"), 0, 0, -1);
  m_OptionsList.SetCellFlags(TLI_NONE, 0, 0, 0);
  m_OptionsList.SetCellFlags(TLI_NONE, 1, 0, 0);
  m_OptionsList.m_textColor = RGB(70, 70, 70);
  m_OptionsList.m_currentBackgroundColor = (COLORREF)-1;
  m_OptionsList.m_currentTextColor = 0;
  m_OptionsList.m_leaveTabToDialog = 1;
  m_OptionsList.m_boldCurrentItem = 1;
  m_OptionsList.m_linksAsHyperlinks = 1;

  m_LList.SetRowSelect(0);
  m_LList.SetListStyle(TLS_NOGRID | TLS_ROOTLINES);
  if (desc.imageList != NULL && desc.imageList->m_hImageList != NULL) {
    m_SectionImages.Create(desc.imageList);
    m_LList.SetImageList(&m_SectionImages, LVSIL_SMALL);
  }
  m_LList.ModifyStyle(0, LVS_NOCOLUMNHEADER);
  m_LList.SetExtendedStyle(m_LList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_LList.InsertColumn(0, TranslateText("Settings"), 1, 0, -1);
  m_LList.SetCellFlags(TLI_NONE, 0, 0, 0);
  m_LList.m_textColor = RGB(70, 70, 70);
  m_LList.m_currentBackgroundColor = (COLORREF)-1;
  m_LList.m_currentTextColor = 0;
  m_LList.m_leaveTabToDialog = 1;
  m_LList.m_boldCurrentItem = 1;

  // Build comes before the layout rules because it decides m_NoSectionList, on which the splitter
  // flags and some rules depend. When it fails it has already called Close, so the rest of the
  // set-up is skipped.
  if (!Build()) return TRUE;

  SetWindowText(desc.caption);
  m_Layout.Attach(this, desc.snapDistance, HKEY_CURRENT_USER, desc.placementKey);
  m_Layout.SetMinSize(CRect(0, 0, kMinWidth, kMinHeight));
  // Whole on the work area wherever its owner lies, also when it widens.
  m_Layout.SetFlags(kLayoutSizeChecks | kLayoutRules | kLayoutKeepOnScreen);
  // The numbers are LayoutControlFlags: 0x18 keeps width and height, 0x1C also hides the control
  // while it overlaps another, 0x10 keeps the height. 0x4000 makes the bottom edge of the options
  // list a splitter and 0x1000 the right edge of the section list.
  const struct {
    int id;
    int flags;
  } controls[] = {{IDC_OPTIONS_LIST, 0x4000}, {IDOK, 0x18}, {IDCANCEL, 0x18},
                  {IDC_OPTIONS_HELP, 0x18}, {IDC_OPTIONS_ADDITIONALLY, 0x1C},
                  {IDC_OPTIONS_APPLY, 0x18},
                  {IDC_OPTIONS_SECTIONS, m_NoSectionList ? 0 : 0x1000},
                  {IDC_OPTIONS_ACTION, 0x10}, {IDC_OPTIONS_ACTIONS_MENU, 0x18},
                  {IDC_OPTIONS_DESCRIPTION, 0}, {IDC_OPTIONS_FRAME, 0},
                  {IDC_OPTIONS_FIND_TEXT, 0x10}, {IDC_OPTIONS_FIND, 0x18}};
  for (const auto& control : controls) m_Layout.AddControl(control.id, control.flags, 0);
  if (!m_ShowFind) {
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OPTIONS_FIND), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OPTIONS_FIND_TEXT), SW_HIDE);
  }
  CLayoutManager& l = m_Layout;
  l.AlignLeft(IDC_OPTIONS_SECTIONS, 0, 7);
  l.AlignTop(IDC_OPTIONS_SECTIONS, 0, 1);
  l.AlignRight(IDC_OPTIONS_LIST, 0, 7);
  l.AlignTop(IDC_OPTIONS_LIST, 0, 1);
  // This jump leads to label 0, defined right behind it, so at first it changes nothing and the
  // rules for the action buttons run. Retargeted to label 1 it skips them and puts the frame
  // directly below the options list. Its index is kept for SetJumpRule.
  m_ActionJumpRule = l.AddJumpRule(0);
  l.SetJumpTarget(0);
  // The third argument is the edge of the reference control: 0x80 left, 0x100 right, 0x200 top,
  // 0x400 bottom. With the list's bottom at 300 the button's top lands at 304.
  l.AttachTop(IDC_OPTIONS_ACTION, IDC_OPTIONS_LIST, 0x400, 4);
  l.AttachTop(IDC_OPTIONS_ACTIONS_MENU, IDC_OPTIONS_LIST, 0x400, 4);
  l.AttachTop(IDC_OPTIONS_FRAME, IDC_OPTIONS_ACTION, 0x400, 4);
  l.AddJumpRule(100);
  l.SetJumpTarget(1);
  l.AttachTop(IDC_OPTIONS_FRAME, IDC_OPTIONS_LIST, 0x400, 4);
  l.AddJumpRule(100);
  l.SetJumpTarget(100);
  l.AttachLeft(IDC_OPTIONS_LIST, IDC_OPTIONS_SECTIONS, 0x100, 4);
  l.AttachLeft(IDC_OPTIONS_ACTION, IDC_OPTIONS_SECTIONS, 0x100, 4);
  l.AlignRight(IDC_OPTIONS_LIST, 0, -7);
  l.AlignRight(IDC_OPTIONS_ACTIONS_MENU, 0, -7);
  l.AttachRight(IDC_OPTIONS_ACTION, IDC_OPTIONS_ACTIONS_MENU, 0x80, -4);
  for (int id : {IDOK, IDC_OPTIONS_HELP, IDC_OPTIONS_ADDITIONALLY, IDCANCEL, IDC_OPTIONS_APPLY}) {
    l.AlignBottom(id, 0, -7);
  }
  l.AttachBottom(IDC_OPTIONS_SECTIONS, IDOK, 0x200, -4);
  l.AttachBottom(IDC_OPTIONS_FRAME, IDOK, 0x200, -4);
  l.AlignRight(IDC_OPTIONS_FRAME, 0, -7);
  l.AttachLeft(IDC_OPTIONS_FRAME, IDC_OPTIONS_SECTIONS, 0x100, 4);
  l.AttachTop(IDC_OPTIONS_DESCRIPTION, IDC_OPTIONS_FRAME, 0x200, 16);
  l.AttachLeft(IDC_OPTIONS_DESCRIPTION, IDC_OPTIONS_FRAME, 0x80, 16);
  l.AttachBottom(IDC_OPTIONS_DESCRIPTION, IDC_OPTIONS_FRAME, 0x400, -16);
  l.AttachRight(IDC_OPTIONS_DESCRIPTION, IDC_OPTIONS_FRAME, 0x100, -16);
  l.AlignLeft(IDC_OPTIONS_HELP, 0, 7);
  l.AttachLeft(IDC_OPTIONS_ADDITIONALLY, IDC_OPTIONS_HELP, 0x100, 4);
  l.AlignRight(IDC_OPTIONS_APPLY, 0, -7);
  // Rules run in order, so the button row is built from the right and each reference is placed
  // before it is used. With a client width of 600 and buttons 80 wide, Apply ends at 593, Cancel
  // at 509 and OK at 425.
  l.AttachRight(IDCANCEL, IDC_OPTIONS_APPLY, 0x80, -4);
  l.AttachRight(IDOK, IDCANCEL, 0x80, -4);
  if (!m_NoSectionList) {
    // Two bounded rules limit the section list's splitter: 0x8080 stops its right edge at the left
    // edge of Cancel, and 0x10080 keeps that edge from passing the list's own left edge.
    l.AttachRight(IDC_OPTIONS_SECTIONS, IDCANCEL, 0x8080, 0);
    l.AttachRight(IDC_OPTIONS_SECTIONS, IDC_OPTIONS_SECTIONS, 0x10080, 0);
  }
  // The same kind of bounds for the options list: its bottom stays at least 50 above the section
  // list's bottom and not above its own top. With the section list ending at 400, a bottom of 380
  // is pulled back to 350 while 300 stays.
  l.AttachBottom(IDC_OPTIONS_LIST, IDC_OPTIONS_SECTIONS, 0x8400, -50);
  l.AttachBottom(IDC_OPTIONS_LIST, IDC_OPTIONS_LIST, 0x10200, 0);
  l.AttachRight(IDC_OPTIONS_FIND, IDOK, 0x80, -4);
  l.AttachRight(IDC_OPTIONS_FIND_TEXT, IDC_OPTIONS_FIND, 0x80, -4);
  l.AttachLeft(IDC_OPTIONS_FIND_TEXT, IDC_OPTIONS_ADDITIONALLY, 0x100, 4);
  l.AlignBottom(IDC_OPTIONS_FIND_TEXT, 0, -7);
  l.AlignBottom(IDC_OPTIONS_FIND, 0, -7);
  // Build has already selected a section, at a time when the jump rule did not exist yet. If the
  // action buttons ended up hidden, the rule is switched here.
  if (m_ActionButtonsHidden) l.SetJumpRule(m_ActionJumpRule, 1);

  ApplySinglePageLayout();
  if (m_NoCancel) ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
  SetAppWindowStyle(m_hWnd);
  // Brought to the front the plain way: the desktop-window hotkey trick
  // does nothing under every system this is tested on.
  ::SetForegroundWindow(m_hWnd);
  m_ToolTip.Create(this, 0);
  m_ToolTip.Activate(TRUE);
  const RECT work = GetWorkArea();
  m_ToolTip.SetMaxTipWidth((int)((work.right - work.left) * 0.4));
  UpdateControlTexts();
  if (desc.iconId != 0) {
    HICON big = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(desc.iconId));
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)big);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)big);
  }
  // The first show takes the layout manager out of its waiting state, on which WindowProc calls
  // RestorePaneSizes. Controls, rules and the minimum size therefore have to be set before this
  // call.
  ShowWindow(SW_SHOW);
  if (m_Parent != NULL && m_Parent->m_hWnd != NULL) {
    // A topmost parent would cover the dialog, so it is placed behind it; behind a window that is
    // not topmost it loses that style. m_ParentWasTopmost lets ClearOptionTree give it back.
    if (::GetWindowLongPtrA(m_Parent->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) {
      m_ParentWasTopmost = 1;
      ::SetWindowPos(m_Parent->m_hWnd, m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    m_Parent->EnableWindow(FALSE);
  }
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OPTIONS_APPLY), FALSE);
  return TRUE;
}

// Without a section list, that list is shrunk to no width and hidden, and the options list is
// stretched left to where it began. With a section list only the frame margins are refreshed.
void COptionsDialog::ApplySinglePageLayout() {
  m_Layout.UpdateFrameMargins();
  if (!m_NoSectionList) return;
  CRect sections, options;
  m_LList.GetWindowRect(&sections);
  ScreenToClient(&sections);
  m_OptionsList.GetWindowRect(&options);
  ScreenToClient(&options);
  m_LList.MoveWindow(sections.left, sections.top, 0, sections.Height());
  m_LList.ShowWindow(SW_HIDE);
  m_OptionsList.MoveWindow(sections.left, options.top, options.right - sections.left,
                           options.Height());
  m_Layout.ApplyLayout(1, 1);
  // Columns measured on the narrower list before it took the section
  // list's place share the new width, as on a first opening.
  CRect client;
  m_OptionsList.GetClientRect(&client);
  const int used = m_OptionsList.GetColumnWidth(0) + m_OptionsList.GetColumnWidth(1);
  // Columns that fill less than half of the list are split again, 60 to 40. With 300 used of a
  // client width of 800, the total is 795, the value column gets 318 and the label column 477.
  if (used * 2 < client.Width()) {
    const int total = client.Width() - 5;
    const int second = (int)(total * 0.4);
    m_OptionsList.SetColumnWidth(0, total - second);
    m_OptionsList.SetColumnWidth(1, second);
  }
}

void COptionsDialog::ResetBuildState() {
  m_FirstItem = TLI_NONE;
  m_RootSection = TLI_NONE;
  m_CurrentSectionFolder = TLI_NONE;
  m_LastSectionClicked = TLI_NONE;
  m_ButtonHandlerBusy = 0;
  m_ActionButtonsHidden = 0;
}

// Fills both trees through the builder callback, picks and shows a first section, then runs
// afterBuild. Called at initialisation and again from Finish for a rebuild. Returns 0 only when
// the builder reports failure, after closing the dialog as cancelled; a null builder counts as
// success.
int COptionsDialog::Build() {
  ResetBuildState();
  m_OptionCount = 0;
  m_RootSection = m_LList.InsertItem(TLI_ROOT, TLI_FIRST, m_Desc->rootTitle, 5);
  m_LList.SetItemFlags(m_RootSection, TLF_NOLINES);
  // The cell data of a section entry is the handle of its folder in the options list. 0 means that
  // the entry has no page, so the search for a first entry passes over it.
  m_LList.SetCellData(m_RootSection, 0, 0);
  m_OptionsList.SetDeferRows(1);
  const int built = m_Desc->builder != NULL ? m_Desc->builder(this) : 1;
  m_OptionsList.SetDeferRows(0);
  if (!built) {
    Close(IDCANCEL);
    return 0;
  }
  m_Built = 1;
  // The first entry: the section of the matched row or of its nearest
  // ancestor that has one; else the first entry with a page.
  HTLITEM first = TLI_NONE;
  for (HTLITEM item = m_FirstItem; item != TLI_NONE && item != TLI_ROOT;
       item = m_OptionsList.GetParentItem(item)) {
    first = GetSectionEntry(item);
    if (first != TLI_NONE) break;
  }
  if (first != TLI_NONE) {
    m_FirstItem = first;
    m_LList.SetItemFlags(first, TLF_BOLD);
  } else {
    m_FirstItem = TLI_NONE;
    const int rows = m_LList.CListCtrl::GetItemCount();
    for (int row = 0; row < rows && m_FirstItem == TLI_NONE; ++row) {
      const HTLITEM entry = m_LList.GetItemFromRow(row);
      if (m_LList.GetCellData(entry, 0) != 0) m_FirstItem = entry;
    }
    // No entry has a page: the last row becomes the first entry, although SelectSection will find
    // no folder to show for it.
    if (m_FirstItem == TLI_NONE && rows > 0) m_FirstItem = m_LList.GetItemFromRow(rows - 1);
  }
  if (m_Desc->sectionExpansion == 0) {
    // Mode 0 opens only the path to the first entry. The path is collected from the entry upwards
    // and then walked backwards, so a parent is open before its child is expanded.
    std::vector<HTLITEM> chain;
    for (HTLITEM entry = m_FirstItem; entry != TLI_NONE && entry != TLI_ROOT;
         entry = m_LList.GetParentItem(entry)) {
      chain.push_back(entry);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m_LList.ExpandItem(*it, 0, 1);
  } else if (m_Desc->sectionExpansion == 2) {
    EnableWindow(FALSE);
    ExpandSections(TLI_ROOT, 0, 1);
    EnableWindow(TRUE);
  } else {
    ExpandAllSections();
  }
  if (m_FirstItem != TLI_NONE) {
    m_LList.EnsureCellVisible(m_FirstItem, 0, 0);
    SelectSection(m_FirstItem, 1);
  }
  if (m_Desc->afterBuild != NULL) m_Desc->afterBuild(m_Desc->afterBuildParam, this);
  // Counted after the builder and afterBuild have both run. OnInitDialog, ApplySinglePageLayout
  // and RestorePaneSizes read these flags later to drop the section list.
  if (m_Sections.size() <= 1) {
    m_SinglePage = 1;
    m_NoSectionList = 1;
  }
  return 1;
}

// Shows the page of a section entry: the other section folders are collapsed and the entry's own
// folder is expanded and locked open. With reveal the entry is also scrolled into view and
// expanded in the section list. Returns 0 when the entry, its page handle or the folder does not
// exist.
int COptionsDialog::SelectSection(HTLITEM entry, int reveal) {
  if (!m_LList.ItemExists(entry)) return 0;
  const HTLITEM folder = (HTLITEM)m_LList.GetCellData(entry, 0);
  if (folder == TLI_NONE) return 0;
  if (m_LList.GetSelectedItem() != entry) m_LList.SetCurrentItem(entry, 0, 0);
  if (reveal) {
    m_LList.EnsureCellVisible(entry, 0, 1);
    m_LList.ExpandItem(entry, 0, 1);
    m_LList.SetCurrentItem(entry, 1, 1);
  }
  if (!m_OptionsList.ItemExists(folder)) return 0;
  // A folder without rows counts as selected, but the options list keeps showing the page it had.
  if (m_OptionsList.GetChildCount(folder) == 0) return 1;
  m_OptionsList.SendMessage(WM_SETREDRAW, FALSE);
  FitColumns();
  for (const auto& section : m_Sections) {
    // The page shown last is still locked open from the end of an earlier call, so the lock is
    // taken off before collapsing. Redrawing is off throughout; a return added in this stretch
    // would leave the list frozen.
    m_OptionsList.SetItemLockedOpen(section.first, 0);
    m_OptionsList.CollapseItem(section.first, 1);
  }
  if (m_FirstItem != TLI_NONE && m_LList.GetItemFlags(m_FirstItem, 0) != 0) {
    m_LList.SetItemFlags(m_FirstItem, 0);
  }
  ShowSectionActions(folder);
  m_OptionsList.SendMessage(WM_SETREDRAW, TRUE);
  m_OptionsList.Invalidate();
  m_OptionsList.ClearCurrentCell();
  m_OptionsList.ExpandItem(folder, 1, 0);
  m_OptionsList.SetItemLockedOpen(folder, 1);
  // The second column of a folder row carries the section's description; its title stands in when
  // that is empty.
  CString text = m_OptionsList.GetItemText(folder, 1);
  SetDescriptionText(text.IsEmpty() ? m_OptionsList.GetItemText(folder, 0) : text);
  FitColumnsToTexts();
  m_LList.SetFocus();
  return 1;
}

// The footer is joined without a separator, so it has to bring its own line break or space. It is
// also added to the replacement text used for an empty description.
void COptionsDialog::SetDescriptionText(const CString& given) {
  CString text = given;
  text.Trim();
  if (text.IsEmpty()) text = m_Desc->emptyDescription;
  if (!m_Desc->descriptionFooter.IsEmpty()) text += m_Desc->descriptionFooter;
  text.Trim();
  SetDlgItemText(IDC_OPTIONS_DESCRIPTION, text);
}

// The common path of Apply (closing 0) and Close (closing 1). Values are written for IDOK only,
// and before the callback, which can therefore read the new ones. Without a finish callback the
// function returns at once and ApplyOptions does not run. The window is disabled meanwhile, so the
// user cannot start a second command.
int COptionsDialog::Finish(int code, int closing) {
  if (m_Desc->finishCallback == NULL) return 1;
  EnableWindow(FALSE);
  if (code == IDOK) ApplyOptions(-1);
  // The section is remembered by its title, because a rebuild deletes the entries and their
  // handles with them.
  if (!closing && m_LList.GetSelectedItem() != TLI_NONE) {
    m_Desc->firstSection = m_LList.GetItemText(m_LList.GetSelectedItem(), 0);
  }
  // A nonzero answer asks for the trees to be rebuilt; it is ignored while the dialog is closing.
  const int rebuild = m_Desc->finishCallback(closing, code, this);
  // The callback has handed the applied fonts to the windows that use them.
  DeleteRetiredFonts();
  if (rebuild && !closing) {
    HCURSOR old = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    // The suspension is a counter on each list, so the increments here and the decrements after
    // Build have to stay paired.
    ++m_OptionsList.m_drawingSuspended;
    ++m_LList.m_drawingSuspended;
    ClearOptionTree(0);
    Build();
    --m_OptionsList.m_drawingSuspended;
    --m_LList.m_drawingSuspended;
    UpdateControlTexts();
    Invalidate();
    ::SetCursor(old);
  }
  EnableWindow(TRUE);
  return 1;
}

void COptionsDialog::OnApply() {
  Finish(IDOK, 0);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OPTIONS_APPLY), FALSE);
  // Emptied after Finish, so the changed groups are still listed while the options are applied and
  // when the callback is called.
  m_ChangedGroups.RemoveAll();
}

void COptionsDialog::OnOK() { Close(IDOK); }

void COptionsDialog::OnCancel() { OnCancelCommand(); }

void COptionsDialog::OnCancelCommand() {
  // Emptied before Close, so the finish callback finds no changed group after a cancel.
  m_ChangedGroups.RemoveAll();
  Close(IDCANCEL);
}

// Finish needs the controls and runs first. EndDialog only ends the modal loop; the window is
// destroyed afterwards, and WM_DESTROY then saves the pane sizes.
int COptionsDialog::Close(int code) {
  Finish(code, 1);
  EndDialog(code);
  return 1;
}

void COptionsDialog::OnHelp() {
  ShowHelpTopic(m_HelpTopic.IsEmpty() ? "Preferences" : (const char*)m_HelpTopic);
}

// Empties both trees and deletes the option records. A rebuild passes 0 and leaves the parent
// disabled; the destructor passes 1, which also releases the parent.
void COptionsDialog::ClearOptionTree(int final) {
  if (m_OptionsList.m_hWnd != NULL) m_OptionsList.ClearCurrentCell();
  if (m_LList.m_hWnd != NULL) m_LList.ClearCurrentCell();
  m_ChangedGroups.RemoveAll();
  m_OptionsList.DeleteAllItems();
  m_LList.DeleteAllItems();
  // The rows went first, since their cells hold indexes into this array. The virtual destructor of
  // COptionItem matters here: a font option deletes a font that was picked but not applied.
  for (int i = 0; i < m_Options.GetSize(); ++i) delete (COptionItem*)m_Options[i];
  m_Options.RemoveAll();
  for (int i = 0; i < m_MenuActions.GetSize(); ++i) delete (CActionOption*)m_MenuActions[i];
  m_MenuActions.RemoveAll();
  // The parent may have been destroyed while its object still exists, hence the IsWindow test. It
  // is enabled before it is brought to the front so that it can take input there.
  if (final && m_Parent != NULL && m_Parent->m_hWnd != NULL && ::IsWindow(m_Parent->m_hWnd)) {
    m_Parent->EnableWindow(TRUE);
    ::SetForegroundWindow(m_Parent->m_hWnd);
    if (m_ParentWasTopmost) {
      ::SetWindowPos(m_Parent->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
  }
  m_Sections.clear();
}

int COptionsDialog::SavePaneSizes() {
  CString key, value;
  // A dialog that showed nothing keeps the sizes of the last one that did.
  if (!m_Built || !SplitPlacementKey(m_Desc->placementKey, key, value)) return 0;
  if (m_OptionsList.m_hWnd == NULL || m_LList.m_hWnd == NULL) return 0;
  CRect sections, options;
  m_LList.GetWindowRect(&sections);
  m_OptionsList.GetWindowRect(&options);
  // Gives for example "col1={240};col2={160};w={200};h={270}": the two option columns, the width
  // of the section list and the height of the options list. RestorePaneSizes looks for these same
  // prefixes.
  const CString text = FormatString("col1={%i};col2={%i};w={%i};h={%i}",
                                    m_OptionsList.GetColumnWidth(0),
                                    m_OptionsList.GetColumnWidth(1), sections.Width(),
                                    options.Height());
  CRegistryKey registry;
  if (registry.Create(HKEY_CURRENT_USER, key) != ERROR_SUCCESS) return 0;
  return registry.SetStringValue(value, text) == ERROR_SUCCESS;
}

// Brings back what SavePaneSizes stored. A missing key, value or field leaves the starting numbers
// in place, and sizes that do not suit the present window are corrected before use.
void COptionsDialog::RestorePaneSizes() {
  int col1 = 0, col2 = 0, w = 200, h = 270;
  CString key, value;
  if (SplitPlacementKey(m_Desc->placementKey, key, value)) {
    CRegistryKey registry;
    CString stored;
    if (registry.Open(HKEY_CURRENT_USER, key, KEY_READ) == ERROR_SUCCESS &&
        registry.QueryStringValue(value, stored) == ERROR_SUCCESS) {
      // Four numbers in the format of SavePaneSizes stay far below this length, so only foreign
      // text is cut.
      if (stored.GetLength() > 256) stored = stored.Left(256);
      col1 = NumberBetween("col1={", stored, col1);
      col2 = NumberBetween("col2={", stored, col2);
      w = NumberBetween("w={", stored, w);
      h = NumberBetween("h={", stored, h);
    }
  }
  CRect window;
  GetWindowRect(&window);
  CRect sections, options;
  m_LList.GetWindowRect(&sections);
  ScreenToClient(&sections);
  m_OptionsList.GetWindowRect(&options);
  ScreenToClient(&options);
  if (m_SinglePage) {
    w = 3;
  } else {
    // In a window 800 wide a stored width of 900 becomes 600. The lower limit is tested second
    // because the subtraction can fall below it: with a window of 220, 300 becomes 20 and then 30.
    if (w > window.Width()) w = window.Width() - 200;
    if (w < 30) w = 30;
  }
  m_LList.MoveWindow(sections.left, sections.top, w, sections.Height());
  if (h > window.Height()) h = window.Height() - 100;
  if (h < 30) h = 30;
  m_OptionsList.MoveWindow(options.left, options.top, options.Width(), h);
  const int width = options.Width();
  // Columns too narrow to read, or one wider than the list, are split anew.
  if (col1 < kReadableColumn || col2 < kReadableColumn || col1 > width - kReadableColumn) {
    // Zero in both means "no usable widths", the same as when nothing was stored, and leads into
    // the split below. A width of 520 with a scroll bar of 17 leaves 498, divided into 299 and
    // 199.
    col1 = col2 = 0;
  }
  if (col1 == 0 || col2 == 0) {
    const int total = width - ::GetSystemMetrics(SM_CYVSCROLL) - 5;
    col2 = (int)(total * 0.4);
    col1 = total - (int)(total * 0.4);
  }
  // The value column gives way: with a width of 500, columns of 300 and 250 become 300 and 195. As
  // the label column leaves at least 40 free, the value column keeps at least 35.
  if (col1 + col2 > width) col2 = width - col1 - 5;
  m_OptionsList.SetColumnWidth(0, col1);
  m_OptionsList.SetColumnWidth(1, col2);
  m_LList.SetColumnWidth(0, 300);
  // The lists were moved by hand, so the controls are measured again, and the constrained pass
  // applies the bounded splitter rules too.
  m_Layout.ApplyLayout(1, 1);
}

// The label column keeps its width unless it is wider than the list, and the value column takes
// the rest less one pixel. With a client width of 405, a label column of 500 becomes 283 and the
// value column 121.
void COptionsDialog::FitColumns() {
  if (m_OptionsList.m_hWnd == NULL) return;
  CRect client;
  m_OptionsList.GetClientRect(&client);
  int first = m_OptionsList.GetColumnWidth(0);
  if (first > client.Width()) {
    first = (int)(client.Width() * 0.7);
    m_OptionsList.SetColumnWidth(0, first);
  }
  m_OptionsList.SetColumnWidth(1, client.Width() - first - 1);
  if (m_LList.m_hWnd != NULL) {
    CRect sections;
    m_LList.GetClientRect(&sections);
    m_LList.SetColumnWidth(0, sections.Width());
  }
}

void COptionsDialog::FitColumnsToTexts() {
  if (m_OptionsList.m_hWnd == NULL) return;
  const int labels = m_OptionsList.MeasureColumnWidth(0);
  const int values = m_OptionsList.MeasureColumnWidth(1);
  CRect client;
  m_OptionsList.GetClientRect(&client);
  const int first = m_OptionsList.GetColumnWidth(0);
  if (labels + values + 1 <= client.Width()) {
    // Both fit: the labels' column is widened or narrowed only as far as
    // the texts ask.
    int wanted = std::max(first, labels);
    // Room for the values is kept free. With a client width of 500, labels of 180 and values of
    // 200, a label column of 320 shrinks to 299 and one of 150 grows to 180. The limit cannot fall
    // below the labels' width, as both texts fit.
    wanted = std::min(wanted, client.Width() - values - 1);
    if (wanted != first) {
      m_OptionsList.SetColumnWidth(0, wanted);
      FitColumns();
    }
    return;
  }
  // The dialog grows by what the texts lack, as far as the work area lets
  // it, moved left where its right edge would leave it.
  m_OptionsList.SetColumnWidth(0, labels);
  const RECT work = GetWorkArea();
  CRect window;
  GetWindowRect(&window);
  // A window of 600 whose list is 300 wide, with texts of 200 and 250, grows to 751. On a work
  // area from 0 to 1024 a left edge at 400 then moves to 273.
  const int width = std::min(window.Width() + labels + values + 1 - client.Width(),
                             (int)(work.right - work.left));
  const int left = std::max((int)work.left, std::min((int)window.left, (int)work.right - width));
  SetWindowPos(NULL, left, window.top, width, window.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  FitColumns();
  // The layout moves the controls without drawing them: the whole window
  // is drawn anew, so no line of the narrower frames is left behind.
  ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

LRESULT COptionsDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The state is read before the layout manager sees the message, because the change away from 2
  // (waiting for the first show) is what triggers RestorePaneSizes below.
  const int stateBefore = m_Layout.GetState();
  LRESULT result = 0;
  if (m_Layout.HandleMessage(message, wParam, lParam, &result)) {
    // The layout manager has already resized the lists here, so the columns have to follow even
    // though the message goes no further.
    if (message == WM_SIZE || (message == WM_MOUSEMOVE && m_Layout.IsDragging())) FitColumns();
    return result;
  }
  if (stateBefore == 2 && m_Layout.GetState() != 2) {
    RestorePaneSizes();
    // Stored or split widths may be too narrow for the texts of the fonts
    // of this system.
    FitColumnsToTexts();
  }
  switch (message) {
    case WM_DESTROY:
      // The child windows still exist when their parent receives WM_DESTROY, so they can still be
      // measured.
      SavePaneSizes();
      break;
    case WM_HELP:
      OnHelp();
      return 1;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        OnCancelCommand();
        return 1;
      }
      // For this command lParam carries a group key, not a control handle.
      if (LOWORD(wParam) == 1024) {
        RemoveOptionsOfGroup((int)lParam);
        Invalidate();
        return 1;
      }
      // A zero lParam means that no control sent the command. Notifications from controls carry
      // their handle and go on to OnCommand.
      if (lParam == 0 && LOWORD(wParam) >= 1034 && m_Desc->commandCallback != NULL) {
        m_Desc->commandCallback(LOWORD(wParam), 0, this);
        return 1;
      }
      break;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL COptionsDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_OPTIONS_APPLY:
      OnApply();
      return TRUE;
    case IDC_OPTIONS_HELP:
      OnHelp();
      return TRUE;
    case IDC_OPTIONS_ADDITIONALLY:
      OnAdditionally();
      return TRUE;
    case IDC_OPTIONS_ACTION:
      OnSectionAction();
      return TRUE;
    case IDC_OPTIONS_ACTIONS_MENU:
      OnSectionActionsMenu();
      return TRUE;
    case IDC_OPTIONS_FIND:
      FindOption();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// Handles the notifications of the options list; those of other controls, the section list among
// them, go to the base class.
BOOL COptionsDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  NMHDR* header = (NMHDR*)lParam;
  if (m_OptionsList.m_hWnd == NULL || header->hwndFrom != m_OptionsList.m_hWnd) {
    return CDialog::OnNotify(wParam, lParam, result);
  }
  CTreeListNotify* record = (CTreeListNotify*)lParam;
  switch (header->code) {
    case TLN_BEGINEDIT:
      *result = OnBeginEdit(record);
      break;
    case TLN_FILLCOMBO:
      *result = OnFillCombo((CTreeListFillNotify*)record);
      break;
    case TLN_BUTTONPRESSED:
      *result = OnButtonPressed(record);
      break;
    // Four ways of finishing an edit share one handler, which receives the result pointer itself
    // instead of returning the answer.
    case TLN_VALUECOMMITTED:
    case TLN_COMBOCOMMIT:
    case TLN_CHECKTOGGLED:
    case TLN_CALENDARCOMMIT:
      OnValueCommitted(record, result);
      break;
    default:
      return CDialog::OnNotify(wParam, lParam, result);
  }
  // The dialog manager reads a dialog's answer from its result slot.
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, *result);
  return TRUE;
}
