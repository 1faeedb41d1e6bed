/*
 * Runs the tray program's permanent window from start-up to shutdown and routes what reaches it.
 * The functions ending in OfLinked are the engine's and the theme store's way in: InstallLinks
 * puts them into handler tables and points g_linked at the window, and RemoveLinks takes both
 * back, after which they find null and do nothing. Commands arrive through OnCommand, other
 * messages through PreTranslateMessage and WindowProc. An exit command asks first and then enters
 * ShutdownTray, which the end of a session enters directly; destroying the window leads through
 * OnDestroy to PostNcDestroy, which deletes the object.
 */
#include "shell/TrayWindow.h"

#include <stdlib.h>
#include <time.h>

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ApplyWallpaper.h"
#include "engine/ConfigKeys.h"
#include "engine/DesktopWindows.h"
#include "engine/QuitQuestion.h"
#include "engine/ZoneActions.h"
#include "engine/ThemeList.h"
#include "engine/ThemeShellHooks.h"
#include "engine/TrayWindowLink.h"
#include "engine/ZoneTables.h"
#include "notes/NoteCommands.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/ActionHotkeys.h"
#include "shell/BackupList.h"
#include "shell/TrayCommands.h"
#include "shell/TrayMenu.h"
#include "shell/ChangeJob.h"
#include "shell/ScreensaverBridge.h"
#include "shell/DesktopClick.h"
#include "shell/DesktopHint.h"
#include "shell/DesktopIcons.h"
#include "shell/MakerPages.h"
#include "shell/ShellMessages.h"
#include "shell/ThemesWindow.h"
#include "shell/ThemesWindowLinks.h"
#include "shell/TrayIconRule.h"
#include "shell/UpdateChecker.h"
#include "shell/WallpaperAdoption.h"
#include "shell/WallpaperWatch.h"
#include "support/DesktopInfo.h"
#include "support/HelpTopic.h"
#include "support/ImageCache.h"
#include "support/MailPrint.h"
#include "support/Paths.h"
#include "support/UserData.h"
#include "support/ReentryGuard.h"
#include "support/Shutdown.h"
#include "support/Translation.h"

// Cleared in ShutdownTray, PostNcDestroy and the destructor. The last two compare it with this
// first, so that they leave a pointer to another window alone.
CTrayWindow* volatile pMainDialogWindow = NULL;

