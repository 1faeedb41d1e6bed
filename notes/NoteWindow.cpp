/*
 * Runs the dialog that edits one desktop note. OnInitDialog copies the note's fields into controls
 * and members, the handlers change those, and StoreToNote writes them back when OnSave ends the
 * dialog with a result code for the caller. Clicks, Ctrl keys, title-bar buttons and the posted
 * auto-save lead to the same handlers. m_mode shapes the window: 0 follows the user's layout
 * setting, 1 is compact, 2 shows only the text. m_note and the mode members must be set before the
 * dialog starts, because OnInitDialog reads them without a check.
 */
#include "notes/NoteWindow.h"

#include <algorithm>

#include "engine/AppSettings.h"
#include "engine/DesktopWindows.h"
#include "engine/TrayWindowLink.h"
#include "notes/DesktopNote.h"
#include "notes/NoteSkin.h"
#include "notes/NoteSkins.h"
#include "notes/NoteWindowRules.h"
#include "resources/dekorama/NotesIds.h"
#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/ImageCache.h"
#include "support/ReentryGuard.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "controls/InfoRequests.h"

IMPLEMENT_DYNAMIC(CNoteWindow, CDialog)

int CNoteWindow::nTitleButtonHover = 0;

// The lock is built on the first call and then shared by all callers, whichever window they belong
// to.
CCriticalSection& CNoteWindow::GetHistoryLock() {
  static CCriticalSection lock;
  return lock;
}

namespace {

const int kMargin = 4;
const int kGap = 3;
// Jump targets inside the layout's rule list: RegisterLayout writes the full and the compact rules
// one after the other, and jumps decide which of them apply.
const int kLabelFull = 0, kLabelCompact = 1, kLabelEnd = 2;
// Stands in for HTSYSMENU in the WM_NCHITTEST answer. Windows passes that answer on as wParam of
// the non-client mouse messages, where WindowProc recognises it and opens the note menu instead of
// the system menu.
const int kTitleHitCode = -3;

// Title-bar buttons by number, and the hover codes they set.
enum { kButtonSave = 2, kButtonDelete = 3, kButtonLayout = 4 };

// The handle is null before the window is created and after it is destroyed, so in both states
// this does nothing.
void DestroyOwnedNoteWindow(CNoteWindow* window) {
  if (window && window->m_hWnd) window->DestroyWindow();
}

// The constructor of the global object below registers the function during static initialisation,
// before any note window can exist.
struct CDestroyerInstall {
  CDestroyerInstall() { SetNoteWindowDestroyer(DestroyOwnedNoteWindow); }
} g_destroyerInstall;

// A button picture (a bitmap resource) as an icon, white transparent.
HICON LoadNoteIcon(UINT id) {
  HBITMAP bitmap =
      (HBITMAP)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0);
  if (!bitmap) return NULL;
  // The local CBitmap takes over the handle and deletes the bitmap on return. The icon belongs to
  // the caller, who must destroy it.
  CBitmap picture;
  picture.Attach(bitmap);
  return BitmapToIcon(&picture, NULL, 0);
}

CString TextWithCrLf(const CString& text) {
  CString out(text);
  // Folding to bare line feeds first keeps existing pairs from being doubled: "a\r\nb\nc" becomes
  // "a\nb\nc" and then "a\r\nb\r\nc". An edit control needs the pairs to break lines; StoreToNote
  // turns them back.
  out.Replace("\r\n", "\n");
  out.Replace("\n", "\r\n");
  return out;
}

}  // namespace

INT_PTR DoModalCounted(CDialog& dialog) {
  // A named local, so it lives through the whole modal loop and is destroyed only after DoModal
  // has returned, also when an exception leaves it.
  CReentryGuard counting(&objSettings.m_openDialogCounter);
  return dialog.DoModal();
}

// The zeros matter to cleanup: PostNcDestroy runs over the icon, font and bitmap handles and over
// m_openCounted even when initialisation did not get far. m_layoutRule is -1 as long as no jump
// rule has been registered.
CNoteWindow::CNoteWindow(CWnd* parent)
    : CDialog(IDD_NOTE_WINDOW, parent),
      m_textFont(NULL),
      m_noColor(0),
      m_typeFixed(0),
      m_noIcon(0),
      m_textBgPicture(NULL),
      m_layoutRule(-1),
      m_windowIcon(NULL),
      m_note(NULL),
      m_deleteIcon(NULL),
      m_saveIcon(NULL),
      m_layoutIcon(NULL),
      m_titleReadOnly(0),
      m_noMove(0),
      m_noSize(0),
      m_noFont(0),
      m_mode(0),
      m_noLayoutButton(0),
      m_noBackground(0),
      m_newNote(0),
      m_textColor(0xFFFFFF),
      m_bgColor(0),
      m_tileBg(1),
      m_opacity(0),
      m_iconNumber(0),
      m_textEdit(NULL),
      m_openCounted(0) {}

CNoteWindow::~CNoteWindow() {}

