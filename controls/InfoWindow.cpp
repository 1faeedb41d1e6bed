/*
 * Shows a message window with up to two buttons, an optional check box, a tray icon and an
 * optional countdown. The window owns its CInfoWindowParams and reads it until the destructor
 * frees it. OnInitDialog settles frame, layout rules, icons, texts and size in that order, since
 * later steps measure what earlier ones placed. A button press goes through Answer, where the
 * callback may refuse the close; timer, close box and tray menu go straight to CloseWith, which
 * stores the remembered answer, removes the tray icon and ends or destroys the window.
 * PostNcDestroy then deletes a modeless object, so code that has called CloseWith must not touch
 * members afterwards.
 */
#include "controls/InfoWindow.h"

#include "resources/controls/InfoWindowIds.h"
#include "support/DesktopInfo.h"
#include "support/ImageCache.h"
#include "support/ImageListName.h"
#include "support/LayeredWindow.h"
#include "support/Menus.h"
#include "support/SystemInfo.h"
#include "support/TextBox.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

IMPLEMENT_DYNAMIC(CInfoDsc, CButton)
IMPLEMENT_DYNAMIC(CInfoWindow, CDialog)

namespace {

// Where a window that is not opened at the mouse pointer keeps its place.
const char kPlacementPath[] = "SOFTWARE\\Quillbeam\\Dekorama\\Wnd_Info";

const int kDefaultSnapDistance = 10;
const UINT kTimerId = 1;
const UINT kTimerPeriodMs = 1000;
const UINT kTrayCallbackMessage = WM_USER;
const UINT kTrayIconId = 192;
const UINT kCommandOpen = 32823;   // tray menu "Open"
const UINT kCommandClose = 32824;  // tray menu "Close"
const int kRowHeight = 20;         // buttons, check box, icon and hide button
const int kSecondButtonWidth = 60;
const int kLargeWidth = 600;       // a placed frame bigger than this is see-through
const int kLargeHeight = 400;
const COLORREF kSeeThroughFrame = 0xF00000;
const COLORREF kTextFrame = 0x646464;

// Text effects of a see-through window: the text outlined twice in the
// colour a third of the way from the background to the text.
const int kSeeThroughEffects = kTextBoxOutline | kTextBoxThirdShadow | kTextBoxDouble;

// Layout labels of the first button's row: shown, or pushed below.
const int kLabelOkRow = 0;
const int kLabelOkRowHidden = 1;
const int kLabelOkRowEnd = 100;

// Loaded without LR_SHARED, so each call makes a new icon that the caller has to destroy.
HICON LoadIconResource(int id) {
  return (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0,
                             LR_DEFAULTSIZE);
}

}  // namespace

// One set of options for the process, made on first use. Each pointer may stay NULL: no taskbar
// button is then asked for, the snap distance is kDefaultSnapDistance, and a picture icon has no
// list to come from.
CInfoWindowOptions& GetInfoWindowOptions() {
  static CInfoWindowOptions options = {NULL, NULL, NULL};
  return options;
}

// The defaults give a one-button warning at the mouse pointer that wraps its text and stays until
// closed. The captions are translated here, at construction, so a request built before a language
// change keeps the old words.
CInfoWindowParams::CInfoWindowParams()
    : owner(NULL),
      modal(0),
      atCursor(1),
      appWindow(0),
      title(TranslateText("Dekorama: Warning") + "!"),
      okCaption(TranslateText("OK")),
      checkCaption(TranslateText("Don`t show again")),
      rememberAnswer(NULL),
      icon(IDI_INFO_WARNING),
      timeoutMs(0),
      startHidden(0),
      textFormat(DT_WORDBREAK),
      buttonCallback(NULL),
      buttonParameter(NULL) {}

CInfoWindowParams::~CInfoWindowParams() {}

CInfoDsc::CInfoDsc() : m_pInfoWindow(NULL), m_firstPaint(1) {}

CInfoDsc::~CInfoDsc() {}