namespace {

// Window property on the desktop's Progman window that carries this window's handle, readable from
// other processes; ShutdownTray sets it to NULL.
const char kMainWindowProperty[] = "DK_MAIN";
const char kBuildDate[] = "Mar 18 2005";
const char kHomePage[] = "index.shtml?who=dekorama";
const char kForumPage[] = "forum/board.php?cat=2&fid=2&s=s";
const UINT kLogoStyle = 0x808;
const int kMinWidth = 300;
const int kMinHeight = 200;
// "Backup list" and "Restore list", also forwarded by the themes window.
const UINT kBackupListCommand = 32959;
const UINT kRestoreListCommand = 32960;

// The tray window the engine's handlers and hooks reach; set while they
// are installed.
CTrayWindow* volatile g_linked = NULL;

// Copies the volatile pointer once, so that the null test and the use see the same value even when
// RemoveLinks clears it in between. The functions below that dereference it do the same. Without a
// window the result is FALSE.
BOOL PostToLinked(UINT message, WPARAM wParam, LPARAM lParam) {
  CTrayWindow* tray = g_linked;
  return tray != NULL && ::PostMessageA(tray->m_hWnd, message, wParam, lParam);
}
void BusyIconOfLinked(int iconId) {
  CTrayWindow* tray = g_linked;
  if (tray != NULL) tray->ShowBusyTrayIcon(iconId);
}
void IdleIconOfLinked(HBITMAP wallpaper) {
  CTrayWindow* tray = g_linked;
  if (tray != NULL) tray->ShowIdleTrayIcon(wallpaper);
}
// The theme store's busy spells (a rebuild, a save) end with the icon
// shown before them.
void RestoreIdleIconOfLinked() {
  CTrayWindow* tray = g_linked;
  if (tray != NULL) tray->RestoreIdleTrayIcon();
}
void BalloonOfLinked(const char* title, const char* text, DWORD flags, UINT timeoutMs) {
  CTrayWindow* tray = g_linked;
  if (tray != NULL) tray->ShowTrayBalloon(title, text, flags, timeoutMs);
}
void TipOfLinked(const char* text) {
  CTrayWindow* tray = g_linked;
  if (tray != NULL) tray->SetTrayTip(text);
}
// The conversion to the second base class adjusts the address but keeps null as null, so no test
// is needed.
IHostServices* HostServicesOfLinked() { return g_linked; }
void SetChangeRequestOfLinked(int request) {
  CTrayWindow* tray = g_linked;
  if (tray != NULL) tray->m_changeRequest = request;
}
HWND WindowOfLinked() {
  CTrayWindow* tray = g_linked;
  return tray != NULL ? tray->m_hWnd : NULL;
}
HWND ThemesWindowOfLinked() {
  CTrayWindow* tray = g_linked;
  return tray != NULL ? GetThemesWindowHandle(tray->dlgDKorama) : NULL;
}
// Clears the pointer if it still names the closing window. OnTrayExit and ShutdownTray have
// already set it to NULL when they destroy the window themselves, and the comparison then fails.
void ForgetThemesWindowOfLinked(void* window) {
  CTrayWindow* tray = g_linked;
  if (tray != NULL && tray->dlgDKorama == window) tray->dlgDKorama = NULL;
}
void DesktopHintOfLinked(const char* text) {
  CTrayWindow* tray = g_linked;
  if (tray != NULL) tray->ShowDesktopHint(text);
}
void ShowTrayIconOfLinked() {
  CTrayWindow* tray = g_linked;
  if (tray != NULL) tray->ShowTrayIcon();
}
void UpdateTrayTipOfLinked() {
  CTrayWindow* tray = g_linked;
  if (tray != NULL) tray->UpdateTrayTip(1);
}
// The themes window while it is open, else the tray window.
HWND DialogOwnerOfLinked() {
  CTrayWindow* tray = g_linked;
  if (tray == NULL) return NULL;
  HWND themes = GetThemesWindowHandle(tray->dlgDKorama);
  return themes != NULL ? themes : tray->m_hWnd;
}

HWND FindProgman() { return ::FindWindowA("Progman", NULL); }

// Leaves the handle in two places, the Progman property and a registry value. The registry is
// written even when no Progman window is found.
void PublishMainWindow(HWND window) {
  HWND progman = FindProgman();
  if (progman != NULL) ::SetPropA(progman, kMainWindowProperty, window);
  CRegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, kProgramRegistryKey) != ERROR_SUCCESS) return;
  // Window handles have 32 significant bits on 64-bit Windows too, so the DWORD loses nothing.
  key.SetDWORDValue("MainWindow", (DWORD)(UINT_PTR)window);
}

// Just posts the command back to the tray window, so its handler runs on the window's own thread
// and not on this one.
UINT __cdecl TellFriendThread(LPVOID) {
  PostToLinked(WM_COMMAND, ID_TRAY_TELL_FRIEND, 0);
  return 0;
}

// Punctuation and line breaks are added outside TranslateText, so the phrases looked up for
// translation are the bare sentences. A change to one of these strings changes its lookup text as
// well.
CString ExitQuestionText() {
  CString text = TranslateText("If the Dekorama tray application is closed, several features will not work");
  text += ":\n\n- ";
  text += TranslateText("Your wallpaper will not cycle automatically (and the calendar will not change)");
  text += ".\n- ";
  text += TranslateText("You will not be able to edit your desktop notes");
  text += ".\n- ";
  text += TranslateText("The quick start keys will not be active");
  text += ".\n\n";
  text += TranslateText("Are you sure you wish to close the Dekorama tray application");
  text += "?";
  return text;
}

// The taskbar-button style alone is not enough where the taskbar leaves
// out every owned window whatever its style (Wine's does): the box also
// leaves the ownership of the hidden root window before it is shown.
void GiveTaskbarButton(HWND window) {
  SetAppWindowStyle(window);
  ::SetWindowLongPtrA(window, GWLP_HWNDPARENT, 0);
}

}  // namespace