// Of the note's values only the title travels through UpdateData. The text edit is created later
// by CreateTextEdit and has no CWnd member; its text is set and read through the window handle.
void CNoteWindow::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_NOTE_ICON, m_iconButton);
  DDX_Control(dx, IDC_NOTE_BG_COLOR, m_bgColorButton);
  DDX_Control(dx, IDC_NOTE_TEXT_COLOR, m_textColorButton);
  DDX_Control(dx, IDC_NOTE_FONT, m_fontButton);
  DDX_Control(dx, IDC_NOTE_BG_COLOR_ROW, m_bgRow);
  DDX_Control(dx, IDC_NOTE_TEXT_COLOR_ROW, m_textRow);
  DDX_Control(dx, IDC_NOTE_FONT_ROW, m_fontRow);
  DDX_Control(dx, IDC_NOTE_TYPE, m_typeButton);
  DDX_Control(dx, IDC_NOTE_LAYOUT, m_layoutButton);
  DDX_Text(dx, IDC_NOTE_TITLE, m_title);
}

// Creates the text edit in code because wrapping depends on a setting: with ES_AUTOHSCROLL a
// multiline edit scrolls sideways instead of wrapping. The size given here is provisional, as the
// layout places the control. Must run before RegisterLayout, which refers to IDC_NOTE_TEXT.
void CNoteWindow::CreateTextEdit() {
  CRect icon;
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_NOTE_ICON), &icon);
  DWORD style = 0x50801044;
  if (objSettings.m_defNoteAWrap == 0) style |= ES_AUTOHSCROLL;
  m_textEdit = ::CreateWindowExA(0, "EDIT", "", style, 4, 20, icon.Width() * 3, icon.Height() * 2,
                                 m_hWnd, (HMENU)(INT_PTR)IDC_NOTE_TEXT, AfxGetInstanceHandle(), NULL);
  ::SendMessageA(m_textEdit, WM_SETFONT, (WPARAM)SendMessage(WM_GETFONT), 0);
}

// Registers the controls with the layout manager, then the rules that place them. Controls a
// layout does not show are not hidden but attached below the window's bottom edge. Both the full
// and the compact rules are registered in one list, and a leading jump selects the block to run.
void CNoteWindow::RegisterLayout(int hasPosition) {
  CLayoutManager& l = m_layout;
  int flags = kLayoutSizeChecks | kLayoutRules | kLayoutClipChildren;
  if (!hasPosition) flags |= kLayoutAtCursor;
  if (m_noMove) flags |= kLayoutLockRect;
  if (m_noSize) flags |= kLayoutStartSize;
  l.SetFlags(flags);
  const int keep = kLayoutKeepWidth | kLayoutKeepHeight;
  l.AddControl(IDC_NOTE_LAYOUT, keep, 0);
  l.AddControl(IDC_NOTE_ICON, keep, 0);
  l.AddControl(IDC_NOTE_SAVE, keep, 0);
  l.AddControl(IDC_NOTE_TYPE, keep, IDC_NOTE_LAYOUT);
  l.AddControl(IDC_NOTE_DELETE, keep | kLayoutHideOverlap, 0);
  const int small[] = {IDC_NOTE_TEXT_COLOR, IDC_NOTE_BG_COLOR, IDC_NOTE_FONT,
                       IDC_NOTE_TEXT_COLOR_ROW, IDC_NOTE_BG_COLOR_ROW, IDC_NOTE_FONT_ROW};
  for (int id : small) l.AddControl(id, keep | kLayoutHideOverlap, IDC_NOTE_LAYOUT);
  l.AddControl(IDC_NOTE_TITLE, kLayoutKeepHeight, 0);
  l.AddControl(IDC_NOTE_TEXT, 0, 0);

  const int all[] = {IDC_NOTE_ICON, IDC_NOTE_SAVE, IDC_NOTE_DELETE, IDC_NOTE_TEXT_COLOR,
                     IDC_NOTE_BG_COLOR, IDC_NOTE_FONT, IDC_NOTE_TEXT_COLOR_ROW,
                     IDC_NOTE_BG_COLOR_ROW, IDC_NOTE_FONT_ROW, IDC_NOTE_TYPE, IDC_NOTE_LAYOUT};
  // Text only: the edit fills the client area less a margin of 4 on each side, and the title and
  // buttons are parked below the bottom edge. No jump rule is added, so m_layoutRule keeps its -1.
  if (m_mode == 2) {
    l.AlignTopLeft(IDC_NOTE_TEXT, 0, kMargin);
    l.AlignRight(IDC_NOTE_TEXT, 0, -kMargin);
    l.AlignBottom(IDC_NOTE_TEXT, 0, -kMargin);
    l.AttachTop(IDC_NOTE_TITLE, 0, kEdgeBottom, kMargin);
    for (int id : all) l.AttachTop(id, 0, kEdgeBottom, kMargin);
    return;
  }
  // Mode 1 is compact whatever the setting says; mode 0 is compact only when m_defNoteView is 1.
  const int compact = m_mode == 1 ? 1 : (objSettings.m_defNoteView == 1 ? 1 : 0);
  m_layoutRule = l.AddJumpRule(compact ? kLabelCompact : kLabelFull);

  l.SetJumpTarget(kLabelFull);
  l.AlignTopLeft(IDC_NOTE_TITLE, 0, kMargin);
  l.AttachRight(IDC_NOTE_TITLE, IDC_NOTE_ICON, kEdgeLeft, -kMargin);
  l.AlignTopRight(IDC_NOTE_ICON, 0, kMargin);
  l.AlignRight(IDC_NOTE_TEXT_COLOR, 0, -kMargin);
  l.AttachTop(IDC_NOTE_TEXT_COLOR, IDC_NOTE_ICON, kEdgeBottom, kMargin);
  l.AlignRight(IDC_NOTE_BG_COLOR, 0, -kMargin);
  l.AttachTop(IDC_NOTE_BG_COLOR, IDC_NOTE_TEXT_COLOR, kEdgeBottom, kMargin);
  l.AlignRight(IDC_NOTE_FONT, 0, -kMargin);
  l.AttachTop(IDC_NOTE_FONT, IDC_NOTE_BG_COLOR, kEdgeBottom, kMargin);
  l.AttachRight(IDC_NOTE_TEXT_COLOR_ROW, IDC_NOTE_TEXT_COLOR, kEdgeLeft, -kGap);
  l.AttachTop(IDC_NOTE_TEXT_COLOR_ROW, IDC_NOTE_ICON, kEdgeBottom, kMargin);
  l.AttachRight(IDC_NOTE_BG_COLOR_ROW, IDC_NOTE_BG_COLOR, kEdgeLeft, -kGap);
  l.AttachTop(IDC_NOTE_BG_COLOR_ROW, IDC_NOTE_TEXT_COLOR_ROW, kEdgeBottom, kMargin);
  l.AttachRight(IDC_NOTE_FONT_ROW, IDC_NOTE_FONT, kEdgeLeft, -kGap);
  l.AttachTop(IDC_NOTE_FONT_ROW, IDC_NOTE_BG_COLOR_ROW, kEdgeBottom, kMargin);
  l.AlignRight(IDC_NOTE_TYPE, 0, -kMargin);
  l.AlignBottom(IDC_NOTE_TYPE, 0, -kMargin);
  l.AttachRight(IDC_NOTE_LAYOUT, IDC_NOTE_TYPE, kEdgeLeft, -kGap);
  l.AlignBottom(IDC_NOTE_LAYOUT, 0, -kMargin);
  l.AttachRight(IDC_NOTE_SAVE, IDC_NOTE_LAYOUT, kEdgeLeft, -kMargin);
  l.AlignBottom(IDC_NOTE_SAVE, 0, -kMargin);
  l.AlignBottomLeft(IDC_NOTE_DELETE, 0, kMargin);
  l.AlignLeft(IDC_NOTE_TEXT, 0, kMargin);
  l.AttachRight(IDC_NOTE_TEXT, IDC_NOTE_ICON, kEdgeLeft, -kMargin);
  l.AttachTop(IDC_NOTE_TEXT, IDC_NOTE_TITLE, kEdgeBottom, kMargin);
  l.AttachBottom(IDC_NOTE_TEXT, IDC_NOTE_DELETE, kEdgeTop, -kMargin);
  // Ends the full block. Without this jump the rules would run on into the compact block, which
  // moves the buttons out of view.
  l.AddJumpRule(kLabelEnd);

  l.SetJumpTarget(kLabelCompact);
  l.AlignTopLeft(IDC_NOTE_TITLE, 0, kMargin);
  l.AlignRight(IDC_NOTE_TITLE, 0, -kMargin);
  l.AlignLeft(IDC_NOTE_TEXT, 0, kMargin);
  l.AlignRight(IDC_NOTE_TEXT, 0, -kMargin);
  l.AttachTop(IDC_NOTE_TEXT, IDC_NOTE_TITLE, kEdgeBottom, kMargin);
  l.AlignBottom(IDC_NOTE_TEXT, 0, -kMargin);
  // The title is not in this list, since the compact layout still shows it above the text.
  for (int id : all) l.AttachTop(id, 0, kEdgeBottom, kMargin);
  l.SetJumpTarget(kLabelEnd);
}