// Fills the whole control, then draws the text 8 pixels inside it and a border 4 pixels inside. In
// a control of 200 by 60 the border runs from 4,4 to 196,56 and the text box from 8,8 to 192,52.
// ComputeSize allows for these margins, so change both together.
void CInfoDsc::DrawItem(LPDRAWITEMSTRUCT item) {
  if (m_pInfoWindow == NULL) return;
  if (m_firstPaint) {
    // Cleared before the redraw, because RDW_UPDATENOW paints at once and may come back into
    // DrawItem; a nested call must not start another redraw.
    m_firstPaint = 0;
    m_pInfoWindow->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  HDC dc = item->hDC;
  CRect whole = item->rcItem;
  CRect frame = whole;
  frame.DeflateRect(4, 4);
  CRect text = frame;
  text.DeflateRect(4, 4);
  HBRUSH fill = ::CreateSolidBrush(m_pInfoWindow->IsSeeThrough() ? kSeeThroughFrame
                                                                 : m_pInfoWindow->m_backColour);
  ::FillRect(dc, &whole, fill);
  ::DeleteObject(fill);
  const CInfoWindowParams& params = m_pInfoWindow->Params();
  // Drawn in the font the window measured it with.
  HGDIOBJ oldFont = ::SelectObject(dc, m_pInfoWindow->TextFont());
  DrawTextBox(dc, (const char*)params.text, &text, NULL, m_pInfoWindow->m_textColour,
              m_pInfoWindow->m_backColour,
              m_pInfoWindow->m_textEffects | kTextBoxFill | kTextBoxVCentre, params.textFormat, 0);
  ::SelectObject(dc, oldFont);
  CDC::FromHandle(dc)->Draw3dRect(&frame, kTextFrame, kTextFrame);
}

// Takes ownership of params; NULL gives a default request. The members initialise in declaration
// order, so m_params has to be declared before m_countdownMs, which reads it. The countdown starts
// here and not when the window appears, and a negative timeout counts as none.
CInfoWindow::CInfoWindow(CInfoWindowParams* params, CWnd* parent)
    : CDialog(IDD_INFO_WINDOW, parent),
      m_textEffects(0),
      m_backColour(::GetSysColor(COLOR_INFOBK)),
      m_textColour(::GetSysColor(COLOR_WINDOWTEXT)),
      m_okRowRule(-1),
      m_params(params != NULL ? params : new CInfoWindowParams),
      m_timerId(0),
      m_countdownMs(m_params->timeoutMs > 0 ? m_params->timeoutMs : 0),
      m_countdownStart(::GetTickCount()),
      m_callbackParam(NULL),
      m_callback(NULL),
      m_dragging(0),
      m_icon(NULL),
      m_brush(NULL),
      m_closing(0) {
  m_params->modal = 1;
  m_text.m_pInfoWindow = this;
}

// The modeless form. The constructor it delegates to marks the request modal, so the flag is reset
// afterwards; whatever the caller put in modal is overwritten either way. The object must come
// from new, because PostNcDestroy deletes it.
CInfoWindow::CInfoWindow(CInfoWindowParams* params) : CInfoWindow(params, NULL) {
  m_params->modal = 0;
}

CInfoWindow::~CInfoWindow() {
  delete m_params;
  if (m_brush != NULL) ::DeleteObject(m_brush);
  if (m_icon != NULL) ::DestroyIcon(m_icon);
}

// Before the window exists this just stores the callback. Afterwards it also moves the dialog
// default from IDOK to the message control, an id for which OnCommand has no answer. OnInitDialog
// therefore calls it after its own SetDefID(IDOK), which would undo the move.
void CInfoWindow::SetButtonCallback(ButtonCallback callback, void* parameter) {
  m_callback = callback;
  m_callbackParam = parameter;
  if (callback == NULL || !IsWindow()) return;
  SetDefID(IDC_INFO_TEXT);
  m_text.SetFocus();
}

// True when either the request or the application-wide option asks for a normal application
// window. The option is read through its pointer on every call.
int CInfoWindow::AppMode() const {
  const DWORD* taskbar = GetInfoWindowOptions().showOnTaskbar;
  return m_params->appWindow || (taskbar != NULL && *taskbar != 0);
}

// Called from CDialog::OnInitDialog. Until then the control members have no window, so nothing may
// measure or fill them earlier.
void CInfoWindow::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_INFO_CHECK, m_check);
  DDX_Control(dx, IDC_INFO_TITLE, m_title);
  DDX_Control(dx, IDCANCEL, m_cancel);
  DDX_Control(dx, IDC_INFO_ICON, m_iconControl);
  DDX_Control(dx, IDC_INFO_TEXT, m_text);
  DDX_Control(dx, IDOK, m_ok);
  DDX_Control(dx, IDC_INFO_HIDE, m_hide);
}