// The run state starts at -1, so OnTrayOpen ignores requests until OnInitDialog has set it to 1.
// The main icon stays NULL when there is no application object to load it from.
CTrayWindow::CTrayWindow()
    : m_changeRequest(kChangeNone),
      dlgDKorama(NULL),
      m_runState(-1),
      m_hMainIcon(AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_MAIN) : NULL),
      m_hWallpaperIcon(NULL),
      m_exitBusy(0),
      m_logoLoaded(0),
      m_aboutShown(0),
      m_linksInstalled(0) {}

// RemoveLinks returns at once when OnDestroy has already run it; the call here covers an object
// deleted with its links still installed.
CTrayWindow::~CTrayWindow() {
  RemoveLinks();
  if (pMainDialogWindow == this) pMainDialogWindow = NULL;
  // This icon was made at run time and belongs to the window. m_hMainIcon comes from LoadIcon,
  // which returns a shared icon that must not be destroyed.
  if (m_hWallpaperIcon != NULL) DestroyIcon(m_hWallpaperIcon);
}

void CTrayWindow::InstallLinks() {
  // Static because SetTrayWindowHandlers gets its address, which has to stay valid after this
  // method returns.
  static CTrayWindowHandlers handlers = {};
  handlers.post = PostToLinked;
  handlers.showBusyIcon = BusyIconOfLinked;
  handlers.showIdleIcon = IdleIconOfLinked;
  handlers.showBalloon = BalloonOfLinked;
  handlers.applyDesktopIconSettings = ApplyDesktopIconSettings;
  handlers.dialogOwner = DialogOwnerOfLinked;
  handlers.hostServices = HostServicesOfLinked;
  handlers.setChangeRequest = SetChangeRequestOfLinked;
  handlers.window = WindowOfLinked;
  handlers.themesWindow = ThemesWindowOfLinked;
  handlers.forgetThemesWindow = ForgetThemesWindowOfLinked;
  handlers.showTrayIcon = ShowTrayIconOfLinked;
  handlers.showDesktopHint = DesktopHintOfLinked;
  handlers.updateTrayTip = UpdateTrayTipOfLinked;
  handlers.updateCheckRunning = IsUpdateCheckRunning;
  FillThemesWindowLinks(handlers);
  // The table is filled and g_linked is set before the table is handed over, so a handler called
  // right away finds a window.
  g_linked = this;
  SetTrayWindowHandlers(&handlers);
  CThemeShellHooks& hooks = GetThemeShellHooks();
  hooks.showBusyTrayIcon = BusyIconOfLinked;
  // Takes no bitmap, unlike showIdleIcon in the table above: it brings back the earlier idle
  // picture instead of making a new one.
  hooks.showIdleTrayIcon = RestoreIdleIconOfLinked;
  hooks.setTrayTip = TipOfLinked;
  hooks.addToActiveWeightTotal = AddToThemesWindowWeight;
  hooks.setWallpaper = PrepareAndSetWallpaper;
  SetInfoHostWindow(m_hWnd);
  m_linksInstalled = 1;
}

// The flag makes a second call harmless. Hooks and handlers are taken away first and g_linked
// last, so a handler entered in between still finds the window.
void CTrayWindow::RemoveLinks() {
  if (!m_linksInstalled) return;
  m_linksInstalled = 0;
  CThemeShellHooks& hooks = GetThemeShellHooks();
  hooks.showBusyTrayIcon = NULL;
  hooks.showIdleTrayIcon = NULL;
  hooks.setTrayTip = NULL;
  hooks.addToActiveWeightTotal = NULL;
  hooks.setWallpaper = NULL;
  SetTrayWindowHandlers(NULL);
  // Compares with m_hWnd, so it must run while the window handle is still attached; OnDestroy
  // calls it before the base class.
  if (GetInfoHostWindow() == m_hWnd) SetInfoHostWindow(NULL);
  g_linked = NULL;
}

void CTrayWindow::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ABOUT_LOGO, m_logo);
}