namespace {

// Posted to itself by a full-window editor that still owes the one-time
// hint about its menu.
const UINT kShowMenuHintMessage = WM_APP + 61;

// Moves rect (screen coordinates) wholly onto its work area, cut to the
// work area's size when larger; a window opened at a spot near an edge
// would otherwise reach past it.
void KeepWholeOnWorkArea(RECT& rect) {
  const RECT work = GetMonitorWorkArea(&rect, NULL);
  const int width = std::min((int)(rect.right - rect.left), (int)(work.right - work.left));
  const int height = std::min((int)(rect.bottom - rect.top), (int)(work.bottom - work.top));
  // Pulls the far edge in first, then the near edge, which therefore wins. With a work area from 0
  // to 1000, a rect from 900 to 1200 keeps its width of 300 and gets left = max(0, min(900, 700))
  // = 700. A rect 1500 wide is cut to 1000 and starts at 0.
  rect.left = std::max((int)work.left, std::min((int)rect.left, (int)work.right - width));
  rect.top = std::max((int)work.top, std::min((int)rect.top, (int)work.bottom - height));
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
}

}  // namespace

// The note stores its client area in wallpaper coordinates. This converts it to screen coordinates
// and grows it by the frame, using the window's current styles; StoreToNote goes the opposite way,
// so the two must change together or a note shifts whenever it is opened and saved.
void CNoteWindow::PlaceAtNoteRect() {
  RECT rect = {m_note->m_left, m_note->m_top, m_note->m_right, m_note->m_bottom};
  WallpaperToScreenRect(&rect, 1);
  ::AdjustWindowRectEx(&rect, (DWORD)GetStyle(), FALSE, (DWORD)GetExStyle());
  if (m_mode == 2) {
    const int minWidth = m_layout.m_minSize.Width() + 50;
    const int minHeight = m_layout.m_minSize.Height() + 90;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Widens around the centre: a rect 100 wide with a minimum of 150 moves its left edge 25 to
    // the left and then takes the full 150. The height works the same way.
    if (width < minWidth) {
      rect.left -= (minWidth - width) / 2;
      rect.right = rect.left + minWidth;
    }
    if (height < minHeight) {
      rect.top -= (minHeight - height) / 2;
      rect.bottom = rect.top + minHeight;
    }
    SnapRectToWorkArea(rect, 3);
    // Comes last because both the enlarging and the snapping can move an edge past the work area.
    KeepWholeOnWorkArea(rect);
  }
  m_layout.m_windowRect = rect;
  // With a locked position or size the rectangle also becomes the layout's minimum size, and the
  // window is put there at once, topmost and without taking the activation.
  if (m_noMove || m_noSize) {
    m_layout.SetMinSize(rect);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, SWP_NOACTIVATE);
  }
}