// The order matters: the icon is loaded before the tray and title bar use it, and texts are set
// before the size is computed. The drop shadow set here belongs to the window class, not to this
// one window.
BOOL CInfoWindow::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetClassLongPtrA(m_hWnd, GCL_STYLE, ::GetClassLongPtrA(m_hWnd, GCL_STYLE) | CS_DROPSHADOW);
  const int appMode = AppMode();
  // The frame is settled before the layout manager takes the window, so
  // that its first show already sees the final frame and size.
  if (appMode) {
    ModifyStyleEx(0, WS_EX_APPWINDOW);
  } else {
    // SWP_FRAMECHANGED makes Windows work out the client area again; without it the window would
    // keep the old frame after losing its caption.
    ModifyStyle(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, SWP_FRAMECHANGED);
  }

  const DWORD* snap = GetInfoWindowOptions().snapDistance;
  // A place is remembered just for a window that opens neither at the pointer nor in a given
  // rectangle; the others attach with an empty path.
  const BOOL remembered = !m_params->atCursor && m_params->rect.IsRectEmpty();
  m_layout.Attach(this, snap != NULL ? (int)*snap : kDefaultSnapDistance, HKEY_CURRENT_USER,
                  remembered ? kPlacementPath : "");
  // A box opens whole on the screen and stays so as it grows; a frame
  // given its rectangle is placed exactly there.
  int flags = kLayoutSizeChecks | kLayoutRules | kLayoutClipChildren;
  if (m_params->atCursor) flags |= kLayoutAtCursor;
  if (m_params->rect.IsRectEmpty()) flags |= kLayoutKeepOnScreen;
  m_layout.SetFlags(flags);
  // Sized before BuildRules registers this button as keeping its width and height.
  SetWindowSize(m_hWnd, IDCANCEL, kSecondButtonWidth, kRowHeight);
  BuildRules(appMode);

  SetUpIcon();
  SetUpTrayIcon(appMode);
  if (appMode) {
    SetIcon(m_icon, TRUE);
    SetIcon(m_icon, FALSE);
  }
  // The timer runs even without a timeout; OnTimer then returns at once.
  m_timerId = SetTimer(kTimerId, kTimerPeriodMs);

  m_title.SetWindowText(m_params->title);
  SetWindowText(m_params->title);
  m_text.SetWindowText(m_params->text);
  ApplySize();
  if (!m_params->rect.IsRectEmpty()) {
    // ApplySize leaves a window with a given rectangle unsized, so it is placed here. The layout
    // manager's copy is set too, because the see-through test further down reads it.
    m_layout.m_windowRect = m_params->rect;
    MoveWindow(&m_params->rect, TRUE);
  }

  m_brush = ::CreateSolidBrush(m_backColour);
  m_iconControl.SetBackgroundColor(m_backColour);
  m_hide.SetBackgroundColor(m_backColour);
  HICON hide = LoadIconResource(IDI_INFO_HIDE);
  m_hide.SetStyle(8);
  m_hide.SetIcon(hide, 0);
  if (hide != NULL) ::DestroyIcon(hide);
  // Windows passes mouse input over a disabled child to its parent, so a press on the picture or
  // the message reaches OnLButtonDown and can drag the window.
  m_iconControl.EnableWindow(FALSE);
  m_text.EnableWindow(FALSE);

  m_ok.SetWindowText(m_params->okCaption);
  m_ok.ShowWindow(SW_SHOW);
  m_layout.SetJumpRule(m_okRowRule, m_params->okCaption.IsEmpty() ? kLabelOkRowHidden : kLabelOkRow);
  // Measured a second time because the row rule is now set, and ComputeSize reads the live
  // rectangles of the button, icon and title controls.
  ApplySize();
  m_cancel.SetWindowText(m_params->cancelCaption);
  m_check.SetWindowText(m_params->checkCaption);
  if (m_params->rememberAnswer == NULL) {
    m_check.ShowWindow(SW_HIDE);
  } else {
    m_check.SetCheck(*m_params->rememberAnswer > 0 ? BST_CHECKED : BST_UNCHECKED);
  }

  // Its button row may have made it grow where it was placed.
  CRect grown;
  GetWindowRect(&grown);
  if ((flags & kLayoutKeepOnScreen) && KeepRectInWorkArea(grown, 0)) MoveWindow(&grown, FALSE);

  if (m_params->startHidden) {
    // With a taskbar button the window starts minimised; otherwise it is hidden and the tray icon
    // is the way back. The Open command in OnCommand handles both states.
    ShowWindow(appMode ? SW_MINIMIZE : SW_HIDE);
  } else {
    ShowWindow(SW_SHOWNORMAL);
  }
  SetDefID(IDOK);

  const CRect& placed = m_layout.m_windowRect;
  // One side over the limit is enough: 640 by 300 qualifies, 600 by 400 does not. SetLayeredStyle
  // stands last so that the style is changed only when the other conditions hold, and the effects
  // are set only if it succeeds.
  if (!m_params->rect.IsRectEmpty() &&
      (placed.Width() > kLargeWidth || placed.Height() > kLargeHeight) && !IsWindows9x() &&
      SetLayeredStyle(m_hWnd, 1)) {
    m_textEffects = kSeeThroughEffects;
    SetLayeredAttributes(m_hWnd, m_backColour, 0);
    Invalidate();
  }
  if (m_params->buttonCallback != NULL) {
    SetButtonCallback(m_params->buttonCallback, m_params->buttonParameter);
  }
  return TRUE;
}