BOOL CTrayWindow::OnInitDialog() {
  PublishMainWindow(m_hWnd);
  // The thread id is added so that two starts within the same second can still get different
  // random sequences.
  srand((unsigned)time(NULL) + (unsigned)GetCurrentThreadId());
  // The base call runs DoDataExchange, which binds m_logo to its control. Code that uses m_logo
  // has to stay below it.
  CDialog::OnInitDialog();

  m_layout.Attach(this, (int)objSettings.m_stickWindowsThreshold, NULL, NULL);
  m_layout.SetMinSize(CRect(0, 0, kMinWidth, kMinHeight));
  m_layout.SetFlags(1);

  const CString title = objSettings.ReadText(objSettings.m_displayName);
  m_trayIcon.Create(NULL, WM_DK_TRAYICON, title, m_hMainIcon, IDR_TRAY_MENU, this,
                    ShouldHideTrayIcon(0));
  m_trayIcon.SetMenuDefaultItem(0, TRUE);
  m_trayIcon.SetCallbacks(BuildTrayMenu, NULL, NULL);
  // Comes after m_trayIcon.Create, because the installed handlers act on that icon.
  InstallLinks();

  m_logo.SetStyle(kLogoStyle);
  SetWindowText(TranslateText("About"));
  SetAboutTexts();
  SetDlgItemText(IDOK, TranslateText("Ok"));

  if (objSettings.m_pThemes != NULL) objSettings.m_pThemes->LoadThemes(NULL);
  UpdateTrayTip(0);
  m_hint.Create(m_hWnd, "...", AfxGetInstanceHandle(), TTS_NOPREFIX, NULL);
  SetAppWindowStyle(m_hWnd);
  // Set before the threads start: they test the run state, and -1 would tell them that the program
  // is shutting down.
  m_runState = 1;
  AfxBeginThread(BackgroundWatcherThread, NULL);
  AfxBeginThread(ScreensaverRequestThread, NULL);
  StartWallpaperWatchers();
  BroadcastInstanceMessage(0, 0);
  // With no theme list or no images in it, the themes window opens by itself. LoadThemes must have
  // run before this count, and the run state must be 1 or OnTrayOpen would ignore the command.
  // Posting it lets OnInitDialog finish first.
  if (objSettings.m_pThemes == NULL || objSettings.m_pThemes->GetImageCount() == 0) {
    PostMessage(WM_COMMAND, ID_TRAY_OPEN, 0);
  }
  StartUpdateCheckWithStatistics();
  ApplyDesktopIconSettings();
  RegisterActionHotkeys(m_hWnd);
  m_hint.Enable(1);
  // FALSE keeps the dialog manager from giving the focus to a control of a window that stays
  // hidden.
  return FALSE;
}

// Called at start-up and again by OnAbout before the box is shown, so that the counters are
// current at each opening.
void CTrayWindow::SetAboutTexts() {
  SetDlgItemText(IDC_ABOUT_FORUM, TranslateText("Support forum"));
  SetDlgItemText(IDC_ABOUT_WEB_SITE, TranslateText("Web site"));
  SetDlgItemText(IDC_ABOUT_MAIL, TranslateText("Compose new mail message"));
  SetDlgItemText(IDC_ABOUT_TELL_FRIEND, TranslateText("Tell a friend") + "!");
  SetDlgItemText(IDC_ABOUT_MAIN_WINDOW, TranslateText("Main window"));
  // OnInitDialog puts "Ok" on this button after its own call of this method; the call in OnAbout
  // sets "Close" again before the box becomes visible.
  SetDlgItemText(IDOK, TranslateText("Close"));
  CString line;
  // The casts are required, since Format takes variable arguments and checks no types. With 5
  // starts and 12 changes, the untranslated line reads "Statistics: Started 5 time(s), Wallpapers
  // processed 12 time(s)".
  line.Format("%s: %s %lu %s, %s %lu %s", (const char*)TranslateText("Statistics"),
              (const char*)TranslateText("Started"), (unsigned long)objSettings.m_appStarts,
              (const char*)TranslateText("time(s)"),
              (const char*)TranslateText("Wallpapers processed"),
              (unsigned long)objSettings.m_appWPChanges, (const char*)TranslateText("time(s)"));
  SetDlgItemText(IDC_ABOUT_STATISTICS, line);
  line.Format("%s, %s", GetProgramVersionLabel(), kBuildDate);
  SetDlgItemText(IDC_ABOUT_NAME, line);
  SetDlgItemText(IDC_ABOUT_MAKER, TranslateText("Quillbeam software"));
  line.Format("%s support@%s", (const char*)TranslateText(
                  "For comments, bugs reports, and any suggestions please write to"),
              kSupportMailDomain);
  SetDlgItemText(IDC_ABOUT_COMMENTS, line);
  line.Format("%s %s", (const char*)TranslateText("You can download latest version from"),
              (const char*)objSettings.ReadText(objSettings.m_makerSiteUrl));
  SetDlgItemText(IDC_ABOUT_DOWNLOAD, line);
  SetDlgItemText(IDC_ABOUT_NOTICE,
                 TranslateText("Dekorama is free to use. It comes without any warranty: use it "
                               "at your own risk. Pictures and templates belong to their "
                               "authors."));
  UpdateTrayTip(0);
}