void CNoteWindow::CreateTooltips() {
  // After a failure the tooltip window has no handle; PreTranslateMessage tests for that before
  // relaying messages, so the dialog works on without tips.
  if (!m_tooltips.Create(this)) return;
  static const struct {
    int id;
    const char* tip;
    const char* suffix;
  } kTips[] = {
      {IDC_NOTE_SAVE, "Save note to desktop", " (Ctrl-Enter)"},
      {IDC_NOTE_ICON, "Note icon", " (Ctrl-I)"},
      {IDC_NOTE_DELETE, "Delete note", " (Ctrl-D)"},
      {IDC_NOTE_BG_COLOR, "Note background color", " (Ctrl-B)"},
      {IDC_NOTE_BG_COLOR_ROW, "Note background color", " (Ctrl-B)"},
      {IDC_NOTE_TEXT_COLOR, "Note text color", " (Ctrl-T)"},
      {IDC_NOTE_TEXT_COLOR_ROW, "Note text color", " (Ctrl-T)"},
      {IDC_NOTE_FONT, "Change font", " (Ctrl-F)"},
      {IDC_NOTE_FONT_ROW, "Change font", " (Ctrl-F)"},
      {IDC_NOTE_LAYOUT, "Change layout", " (Ctrl-Space)"},
      {IDC_NOTE_TYPE, "Change type", " (Ctrl-1/4)"},
  };
  for (const auto& tip : kTips) {
    CWnd* control = GetDlgItem(tip.id);
    // The shortcut is appended after translation, so the lookup key is the bare phrase and
    // translators need not repeat the key names.
    if (control) m_tooltips.AddTool(control, TranslateText(tip.tip) + tip.suffix);
  }
  m_tooltips.Activate(TRUE);
}

void CNoteWindow::SetUpButtons() {
  m_iconButton.SetStyle(0x101);
  m_bgColorButton.SetStyle(0x1801);
  m_textColorButton.SetStyle(0x1801);
  m_fontButton.SetStyle(0x1801);
  m_typeButton.SetStyle(0x1001);
  m_layoutButton.SetStyle(1);
  m_fontRow.SetStyle(0x30);
  m_textRow.SetStyle(0x30);
  m_bgRow.SetStyle(0x30);
  m_fontButton.SetBitmapResource(IDB_NOTE_FONT_BUTTON, 0, 100);
  m_fontRow.SetBitmapResource(IDB_NOTE_FONT_ROW, 0, 100);
  m_textRow.SetBitmapResource(IDB_NOTE_TEXT_ROW, 0, 100);
  m_bgRow.SetBitmapResource(IDB_NOTE_BG_ROW, 0, 100);
  // These two icons are released right after the buttons receive them. The title-bar icons loaded
  // in OnInitDialog are drawn again and again and stay until PostNcDestroy.
  HICON layout = LoadNoteIcon(IDI_NOTE_LAYOUT_BUTTON);
  HICON type = LoadNoteIcon(IDI_NOTE_TYPE_BUTTON);
  m_layoutButton.SetIcon(layout, 0);
  m_typeButton.SetIcon(type, 0);
  SafeDestroyIcon(&layout);
  SafeDestroyIcon(&type);
}

void CNoteWindow::MakeBackgroundBrush() {
  CNoteSkin* skin = GetCurrentNoteSkin();
  CBitmap* picture = NULL;
  // The skin's text background is used only in mode 0, and only if the cache holds it; otherwise
  // the brush is the plain note color.
  if (m_mode == 0 && skin) {
    picture = GetImageCache().FindImage(MakeSkinImageId(objSettings.m_defNoteSkin, "TEXT", 0));
  }
  if (picture) {
    // The window takes its own copy, because the cached bitmap belongs to the cache while this one
    // is deleted in PostNcDestroy.
    m_textBgPicture = (HBITMAP)::CopyImage((HBITMAP)*picture, IMAGE_BITMAP, 0, 0, 0);
  }
  // A CBrush must be empty before another handle is attached or created in it.
  m_bgBrush.DeleteObject();
  if (m_textBgPicture) {
    m_bgBrush.Attach(::CreatePatternBrush(m_textBgPicture));
  } else {
    m_bgBrush.CreateSolidBrush(m_bgColor);
  }
}