// Registers the controls and then the rules that place them against the client area (id 0) or each
// other. Needs the layout manager attached, and sets m_okRowRule, which OnInitDialog switches
// afterwards.
void CInfoWindow::BuildRules(int appMode) {
  CLayoutManager& l = m_layout;
  l.AddControl(IDCANCEL, kLayoutKeepWidth | kLayoutKeepHeight, 0);
  l.AddControl(IDOK, kLayoutKeepHeight, IDCANCEL);
  l.AddControl(IDC_INFO_CHECK, kLayoutKeepHeight, IDCANCEL);
  l.AddControl(IDC_INFO_TITLE, kLayoutKeepHeight, 0);
  l.AddControl(IDC_INFO_TEXT, 0, 0);
  l.AddControl(IDC_INFO_ICON, kLayoutSquare | kLayoutKeepWidth | kLayoutKeepHeight, kRowHeight);
  l.AddControl(IDC_INFO_HIDE, kLayoutSquare | kLayoutKeepWidth | kLayoutKeepHeight, kRowHeight);

  // The title row: icon, title and hide button; above the client area and
  // hidden when the window has a caption of its own.
  l.AlignLeft(IDC_INFO_ICON, 0, 0);
  l.AlignRight(IDC_INFO_HIDE, 0, 0);
  const int titleRow[] = {IDC_INFO_TITLE, IDC_INFO_ICON, IDC_INFO_HIDE};
  for (int id : titleRow) {
    if (appMode) {
      // With a caption the row ends at the client area's top edge, so the message, attached 2
      // pixels below the icon, starts at 2 instead of 22.
      l.AttachBottom(id, 0, kEdgeTop, 0);
      l.AddHideRule(id);
    } else {
      l.AlignTop(id, 0, 0);
    }
  }
  l.AttachRight(IDC_INFO_TITLE, IDC_INFO_HIDE, kEdgeLeft, -4);
  l.AttachLeft(IDC_INFO_TITLE, IDC_INFO_ICON, kEdgeRight, 4);

  // The message fills what the rows leave.
  l.AttachTop(IDC_INFO_TEXT, IDC_INFO_ICON, kEdgeBottom, 2);
  l.AlignLeft(IDC_INFO_TEXT, 0, 2);
  l.AlignRight(IDC_INFO_TEXT, 0, -2);

  // The first button's row, switched by the rule at m_okRowRule: at the
  // bottom, or pushed below the client area when it has no caption.
  m_okRowRule = l.AddJumpRule(kLabelOkRow);
  l.SetJumpTarget(kLabelOkRow);
  l.AlignBottom(IDOK, 0, -4);
  l.AddJumpRule(kLabelOkRowEnd);
  l.SetJumpTarget(kLabelOkRowHidden);
  l.AttachTop(IDOK, 0, kEdgeBottom, 0);
  l.SetJumpTarget(kLabelOkRowEnd);
  l.AttachBottom(IDC_INFO_TEXT, IDOK, kEdgeTop, -2);

  // Check box on the left, buttons on the right.
  l.AlignLeft(IDC_INFO_CHECK, 0, 4);
  l.AlignBottom(IDC_INFO_CHECK, 0, -4);
  l.AlignBottom(IDCANCEL, 0, -4);
  // IDOK hangs on the left edge of IDCANCEL, so an unused second button is parked just outside the
  // right edge rather than left out. In a client area 200 wide IDOK then ends at 196; with a
  // second button at 136 to 196 it ends at 132.
  if (!m_params->cancelCaption.IsEmpty()) {
    l.AlignRight(IDCANCEL, 0, -4);
  } else {
    l.AttachLeft(IDCANCEL, 0, kEdgeRight, 0);
    l.AddHideRule(IDCANCEL);
  }
  l.AttachRight(IDOK, IDCANCEL, kEdgeLeft, -4);
  // Without a check box the first button stretches to the left margin. With one, its left edge
  // lies 60 pixels before IDCANCEL: with IDCANCEL at 136 the button spans 76 to 132 and the check
  // box ends at 72.
  if (m_params->rememberAnswer == NULL) {
    l.AlignLeft(IDOK, 0, 4);
    l.AddHideRule(IDC_INFO_CHECK);
  } else {
    l.AttachLeft(IDOK, IDCANCEL, kEdgeLeft, -kSecondButtonWidth);
  }
  l.AttachRight(IDC_INFO_CHECK, IDOK, kEdgeLeft, -4);
  l.AlignLeft(IDC_INFO_CHECK, 0, 4);
}