void CTrayWindow::OnAbout() {
  CImageCache& cache = GetImageCache();
  // The flag is set before the load, so the file is tried once per run. If it can't be loaded,
  // FindImage finds nothing and the box opens without setting a picture.
  if (!m_logoLoaded) {
    m_logoLoaded = 1;
    cache.LoadFileImage(CString(GetProgramFolder()) + "logo.jpg", 0, 0, "LOGO");
  }
  CBitmap* logo = cache.FindImage("LOGO");
  if (logo != NULL) m_logo.SetBitmap(*logo, 0, 100);
  GiveTaskbarButton(m_hWnd);
  ShowTrayIcon();
  SetAboutTexts();
  m_aboutShown = 1;
  ShowWindow(SW_SHOW);
  ::SetForegroundWindow(m_hWnd);
}

// Keeps to one themes window: dlgDKorama is non-null while it exists, and a repeated command shows
// that window instead of making a second one. Outside run state 1 the command does nothing.
void CTrayWindow::OnTrayOpen() {
  if (m_runState != 1) return;
  if (dlgDKorama != NULL) {
    ShowThemesWindow(dlgDKorama);
    return;
  }
  ::SetForegroundWindow(m_hWnd);
  dlgDKorama = CreateThemesWindow();
}

void CTrayWindow::OnTrayExit() {
  // The message boxes below run their own message loop, so a second exit command can arrive while
  // one is open. The guard turns it away.
  CReentryGuard guard(&m_exitBusy, kReentryTryEnter);
  if (!guard.IsEntered()) return;
  // With the exit flag already set, the question is skipped and the exit goes straight on.
  if (!objSettings.m_exitFlag) {
    CQuitQuestionGuard question;
    if (!question.IsFirst()) return;
    // An open themes window waits for the answer, with the question in
    // front of it; else the question stands alone.
    HWND owner = GetThemesWindowHandle(dlgDKorama);
    if (owner == NULL || !::IsWindowVisible(owner)) owner = m_hWnd;
    ::SetForegroundWindow(owner);
    const int answer = ::MessageBoxA(owner, ExitQuestionText(), objSettings.m_displayName,
                                     MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND);
    if (answer != IDYES) return;
  }
  if (dlgDKorama != NULL) {
    // A result of 0 means that the themes window can't close now. The exit is then given up, with
    // both windows left as they were.
    if (!ApplyThemesWindowChanges(dlgDKorama, 1)) {
      ::MessageBoxA(m_hWnd, TranslateText("Main window can`t be closed now, please wait"),
                    objSettings.m_displayName, MB_OK | MB_ICONINFORMATION);
      return;
    }
    CThemesDialog* window = dlgDKorama;
    // Cleared before the destruction, so that handlers called meanwhile no longer reach the dying
    // window, and so that ShutdownTray finds nothing left to close.
    dlgDKorama = NULL;
    DestroyThemesWindow(window);
  }
  // Has to come before ShutdownTray, which marks the settings as not loaded and destroys this
  // window.
  RegenerateOnExit(1);
  ShutdownTray();
}