// Prepares the dialog in a fixed order: the text edit and minimum size before the layout rules,
// styles before placement, colors before brushes, and members before UpdateData and ApplyIcon read
// them.
BOOL CNoteWindow::OnInitDialog() {
  CDialog::OnInitDialog();
  m_layout.Attach(this, (int)objSettings.m_stickWindowsThreshold, HKEY_CURRENT_USER, "");
  CreateTextEdit();

  CRect save, layout, type, icon;
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_NOTE_SAVE), &save);
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_NOTE_LAYOUT), &layout);
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_NOTE_TYPE), &type);
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_NOTE_ICON), &icon);
  // The smallest size that still fits the buttons. With Save 80 by 24, a type button 30 wide and
  // an icon 50 high it is 80 + 16 + 30 + 25 = 151 wide and 50 + 72 + 8 = 130 high.
  CRect minimum(0, 0, save.Width() + 16 + type.Width() + 25, icon.Height() + 3 * save.Height() + 8);
  m_layout.SetMinSize(minimum);

  // A note counts as unplaced only when left and right are both 0; one from 0 to 300 has a
  // position. Unplaced notes open at the cursor through the layout's flag.
  const int hasPosition = !(m_note->m_left == 0 && m_note->m_right == 0);
  // Shrunk before registration, as the layout is told to keep this button's width and height.
  SetWindowSize(m_hWnd, IDC_NOTE_LAYOUT, 16, 16);
  RegisterLayout(hasPosition);

  SetAppWindowStyle(m_hWnd);
  ::SetClassLongPtrA(m_hWnd, GCL_STYLE, ::GetClassLongPtrA(m_hWnd, GCL_STYLE) | 0x20000);
  // Needs the styles and the minimum size set above: the first decide the frame added around the
  // note, the second the least size in mode 2.
  if (hasPosition) PlaceAtNoteRect();

  // Kept in m_caption because ShowTitleHint overwrites the window text while the mouse is over a
  // title button and must be able to restore it.
  if (m_mode == 2) m_caption = m_note->m_title;
  else if (m_mode == 1) m_caption = TranslateText("Edit field");
  else if (m_newNote) m_caption = TranslateText("New desktop note");
  else m_caption = TranslateText("Edit desktop note");
  if (m_titleReadOnly) ::SendDlgItemMessageA(m_hWnd, IDC_NOTE_TITLE, EM_SETREADONLY, TRUE, 0);
  SetWindowText(m_caption);
  SetDlgItemText(IDC_NOTE_SAVE, TranslateText("Save"));
  SetDlgItemText(IDC_NOTE_DELETE, TranslateText("Delete"));
  CreateTooltips();

  m_textColor = m_note->m_textColor;
  m_bgColor = m_note->m_bgColor;
  // OnCtlColor hands out these brushes at every repaint, so they are members and live as long as
  // the window.
  m_bgColorBrush.CreateSolidBrush(m_bgColor);
  m_textColorBrush.CreateSolidBrush(m_textColor);
  m_bgColorButton.SetBackgroundColor(m_bgColor);
  m_textColorButton.SetBackgroundColor(m_textColor);
  SetUpButtons();

  ::SetWindowTextA(m_textEdit, TextWithCrLf(m_note->m_text));
  m_title = m_note->m_title;
  if (m_noIcon) {
    m_iconNumber = 99;
    m_iconButton.ShowWindow(SW_HIDE);
  } else {
    m_iconNumber = m_note->m_icon;
  }
  m_tileBg = (int)m_note->m_tileBg;
  m_opacity = (int)m_note->m_opacity;
  if (m_noFont) {
    m_fontButton.ShowWindow(SW_HIDE);
    m_fontRow.ShowWindow(SW_HIDE);
  }
  if (m_noColor) {
    m_textColorButton.ShowWindow(SW_HIDE);
    m_textRow.ShowWindow(SW_HIDE);
    m_bgColorButton.ShowWindow(SW_HIDE);
    m_bgRow.ShowWindow(SW_HIDE);
  }
  // Must follow the reading of m_bgColor, the color of the brush when there is no skin picture.
  MakeBackgroundBrush();
  m_iconButton.SetBackgroundColor(::GetSysColor(COLOR_WINDOW));
  ChooseNoteFont(-2);

  // Counts this window on the note. m_openCounted records that it happened, so PostNcDestroy takes
  // back exactly this one and nothing when initialisation never came here.
  ++m_note->m_openWindows;
  m_openCounted = 1;
  UpdateData(FALSE);
  ApplyIcon();
  m_deleteIcon = LoadNoteIcon(IDI_NOTE_DELETE);
  m_saveIcon = LoadNoteIcon(IDI_NOTE_SAVE);
  m_layoutIcon = LoadNoteIcon(IDI_NOTE_LAYOUT);

  ::SetForegroundWindow(m_hWnd);
  ::SetFocus(m_textEdit);
  // A desktop hint left standing would cover the note.
  ShowTrayDesktopHint(NULL);
  // FALSE tells the dialog manager that the focus is already set; TRUE would move it from the text
  // to the first control.
  return FALSE;
}