// A positive icon is a resource id; zero or less is a picture index with its sign turned, so -5
// means picture 5 and 0 picture 0. Either way m_icon belongs to the window and is destroyed in the
// destructor. It stays NULL when there is no image list.
void CInfoWindow::SetUpIcon() {
  const CInfoWindowOptions& options = GetInfoWindowOptions();
  if (m_params->icon > 0) {
    m_icon = LoadIconResource(m_params->icon);
    m_iconControl.SetStyle(8);
    m_iconControl.SetIcon(m_icon, 0);
    return;
  }
  // A picture of the application image list, on its frame.
  const int picture = -m_params->icon;
  if (options.imageList != NULL) m_icon = ImageList_GetIcon(options.imageList, picture, ILD_NORMAL);
  HICON frame = LoadIconResource(IDI_INFO_PICTURE_FRAME);
  m_iconControl.SetIcon(frame, 2);
  if (frame != NULL) ::DestroyIcon(frame);
  m_iconControl.SetStyle(kBitmapBackground | 8);
  CBitmap* bitmap = GetImageCache().FindImage(GetImageListBitmapName(picture));
  if (bitmap != NULL) m_iconControl.SetBitmap((HBITMAP)bitmap->m_hObject, 0, 50, 0, -10);
}

// Returns a new menu, or NULL when Windows cannot create one. Open is appended first because
// SetUpTrayIcon names item 0 as the default; OnCommand carries out both commands.
CMenu* CInfoWindow::BuildTrayMenu(void* user) {
  (void)user;
  CMenu* menu = new CMenu;
  if (!menu->CreatePopupMenu()) {
    delete menu;
    return NULL;
  }
  menu->AppendMenu(MF_STRING, kCommandOpen, TranslateText("Open"));
  menu->AppendMenu(MF_STRING, kCommandClose, TranslateText("Close"));
  return menu;
}

// Runs after SetUpIcon, whose m_icon it passes on.
void CInfoWindow::SetUpTrayIcon(int appMode) {
  m_tray.Create(NULL, kTrayCallbackMessage, "", m_icon, kTrayIconId, this, appMode);
  m_tray.SetMenuDefaultItem(0, TRUE);
  m_tray.SetCallbacks(BuildTrayMenu, NULL, this);
}