// Entered from a confirmed exit and from WM_ENDSESSION. The second way comes without OnTrayExit,
// so a themes window may still be open and is closed here; the result of applying its changes is
// not consulted, because the end is no longer put off.
void CTrayWindow::ShutdownTray() {
  *GetShutdownFlag() = 1;
  HWND progman = FindProgman();
  if (progman != NULL) ::SetPropA(progman, kMainWindowProperty, NULL);
  // The run state changes before the wake-up, so that the woken scheduler
  // ends instead of starting one more pass and its long wait.
  m_runState = -1;
  if (objSettings.m_schedulerEvent != NULL) ::SetEvent(objSettings.m_schedulerEvent);
  StopWallpaperWatchers();
  SignalScreensaverRequest();
  ShowBusyTrayIcon(-1);
  if (dlgDKorama != NULL) {
    CThemesDialog* window = dlgDKorama;
    dlgDKorama = NULL;
    ApplyThemesWindowChanges(window, 1);
    DestroyThemesWindow(window);
  }
  // Follows the themes window's last changes, so that they are part of what is saved.
  objSettings.SaveIfChanged();
  objSettings.m_loaded = 0;
  // Cleared before DestroyWindow, so that worker threads testing the pointer stop using the window
  // before it goes.
  pMainDialogWindow = NULL;
  // Leads to PostNcDestroy, which deletes this object, and is therefore the last step.
  DestroyWindow();
}

// The base version would end the dialog. This window has to live as long as the program, so
// closing the About box just hides it.
void CTrayWindow::OnOK() { ShowWindow(SW_HIDE); }

void CTrayWindow::OnCancel() { ShowWindow(SW_HIDE); }