void CNoteWindow::ShowMenuHint() {
  if (!objSettings.m_warnFirstTiJE) return;
  // Cleared before the box is shown, so another editor or a second posted message cannot bring the
  // hint up again.
  objSettings.m_warnFirstTiJE = 0;
  CInfoWindowParams* params = new CInfoWindowParams;
  params->owner = this;
  params->text = TranslateText("Hint: Right-click note to popup menu\nwith all possible "
                               "options and choices") + ".";
  params->title = TranslateText("Dekorama: Hint");
  params->atCursor = 1;
  params->textFormat = DT_CENTER;
  CInfoWindow* box = (CInfoWindow*)PostInfoAndWait(params);
  // The box may not have come up, or may already be closed when the wait ends, so its handle is
  // checked before use.
  if (box == NULL || !::IsWindow(box->m_hWnd)) return;
  // Whole on the screen beside an editor at its edge, and in front of the
  // editor it explains, also of a topmost one.
  RECT rect;
  ::GetWindowRect(box->m_hWnd, &rect);
  KeepWholeOnWorkArea(rect);
  const HWND after = (GetExStyle() & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP;
  ::SetWindowPos(box->m_hWnd, after, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOACTIVATE);
}

// The title bar carries buttons whenever the layout parks the dialog's own: in compact view and in
// modes 1 and 2.
int CNoteWindow::HasTitleButtons() const { return objSettings.m_defNoteView == 1 || m_mode != 0; }

int CNoteWindow::GetTitleButtonCount() const {
  return (!m_noLayoutButton && objSettings.m_defNoteView == 1) ? 3 : 2;
}

// The rectangle is relative to the window's top-left corner, not the screen or client area. That
// suits a window DC for drawing, while TitleButtonAt must convert the mouse point first.
void CNoteWindow::GetTitleButtonRect(int n, RECT& rect) const {
  CRect window;
  ::GetWindowRect(m_hWnd, &window);
  rect = GetTitleButtonRectFor(window.Width(), ::GetSystemMetrics(SM_CXFRAME),
                               ::GetSystemMetrics(SM_CYCAPTION), n);
}

void CNoteWindow::DrawTitleButtons(HDC dc) {
  if (!dc || !HasTitleButtons()) return;
  const HICON icons[] = {m_saveIcon, m_deleteIcon, m_layoutIcon};
  // Button numbers start at 2, hence the subtraction for the array. With a count of 2 the loop
  // draws 2 and 3, save and delete, and leaves out layout.
  for (int n = kButtonSave; n < kButtonSave + GetTitleButtonCount(); ++n) {
    RECT rect;
    GetTitleButtonRect(n, rect);
    const HICON icon = icons[n - kButtonSave];
    if (!icon) continue;
    ::DrawIconEx(dc, rect.left, rect.top, icon, rect.right - rect.left, rect.bottom - rect.top, 0,
                 (HBRUSH)m_bgBrush.m_hObject, DI_NORMAL);
  }
}

int CNoteWindow::TitleButtonAt(CPoint screenPoint) const {
  if (!HasTitleButtons()) return 0;
  CRect window;
  ::GetWindowRect(m_hWnd, &window);
  // From screen to window coordinates: in a window at (300, 200) the point (340, 210) becomes (40,
  // 10).
  const POINT inside = {screenPoint.x - window.left, screenPoint.y - window.top};
  for (int n = kButtonSave; n < kButtonSave + GetTitleButtonCount(); ++n) {
    RECT rect;
    GetTitleButtonRect(n, rect);
    if (::PtInRect(&rect, inside)) return n;
  }
  return 0;
}

void CNoteWindow::RunTitleButton(int button) {
  if (button == kButtonSave) OnSave();
  else if (button == kButtonDelete) OnDelete();
  else if (button == kButtonLayout) OnChangeLayout();
}

void CNoteWindow::ShowTitleHint(int button) {
  static const struct {
    const char* key;
    const char* text;
  } kHints[] = {{"Note_Save_note_button", "Save"},
                {"Note_Delete_note_button", "Delete"},
                {"Note_Change_layout_button", "Layout"}};
  // Hover codes differ from button numbers: save 2 stays 2, delete 3 gives 1, layout 4 gives 3,
  // and no button gives 0. The code is static, shared by all note windows, and an unchanged one
  // returns early so that mouse moves do not redraw the frame each time.
  const int hover = button == kButtonSave ? 2 : button == kButtonDelete ? 1 : button ? 3 : 0;
  if (hover == nTitleButtonHover) return;
  nTitleButtonHover = hover;
  if (button) {
    SetWindowText(TranslateText(kHints[button - kButtonSave].key, kHints[button - kButtonSave].text));
  } else {
    SetWindowText(m_caption);
  }
  ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT CNoteWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The layout manager sees messages first once it is attached; what it handles goes no further.
  if (m_layout.GetState() != 0 && m_layout.HandleMessage(message, wParam, lParam, &result))
    return result;
  // Posted rather than called, so this message is finished before OnSave ends the dialog. It
  // arrives in OnCommand like a click on Save.
  if (message == WM_ACTIVATEAPP && !wParam && objSettings.m_autoSaveNote)
    PostMessage(WM_COMMAND, IDC_NOTE_SAVE, 0);
  switch (message) {
    case WM_SHOWWINDOW:
      // A dialog shows once its queue is empty, after its initialisation:
      // the one-time hint of a full-window editor comes once it shows, in
      // front of it.
      if (wParam && m_mode == 2 && objSettings.m_warnFirstTiJE) PostMessage(kShowMenuHintMessage);
      break;
    case kShowMenuHintMessage:
      ShowMenuHint();
      return 0;
    case WM_NCHITTEST: {
      result = CDialog::WindowProc(message, wParam, lParam);
      return result == HTSYSMENU ? kTitleHitCode : result;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN: {
      // wParam is unsigned, so the cast is needed to get the negative code back.
      if ((int)wParam == kTitleHitCode) {
        ShowNoteMenu(1, 0, 0);
        return 0;
      }
      // Screen coordinates are negative on a monitor left of or above the primary one; the cast to
      // short keeps the sign, so 0xFFF6 is read as -10.
      const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
      // Only the left button presses a title button. A handled press does not reach the base
      // class, which would start dragging the window by its caption.
      const int button = message == WM_NCLBUTTONDOWN ? TitleButtonAt(point) : 0;
      if (button) {
        RunTitleButton(button);
        return 0;
      }
      break;
    }
    case WM_NCMOUSEMOVE:
      if (HasTitleButtons()) {
        ShowTitleHint(TitleButtonAt(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam))));
      }
      break;
    case WM_MOUSEMOVE:
      // Once the mouse is back over the client area no further caption moves arrive, so the hint
      // is taken down here.
      if (nTitleButtonHover) ShowTitleHint(0);
      break;
    case WM_NCPAINT:
    case WM_NCACTIVATE: {
      // The default frame is painted first; buttons drawn before it would be covered by the
      // caption.
      result = CDialog::WindowProc(message, wParam, lParam);
      if (HasTitleButtons()) {
        HDC dc = ::GetWindowDC(m_hWnd);
        DrawTitleButtons(dc);
        ::ReleaseDC(m_hWnd, dc);
      }
      return result;
    }
    case WM_PRINT:
      result = CDialog::WindowProc(message, wParam, lParam);
      // Here the caller supplies the DC, so it is not released.
      DrawTitleButtons((HDC)wParam);
      return result;
    default:
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CNoteWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only the control id in the low word counts; the notification code in the high word is ignored
  // for these controls.
  switch (LOWORD(wParam)) {
    case IDC_NOTE_DELETE: OnDelete(); return TRUE;
    case IDC_NOTE_SAVE: OnSave(); return TRUE;
    case IDC_NOTE_TEXT_COLOR: OnTextColor(); return TRUE;
    case IDC_NOTE_BG_COLOR: OnBackgroundColor(); return TRUE;
    case IDC_NOTE_LAYOUT: OnChangeLayout(); return TRUE;
    case IDC_NOTE_TYPE: OnTypeButton(); return TRUE;
    case IDC_NOTE_ICON: OnIconButton(); return TRUE;
    case IDC_NOTE_FONT: OnFontButton(); return TRUE;
    default: break;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Supplies the colors of the child controls. The returned brushes remain the window's; Windows
// only paints with them. The two color buttons show their own color, and everything else but the
// edits is transparent over the note's background brush.
HBRUSH CNoteWindow::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  const int id = wnd ? wnd->GetDlgCtrlID() : 0;
  dc->SetTextColor(m_textColor);
  // Edits, read-only ones (which ask as statics) included.
  if (ctlColor == CTLCOLOR_EDIT || id == IDC_NOTE_TITLE || id == IDC_NOTE_TEXT) {
    dc->SetBkColor(m_bgColor);
    dc->SetBkMode(OPAQUE);
    return (HBRUSH)m_bgColorBrush.m_hObject;
  }
  if (id == IDC_NOTE_TEXT_COLOR) return (HBRUSH)m_textColorBrush.m_hObject;
  if (id == IDC_NOTE_BG_COLOR) return (HBRUSH)m_bgColorBrush.m_hObject;
  dc->SetBkMode(TRANSPARENT);
  return (HBRUSH)m_bgBrush.m_hObject;
}

// Looks for the picture in steps: a number from 0 up means a cached skin icon, -1 the note's own
// picture file, and anything else or a failed lookup the "no icon" resource. Returns 0, with
// button and window icon unchanged, only when that resource is missing as well.
int CNoteWindow::ApplyIcon() {
  CImageCache& cache = GetImageCache();
  CBitmap* picture = NULL;
  if (m_iconNumber >= 0) {
    picture = cache.FindImage(MakeSkinImageId(objSettings.m_defNoteSkin, "ICO", (DWORD)m_iconNumber));
  } else if (m_iconNumber == -1 && !m_note->m_custIcon.IsEmpty()) {
    // The two sizes need separate cache names. Windows allows no asterisk in file names, so the
    // suffixed names cannot clash with a real path.
    picture = cache.GetFileImage(m_note->m_custIcon, m_note->m_custIcon + "*cIcon", 50, 50);
    cache.GetFileImage(m_note->m_custIcon, m_note->m_custIcon + "*cIconMini", 16, 16);
  }
  if (!picture) picture = cache.FindOrLoadResourceImage(IDB_NOTE_NO_ICON, 0, 0, NULL);
  if (!picture) return 0;
  m_iconButton.SetStyle(0x101);
  m_iconButton.SetBitmap((HBITMAP)*picture, 0, 100);
  SafeDestroyIcon(&m_windowIcon);
  // WM_SETICON does not take ownership, so the icon is kept in a member and destroyed on the next
  // change or in PostNcDestroy.
  m_windowIcon = BitmapToIcon(picture, NULL, 0);
  if (m_windowIcon) {
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_windowIcon);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_windowIcon);
  }
  ::RedrawWindow(m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  return 1;
}

void CNoteWindow::CycleSkinIcon(int direction) {
  CNoteSkin* skin = GetCurrentNoteSkin();
  if (!skin || skin->m_iconCount <= 0) return;
  const int old = m_iconNumber;
  m_iconNumber = CycleIconNumber(m_iconNumber, direction, skin->m_iconCount);
  // If no picture could be set, the old number returns, so that saving does not store an icon the
  // user never saw.
  if (!ApplyIcon()) m_iconNumber = old;
}

CString CNoteWindow::ReadTextEdit() const {
  CString text;
  const int length = ::GetWindowTextLengthA(m_textEdit);
  if (length > 0) {
    ::GetWindowTextA(m_textEdit, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
  }
  return text;
}

// Copies the edited state into the note. UpdateData comes first, since m_title otherwise still
// holds the title from before the edit.
void CNoteWindow::StoreToNote() {
  UpdateData(TRUE);
  m_note->m_title = m_title;
  CString text = ReadTextEdit();
  text.Replace("\r\n", "\n");
  m_note->m_text = text;
  m_note->m_icon = m_iconNumber;
  m_note->m_tileBg = (DWORD)m_tileBg;
  m_note->m_opacity = (DWORD)m_opacity;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  ::MapWindowPoints(m_hWnd, NULL, (POINT*)&client, 2);
  // The client area, not the whole window, is stored, so the note takes the place of the edited
  // surface without the frame; PlaceAtNoteRect adds the frame again.
  WallpaperToScreenRect(&client, 0);
  m_note->m_left = client.left;
  m_note->m_top = client.top;
  m_note->m_right = client.right;
  m_note->m_bottom = client.bottom;
  m_note->m_textColor = m_textColor;
  m_note->m_bgColor = m_bgColor;
}

void CNoteWindow::OnSave() {
  StoreToNote();
  EndDialog(kNoteResultSaved);
}

// Leaves the note untouched and only reports the result; removing it is up to whoever ran the
// dialog.
void CNoteWindow::OnDelete() { EndDialog(kNoteResultDelete); }

void CNoteWindow::OnClose() {
  // The text-only window saves when closed. In the other modes closing skips StoreToNote, and the
  // edited text is dropped.
  if (m_mode == 2) {
    OnSave();
    return;
  }
  EndDialog(kNoteResultCancelled);
}

// Handles a key pressed together with Ctrl, which the caller has checked. Returns 1 when the key
// is used up and 0 to let it reach the focused control.
int CNoteWindow::HandleKey(UINT key) {
  switch (key) {
    case VK_RETURN:
    case 'S': OnSave(); return 1;
    case 'A': ::SendMessageA(m_textEdit, EM_SETSEL, 0, -1); return 1;
    case 'F': ChooseNoteFont(-1); return 1;
    case 'G': ChooseBackground(-1); return 1;
    // Keys count from 1, types from 0: '3' - '1' gives type 2.
    case '1': case '2': case '3': case '4': SetNoteType((int)(key - '1')); return 1;
    case 'I': ShowNoteMenu(1, 0, IDC_NOTE_ICON); return 1;
    case 'P': PrintNote(); return 1;
    case 'R': SnapSize(); return 1;
    case 'D': OnDelete(); return 1;
    case 'B': OnBackgroundColor(); return 1;
    case 'T': OnTextColor(); return 1;
    case VK_SPACE: OnChangeLayout(); return 1;
    case VK_UP:
    case VK_DOWN:
      // With Shift held the arrows stay with the edit control for selecting text.
      if (::GetKeyState(VK_SHIFT) < 0) return 0;
      CycleSkinIcon(key == VK_UP ? 1 : -1);
      return 1;
    default: return 0;
  }
}

BOOL CNoteWindow::PreTranslateMessage(MSG* msg) {
  if (m_tooltips.m_hWnd) m_tooltips.RelayEvent(msg);
  // Messages for other windows can pass through here too; those are left to the base class.
  const bool ours = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
  if (ours && msg->message == WM_RBUTTONUP) {
    // Swallowing the button release keeps the edit control from opening its own context menu.
    ShowNoteMenu(1, 1, 0);
    return TRUE;
  }
  if (ours && msg->message == WM_MOUSEWHEEL) {
    // The delta is signed: a negative one, the wheel turned towards the user, scrolls the text one
    // line down, whatever its size.
    const short delta = (short)HIWORD(msg->wParam);
    ::SendMessageA(m_textEdit, EM_LINESCROLL, 0, delta < 0 ? 1 : -1);
  }
  if (ours && msg->message == WM_KEYDOWN) {
    const HWND title = ::GetDlgItem(m_hWnd, IDC_NOTE_TITLE);
    // Caught before the base class does its dialog navigation, so Tab goes back and forth between
    // title and text; from other controls it moves as usual.
    if (msg->wParam == VK_TAB && (msg->hwnd == title || msg->hwnd == m_textEdit)) {
      ::SetFocus(msg->hwnd == title ? m_textEdit : title);
      return TRUE;
    }
    if (::GetKeyState(VK_CONTROL) < 0 && HandleKey((UINT)msg->wParam)) return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

// The window's last call, so nothing draws with these handles any more. Clearing m_openCounted
// makes sure the note's count drops only once.
void CNoteWindow::PostNcDestroy() {
  SafeDeleteObject(&m_textBgPicture);
  SafeDestroyIcon(&m_deleteIcon);
  SafeDestroyIcon(&m_saveIcon);
  SafeDestroyIcon(&m_layoutIcon);
  SafeDestroyIcon(&m_windowIcon);
  SafeDeleteObject(&m_textFont);
  if (m_openCounted && m_note) --m_note->m_openWindows;
  m_openCounted = 0;
  CDialog::PostNcDestroy();
}