// Tries the message control, then the dialog, then the stock GUI font, since WM_GETFONT gives NULL
// for a window using the system font. The result is not the caller's to delete.
HFONT CInfoWindow::TextFont() {
  HFONT font = m_text.m_hWnd != NULL ? (HFONT)m_text.SendMessage(WM_GETFONT) : NULL;
  if (font == NULL && m_hWnd != NULL) font = (HFONT)SendMessage(WM_GETFONT);
  return font != NULL ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

// The window width needed to show the title uncut, or 0, which leaves ComputeSize's width alone,
// for an empty title or when the caption metrics cannot be read.
int CInfoWindow::TitleWidth() {
  if (m_params->title.IsEmpty()) return 0;
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  const int frame = window.Width() - client.Width();
  if (AppMode()) {
    // The caption: the small icon, the title in the caption font and the
    // minimise, maximise and close boxes.
    NONCLIENTMETRICSA metrics;
    ZeroMemory(&metrics, sizeof(metrics));
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return 0;
    HFONT font = ::CreateFontIndirectA(&metrics.lfCaptionFont);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, font != NULL ? font : TextFont());
    SIZE title = {0, 0};
    ::GetTextExtentPoint32A(dc, m_params->title, m_params->title.GetLength(), &title);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    if (font != NULL) ::DeleteObject(font);
    return frame + ::GetSystemMetrics(SM_CXSMICON) + 3 * ::GetSystemMetrics(SM_CXSIZE) + title.cx +
           12;
  }
  // The title control, between the icon and the hide button.
  HDC dc = ::GetDC(m_title.m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, (HFONT)m_title.SendMessage(WM_GETFONT));
  SIZE title = {0, 0};
  ::GetTextExtentPoint32A(dc, m_params->title, m_params->title.GetLength(), &title);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_title.m_hWnd, dc);
  CRect icon, hide;
  m_iconControl.GetWindowRect(&icon);
  m_hide.GetWindowRect(&hide);
  // The 8 is the two gaps of 4 that BuildRules leaves beside the title. With a frame of 2, icon
  // and hide button of 20 each and a title of 100 this gives 2 + 20 + 20 + 8 + 100 + 4 = 154.
  return frame + icon.Width() + hide.Width() + 8 + title.cx + 4;
}

// Returns TRUE with the size that fits the text, or FALSE for a window given its rectangle, where
// size is just the smallest size allowed.
BOOL CInfoWindow::ComputeSize(CSize& size) {
  if (!m_params->rect.IsRectEmpty()) {
    size = CSize(80, 60);
    return FALSE;
  }
  HDC dc = ::GetDC(m_text.m_hWnd);
  HGDIOBJ oldFont = ::SelectObject(dc, TextFont());
  int lines = 0;
  SIZE line = MeasureMultilineText(dc, m_params->text, lines);
  // The lines as the message control draws them (its format, without the
  // word breaks that would wrap them in a box of no width).
  const UINT format = m_params->textFormat & ~(DT_WORDBREAK | DT_VCENTER | DT_SINGLELINE);
  RECT drawn = {0, 0, 0, 0};
  ::DrawTextA(dc, m_params->text, -1, &drawn, format | DT_CALCRECT);
  // The widest of three measurements wins, because a text can draw wider than the sum of its
  // characters suggests, and a box too narrow would wrap or cut it.
  if (drawn.right - drawn.left > line.cx) line.cx = drawn.right - drawn.left;
  const int ink = MeasureDrawnTextWidth(dc, m_params->text, format, 0);
  if (ink > line.cx) line.cx = ink;
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_text.m_hWnd, dc);
  // Room for every line: the text box is drawn 8 pixels inside the
  // message control on each side.
  size.cx = line.cx + 15;
  size.cy = lines * line.cy + 5;
  CRect window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  CRect ok, icon;
  m_ok.GetWindowRect(&ok);
  m_iconControl.GetWindowRect(&icon);
  size.cx += window.Width() - client.Width() + 10;
  size.cy += window.Height() - client.Height() + (m_params->okCaption.IsEmpty() ? 0 : ok.Height()) +
             icon.Height() + 20;
  const int minWidth = m_params->rememberAnswer != NULL ? 300 : 150;
  if (size.cx < minWidth) size.cx = minWidth;
  const int titled = TitleWidth();
  if (size.cx < titled) size.cx = titled;
  if (size.cy < 70) size.cy = 70;
  // Comes after the minimum sizes, so that the screen limit has the last word over them.
  LimitToWorkArea(size);
  return TRUE;
}