void CTrayWindow::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of the id itself, so they are masked off before comparing:
  // 0xF063 becomes 0xF060, which is SC_CLOSE.
  const UINT command = id & 0xFFF0;
  if (command == SC_MINIMIZE || command == SC_CLOSE) {
    ShowWindow(SW_HIDE);
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

// Offers a command to the note handler first, then to HandleTrayCommand, then to the switch. An id
// taken by an earlier one doesn't reach the later ones, which matters when new ids are chosen.
BOOL CTrayWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Id 2 without a control is Esc or a keyboard cancel.
  if (LOWORD(wParam) == IDCANCEL && lParam == 0) {
    ShowWindow(SW_HIDE);
    return TRUE;
  }
  if (HandleDesktopNoteCommand(LOWORD(wParam), lParam)) return TRUE;
  if (HandleTrayCommand(this, LOWORD(wParam), lParam)) return TRUE;
  switch (LOWORD(wParam)) {
    case IDC_ABOUT_MAIN_WINDOW:
      // Posted and not called, so that the button's own click handling is over before the themes
      // window is built.
      PostMessage(WM_COMMAND, ID_TRAY_OPEN, 0);
      return TRUE;
    case IDC_ABOUT_TELL_FRIEND:
      AfxBeginThread(TellFriendThread, NULL);
      return TRUE;
    case IDC_ABOUT_MAIL:
      PostMessage(WM_COMMAND, ID_TRAY_MAIL, 0);
      return TRUE;
    case IDC_ABOUT_FORUM:
      OpenMakerPage(kForumPage);
      return TRUE;
    case IDC_ABOUT_WEB_SITE:
      OpenMakerPage(kHomePage);
      return TRUE;
    case ID_TRAY_OPEN:
      OnTrayOpen();
      return TRUE;
    case ID_TRAY_EXIT:
      OnTrayExit();
      return TRUE;
    case ID_TRAY_ABOUT:
      OnAbout();
      return TRUE;
    case ID_CHANGE_WALLPAPER:
      StartChangeJob();
      return TRUE;
    case ID_NEXT_WALLPAPER:
    case ID_PREV_WALLPAPER:
    case ID_RANDOM_WALLPAPER:
      RequestChange(LOWORD(wParam));
      return TRUE;
    case ID_CHANGE_PERIODICALLY:
      ToggleChangePeriodically();
      return TRUE;
    case ID_TRAY_HELP:
      ShowHelpTopic("Overview");
      return TRUE;
    case kBackupListCommand:
      BackupImageList(this);
      return TRUE;
    case kRestoreListCommand:
      RestoreImageList(this);
      return TRUE;
    case ID_TRAY_PREFERENCES:
      ShowTrayIcon();
      objSettings.ShowPreferences(NULL, NULL);
      return TRUE;
    // The OK button of the About box, unless taken above, gets to OnOK through the base class.
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// Sees messages taken from the queue before they are dispatched; a message sent directly to the
// window goes to WindowProc without passing here.
BOOL CTrayWindow::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_hWnd &&
      (msg->message == WM_DK_WALLPAPER_CHANGED || msg->message == WM_DK_ACTIVEDESKTOP_CHANGED)) {
    // A nonzero result ends the message here, while zero lets it go on to normal dispatch.
    return AdoptForeignWallpaper(msg->lParam);
  }
  if (msg->hwnd == m_hWnd &&
      (msg->message == WM_SETTINGCHANGE || msg->message == WM_DK_REAPPLY_ICON_LABELS)) {
    ApplyDesktopIconSettings();
  }
  // msg->hwnd is not tested, because with the focus in a child control the key message carries
  // that control's handle.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    ShowWindow(SW_HIDE);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

// Collects settings, keys and cursor into one structure, lets DecideDesktopClick choose the
// outcome from it and the zone boxes, and then carries that outcome out. Handled outcomes return
// 1.
LRESULT CTrayWindow::OnDesktopClick(UINT message, LPARAM lParam) {
  CDesktopClick click = {};
  click.hover = message == WM_DK_DESKTOP_HOVER;
  click.lParam = (intptr_t)lParam;
  click.foreignWallpaper = objSettings.m_foreignChangeCounter != 0;
  click.modifierOption = (int)objSettings.m_defNoteModif;
  // GetKeyState sets the high bit while a key is down, which makes its signed result negative.
  click.shiftDown = ::GetKeyState(VK_SHIFT) < 0;
  click.ctrlDown = ::GetKeyState(VK_CONTROL) < 0;
  click.altDown = ::GetKeyState(VK_MENU) < 0;
  click.skipZones = objSettings.m_disableNotesBeforeSD && objSettings.m_wallpaperNotSet;
  click.notesDisabled = objSettings.m_disableNotes != 0;
  click.changeJobRunning = objSettings.m_changeJobCounter > 0;
  POINT cursor = {0, 0};
  ::GetCursorPos(&cursor);
  click.x = cursor.x;
  click.y = cursor.y;

  // A null text takes the hint away. A hover leaves it, and so does a double-click on a foreign
  // wallpaper.
  if (message == WM_DK_DESKTOP_DBLCLK && !click.foreignWallpaper) ShowDesktopHint(NULL);
  CArray<CRect, const CRect&> rects;
  CStringArray actions;
  // Works on copies, so the tables may change while the click is handled. boxes gets one entry per
  // rectangle in the same order, so the index found in it also selects the matching action.
  CopyZoneTables(rects, actions);
  CArray<CZoneBox, const CZoneBox&> boxes;
  for (int i = 0; i < (int)rects.GetSize(); ++i) {
    // A copy, converted in place from wallpaper to screen coordinates, because the cursor position
    // is in screen coordinates.
    RECT rect = rects[i];
    WallpaperToScreenRect(&rect, 1);
    const CZoneBox box = {rect.left, rect.top, rect.right, rect.bottom};
    boxes.Add(box);
  }
  int zone = -1;
  const DesktopClickOutcome outcome =
      DecideDesktopClick(click, boxes.GetData(), (int)boxes.GetSize(), &zone);
  switch (outcome) {
    case kClickIgnored:
      // The base version is named explicitly, since a call to this class's own WindowProc would
      // come straight back here.
      return CDialog::WindowProc(message, 0, lParam);
    case kClickZone: {
      // Held until the action has run, so another holder of this lock has to wait for it.
      CSingleLock hold(&objSettings.m_zoneActionLock, TRUE);
      RunZoneAction(actions[zone], click.hover);
      break;
    }
    case kClickNewNote:
      PostMessage(WM_COMMAND, ID_NEW_DESKTOP_NOTE, 0);
      break;
    case kClickBusyBalloon:
      ShowBalloon(TranslateText("Please wait: wallpaper image is changing"),
                  TranslateText("Warning"));
      break;
    default:
      break;
  }
  return 1;
}

// The numbers of registered messages are known at run time alone, hence comparisons instead of a
// switch. The return value can't show whether a message was recognized, as 0 is also an answer;
// handled does that, and FALSE sends WindowProc on to its later steps.
LRESULT CTrayWindow::OnRegisteredMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                         BOOL* handled) {
  *handled = TRUE;
  if (message == GetInstanceMessage()) {
    // The pair 99, 99 asks for the main window and gets 1 as its reply. Other values are taken as
    // handled and answered with 0.
    if (wParam == 99 && lParam == 99) {
      PostMessage(WM_COMMAND, ID_TRAY_OPEN, 0);
      return 1;
    }
    return 0;
  }
  if (message == GetScreensaverOptionsMessage()) {
    ShowTrayIcon();
    objSettings.ShowPreferences(TranslateText("Slide show screensaver"), NULL);
    return 0;
  }
  if (message == GetDeskNotesMessage()) {
    // 3 opens the main window, 0 applies the show-or-hide rule again, and 1 shows the icon
    // whatever the rule says. Other values change nothing.
    if (wParam == 3) {
      PostMessage(WM_COMMAND, ID_TRAY_OPEN, 0);
    } else if (wParam == 0) {
      if (ShouldHideTrayIcon(0)) HideTrayIcon();
      else ShowTrayIcon();
    } else if (wParam == 1) {
      ShowTrayIcon();
    }
    return 0;
  }
  *handled = FALSE;
  return 0;
}