// The minimum size is set in both cases, but the window is resized only when ComputeSize measured
// it; a given rectangle stays as it is.
void CInfoWindow::ApplySize() {
  CSize size;
  const BOOL computed = ComputeSize(size);
  m_layout.SetMinSize(CRect(0, 0, size.cx, size.cy));
  if (computed) {
    SetWindowPos(&wndTop, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOACTIVATE);
  }
}

// Returns whether the window may close: TRUE without a callback, otherwise what the callback says.
// The callback is cleared before it runs, so it is called once; after a refusal the next press
// closes the window unless a new callback has been set. The window is disabled meanwhile so that
// no second click gets in.
BOOL CInfoWindow::RunCallback(int code) {
  if (m_callback == NULL) return TRUE;
  ButtonCallback callback = m_callback;
  m_callback = NULL;
  EnableWindow(FALSE);
  const int result = callback(m_callbackParam, code, m_hWnd);
  if (IsWindow()) EnableWindow(TRUE);
  return result != 0;
}

void CInfoWindow::Answer(int code) {
  if (!RunCallback(code)) return;
  CloseWith(code);
}

void CInfoWindow::CloseWith(int answer) {
  // The callback and the destruction below can send further messages to this window; the flag
  // keeps a second close from running.
  if (m_closing) return;
  m_closing = 1;
  // Still set only when no button got here through RunCallback. Any answer but 1 is reported as 2,
  // so a timeout or the close box (0) arrives as 2, and the callback's result cannot stop the
  // close.
  if (m_callback != NULL) {
    ButtonCallback callback = m_callback;
    m_callback = NULL;
    callback(m_callbackParam, answer == 1 ? 1 : 2, m_hWnd);
  }
  if (m_params->rememberAnswer != NULL) {
    // Read while the check box still exists. Ticked, the first button stores 1, the second 2 and a
    // timeout 0; unticked, 0 is stored whatever the answer.
    const int ticked = m_check.GetCheck() == BST_CHECKED ? 1 : 0;
    *m_params->rememberAnswer = ticked ? answer : 0;
  }
  m_tray.RemoveIcon();
  if (m_timerId != 0) KillTimer(m_timerId);
  m_timerId = 0;
  if (m_params->modal) {
    EndDialog(answer);
  } else {
    // For a modeless window this ends in PostNcDestroy, which deletes the object, so it has to
    // remain the last statement.
    DestroyWindow();
  }
}

BOOL CInfoWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDOK:
      Answer(1);
      return TRUE;
    case IDCANCEL:
      // A button's own message carries its handle in lParam; a generated one carries 0.
      if (lParam != 0) {
        Answer(2);
        return TRUE;
      }
      // Not from the button (a posted or generated cancel): a cancel
      // answer where there is a second button, else a plain close.
      if (!m_params->okCaption.IsEmpty()) CloseWith(m_params->cancelCaption.IsEmpty() ? 0 : 2);
      return TRUE;
    case kCommandClose:
      // A window without a first button ignores the tray menu's Close, as it ignores a generated
      // cancel.
      if (!m_params->okCaption.IsEmpty()) CloseWith(0);
      return TRUE;
    case kCommandOpen:
      ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOW);
      SetForegroundWindow();
      return TRUE;
    case IDC_INFO_CHECK:
      // An interim value that shows the tick at once; CloseWith replaces it with the final answer.
      if (m_params->rememberAnswer != NULL) {
        *m_params->rememberAnswer = m_check.GetCheck() == BST_CHECKED ? 1 : 0;
      }
      return TRUE;
    case IDC_INFO_HIDE:
      // Hiding does not answer: the tray icon stays and the countdown goes on.
      ShowWindow(SW_HIDE);
      return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// CDialog::OnOK would call EndDialog, which merely hides a modeless window instead of destroying
// it.
void CInfoWindow::OnOK() { Answer(1); }