// The order of the tests is part of the behavior: a message answered early reaches neither the
// layout manager nor the base class. WM_DISPLAYCHANGE does its work and then goes on through the
// rest.
LRESULT CTrayWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DISPLAYCHANGE) {
    // The work area may have moved with the display: read it again.
    ::SetRectEmpty(&GetMonitorWorkArea(NULL, NULL));
    if (objSettings.m_changeOnResChange) {
      // Set before the command is posted, because the change job takes its task from this field.
      m_changeRequest = kChangeRegenerate;
      PostMessage(WM_COMMAND, ID_CHANGE_WALLPAPER, 0);
    }
  }
  if (message == WM_DK_DESKTOP_MOUSEMOVE && objSettings.m_desktopTooltips) {
    return HandleDesktopMouseMove(m_hWnd, m_hint);
  }
  if (message == WM_DK_DESKTOP_DBLCLK || message == WM_DK_DESKTOP_HOVER) {
    return OnDesktopClick(message, lParam);
  }
  if (message == WM_DK_SHOWINFO) return HandleShowInfoMessage(this, wParam, lParam);
  if (message == WM_HOTKEY) return OnHotKey(wParam);
  if (message == WM_COPYDATA && wParam == 1) {
    const COPYDATASTRUCT* copy = (const COPYDATASTRUCT*)lParam;
    return copy != NULL ? HandleScreensaverCopyData(copy->lpData, copy->cbData) : 0;
  }
  if (message == WM_QUERYENDSESSION) {
    // Runs at the query, while the session still stands. The window stays open, since ShutdownTray
    // waits for the WM_ENDSESSION that confirms the end.
    RegenerateOnExit(1);
    return 1;
  }
  if (message == WM_ENDSESSION) {
    // The base class comes first because ShutdownTray deletes this object; after that just the
    // local result is used.
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    // Another program may cancel the end of the session: the program then
    // goes on as before, and its Exit asks again.
    if (wParam) ShutdownTray();
    else objSettings.m_exitFlag = 0;
    return result;
  }
  // RegisterWindowMessage gives out numbers from 0xC000 to 0xFFFF.
  if (message >= 0xC000 && message <= 0xFFFF) {
    BOOL handled = FALSE;
    const LRESULT result = OnRegisteredMessage(message, wParam, lParam, &handled);
    if (handled) return result;
  }
  LRESULT layoutResult = 0;
  if (m_hWnd != NULL && m_layout.HandleMessage(message, wParam, lParam, &layoutResult)) {
    return layoutResult;
  }
  if (message == WM_HELP) {
    ShowHelpTopic("Overview");
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// The hotkeys and links are given up while m_hWnd is still attached. RemoveLinks precedes
// DrainInfoRequests, so this window is no longer the info host when its requests are drained.
void CTrayWindow::OnDestroy() {
  BroadcastInstanceMessage(1, 0);
  UnregisterActionHotkeys(m_hWnd);
  objSettings.Shutdown();
  RemoveLinks();
  DrainInfoRequests(m_hWnd);
  CDialog::OnDestroy();
}

// The object deletes itself with the last message of its window, so it has to be created with new
// and must not be deleted by its creator as well.
void CTrayWindow::PostNcDestroy() {
  if (pMainDialogWindow == this) pMainDialogWindow = NULL;
  delete this;
}