void CInfoWindow::OnCancel() { Answer(2); }

BOOL CInfoWindow::PreTranslateMessage(MSG* msg) {
  // Escape neither cancels nor closes, except a window that waits for its
  // close (a button callback is installed): there it closes as the close
  // box does, and the callback runs.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE &&
      (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    if (m_callback != NULL) CloseWith(0);
    // Swallowed here because the base class would hand Escape to the dialog keyboard handling,
    // which turns it into IDCANCEL.
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CInfoWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The layout manager sees every message first; one it reports as handled does not reach the
  // message map.
  if (m_layout.HandleMessage(message, wParam, lParam, &result)) return result;
  return CDialog::WindowProc(message, wParam, lParam);
}

void CInfoWindow::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // Destroyed without a button's answer: the callback hears of it, with
  // code 0 and no window, so that a requester waiting for it goes on.
  if (m_callback != NULL) {
    ButtonCallback callback = m_callback;
    m_callback = NULL;
    callback(m_callbackParam, 0, NULL);
  }
  // A modal object belongs to its caller. CloseWith has already cleared its callback by now, so
  // the callback is not called twice.
  if (!m_params->modal) delete this;
}

void CInfoWindow::OnTimer(UINT_PTR id) {
  if (id != kTimerId) {
    CDialog::OnTimer(id);
    return;
  }
  if (m_countdownMs == 0 || m_closing) return;
  const DWORD now = ::GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100 it
  // gives 512 ms.
  if (now - m_countdownStart > (DWORD)m_countdownMs) {
    CloseWith(0);
    return;
  }
  // Not negative, as the test above has returned by then. With 3000 ms set and 1000 gone it shows
  // 2; at exactly 3000 it shows 0 and the next tick closes.
  const int seconds = (int)((m_countdownStart + (DWORD)m_countdownMs - now) / 1000);
  if (m_params->okCaption.IsEmpty()) {
    const CString caption =
        FormatString("%s - %i ", (const char*)m_params->title, seconds) + TranslateText("sec to be closed");
    m_title.SetWindowText(caption);
    SetWindowText(caption);
  } else {
    // Built from the stored caption each time, so the numbers do not pile up.
    m_ok.SetWindowText(FormatString("%s (%i)", (const char*)m_params->okCaption, seconds));
  }
}

void CInfoWindow::OnClose() { CloseWith(0); }

void CInfoWindow::OnSysCommand(UINT id, LPARAM lParam) {
  // The low four bits of a system command are used by Windows and must be masked off. Without a
  // taskbar button, minimising becomes hiding, with the tray icon as the way back.
  if ((id & 0xFFF0) == SC_MINIMIZE && !AppMode()) {
    ShowWindow(SW_HIDE);
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

HBRUSH CInfoWindow::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  // Messages arriving before OnInitDialog creates the brush get the default colours. The brush
  // stays the window's own and is deleted in the destructor.
  if (m_brush == NULL) return CDialog::OnCtlColor(dc, wnd, ctlColor);
  dc->SetTextColor(m_textColour);
  dc->SetBkColor(m_backColour);
  return m_brush;
}

// Lets the user drag a window that has no caption. The capture keeps the mouse messages coming
// when the pointer leaves the window.
void CInfoWindow::OnLButtonDown(UINT flags, CPoint point) {
  (void)flags;
  m_dragStart = point;
  m_dragging = 1;
  SetCapture();
}

void CInfoWindow::OnLButtonUp(UINT flags, CPoint point) {
  (void)flags;
  (void)point;
  // Without a drag of its own the window must not release a capture that something else holds.
  if (!m_dragging) return;
  m_dragging = 0;
  ::ReleaseCapture();
}

void CInfoWindow::OnMouseMove(UINT flags, CPoint point) {
  (void)flags;
  if (!m_dragging || ::GetCapture() != m_hWnd) return;
  CRect rect;
  GetWindowRect(&rect);
  // Both points are in client coordinates, which move with the window, so m_dragStart needs no
  // update: pressed at 10,10 and moved to 15,10, the window shifts by 5 and the pointer is at
  // 10,10 again.
  rect.OffsetRect(point.x - m_dragStart.x, point.y - m_dragStart.y);
  MoveWindow(&rect, TRUE);
}
